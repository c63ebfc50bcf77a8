// A batch of real maps lit one after another, as a script lights them, in
// both models: standard error carries one line for each map that warned or
// noted something and nothing else, and every part of that line agrees with
// the map's log. A map that the run refuses says so on standard output
// only.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "program_support.h"

namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Counted(int count, const char* what) {
  return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// The summary line the log of one run calls for: its warnings (each ends
// with the one line that locates it), the notes the summary counts, and what
// among them the maker must act on.
std::string SummaryFromLog(const std::string& runLog, const std::string& logName) {
  int warnings = 0, notes = 0, unread = 0, onlyModern = 0;
  bool dark = false;
  bool afterWarning = false;
  bool errorText = false;
  for (const std::string& line : LinesOf(runLog)) {
    // A map the run refuses ends its log with the error and its text.
    if (line == "*** Error ***") {
      errorText = true;
      continue;
    }
    if (errorText) {
      errorText = false;
      continue;
    }
    const bool warningLine = line.rfind("*** ", 0) == 0 && line != "*** BEGIN LUMO ***";
    if (line.empty() || line[0] == '\t' || line[0] == '-' || line == "*** BEGIN LUMO ***" ||
        line.rfind("Lumo completed", 0) == 0 || line == "Starting lighting thread.") {
      afterWarning = false;
      continue;
    }
    if (warningLine) {
      afterWarning = true;
      continue;
    }
    if (afterWarning) {  // the line that locates the warning
      ++warnings;
      afterWarning = false;
      continue;
    }
    ++notes;
    if (line == "No face received light: the map is dark") dark = true;
    if (line.rfind("Keys lumo does not read: ", 0) == 0) ++unread;
    if (line.rfind("Keys that only -modern reads: ", 0) == 0) {
      onlyModern = 1;
      for (size_t at = line.find(", \""); at != std::string::npos && at < line.find(';'); at = line.find(", \"", at + 1)) {
        ++onlyModern;
      }
    }
  }
  if (warnings == 0 && notes == 0) return "";
  std::string summary = "lumo: ";
  if (warnings > 0) summary += Counted(warnings, "warning");
  if (warnings > 0 && notes > 0) summary += " and ";
  if (notes > 0) summary += Counted(notes, "note");
  std::vector<std::string> findings;
  if (dark) findings.push_back("the map is dark");
  if (onlyModern > 0) findings.push_back(Counted(onlyModern, "key") + " only -modern reads");
  if (unread > 0) findings.push_back(Counted(unread, "key") + " lumo does not read");
  for (size_t k = 0; k < findings.size(); ++k) summary += (k == 0 ? ": " : ", ") + findings[k];
  return summary + "; see " + logName;
}

TEST(BatchSummaryTest, EachMapOfABatchGivesOneLineThatAgreesWithItsLog) {
  SKIP_WITHOUT_SHARED_MAP("");
  std::vector<std::string> maps;
  for (const std::string& name : DirectoryListing(SharedMapPath(""))) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".bsp") maps.push_back(SharedMapPath(name));
  }
  const std::string calibration = SharedMapPath("../calibration/");
  if (SharedMapExists("../calibration/")) {
    for (const std::string& name : DirectoryListing(calibration)) {
      if (name.size() > 4 && name.substr(name.size() - 4) == ".bsp") maps.push_back(calibration + name);
    }
  }
  ASSERT_FALSE(maps.empty());

  const std::string dir = MakeTempDir();
  for (const char* model : {"", "-modern"}) {
    SCOPED_TRACE(model[0] ? model : "classic");
    std::string errors;
    std::vector<std::string> expected;
    for (const std::string& map : maps) {
      const std::string name = map.substr(map.rfind('/') + 1);
      const std::string stem = name.substr(0, name.size() - 4);
      CopyFileTo(map, dir, name);
      std::remove((dir + "/" + stem + ".log").c_str());
      std::vector<std::string> arguments;
      if (model[0]) arguments.push_back(model);
      arguments.push_back(name);
      const ProgramResult run = RunLumo(arguments, dir, {"LUMO_PAUSE=0"});
      // A map too large for the tables is refused, as the rest of the batch
      // goes on.
      EXPECT_TRUE(run.exitStatus == 0 || (run.exitStatus == 1 && run.standardOutput.rfind("*** Error ***\n", 0) == 0))
          << name << "\n" << run.standardOutput;
      errors += run.standardError;
      const std::string summary = SummaryFromLog(ReadFileBytes(dir + "/" + stem + ".log"), stem + ".log");
      if (!summary.empty()) expected.push_back(summary);
    }
    const std::vector<std::string> lines = LinesOf(errors);
    for (size_t k = 0; k < std::max(lines.size(), expected.size()); ++k) {
      EXPECT_EQ(k < lines.size() ? lines[k] : "(no line)", k < expected.size() ? expected[k] : "(no line)")
          << "line " << k + 1 << " of standard error";
    }
    EXPECT_TRUE(errors.empty() || errors.back() == '\n');
  }
}

}  // namespace
