// What a new user's first commands show: the figures the README quotes from
// `make demo`, and the one verdict line that `make test` ends with.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "program_support.h"

namespace {

// The README's quoted texts, each with its runs of white space (a line end
// where the paragraph wraps) made one space.
std::vector<std::string> QuotedInReadme() {
  const std::string readme = ReadFileBytes(LUMO_SOURCE_DIR "/README.md");
  std::vector<std::string> quoted;
  const std::regex code("`([^`]*)`");
  for (auto match = std::sregex_iterator(readme.begin(), readme.end(), code); match != std::sregex_iterator();
       ++match) {
    quoted.push_back(std::regex_replace(match->str(1), std::regex("\\s+"), " "));
  }
  return quoted;
}

// Each line of the builder that the README quotes for the demo's maps is
// the line the builder prints for that scene today.
TEST(FirstRunTest, TheReadmeQuotesTheDemoBuildersLinesAsTheyAre) {
  const std::regex builderLine("build/([a-z_]+)\\.bsp: [0-9]+ faces, .*");
  std::vector<std::string> checked;
  for (const std::string& quote : QuotedInReadme()) {
    std::smatch match;
    if (!std::regex_match(quote, match, builderLine)) continue;
    SCOPED_TRACE(quote);
    const std::string dir = MakeTempDir();
    ASSERT_EQ(mkdir((dir + "/build").c_str(), 0755), 0);
    const std::string name = match[1];
    ProgramResult built = RunProgram(LUMO_BUILD_DIR "/lumo-mapbuild",
                                     {LUMO_SOURCE_DIR "/examples/" + name + ".scene", "build/" + name + ".bsp"}, dir);
    ASSERT_EQ(built.exitStatus, 0) << built.standardError;
    EXPECT_EQ(built.standardOutput, quote + "\n");
    checked.push_back(name);
  }
  // Both maps of the demo are quoted, so neither can fall out of the check.
  EXPECT_EQ(checked, (std::vector<std::string>{"demo", "courtyard"}));
}

ProgramResult RunParts(const std::vector<std::string>& parts) {
  std::vector<std::string> arguments = {LUMO_SOURCE_DIR "/tools/run_test_parts.sh", "sh -c"};
  arguments.insert(arguments.end(), parts.begin(), parts.end());
  return RunProgram("/bin/sh", arguments);
}

std::string LastLine(const std::string& text) {
  if (text.empty() || text.back() != '\n') return "";
  const size_t start = text.rfind('\n', text.size() - 2);
  return text.substr(start == std::string::npos ? 0 : start + 1);
}

// Every part runs whatever an earlier one gave, the verdict is the last
// line, and a failed part fails the whole.
TEST(FirstRunTest, TheWholeTestEndsWithOneVerdict) {
  const std::string dir = MakeTempDir();
  const std::string ran = "echo ran >> " + dir + "/ran";
  ProgramResult passed = RunParts({"release=" + ran, "ASan/UBSan=true", "fuzzer=true=fuzzer 180 s without a finding"});
  EXPECT_EQ(passed.exitStatus, 0);
  EXPECT_EQ(LastLine(passed.standardOutput), "all tests passed: release, ASan/UBSan, fuzzer 180 s without a finding\n");

  ProgramResult failed = RunParts({"release=echo part output; false", "ASan/UBSan=" + ran, "TSan=false",
                                   "fuzzer=true=fuzzer 180 s without a finding"});
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_EQ(failed.standardOutput,
            "part output\ntests failed: release, TSan (passed: ASan/UBSan, fuzzer 180 s without a finding)\n");
  EXPECT_EQ(ReadFileBytes(dir + "/ran"), "ran\nran\n");
}

}  // namespace
