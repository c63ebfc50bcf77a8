#include "lighting/modern_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity_test_support.h"

namespace {

std::vector<std::string> Carried(const std::string& text) {
  EntityFixture entities;
  entities.bsp->modelCount = 3;
  EXPECT_EQ(entities.Load(text), "");
  std::vector<std::string> names;
  for (const char* name : ModernKeysCarried(*entities.bsp, entities.table)) names.push_back(name);
  return names;
}

// An entity of the place where the key is read, carrying it.
std::string EntityAt(ModernKeyPlace place, const std::string& key) {
  // Three numbers, which every key may hold, "origin" must.
  const std::string pair = " \"" + key + "\" \"1 1 1\" }\n";
  switch (place) {
    case ModernKeyPlace::kWorld:
      return "{ \"classname\" \"worldspawn\"" + pair;
    case ModernKeyPlace::kLight:
      return "{ \"classname\" \"worldspawn\" }\n{ \"classname\" \"light\"" + pair;
    case ModernKeyPlace::kBrushEntity:
      return "{ \"classname\" \"worldspawn\" }\n{ \"classname\" \"func_wall\" \"model\" \"*2\"" + pair;
  }
  return "";
}

// Except where the classic model reads the key too: a brush entity's
// "origin" is where a spotlight aimed at it points.
TEST(ModernKeysTest, EveryKeyOfTheTableIsFoundWhereTheModernModelReadsIt) {
  for (const ModernKey& key : kModernKeys) {
    SCOPED_TRACE(key.name);
    EXPECT_EQ(Carried(EntityAt(key.place, key.name)),
              key.classicReadsIt ? std::vector<std::string>{} : std::vector<std::string>{key.name});
  }
}

TEST(ModernKeysTest, KeysElsewhereAreNotTheModernModelsAndEachKeyIsNamedOnce) {
  // Common keys of other entities: a trigger's delay and wait, a door's
  // mangle, a light key on an entity of the world's class after the world,
  // a minimum light on a model the map lacks or on the world's own.
  EXPECT_EQ(Carried("{ \"classname\" \"worldspawn\" \"wait\" \"2\" \"_color\" \"1 0 0\" }\n"
                    "{ \"classname\" \"trigger_relay\" \"delay\" \"1\" \"wait\" \"2\" }\n"
                    "{ \"classname\" \"func_door\" \"model\" \"*1\" \"mangle\" \"0 90 0\" \"_sun\" \"1\" }\n"
                    "{ \"classname\" \"worldspawn\" \"_sunlight\" \"200\" }\n"
                    "{ \"classname\" \"func_wall\" \"model\" \"*3\" \"_minlight\" \"20\" }\n"
                    "{ \"classname\" \"func_wall\" \"model\" \"*0\" \"_minlight\" \"20\" }\n"
                    "{ \"classname\" \"light\" \"light\" \"0\" \"_sunlight\" \"1\" }\n"),
            std::vector<std::string>{});

  // A light is a class that begins with "light", or any entity with a light
  // level; a key on many entities, and in two places, is named once, in the
  // table's order.
  EXPECT_EQ(Carried("{ \"classname\" \"worldspawn\" \"_minlight\" \"10\" \"_sunlight2\" \"50\" }\n"
                    "{ \"classname\" \"light_torch\" \"light\" \"0\" \"_color\" \"1 0 0\" \"wait\" \"2\" }\n"
                    "{ \"classname\" \"misc_lamp\" \"light\" \"200\" \"_color\" \"0 1 0\" }\n"
                    "{ \"classname\" \"func_wall\" \"model\" \"*1\" \"_minlight\" \"30\" }\n"),
            (std::vector<std::string>{"_minlight", "_sunlight2", "wait", "_color"}));
}

std::vector<std::string> Unread(const std::string& text) {
  EntityFixture entities;
  entities.bsp->modelCount = 3;
  EXPECT_EQ(entities.Load(text), "");
  std::vector<std::string> named;
  for (const UnreadKey& key : UnreadKeysCarried(*entities.bsp, entities.table)) {
    std::string line = key.name;
    for (int32_t e : key.entities) {
      line += ' ';
      line += std::to_string(e);
    }
    named.push_back(line);
  }
  return named;
}

// A key is read only where a model reads it: the modern model's key in
// another place is read by nobody, as is a key beginning with "_" that no
// one reads anywhere; keys that others read, keys without "_" and keys of
// entities that are neither lights nor brush entities are no concern. Each
// key is named once, in the map's order, with each entity once.
TEST(ModernKeysTest, KeysThatNobodyReadsAreThoseNoModelReadsWhereTheyAre) {
  EXPECT_EQ(Unread("{ \"classname\" \"worldspawn\" \"_color\" \"1 0 0\" \"_minlight\" \"5\" \"_telealpha\" \"1\" "
                   "\"_tb_mod\" \"x\" \"message\" \"hi\" }\n"
                   "{ \"classname\" \"light\" \"_minlight\" \"5\" \"_deviance\" \"2\" \"_deviance\" \"3\" }\n"
                   "{ \"classname\" \"func_door\" \"model\" \"*1\" \"_minlight\" \"5\" \"_sun\" \"1\" }\n"
                   "{ \"classname\" \"info_null\" \"_deviance\" \"1\" }\n"
                   "{ \"classname\" \"func_wall\" \"model\" \"*1\" \"light\" \"200\" \"_minlight\" \"5\" }\n"
                   "{ \"classname\" \"light\" \"_surface\" \"lava\" \"wait\" \"2\" \"delay\" \"1\" }\n"
                   "{ \"classname\" \"light\" \"_surface\" \"\" \"wait\" \"2\" }\n"),
            (std::vector<std::string>{"_color 0", "_minlight 1", "_deviance 1", "_sun 2", "wait 5", "delay 5"}));
  // On a surface template, delay and wait are no key that only -modern reads.
  EXPECT_EQ(Carried("{ \"classname\" \"worldspawn\" }\n"
                    "{ \"classname\" \"light\" \"_surface\" \"lava\" \"wait\" \"2\" \"delay\" \"1\" }\n"),
            std::vector<std::string>{"_surface"});
}

}  // namespace
