#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bsp/bsp_data.h"
#include "entities/entity.h"

// Where the modern model reads a key.
enum class ModernKeyPlace {
  kWorld,        // the map's world, its first "worldspawn"
  kLight,        // any other entity that is a light: a class beginning with "light", or a light level
  kBrushEntity,  // any other entity whose "model" names a brush model "*k"
};

struct ModernKey {
  const char* name;
  ModernKeyPlace place;
  // The classic model reads the key there too, for something else: its note
  // about the keys it ignores must not name it.
  bool classicReadsIt = false;
};

// Every key that the modern model reads beyond the classic ones, or reads
// for a meaning of its own, once for each place it is read. A new key joins with one line here; the modern
// reader names its keys through ModernKeyName, which does not compile for a
// name this table lacks, and the classic model's note about keys it ignores
// takes its list from here.
inline constexpr ModernKey kModernKeys[] = {
    {"_minlight", ModernKeyPlace::kWorld},
    {"_minlight_color", ModernKeyPlace::kWorld},
    {"_sunlight", ModernKeyPlace::kWorld},
    {"_sun_mangle", ModernKeyPlace::kWorld},
    {"_sunlight_mangle", ModernKeyPlace::kWorld},
    {"_sunlight_penumbra", ModernKeyPlace::kWorld},
    {"_sunlight_color", ModernKeyPlace::kWorld},
    {"_sunlight2", ModernKeyPlace::kWorld},
    {"_sunlight2_color", ModernKeyPlace::kWorld},
    {"_sunlight3", ModernKeyPlace::kWorld},
    {"_sunlight3_color", ModernKeyPlace::kWorld},
    {"_dirt", ModernKeyPlace::kWorld},
    {"_dirtdepth", ModernKeyPlace::kWorld},
    {"_dirtscale", ModernKeyPlace::kWorld},
    {"_dirtgain", ModernKeyPlace::kWorld},
    {"_bounce", ModernKeyPlace::kWorld},
    {"_bouncescale", ModernKeyPlace::kWorld},
    {"delay", ModernKeyPlace::kLight},
    {"wait", ModernKeyPlace::kLight},
    {"mangle", ModernKeyPlace::kLight},
    {"_softangle", ModernKeyPlace::kLight},
    {"_color", ModernKeyPlace::kLight},
    {"_sun", ModernKeyPlace::kLight},
    {"_surface", ModernKeyPlace::kLight},
    {"_dirt", ModernKeyPlace::kLight},
    {"_minlight", ModernKeyPlace::kBrushEntity},
    // Where a spotlight aimed at the entity points, for the classic model.
    {"origin", ModernKeyPlace::kBrushEntity, true},
};

// Keys beginning with "_" that lumo reads in neither model, yet that mean
// something to the editor, to the other compile stages or to the engine:
// they need no note. A name ending in "*" stands for every key it begins.
inline constexpr const char* kKeysOthersRead[] = {
    "_wateralpha", "_lavaalpha", "_telealpha", "_slimealpha",  // the engine's liquids and teleporters
    "_fog",                                                    // the engine's fog
    "_generator",                                              // the program that made the map
    "_tb_*",                                                   // the editor's groups, layers and game files
};

// Keys that a light entity with "_surface" carries to no effect: the light
// its faces give off has neither a delay nor a wait of its own.
inline constexpr const char* kKeysSurfaceLightsIgnore[] = {"delay", "wait"};

constexpr bool IsModernKey(std::string_view name) {
  for (const ModernKey& key : kModernKeys) {
    if (name == key.name) return true;
  }
  return false;
}

// The name of a key that the modern model reads. Made from a literal at
// compile time, and only from a name in kModernKeys: a key read but missing
// from the table is a build error, not a key the classic note forgets.
class ModernKeyName {
 public:
  consteval ModernKeyName(const char* name) : name_(name) {  // NOLINT: converts from a literal on purpose
    if (!IsModernKey(name)) throw "a key that the modern model reads must be in kModernKeys";
  }
  const char* text() const { return name_; }

 private:
  const char* name_;
};

// The names of the modern model's keys that the map carries where the
// modern model would read them and the classic model does not, each once, in
// the table's order.
std::vector<const char*> ModernKeysCarried(const BspData& bsp, const EntityTable& entities);

// A key on the map's lights, brush entities or world that lumo reads in
// neither model, with the entities that carry it, in entity order.
struct UnreadKey {
  std::string name;
  std::vector<int32_t> entities;
};

// Every key the map carries where it is read by nobody: a key beginning
// with "_" on the world, a light or a brush entity that no model reads there
// and that kKeysOthersRead lacks, and the keys of kKeysSurfaceLightsIgnore on
// a light with "_surface". In the order the map first carries them.
std::vector<UnreadKey> UnreadKeysCarried(const BspData& bsp, const EntityTable& entities);
