/*
 * Checks how targets are linked to entities, how styles pass along those links, and what is
 * reported when no entity matches. Each test loads a small entity text into its own fixture and
 * then inspects the table and the reporter's recorded lines. No test calls LinkTargets itself:
 * loading runs it, so the logs begin with the loader's count line and named lights already have
 * their switchable style when linking starts. Table indices follow the order of the entities in
 * the text.
 */
#include "entities/targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/entity.h"
#include "entity_test_support.h"

namespace {

TEST(TargetsTest, LinksToFirstEntityWithTheNameIncludingItself) {
  EntityFixture f;
  ASSERT_EQ(f.Load("{ \"classname\" \"a\" \"targetname\" \"self\" \"target\" \"self\" }"
                   "{ \"classname\" \"b\" \"target\" \"twin\" }"
                   "{ \"classname\" \"c\" \"targetname\" \"twin\" }"
                   "{ \"classname\" \"d\" \"targetname\" \"twin\" }"
                   "{ \"classname\" \"e\" \"target\" \"Twin\" }"
                   "{ \"classname\" \"f\" }"),
            "");
  // The search does not skip the entity that asks, so an entity may be its own target.
  EXPECT_EQ(f.table[0].targetEntity, &f.table[0]);
  // Entities 2 and 3 both carry "twin"; the search runs from the start of the table and stops at
  // 2.
  EXPECT_EQ(f.table[1].targetEntity, &f.table[2]);
  EXPECT_EQ(f.table[4].targetEntity, nullptr);  // names are compared with their case
  EXPECT_EQ(f.table[5].targetEntity, nullptr);
  // Only "Twin" goes unmatched; entity 5 has no target and is skipped without a warning.
  EXPECT_EQ(f.reporter.pauses, 1);
}

TEST(TargetsTest, TargetStyleReplacesOwnStyleAndItsPair) {
  EntityFixture f;
  ASSERT_EQ(f.Load("{ \"classname\" \"light\" \"style\" \"3\" \"target\" \"sw\" }"
                   "{ \"classname\" \"light\" \"targetname\" \"sw\" }"
                   "{ \"classname\" \"light\" \"style\" \"7\" \"target\" \"plain\" }"
                   "{ \"classname\" \"info_null\" \"targetname\" \"plain\" }"
                   "{ \"classname\" \"info_null\" \"target\" \"sw\" }"),
            "");
  // "sw" is the first switchable name, so its style is 32 + 0.
  EXPECT_EQ(f.table[1].style, 32);
  EXPECT_EQ(f.table[0].style, 32);
  // The existing style pair changes its value from 3 to 32 and keeps its place between the other
  // two.
  EXPECT_EQ(PairsOf(f.table[0]), (std::vector<std::string>{"target=sw", "style=32", "classname=light"}));
  EXPECT_EQ(f.table[2].style, 7);  // a target of style 0 passes nothing on
  EXPECT_EQ(PairsOf(f.table[2]), (std::vector<std::string>{"target=plain", "style=7", "classname=light"}));
  EXPECT_EQ(f.table[4].style, 32);
  // Without a style pair of its own, the entity gains a new one, which comes first because pairs
  // are listed newest first.
  EXPECT_EQ(PairsOf(f.table[4]), (std::vector<std::string>{"style=32", "target=sw", "classname=info_null"}));
}

// One pass in table order: a style reaches the start of a chain only when its
// next link already carried it at that moment.
TEST(TargetsTest, StylesFollowChainsOnlyInTableOrder) {
  EntityFixture f;
  ASSERT_EQ(f.Load("{ \"classname\" \"info_null\" \"target\" \"mid\" }"
                   "{ \"classname\" \"info_null\" \"targetname\" \"mid\" \"target\" \"sw\" }"
                   "{ \"classname\" \"light\" \"targetname\" \"sw\" }"
                   "{ \"classname\" \"info_null\" \"target\" \"mid\" }"),
            "");
  // Entity 0 is visited while "mid" still has style 0 and gets nothing. Entity 1 then takes 32
  // from "sw", in time for entity 3.
  EXPECT_EQ(f.table[1].style, 32);
  EXPECT_EQ(f.table[0].style, 0);
  EXPECT_EQ(f.table[3].style, 32);
}

TEST(TargetsTest, UnmatchedTargetWarnsInThreeLinesAndPausesOnce) {
  EntityFixture f;
  ASSERT_EQ(f.Load("{ \"classname\" \"light\" \"origin\" \"-0.9 10.7 3\" \"target\" \"nowhere\" }"
                   "{ \"classname\" \"info_null\" \"origin\" \"-5.5 1e20 0\" }"),
            "");
  EXPECT_EQ(f.table[0].targetEntity, nullptr);
  EXPECT_EQ(f.table[0].style, 0);
  // An unmatched target leaves the pairs as loaded: no style pair is added.
  EXPECT_EQ(PairsOf(f.table[0]).size(), 3u);
  EXPECT_EQ(f.reporter.pauses, 1);
  // Truncation toward zero turns -0.9 into 0 and 10.7 into 10. The second entity has no target, so
  // its huge origin is never printed.
  EXPECT_EQ(f.reporter.LogText(),
            "\t2 entities read\n"
            "*** Warning:  Entity at (0,10,3)\n"
            "*** (light) has\n"
            "***           unmatched target.\n"
            "no entity has the targetname \"nowhere\"\n");
}

// A brush entity's origin says nothing of where it stands, unless it has
// one of its own: its model's box does.
TEST(TargetsTest, UnmatchedTargetOfABrushEntityWithoutOriginGivesItsModelsCentre) {
  EntityFixture f;
  // Models 0 to 2 exist, so "*3" names none and its warning gets the plain detail line, without a
  // centre.
  f.bsp->modelCount = 3;
  // The centre is the halved sum of mins and maxs, truncated: -64.5 / 2 = -32.25 gives -32, 40.5 /
  // 2 = 20.25 gives 20, and 100 / 2 gives 50.
  f.bsp->models[2] = BspModel{{-64.5f, 10, 0}, {0, 30.5f, 100}, {0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0};
  ASSERT_EQ(f.Load("{ \"classname\" \"func_door\" \"model\" \"*2\" \"target\" \"gone\" }"
                   "{ \"classname\" \"func_door\" \"model\" \"*2\" \"origin\" \"8 8 8\" \"target\" \"gone\" }"
                   "{ \"classname\" \"func_door\" \"model\" \"*3\" \"target\" \"gone\" }"),
            "");
  EXPECT_EQ(f.reporter.pauses, 3);
  EXPECT_EQ(f.reporter.LogText(),
            "\t3 entities read\n"
            "*** Warning:  Entity at (0,0,0)\n*** (func_door) has\n***           unmatched target.\n"
            "no entity has the targetname \"gone\"; the entity is model *2, its box centred at (-32 20 50)\n"
            "*** Warning:  Entity at (8,8,8)\n*** (func_door) has\n***           unmatched target.\n"
            "no entity has the targetname \"gone\"\n"
            "*** Warning:  Entity at (0,0,0)\n*** (func_door) has\n***           unmatched target.\n"
            "no entity has the targetname \"gone\"\n");
  EXPECT_EQ(f.reporter.noteCount(), 0) << "the lines belong to their warnings";
}

TEST(TargetsTest, WarningOriginBeyondIntegerRangeIsClamped) {
  EntityFixture f;
  ASSERT_EQ(f.Load("{ \"classname\" \"x\" \"origin\" \"-5.5 1e20 -1e20\" \"target\" \"t\" }"), "");
  // Both ends of the int32 range are reached here, while -5.5 is merely truncated to -5.
  EXPECT_NE(f.reporter.LogText().find("*** Warning:  Entity at (-5,2147483647,-2147483648)\n"), std::string::npos);
}

// An interrupt seen while the warning is shown ends the linking there.
TEST(TargetsTest, InterruptDuringTheWarningEndsTheLinking) {
  EntityFixture f;
  // Five pairs counted into the memory figure, the count line and the first
  // warning line go through; the second warning line sees the interrupt.
  f.reporter.interruptAfter = 7;
  SetEntityText(*f.bsp,
                "{ \"classname\" \"a\" \"target\" \"nowhere\" }"
                "{ \"classname\" \"b\" \"targetname\" \"b\" \"target\" \"b\" }");
  EXPECT_TRUE(LoadEntities(*f.bsp, f.table, f.reporter).interrupted());
  // The count line and two warning lines: the line that meets the interrupt is still recorded.
  EXPECT_EQ(f.reporter.lines.size(), 3u);
  // The pause comes after the last line of a warning, which is not reached.
  EXPECT_EQ(f.reporter.pauses, 0);
  // Entity 1 targets itself and would have been linked had the pass gone on.
  EXPECT_EQ(f.table[1].targetEntity, nullptr);
}

}  // namespace
