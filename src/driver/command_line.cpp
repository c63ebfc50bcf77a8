/*
 * Turns the arguments into run settings and prints the usage and help texts. The reader and the
 * help both work from the kOptions table, where each entry holds a name, its help and the function
 * that stores the setting. Reading goes from left to right and stops at the first argument that is
 * neither a known option nor starts with a dash; the line is accepted only when that argument is
 * also the last.
 */
#include "driver/command_line.h"

#include <cstdio>
#include <cstring>

#include "common/decimal_text.h"

namespace {

const char kUsageText[] =
    "Usage:   lumo [-extra] [-dist #] [-v] [-vf] bspfile\n"
    "\n"
    "   -extra      Perform extra scans for better lighting\n"
    "   -dist       Set scaling distance to #\n"
    "   -fast       Perform a fast but inaccurate scan\n"
    "   -v          Run \"seer\" when done with lighting\n"
    "   -vf         Run \"seer -fast\" when done with lighting\n";

// Help texts may run over several lines, each after a line end, and fit
// an 80-column terminal beside their names.
constexpr CommandLineOption kOptions[] = {
    {"-extra", nullptr, "take 2 x 2 samples per luxel and average them",
     [](RunSettings& s, const char*) { s.lighting.extraSampling = true; }},
    {"-fast", nullptr, "leave out every line-of-sight test: light\npasses through walls",
     [](RunSettings& s, const char*) { s.lighting.fastScan = true; }},
    {"-modern", nullptr,
     "light with the modern model, which also reads\n"
     "the keys of today's maps (colour, minimum\n"
     "light, suns, sky light, glowing surfaces,\n"
     "dirt, bounced light, ...)",
     [](RunSettings& s, const char*) { s.lighting.model = LightModel::kModern; }},
    {"-dist", "N", "multiply every light distance by N, a number above 0",
     [](RunSettings& s, const char* value) { s.lighting.distanceScale = static_cast<float>(DecimalFromText(value)); }},
    {"-v", nullptr, "run \"seer MAP\" once the map is lit",
     [](RunSettings& s, const char*) { s.runSeer = true; }},
    {"-vf", nullptr, "run \"seer -fast MAP\" once the map is lit",
     [](RunSettings& s, const char*) {
       // Sets both flags, so -vf needs no -v beside it.
       s.runSeer = true;
       s.seerFast = true;
     }},
};

// Serves the help text only. A null value prints the name alone, without "=".
struct EnvironmentVariable {
  const char* name;
  const char* value;
  const char* help;
};

constexpr EnvironmentVariable kVariables[] = {
    {kThreadsVariable, "N",
     "threads that light faces, 1 to 1024; unset,\n"
     "empty or 0: every core; the map is the same\n"
     "for every value"},
    {kPauseVariable, "SECONDS",
     "seconds of pause after each warning, 0 to\n"
     "3600; unset or empty: 1 while the display is\n"
     "shown, none without it"},
    {"TERM", nullptr, "unset, empty or dumb: no display, as without\na terminal"},
};

bool IsHelpOption(const char* argument) { return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0; }

// Compares whole names, so "-v" never matches "-vf". Null means that the argument is no known
// option.
const CommandLineOption* OptionNamed(const char* argument) {
  for (const CommandLineOption& option : kOptions) {
    if (std::strcmp(argument, option.name) == 0) return &option;
  }
  return nullptr;
}

// "  NAME VALUE" in a column of its own, then the help, its further lines
// under its first.
void PrintEntry(std::FILE* out, const char* name, const char* separator, const char* value, const char* help) {
  constexpr int kHelpColumn = 22;
  // fprintf returns the characters written, which gives the padding: "  -dist N" is 9 wide and
  // gets 13 blanks. A name that reaches column 22 still gets one.
  int width = std::fprintf(out, "  %s%s%s", name, value ? separator : "", value ? value : "");
  for (const char* line = help; *line != '\0';) {
    const char* end = std::strchr(line, '\n');
    const int length = static_cast<int>(end ? end - line : std::strlen(line));
    std::fprintf(out, "%*s%.*s\n", width < kHelpColumn ? kHelpColumn - width : 1, "", length, line);
    // Further lines have no name before them and are padded by the full 22.
    width = 0;
    // Steps over the line end only where there is one; on the last line this lands on the
    // terminating zero, which ends the loop.
    line += length + (end ? 1 : 0);
  }
}

// The usage text, then every option and environment variable with what it
// does.
void PrintHelp(std::FILE* out) {
  std::fputs(kUsageText, out);
  std::fputs("\nEvery option, all before the one file name:\n", out);
  for (const CommandLineOption& option : kOptions) PrintEntry(out, option.name, " ", option.value, option.help);
  PrintEntry(out, "--help, -h", "", nullptr, "this text, as the only argument");
  std::fputs("\nEnvironment:\n", out);
  for (const EnvironmentVariable& variable : kVariables) PrintEntry(out, variable.name, "=", variable.value, variable.help);
  std::fputs("\nThe manual page lumo(1) says more.\n", out);
}

}  // namespace

std::span<const CommandLineOption> CommandLineOptions() { return kOptions; }

CommandLineOutcome ReadCommandLine(int argumentCount, char** arguments, CommandLine* line) {
  // Holds only for a help option on its own; beside other arguments it reaches the loop and is
  // reported as unknown.
  if (argumentCount == 2 && IsHelpOption(arguments[1])) {
    PrintHelp(stdout);
    return CommandLineOutcome::kHelp;
  }
  int i = 1;
  for (; i < argumentCount; ++i) {
    const char* argument = arguments[i];
    if (const CommandLineOption* option = OptionNamed(argument)) {
      if (!option->value) {
        option->apply(line->settings, nullptr);
        continue;
      }
      // The next argument is the value whatever it holds; as the last
      // argument there is none, and the usage check below refuses the line.
      if (i + 1 < argumentCount) option->apply(line->settings, arguments[i + 1]);
      // Also steps on when the value is missing: for "lumo -dist" i goes to 2 here and 3 in the
      // loop, while the check below wants 1.
      ++i;
    } else if (argument[0] == '-') {
      std::fprintf(stderr, "lumo: Unknown option \"%s\"", argument);
      line->errorLineOpen = true;
    } else {
      break;
    }
  }
  // One name at the end leaves i on the last index. "a.bsp b.bsp" stops at 1 where 2 is wanted;
  // "-extra" alone runs on to 2 where 1 is wanted.
  if (i != argumentCount - 1) {
    std::fputs(kUsageText, stderr);
    return CommandLineOutcome::kUsageError;
  }
  line->fileIndex = i;
  return CommandLineOutcome::kRun;
}
