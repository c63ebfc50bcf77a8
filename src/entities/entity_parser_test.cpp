/*
 * Runs small entity texts through LoadEntities and checks the resulting fields, pair lists,
 * switchable styles and failure messages. A fixture brings its own map, table and reporter, so the
 * cases of a loop cannot influence one another. Load returns the failure message, and an empty one
 * means success; tests that go on to read the table therefore assert it first. Expected pair lists
 * run from the newest pair to the oldest, because parsing prepends.
 */
#include "entities/entity_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "entities/entity.h"
#include "entity_test_support.h"
#include "entities/switchable_styles.h"

namespace {

// The style a switchable name already has, -1 for an unknown name.
int32_t KnownStyleOf(EntityTable& table, const char* name) {
  // Passing false asks for a lookup only, where the parser passes true to have a new name given a
  // style. An unknown name is still a success, so the result must be read from style.
  int32_t style = 0;
  EXPECT_TRUE(table.switchable().SwitchableStyleFor(name, false, &style).ok());
  return style;
}

// The second text ends inside a comment with no newline after it, which must count as the end of
// the text and not as an error. The count is reported even when it is zero.
TEST(EntityParserTest, EmptyOrCommentOnlyTextGivesNoEntities) {
  for (const char* text : {"", " \n\t// nothing here\n// nor here"}) {
    EntityFixture f;
    EXPECT_EQ(f.Load(text), "");
    EXPECT_EQ(f.table.count(), 0);
    EXPECT_EQ(f.reporter.LogText(), "\t0 entities read\n");
  }
}

TEST(EntityParserTest, StoresEveryPairNewestFirstAndDecodesFields) {
  EntityFixture f;
  // The first entity is written with quotes and the second mostly with bare words; both forms must
  // give the same kind of pairs. The origin needs its quotes, since spaces would split it into
  // several tokens.
  ASSERT_EQ(f.Load("{\n\"classname\" \"worldspawn\"\n\"wad\" \"a.wad\"\n}\n"
                   "{ classname info_null origin \"1.5 -2 3\" angle 45.5 target n targetname n Classname x }"),
            "");
  ASSERT_EQ(f.table.count(), 2);
  EXPECT_EQ(PairsOf(f.table[0]), (std::vector<std::string>{"wad=a.wad", "classname=worldspawn"}));
  const Entity& e = f.table[1];
  EXPECT_EQ(PairsOf(e), (std::vector<std::string>{"Classname=x", "targetname=n", "target=n", "angle=45.5",
                                                  "origin=1.5 -2 3", "classname=info_null"}));
  EXPECT_STREQ(e.classname, "info_null");  // the key of another case sets nothing
  EXPECT_EQ(e.origin.x, 1.5);
  EXPECT_EQ(e.origin.y, -2);
  EXPECT_EQ(e.origin.z, 3);
  EXPECT_EQ(e.angle, 45.5f);
  EXPECT_STREQ(e.target, "n");
  // target and targetname are both "n", so linking finds the entity itself. This also shows that
  // LoadEntities goes on to link after reading.
  EXPECT_EQ(e.targetEntity, &e);
  EXPECT_STREQ(e.targetname, "n");
  EXPECT_EQ(e.lightLevel, 0);
  EXPECT_EQ(f.reporter.LogText(), "\t2 entities read\n");
  // Every pair is a block the run keeps until it ends.
  EXPECT_EQ(f.reporter.memoryBytes, 8 * static_cast<int64_t>(sizeof(EntityPair)));
}

// The field follows the text order while the list is reversed: 100 is read first and 200 last, so
// the level is 200 and "light=200" heads the list.
TEST(EntityParserTest, DuplicateKeysKeepBothPairsAndTheLastValue) {
  EntityFixture f;
  ASSERT_EQ(f.Load("{ \"light\" \"100\" \"light\" \"200\" }"), "");
  Entity& e = f.table[0];
  EXPECT_EQ(e.lightLevel, 200);
  EXPECT_EQ(PairsOf(e), (std::vector<std::string>{"light=200", "light=100"}));
  // SetEntityValue changes the first match from the head and stops, so 200 becomes 5 and the older
  // 100 stays.
  EXPECT_TRUE(f.table.SetEntityValue(e, "light", "5", f.reporter).ok());
  EXPECT_EQ(PairsOf(e), (std::vector<std::string>{"light=5", "light=100"}));
  EXPECT_TRUE(f.table.SetEntityValue(e, "new", "v", f.reporter).ok());
  EXPECT_EQ(PairsOf(e), (std::vector<std::string>{"new=v", "light=5", "light=100"}));
  // Both texts are one character over: keys hold at most 31 characters and values 1023. The
  // refusal comes before the list is touched, so it still has three pairs afterwards.
  EXPECT_NE(f.table.SetEntityValue(e, std::string(32, 'k').c_str(), "v", f.reporter).message(), "");
  EXPECT_NE(f.table.SetEntityValue(e, "new", std::string(1024, 'v').c_str(), f.reporter).message(), "");
  EXPECT_EQ(PairsOf(e).size(), 3u);
}

TEST(EntityParserTest, LightLevelDefaultsAndPrefixes) {
  struct Case {
    const char* pairs;
    int32_t lightLevel;
  };
  // Only a level of exactly 0 is replaced by 300, so -50 survives. Fractions are cut towards zero
  // (200.9 gives 200, -200.9 gives -200), and values beyond the integer range stop at its ends.
  // The default goes to classes starting with "light" in lower case, while the level is decoded
  // for a class of any name.
  const std::vector<Case> cases = {
      {"\"classname\" \"light\" \"origin\" \"0 0 64\"", 300},
      {"\"classname\" \"light\" \"light\" \"0\"", 300},
      {"\"classname\" \"light\" \"light\" \"-50\"", -50},
      {"\"classname\" \"light\" \"light\" \"200.9\"", 200},
      {"\"classname\" \"light\" \"light\" \"-200.9\"", -200},
      {"\"classname\" \"light\" \"light\" \"bright\"", 300},
      {"\"classname\" \"light_blue\"", 300},
      {"\"classname\" \"ligh\"", 0},
      {"\"classname\" \"Light\"", 0},
      {"\"classname\" \"info_null\" \"light\" \"150\"", 150},
      {"\"classname\" \"info_null\" \"lightning\" \"75\"", 75},
      {"\"classname\" \"info_null\" \"_light\" \"75\"", 0},
      {"\"classname\" \"light\" \"light\" \"1e30\"", INT32_MAX},
      {"\"classname\" \"light\" \"light\" \"-1e30\"", INT32_MIN},
      {"\"classname\" \"light\" \"light\" \"nan\"", 300},
      // Only decimal text is a number: hexadecimal stops at its "0x", and
      // "inf" is no number at all.
      {"\"classname\" \"info_null\" \"light\" \"0x64\"", 0},
      {"\"classname\" \"info_null\" \"light\" \"inf\"", 0},
      {"\"classname\" \"light\" \"light\" \"infinity\"", 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    EntityFixture f;
    ASSERT_EQ(f.Load(std::string("{ ") + c.pairs + " }"), "");
    EXPECT_EQ(f.table[0].lightLevel, c.lightLevel);
    // None of the cases has a targetname, so no light may be given a switchable style.
    EXPECT_EQ(f.table[0].style, 0);
  }
}

TEST(EntityParserTest, OriginStyleAndAngleValues) {
  struct Case {
    const char* pair;
    const char* fatal;
  };
  // An empty fatal text stands for success. Origin takes the first three numbers and ignores a
  // fourth, but fewer than three fail. Style is cut to an integer before its range check, so
  // "-0.5" becomes 0 and passes, while "1e12" stops at 2147483647 and is refused with that number
  // in the message.
  const std::vector<Case> cases = {
      {"\"origin\" \"1 2 3 4\"", ""},
      {"\"origin\" \"1 2\"", "LoadEntities: not 3 values for origin"},
      {"\"origin\" \"\"", "LoadEntities: not 3 values for origin"},
      {"\"origin\" \"a b c\"", "LoadEntities: not 3 values for origin"},
      {"\"style\" \"254\"", ""},
      {"\"style\" \"-0.5\"", ""},
      {"\"style\" \"255\"", "Bad light style 255 (must be 0-254)"},
      {"\"style\" \"-1\"", "Bad light style -1 (must be 0-254)"},
      {"\"style\" \"1e12\"", "Bad light style 2147483647 (must be 0-254)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    EntityFixture f;
    EXPECT_EQ(f.Load(std::string("{ ") + c.pair + " }"), c.fatal);
  }
  EntityFixture f;
  // 254.9 lies above the limit as a decimal, but is cut to 254 and accepted.
  ASSERT_EQ(f.Load("{ origin \"1 2 3 4\" style 254.9 angle -90 }"), "");
  EXPECT_EQ(f.table[0].origin.x, 1);
  EXPECT_EQ(f.table[0].origin.z, 3);
  EXPECT_EQ(f.table[0].style, 254);
  EXPECT_EQ(f.table[0].angle, -90.0f);
  // Text that is not decimal leaves the angle at 0 and does not fail the load, unlike a bad
  // origin.
  for (const char* notDecimal : {"inf", "nan", "0x5a"}) {
    SCOPED_TRACE(notDecimal);
    EntityFixture g;
    ASSERT_EQ(g.Load(std::string("{ angle ") + notDecimal + " }"), "");
    EXPECT_EQ(g.table[0].angle, 0.0f);
  }
}

TEST(EntityParserTest, MalformedTextEndsTheRun) {
  struct Case {
    const char* text;
    const char* fatal;
  };
  // A closing brace is recognised differently by position. Where a key is due the whole token must
  // be "}", but where a value is due a first character of "}" is enough, so "}value" fails.
  const std::vector<Case> cases = {
      {"worldspawn", "LoadEntities: found worldspawn when expecting {"},
      {"{ } }", "LoadEntities: found } when expecting {"},
      {"{", "LoadEntities: EOF without closing brace"},
      {"{ \"key\"", "LoadEntities: EOF without closing brace"},
      {"{ \"key\" \"value\"", "LoadEntities: EOF without closing brace"},
      {"{ \"key\" \"unterminated }", "LoadEntities: EOF without closing brace"},
      {"{ \"key\" }", "LoadEntities: closing brace without data"},
      {"{ \"key\" \"}value\" }", "LoadEntities: closing brace without data"},
      // A quoted "}" where a key is due closes the entity; a quoted "{x" opens one.
      {"{ \"a\" \"b\" \"}\" \"{x\" }", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EntityFixture f;
    EXPECT_EQ(f.Load(c.text), c.fatal);
    if (c.fatal[0] == 0) {
      // In the one good case "}" closes the first entity, "{x" opens the second because only its
      // first character is checked, and the last brace closes that one.
      EXPECT_EQ(f.table.count(), 2);
    }
  }
}

// An entity without pairs still takes a place in the table, so later entities keep the numbers
// they have in the text.
TEST(EntityParserTest, EmptyEntityCountsWithAllFieldsZero) {
  EntityFixture f;
  ASSERT_EQ(f.Load("{ } { \"a\" \"b\" }"), "");
  ASSERT_EQ(f.table.count(), 2);
  Entity zero;
  std::memset(&zero, 0, sizeof zero);
  // The comparison covers all bytes of the entity, so the pair list and the target link must be
  // null and no default may have been applied. Its class name is empty, which keeps the light
  // level at 0.
  EXPECT_EQ(std::memcmp(&f.table[0], &zero, sizeof zero), 0);
}

TEST(EntityParserTest, HoldsAtMost1024Entities) {
  std::string text;
  for (int i = 0; i < MAX_MAP_ENTITIES; ++i) text += "{ \"classname\" \"info_null\" }\n";
  EntityFixture full;
  EXPECT_EQ(full.Load(text), "");
  EXPECT_EQ(full.table.count(), MAX_MAP_ENTITIES);
  EntityFixture beyond;
  // The extra entity is refused at its opening brace, as BeginEntity finds the table full.
  EXPECT_EQ(beyond.Load(text + "{ }"), "LoadEntities: MAX_MAP_ENTITIES");
}

TEST(EntityParserTest, NamedLightsGetSwitchableStylesWrittenFirst) {
  EntityFixture f;
  // Styles are handed out from 32 in order of new names. Both lights named "a" share 32 and "b"
  // gets 33. The light named "d" keeps its own style 5 and uses up no number, so "e", whose style
  // 0 counts as not set, gets 34.
  ASSERT_EQ(f.Load("{ \"classname\" \"light\" \"targetname\" \"a\" }"
                   "{ \"classname\" \"light\" \"targetname\" \"a\" }"
                   "{ \"classname\" \"light\" \"origin\" \"0 0 0\" \"targetname\" \"b\" }"
                   "{ \"classname\" \"light_blue\" \"targetname\" \"c\" }"
                   "{ \"classname\" \"light\" \"targetname\" \"d\" \"style\" \"5\" }"
                   "{ \"classname\" \"light\" \"style\" \"0\" \"targetname\" \"e\" }"),
            "");
  ASSERT_EQ(f.table.count(), 6);
  EXPECT_EQ(f.table[0].style, 32);
  EXPECT_EQ(f.table[1].style, 32);
  EXPECT_EQ(f.table[2].style, 33);
  // The style is added at the closing brace, after the entity's own pairs, and so stands at the
  // head of the list.
  EXPECT_EQ(PairsOf(f.table[2]),
            (std::vector<std::string>{"style=33", "targetname=b", "origin=0 0 0", "classname=light"}));
  EXPECT_EQ(f.table[3].style, 0);  // only the class "light" itself is switchable
  EXPECT_EQ(f.table[4].style, 5);
  EXPECT_EQ(f.table[5].style, 34);
  // The existing "style" pair changes in place; no second one is added.
  EXPECT_EQ(PairsOf(f.table[5]), (std::vector<std::string>{"targetname=e", "style=34", "classname=light"}));
  // The three names are "a", "b" and "e"; a shared name is counted once, and "c" and "d" were
  // never entered.
  EXPECT_EQ(f.table.switchable().count(), 3);
  EXPECT_STREQ(f.table.switchable().name(2), "e");
}

TEST(EntityParserTest, SwitchableNamesBeyond32EndTheRun) {
  std::string text;
  for (int i = 0; i < MAX_SWITCHABLE_STYLES; ++i)
    text += "{ \"classname\" \"light\" \"targetname\" \"n" + std::to_string(i) + "\" }";
  EntityFixture f;
  ASSERT_EQ(f.Load(text), "");
  // Names n0 to n31 take the styles 32 to 63 in order, so entity 31 has 63 and "n5" has 32 + 5 =
  // 37.
  EXPECT_EQ(f.table[31].style, 63);
  EXPECT_EQ(KnownStyleOf(f.table, "n5"), 37);
  EXPECT_EQ(KnownStyleOf(f.table, "unknown"), -1);
  EntityFixture known;
  EXPECT_EQ(known.Load(text + "{ \"classname\" \"light\" \"targetname\" \"n0\" }"), "");  // a known name is fine
  EntityFixture extra;
  // The list is full with 32 names, so a repeated one is still found but a new one ends the load.
  EXPECT_EQ(extra.Load(text + "{ \"classname\" \"light\" \"targetname\" \"extra\" }"),
            "SwitchableStyleFor: more than 32 switchable light names; \"extra\" would be one too many");
}

TEST(EntityParserTest, TextsLongerThanTheirFieldsAreRefused) {
  struct Case {
    std::string key;
    std::string value;
    std::string fatal;
  };
  std::string longKey(40, 'k');
  // Lengths are tried at the limit and just above it. The reader first applies the general limits
  // of 31 for keys and 1023 for values; the tighter limits of classname, target and targetname are
  // checked later, when the pair is decoded. An overlong key is shown by its first 31 characters
  // only.
  const std::vector<Case> cases = {
      {std::string(31, 'k'), "v", ""},
      {longKey, "v",
       "LoadEntities: entity 1 key \"" + std::string(31, 'k') +
           "...\" is 40 characters long; keys may have at most 31"},
      {"message", std::string(1023, 'v'), ""},
      {"message", std::string(1024, 'v'),
       "LoadEntities: entity 1 key \"message\" has a value of 1024 characters; values may have at most 1023"},
      {"message", std::string(5000, 'v'),
       "LoadEntities: entity 1 key \"message\" has a value of 5000 characters; values may have at most 1023"},
      {"classname", std::string(63, 'c'), ""},
      {"classname", std::string(64, 'c'),
       "LoadEntities: entity 1 key \"classname\" has a value of 64 characters; class names may have at most 63"},
      {"target", std::string(31, 't'), ""},
      {"target", std::string(32, 't'),
       "LoadEntities: entity 1 key \"target\" has a value of 32 characters; targets may have at most 31"},
      {"targetname", std::string(32, 't'),
       "LoadEntities: entity 1 key \"targetname\" has a value of 32 characters; targetnames may have at most 31"},
  };
  for (const Case& c : cases) {
    // The trace names a case by the start of its key and its value length, as a value may run to
    // 5000 characters.
    SCOPED_TRACE(c.key.substr(0, 12) + " " + std::to_string(c.value.size()));
    EntityFixture f;
    // The empty entity in front makes the tested one number 1, so the messages show that entities
    // are counted from 0.
    EXPECT_EQ(f.Load("{ }\n{ \"" + c.key + "\" \"" + c.value + "\" }"), c.fatal);
    if (c.fatal.empty()) {
      // A text of exactly the greatest length must be stored whole, with nothing cut off.
      EXPECT_EQ(PairsOf(f.table[1]), std::vector<std::string>{c.key + "=" + c.value});
    }
  }
}

// The text has no escape for a quote, so a key or value holding one could
// not be written back between quotes: it is refused before anything is lit.
TEST(EntityParserTest, KeysAndValuesHoldingAQuoteAreRefused) {
  struct Case {
    std::string text;
    std::string fatal;
  };
  const std::string valueQuote = "\" has a value holding a double quote; values may not hold one";
  // A quote inside a bare word does not end the word, so it becomes part of the token and is then
  // refused. In the length case 1100 letters plus a quote and an x make 1102 characters, and the
  // length check runs before the search for quotes.
  const std::vector<Case> cases = {
      {"{ \"message\" he\"llo }", "LoadEntities: entity 1 key \"message" + valueQuote},
      {"{ \"message\" ab\"cd\" }", "LoadEntities: entity 1 key \"message" + valueQuote},
      {"{ \"message\" x\" }", "LoadEntities: entity 1 key \"message" + valueQuote},
      {"{ he\"llo \"v\" }",
       "LoadEntities: entity 1 key \"he\"llo\" holds a double quote; keys may not hold one"},
      // A word glued to a closing quote starts a token of its own: here a key.
      {"{ \"a\" \"b\"c\" }", "LoadEntities: entity 1 key \"c\"\" holds a double quote; keys may not hold one"},
      // The length is told first.
      {"{ \"message\" " + std::string(1100, 'v') + "\"x }",
       "LoadEntities: entity 1 key \"message\" has a value of 1102 characters; values may have at most 1023"},
      // Quoted strings, words with other punctuation and comments stay fine.
      {"{ \"message\" \"it's //here\" path dir/x//y }", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EntityFixture f;
    EXPECT_EQ(f.Load("{ }\n" + c.text), c.fatal);
    if (c.fatal.empty()) {
      // Inside quotes, or in the middle of a bare word, two slashes do not start a comment.
      EXPECT_EQ(PairsOf(f.table[1]), (std::vector<std::string>{"path=dir/x//y", "message=it's //here"}));
    }
  }
}

// A lump that fills its table without a zero byte ends at the table's end.
TEST(EntityParserTest, TextFillingTheWholeTableEndsAtItsEnd) {
  const std::string entity = "{ \"classname\" \"light\" }";
  // Spaces fill the front so that the entity's closing brace is the very last byte of the table.
  std::string text(MAX_MAP_ENTSTRING - entity.size(), ' ');
  EntityFixture f;
  // The bytes are copied directly, as Load would count a terminating zero that has no room here.
  std::memcpy(f.bsp->entityText, (text + entity).data(), MAX_MAP_ENTSTRING);
  f.bsp->entityTextSize = MAX_MAP_ENTSTRING;
  EXPECT_EQ(LoadEntities(*f.bsp, f.table, f.reporter).message(), "");
  EXPECT_EQ(f.table.count(), 1);
  EXPECT_EQ(f.table[0].lightLevel, 300);

  // Cut in the middle of a value: the table's end is the text's end.
  EntityFixture g;
  std::string cut(MAX_MAP_ENTSTRING - 8, ' ');
  // The opening brace and key take the place of the first 8 spaces and the open value adds 6
  // characters, which makes the text 2 short of the table. The resize fills those with "v", so no
  // closing quote or zero byte appears before the end.
  cut = "{ \"key\" " + cut.substr(8) + "\"value";
  cut.resize(MAX_MAP_ENTSTRING, 'v');
  std::memcpy(g.bsp->entityText, cut.data(), MAX_MAP_ENTSTRING);
  g.bsp->entityTextSize = MAX_MAP_ENTSTRING;
  EXPECT_EQ(LoadEntities(*g.bsp, g.table, g.reporter).message(), "LoadEntities: EOF without closing brace");
}

}  // namespace
