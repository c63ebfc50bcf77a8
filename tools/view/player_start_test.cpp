/*
 * Runs FindPlayerStart over a table of short entity texts and compares the result, origin and
 * angle with what each row expects. The rows cover well-formed entities, pairs ahead of the
 * classname, comments, text broken off midway and sizes that end the text early. One loop serves
 * the whole table, so a new case needs only a new row.
 */
#include "player_start.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Because this value is a marker, a row cannot pass a size of exactly -1; the negative size row
// uses -5, which reaches the function unchanged.
constexpr int32_t kWholeText = -1;

struct Case {
  const char* what;
  // A std::string can carry a zero byte: the s suffix on that row keeps what follows it, so the
  // size passed spans both entities and only the zero byte can end the text.
  std::string text;
  // A size of 25 stops right after "info_playe", inside the class name.
  int32_t size;  // kWholeText: the text's own length
  bool found;
  Vec3 origin;
  double angle;
};

TEST(ViewPlayerStart, ReadsTheEntityTextAsLumoDoes) {
  const Case cases[] = {
      {"quoted origin and angle",
       "{ \"classname\" \"worldspawn\" }\n{ \"classname\" \"info_player_start\" \"origin\" \"16 -32 40.5\" "
       "\"angle\" \"90\" }\n",
       kWholeText, true, {16, -32, 40.5}, 90},
      {"pairs before the classname count",
       "{ \"origin\" \"4 5 6\" \"angle\" \"-45\" \"classname\" \"info_player_start\" }", kWholeText, true,
       {4, 5, 6}, -45},
      {"bare words", "{ classname info_player_start angle 30 }", kWholeText, true, {0, 0, 0}, 30},
      {"a comment hides a start and a pair",
       "// { \"classname\" \"info_player_start\" \"origin\" \"9 9 9\" }\n"
       "{ \"classname\" \"info_player_start\" \"origin\" \"1 2 3\" } // \"angle\" \"180\"\n",
       kWholeText, true, {1, 2, 3}, 0},
      {"text before the first brace is passed over",
       "junk \"x\" } { \"classname\" \"info_player_start\" \"angle\" \"12.5\" }", kWholeText, true, {0, 0, 0},
       12.5},
      {"an origin of two numbers is no origin",
       "{ \"classname\" \"info_player_start\" \"origin\" \"1 2\" }", kWholeText, true, {0, 0, 0}, 0},
      {"the angle is the leading decimal", "{ \"classname\" \"info_player_start\" \"angle\" \"1e1x\" }",
       kWholeText, true, {0, 0, 0}, 10},
      {"an infinite angle is no number", "{ \"classname\" \"info_player_start\" \"angle\" \"inf\" }", kWholeText,
       true, {0, 0, 0}, 0},
      {"a brace in place of a value ends the entity",
       "{ \"origin\" \"7 7 7\" \"classname\" } { \"classname\" \"info_player_start\" \"origin\" \"1 1 1\" }",
       kWholeText, true, {1, 1, 1}, 0},
      {"an unterminated quote takes the rest of the text",
       "{ \"classname\" \"info_player_start\" \"origin\" \"1 2 3", kWholeText, true, {1, 2, 3}, 0},
      {"an entity left open after a key", "{ \"classname\" \"info_player_start\" \"angle\"", kWholeText, true,
       {0, 0, 0}, 0},
      {"an unterminated class name", "{ \"classname\" \"info_player_st", kWholeText, false, {}, 0},
      {"no start", "{ \"classname\" \"worldspawn\" }\n{ \"classname\" \"light\" }", kWholeText, false, {}, 0},
      {"the size cuts the class name", "{ \"classname\" \"info_player_start\" }", 25, false, {}, 0},
      {"a zero byte ends the text",
       "{ \"classname\" \"worldspawn\" }\0{ \"classname\" \"info_player_start\" }"s, kWholeText, false, {}, 0},
      {"no text", "{ \"classname\" \"info_player_start\" }", 0, false, {}, 0},
      {"a negative size", "{ \"classname\" \"info_player_start\" }", -5, false, {}, 0},
  };
  for (const Case& c : cases) {
    int32_t size = c.size == kWholeText ? static_cast<int32_t>(c.text.size()) : c.size;
    // No found row expects -1, so a row expecting 0 for an absent origin or angle passes only if
    // the function wrote that 0.
    Vec3 origin{-1, -1, -1};
    double angle = -1;
    ASSERT_EQ(FindPlayerStart(c.text.data(), size, origin, angle), c.found) << c.what;
    if (!c.found) continue;
    EXPECT_DOUBLE_EQ(origin.x, c.origin.x) << c.what;
    EXPECT_DOUBLE_EQ(origin.y, c.origin.y) << c.what;
    EXPECT_DOUBLE_EQ(origin.z, c.origin.z) << c.what;
    EXPECT_DOUBLE_EQ(angle, c.angle) << c.what;
  }
}

}  // namespace
