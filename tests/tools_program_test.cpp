// The programs beside lumo as a script meets them: their help, and what
// lumo-addkeys makes of the keys it is given.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bsp_fixture_support.h"
#include "program_support.h"

namespace {

struct Tool {
  std::string path;
  const char* usageStart;
};

std::vector<Tool> Tools() {
  std::vector<Tool> tools = {{LUMO_BUILD_DIR "/lumo-mapbuild", "usage: lumo-mapbuild "},
                             {LUMO_BUILD_DIR "/lumo-agreement", "usage: lumo-agreement "},
                             {LUMO_BUILD_DIR "/lumo-addkeys", "usage: lumo-addkeys "}};
#if LUMO_VIEW_BUILT
  tools.push_back({LUMO_BUILD_DIR "/lumo-view", "usage: lumo-view "});
#endif
  return tools;
}

// Standard output on a device that takes no byte.
bool OutputToFullDevice() {
  const int full = open("/dev/full", O_WRONLY);
  return full >= 0 && dup2(full, STDOUT_FILENO) == STDOUT_FILENO;
}

TEST(ToolsProgramTest, HelpGoesToStandardOutputAndAFailedWriteOfItFails) {
  for (const Tool& tool : Tools()) {
    SCOPED_TRACE(tool.path);
    ProgramResult help = RunProgram(tool.path, {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.standardError, "");
    EXPECT_EQ(help.standardOutput.rfind(tool.usageStart, 0), 0u) << help.standardOutput;

    ProgramResult full = StartedProgram(tool.path, {"--help"}, {"", {}, OutputToFullDevice}).Finish(60);
    EXPECT_EQ(full.exitStatus, 1);
  }
  // lumo's help is the usage text a user reads; a pipe closed early or a
  // full disk under it is no failure of the run it describes.
  ProgramResult full = StartedProgram(LUMO_BINARY, {"--help"}, {"", {}, OutputToFullDevice}).Finish(60);
  EXPECT_EQ(full.exitStatus, 0);
  EXPECT_EQ(full.standardError, "");
}

std::string MapWithEntities(const std::string& text) {
  LumpBytes lumps = TinyMapLumps();
  lumps[LUMP_ENTITIES] = text + std::string(1, '\0');
  return BuildBspFile(lumps);
}

// The entity text of a map file, without its zero byte.
std::string EntityTextOf(const std::string& file) {
  std::string text = LumpsOfFile(file)[LUMP_ENTITIES];
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

ProgramResult AddKeys(const std::string& dir, const std::vector<std::string>& more) {
  std::vector<std::string> arguments = {dir + "/in.bsp", dir + "/out.bsp"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return RunProgram(LUMO_BUILD_DIR "/lumo-addkeys", arguments);
}

TEST(ToolsProgramTest, AddKeysReplacesAKeyTheWorldHasAndAddsOneItLacks) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/in.bsp",
                 MapWithEntities("{\n\"_bounce\" \"1\"\n\"classname\" \"worldspawn\"\n\"_bounce\" \"3\"\n}\n"
                                 "{\n\"classname\" \"light\"\n\"_bounce\" \"5\"\n}\n"));
  ProgramResult result = AddKeys(dir, {"--world", "_bounce", "2", "--world", "_dirt", "1", "--entity",
                                       "\"classname\" \"light\" \"light\" \"200\""});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
  // Both of the world's pairs take the value, the later one said first;
  // the light's own key is no world key.
  EXPECT_EQ(result.standardError,
            "lumo-addkeys: the world's \"_bounce\" \"3\" becomes \"2\"\n"
            "lumo-addkeys: the world's \"_bounce\" \"1\" becomes \"2\"\n");
  EXPECT_EQ(EntityTextOf(ReadFileBytes(dir + "/out.bsp")),
            "{\n\"_bounce\" \"2\"\n\"classname\" \"worldspawn\" \"_dirt\" \"1\"\n\"_bounce\" \"2\"\n}\n"
            "{\n\"classname\" \"light\"\n\"_bounce\" \"5\"\n}\n"
            "{\n\"classname\" \"light\" \"light\" \"200\"\n}\n");
}

TEST(ToolsProgramTest, AddKeysRefusesTextThatWouldBreakTheEntityText) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/in.bsp", MapWithEntities("{\n\"classname\" \"worldspawn\"\n}\n"));
  const std::vector<std::string> refused[] = {
      {"--world", "_bo\"unce", "2"}, {"--world", "_bounce", "2\""},    {"--world", "_bounce", "2\n"},
      {"--world", "_bo\runce", "2"}, {"--entity", "\"classname\"\n\"light\""}};
  for (const std::vector<std::string>& arguments : refused) {
    SCOPED_TRACE(arguments[1] + " " + arguments.back());
    ProgramResult result = AddKeys(dir, arguments);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError.rfind("lumo-addkeys: ", 0), 0u) << result.standardError;
    EXPECT_NE(access((dir + "/out.bsp").c_str(), F_OK), 0) << "no copy is written";
  }
}

}  // namespace
