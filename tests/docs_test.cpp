// The user's two references, the manual and the manual page, name every
// option the command line reads, every key the modern model reads and every
// exit status lumo ends with. Each list is taken from the code, so a new
// option, key or status without its documentation fails here.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "lighting/modern_keys.h"
#include "program_support.h"

namespace {

// The text from the heading line that starts with heading up to the next
// heading of the same level or above; empty when there is none.
std::string SectionOf(const std::string& text, const std::string& heading, const std::string& nextHeading) {
  const size_t start = text.find("\n" + heading);
  if (start == std::string::npos) return "";
  const size_t end = text.find("\n" + nextHeading, start + 1 + heading.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string ManualSection(const std::string& title) {
  return SectionOf(ReadFileBytes(LUMO_SOURCE_DIR "/docs/manual.md"), "## " + title + "\n", "## ");
}

std::string PageSection(const std::string& title) {
  return SectionOf(ReadFileBytes(LUMO_SOURCE_DIR "/docs/man/lumo.1"), ".SH " + title + "\n", ".SH ");
}

// The words of the tags of a manual page's list (the line after each .TP),
// with the font macro and the quoting taken off and "\-" read as "-".
std::set<std::string> PageTagWords(const std::string& section) {
  std::set<std::string> words;
  const std::regex tag("\\.TP\n\\.[A-Z]+ ([^\n]*)");
  for (auto match = std::sregex_iterator(section.begin(), section.end(), tag); match != std::sregex_iterator();
       ++match) {
    const std::string line = std::regex_replace(match->str(1), std::regex("\\\\-"), "-");
    const std::regex word("[^ \",()]+");
    for (auto w = std::sregex_iterator(line.begin(), line.end(), word); w != std::sregex_iterator(); ++w) {
      words.insert(w->str());
    }
  }
  return words;
}

// Whether text holds name as a code span of its own or at the start of one
// (`-dist N`).
bool QuotesAsCode(const std::string& text, std::string_view name) {
  std::string start = "`";
  start += name;
  // Built piece by piece: GCC 12's -Wrestrict takes the sum of a literal
  // and a string for an overlapping copy in Release builds.
  for (const char end : {'`', ' '}) {
    if (text.find(start + end) != std::string::npos) return true;
  }
  return false;
}

// The exit statuses of lumo: the numbers main and the run return, and the
// named statuses they return.
std::set<int> ExitStatusesInTheCode() {
  std::set<int> statuses;
  const std::regex returned("return ([0-9]+);");
  const std::regex named("constexpr int k[A-Za-z]*Status = ([0-9]+);");
  for (const char* file : {"/src/driver/main.cpp", "/src/driver/run.cpp", "/src/driver/command_line.h"}) {
    const std::string code = ReadFileBytes(std::string(LUMO_SOURCE_DIR) + file);
    for (const std::regex* pattern : {&returned, &named}) {
      for (auto match = std::sregex_iterator(code.begin(), code.end(), *pattern); match != std::sregex_iterator();
           ++match) {
        statuses.insert(std::stoi(match->str(1)));
      }
    }
  }
  return statuses;
}

TEST(DocsTest, TheManualAndThePageHaveTheSectionsTheTestsRead) {
  for (const char* title : {"Command line", "Lighting today's maps: -modern", "Exit statuses"}) {
    EXPECT_FALSE(ManualSection(title).empty()) << title;
  }
  for (const char* title : {"OPTIONS", "\"THE MODERN MODEL\"", "\"EXIT STATUS\""}) {
    EXPECT_FALSE(PageSection(title).empty()) << title;
  }
}

TEST(DocsTest, EveryOptionIsDocumented) {
  const std::string manual = ManualSection("Command line");
  const std::set<std::string> page = PageTagWords(PageSection("OPTIONS"));
  ASSERT_FALSE(CommandLineOptions().empty());
  for (const CommandLineOption& option : CommandLineOptions()) {
    EXPECT_TRUE(QuotesAsCode(manual, option.name)) << option.name << " is not in the manual's command line";
    EXPECT_TRUE(page.count(option.name)) << option.name << " is not among the manual page's OPTIONS";
  }
}

TEST(DocsTest, EveryModernKeyIsDocumented) {
  const std::string manual = ManualSection("Lighting today's maps: -modern");
  const std::set<std::string> page = PageTagWords(PageSection("\"THE MODERN MODEL\""));
  for (const ModernKey& key : kModernKeys) {
    // A row of the table of keys begins with the key.
    EXPECT_NE(manual.find("\n| `" + std::string(key.name) + "` "), std::string::npos)
        << key.name << " has no row in the manual's table of keys";
    EXPECT_TRUE(page.count(key.name)) << key.name << " is not in the manual page's THE MODERN MODEL";
  }
}

TEST(DocsTest, EveryExitStatusIsDocumented) {
  const std::set<int> statuses = ExitStatusesInTheCode();
  // The statuses a reader of the code must find, so that a changed shape of
  // the code cannot leave the list empty.
  for (int status : {0, 1, kUsageStatus}) EXPECT_TRUE(statuses.count(status)) << status;
  const std::string manual = ManualSection("Exit statuses");
  const std::set<std::string> page = PageTagWords(PageSection("\"EXIT STATUS\""));
  for (int status : statuses) {
    const std::string text = std::to_string(status);
    EXPECT_NE(manual.find("\n| " + text + " |"), std::string::npos) << "status " << text << " is not in the manual";
    EXPECT_TRUE(page.count(text)) << "status " << text << " is not in the manual page's EXIT STATUS";
  }
}

}  // namespace
