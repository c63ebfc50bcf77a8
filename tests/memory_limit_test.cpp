// Runs under an address-space limit (as `ulimit -v` sets it): whatever the
// limit, lumo lights the map or ends with "Insufficient memory." and the map
// as it was, never with an abort; and every thread count comes out as one
// thread does, to the byte, the log line and the status.

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_support.h"

namespace {

#define SKIP_UNDER_SANITIZERS()                                                                              \
  if (!kSanitized) {                                                                                         \
  } else                                                                                                     \
    GTEST_SKIP() << "the sanitizers reserve terabytes of address space for their shadow memory, so no "      \
                    "address-space limit leaves this build room to run"

// A map of about five thousand faces with a warning among its messages.
const char kMap[] = "pd_start.bsp";

constexpr long kMebibyte = 1024;  // in kilobytes, the unit of `ulimit -v`

// Each way of lighting: its options, and keys added to the map's world; every
// one must hold up the same (a new lighting model adds its options here, a
// new stage of the light its keys).
struct Lighting {
  std::vector<std::string> options;
  std::vector<std::string> worldKeys;  // key, value, key, value ...
};
const std::vector<Lighting> kLightings = {
    {{}, {}}, {{"-extra"}, {}}, {{"-fast"}, {}}, {{"-modern"}, {}}, {{"-modern", "-extra"}, {}},
    // The rounds of bounced light hand their faces to threads of their own;
    // the rounds after the first take the lines the first one kept.
    {{"-modern"}, {"_bounce", "3", "_dirt", "1"}},
};

// The map to light: the shared map as it is, or a copy made once with the
// world keys added.
std::string SourceOf(const Lighting& lighting) {
  if (lighting.worldKeys.empty()) return SharedMapPath(kMap);
  static const std::string dir = MakeTempDir();
  const std::string keyed = dir + "/keyed.bsp";
  std::vector<std::string> arguments = {SharedMapPath(kMap), keyed};
  for (size_t i = 0; i + 1 < lighting.worldKeys.size(); i += 2) {
    arguments.insert(arguments.end(), {"--world", lighting.worldKeys[i], lighting.worldKeys[i + 1]});
  }
  const ProgramResult made = RunProgram(LUMO_BUILD_DIR "/lumo-addkeys", arguments);
  EXPECT_EQ(made.exitStatus, 0) << made.standardError;
  return keyed;
}

struct LimitedRun {
  int status;
  std::string output;  // standard output and error, the clock masked
  std::string log;     // the clock masked; "(none)" when no log was made
  std::string map;
};

// Lights a fresh copy of the map on threads threads with the address space
// limited to kilobytes.
LimitedRun RunWithLimit(long kilobytes, int threads, const std::vector<std::string>& options,
                        const std::string& source = SharedMapPath(kMap)) {
  const std::string dir = MakeTempDir();
  CopyFileTo(source, dir, "map.bsp");
  std::vector<std::string> arguments = options;
  arguments.push_back("map.bsp");
  ProgramSetup setup{dir,
                     {"LUMO_THREADS=" + std::to_string(threads), "LUMO_PAUSE=0"},
                     [kilobytes] {
                       const rlim_t bytes = static_cast<rlim_t>(kilobytes) * 1024;
                       rlimit limit{bytes, bytes};
                       return setrlimit(RLIMIT_AS, &limit) == 0;
                     }};
  ProgramResult result = StartedProgram(LUMO_BINARY, arguments, setup).Finish(300);
  EXPECT_FALSE(result.timedOut) << kilobytes << " KiB, " << threads << " threads";
  LimitedRun run;
  run.status = result.exitStatus;
  run.output = WithoutClockTimes(result.standardOutput + result.standardError);
  std::vector<std::string> files = DirectoryListing(dir);
  run.log = std::find(files.begin(), files.end(), "map.log") == files.end()
                ? "(none)"
                : WithoutClockTimes(ReadFileBytes(dir + "/map.log"));
  run.map = ReadFileBytes(dir + "/map.bsp");
  return run;
}

bool Lit(const LimitedRun& run) { return run.status == 0; }

// The smallest limit, to within a sixteenth of a mebibyte, at which one
// thread lights the map: the runs are the same from one to the next, so a
// halving search over the limit finds it.
long SmallestLimitForOneThread(const std::vector<std::string>& options,
                               const std::string& source = SharedMapPath(kMap)) {
  long failing = 4 * kMebibyte;
  long lighting = 4096 * kMebibyte;
  EXPECT_FALSE(Lit(RunWithLimit(failing, 1, options, source))) << "lit within " << failing << " KiB";
  EXPECT_TRUE(Lit(RunWithLimit(lighting, 1, options, source))) << "not lit within " << lighting << " KiB";
  while (lighting - failing > kMebibyte / 16) {
    long middle = failing + (lighting - failing) / 2;
    (Lit(RunWithLimit(middle, 1, options, source)) ? lighting : failing) = middle;
  }
  return lighting;
}

std::string Described(const Lighting& lighting) {
  std::string text = "lumo";
  for (const std::string& option : lighting.options) text += " " + option;
  if (!lighting.worldKeys.empty()) text += " (world keys";
  for (const std::string& key : lighting.worldKeys) text += " " + key;
  if (!lighting.worldKeys.empty()) text += ")";
  return text;
}

// The runs stay one mebibyte away from the edge the search found, on both
// sides, so that no run sits where the smallest difference between two runs
// (the place of a mapping, the length of the environment) could tip it.
constexpr long kMargin = kMebibyte;

// Above the edge, from just past it to well past where sixteen and sixty-four
// threads used to fail (a stack of 8 MiB for each, a heap reservation of
// 64 MiB for each thread that allocated), every thread count gives one
// thread's map, log and output; below it, one thread's failure.
TEST(MemoryLimitTest, EveryThreadCountComesOutAsOneThreadDoes) {
  SKIP_UNDER_SANITIZERS();
  SKIP_WITHOUT_SHARED_MAP(kMap);
  for (const Lighting& lighting : kLightings) {
    SCOPED_TRACE(Described(lighting));
    const std::vector<std::string>& options = lighting.options;
    const std::string source = SourceOf(lighting);
    const std::string original = ReadFileBytes(source);
    const long edge = SmallestLimitForOneThread(options, source);
    RecordProperty(Described(lighting) + " lights from KiB", std::to_string(edge));
    for (long limit : {edge - kMargin, edge + kMargin, edge + 4 * kMebibyte, edge + 16 * kMebibyte,
                       edge + 64 * kMebibyte, edge + 160 * kMebibyte}) {
      SCOPED_TRACE("limit " + std::to_string(limit) + " KiB, the edge at " + std::to_string(edge) + " KiB");
      const LimitedRun one = RunWithLimit(limit, 1, options, source);
      if (limit < edge) {
        EXPECT_EQ(one.status, 1) << one.output;
        EXPECT_TRUE(one.map == original) << "a failed run changed the map";
      } else {
        ASSERT_EQ(one.status, 0) << one.output;
      }
      for (int threads : {2, 4, 16, 64}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const LimitedRun many = RunWithLimit(limit, threads, options, source);
        EXPECT_EQ(many.status, one.status) << many.output;
        EXPECT_EQ(many.output, one.output);
        EXPECT_EQ(many.log, one.log);
        EXPECT_TRUE(many.map == one.map) << "the maps differ";
      }
    }
  }
}

// From well below the edge to well above it, a mebibyte at a time: a worker
// that finds no memory never takes the run down with it. Each run lights the
// map or ends with the failure lines and the map untouched.
TEST(MemoryLimitTest, RunningOutOfMemoryNeverAbortsOnAnyThreadCount) {
  SKIP_UNDER_SANITIZERS();
  SKIP_WITHOUT_SHARED_MAP(kMap);
  const std::string original = ReadFileBytes(SharedMapPath(kMap));
  const long edge = SmallestLimitForOneThread({});
  for (long limit = edge - 4 * kMebibyte; limit <= edge + 48 * kMebibyte; limit += kMebibyte) {
    for (int threads : {1, 4, 16}) {
      SCOPED_TRACE(std::to_string(limit) + " KiB, " + std::to_string(threads) + " threads");
      const LimitedRun run = RunWithLimit(limit, threads, {});
      if (run.status == 0) {
        EXPECT_FALSE(run.map == original) << "a run that succeeded left the map unlit";
      } else {
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_EQ(run.output, ErrorLines("Insufficient memory.")) << run.output;
        EXPECT_TRUE(run.map == original) << "a failed run changed the map";
      }
    }
  }
}

}  // namespace
