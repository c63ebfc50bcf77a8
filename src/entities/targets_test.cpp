#include "entities/targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/entity.h"
#include "entities/entity_test_reset.h"
#include "fatal_trap_support.h"

namespace {

class TargetsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEntityTables(); }
};

void Load(const std::string& text) {
  SetEntityText(text);
  ASSERT_EQ(FatalMessageOf([] { LoadEntities(); }), "");
}

TEST_F(TargetsTest, LinksToFirstEntityWithTheNameIncludingItself) {
  Load("{ \"classname\" \"a\" \"targetname\" \"self\" \"target\" \"self\" }"
       "{ \"classname\" \"b\" \"target\" \"twin\" }"
       "{ \"classname\" \"c\" \"targetname\" \"twin\" }"
       "{ \"classname\" \"d\" \"targetname\" \"twin\" }"
       "{ \"classname\" \"e\" \"target\" \"Twin\" }"
       "{ \"classname\" \"f\" }");
  EXPECT_EQ(entityTable[0].targetEntity, &entityTable[0]);
  EXPECT_EQ(entityTable[1].targetEntity, &entityTable[2]);
  EXPECT_EQ(entityTable[4].targetEntity, nullptr);  // names are compared with their case
  EXPECT_EQ(entityTable[5].targetEntity, nullptr);
  EXPECT_EQ(pauseCount, 1);
}

TEST_F(TargetsTest, TargetStyleReplacesOwnStyleAndItsPair) {
  Load("{ \"classname\" \"light\" \"style\" \"3\" \"target\" \"sw\" }"
       "{ \"classname\" \"light\" \"targetname\" \"sw\" }"
       "{ \"classname\" \"light\" \"style\" \"7\" \"target\" \"plain\" }"
       "{ \"classname\" \"info_null\" \"targetname\" \"plain\" }"
       "{ \"classname\" \"info_null\" \"target\" \"sw\" }");
  EXPECT_EQ(entityTable[1].style, 32);
  EXPECT_EQ(entityTable[0].style, 32);
  EXPECT_EQ(PairsOf(entityTable[0]), (std::vector<std::string>{"target=sw", "style=32", "classname=light"}));
  EXPECT_EQ(entityTable[2].style, 7);  // a target of style 0 passes nothing on
  EXPECT_EQ(PairsOf(entityTable[2]), (std::vector<std::string>{"target=plain", "style=7", "classname=light"}));
  EXPECT_EQ(entityTable[4].style, 32);
  EXPECT_EQ(PairsOf(entityTable[4]), (std::vector<std::string>{"style=32", "target=sw", "classname=info_null"}));
}

// One pass in table order: a style reaches the start of a chain only when its
// next link already carried it at that moment.
TEST_F(TargetsTest, StylesFollowChainsOnlyInTableOrder) {
  Load("{ \"classname\" \"info_null\" \"target\" \"mid\" }"
       "{ \"classname\" \"info_null\" \"targetname\" \"mid\" \"target\" \"sw\" }"
       "{ \"classname\" \"light\" \"targetname\" \"sw\" }"
       "{ \"classname\" \"info_null\" \"target\" \"mid\" }");
  EXPECT_EQ(entityTable[1].style, 32);
  EXPECT_EQ(entityTable[0].style, 0);
  EXPECT_EQ(entityTable[3].style, 32);
}

TEST_F(TargetsTest, UnmatchedTargetWarnsInThreeLinesAndPausesOnce) {
  CapturedLog log;
  Load("{ \"classname\" \"light\" \"origin\" \"-0.9 10.7 3\" \"target\" \"nowhere\" }"
       "{ \"classname\" \"info_null\" \"origin\" \"-5.5 1e20 0\" }");
  EXPECT_EQ(entityTable[0].targetEntity, nullptr);
  EXPECT_EQ(entityTable[0].style, 0);
  EXPECT_EQ(PairsOf(entityTable[0]).size(), 3u);
  EXPECT_EQ(pauseCount, 1);
  EXPECT_EQ(log.Text(),
            "\t2 entities read\n"
            "*** Warning:  Entity at (0,10,3)\n"
            "*** (light) has\n"
            "***           unmatched target.\n");
}

TEST_F(TargetsTest, WarningOriginBeyondIntegerRangeIsClamped) {
  CapturedLog log;
  Load("{ \"classname\" \"x\" \"origin\" \"-5.5 1e20 -1e20\" \"target\" \"t\" }");
  EXPECT_NE(log.Text().find("*** Warning:  Entity at (-5,2147483647,-2147483648)\n"), std::string::npos);
}

}  // namespace
