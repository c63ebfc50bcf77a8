#include "driver/command_line.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "common/decimal_text.h"

namespace {

const char kUsageText[] =
    "Usage:   lumo [-extra] [-dist #] [-v] [-vf] bspfile\n"
    "\n"
    "   -extra      Perform extra scans for better lighting\n"
    "   -dist       Set scaling distance to #\n"
    "   -fast       Perform a fast but inaccurate scan\n"
    "   -modern     Light with the modern model (today's light keys)\n"
    "   -scale      With -modern, multiply all light by #\n"
    "   -v          Run \"seer\" when done with lighting\n"
    "   -vf         Run \"seer -fast\" when done with lighting\n";

// The distance scale is the value's leading number, as a user who wrote
// "0.5x" meant; a value with no number at all is a mistake, which would
// otherwise light the map at a scale of 0.
bool ApplyDistanceScale(RunSettings& settings, const char* value) {
  // Without a value the line has no file name either, which the usage text
  // reports.
  if (!value) return true;
  const char* end = nullptr;
  const double scale = DecimalFromText(value, &end);
  if (end == value) {
    std::fprintf(stderr, "lumo: Bad distance scale \"%s\"\n", value);
    return false;
  }
  settings.lighting.distanceScale = static_cast<float>(scale);
  return true;
}

// The light scale must be the whole value: "2x" is as likely a typing
// mistake as a factor of 2, and a factor of 0, below 0 or too large to hold
// would leave no light worth having.
bool ApplyLightScale(RunSettings& settings, const char* value) {
  const char* end = nullptr;
  const double scale = value ? DecimalFromText(value, &end) : 0;
  if (!value || end == value || *end != '\0' || !(scale > 0) || !std::isfinite(scale)) {
    std::fprintf(stderr, "lumo: -scale needs a positive number, not \"%s\"\n", value ? value : "");
    return false;
  }
  settings.lighting.scale = scale;
  return true;
}

// Help texts may run over several lines, each after a line end, and fit
// an 80-column terminal beside their names.
constexpr CommandLineOption kOptions[] = {
    {"-extra", nullptr, "take 2 x 2 samples per luxel and average them",
     [](RunSettings& s, const char*) {
       s.lighting.extraSampling = true;
       return true;
     }},
    {"-fast", nullptr, "leave out every line-of-sight test: light\npasses through walls",
     [](RunSettings& s, const char*) {
       s.lighting.fastScan = true;
       return true;
     }},
    {"-modern", nullptr,
     "light with the modern model, which also reads\n"
     "the keys of today's maps (colour, minimum\n"
     "light, suns, sky light, glowing surfaces,\n"
     "dirt, bounced light, ...)",
     [](RunSettings& s, const char*) {
       s.lighting.model = LightModel::kModern;
       return true;
     }},
    {"-scale", "F",
     "with -modern, multiply the value of every\n"
     "light by F, a number above 0 (the minimum\n"
     "light stays as the map gives it)",
     ApplyLightScale},
    {"-dist", "N", "multiply every light distance by N, a number above 0", ApplyDistanceScale},
    {"-v", nullptr, "run \"seer MAP\" once the map is lit",
     [](RunSettings& s, const char*) {
       s.runSeer = true;
       return true;
     }},
    {"-vf", nullptr, "run \"seer -fast MAP\" once the map is lit",
     [](RunSettings& s, const char*) {
       s.runSeer = true;
       s.seerFast = true;
       return true;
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

// Whether the two differ by one letter added, dropped or changed.
bool OneLetterApart(std::string_view first, std::string_view second) {
  if (first == second) return false;
  if (first.size() > second.size()) std::swap(first, second);
  if (second.size() - first.size() > 1) return false;
  size_t same = 0;
  while (same < first.size() && first[same] == second[same]) ++same;
  if (first.size() == second.size()) return first.substr(same + 1) == second.substr(same + 1);
  return first.substr(same) == second.substr(same + 1);
}

// The option an unknown argument was surely meant to be: one written in
// another case or with a second dash, or, for names of three letters or
// more, with a letter added, dropped or changed. Shorter names are left
// out of the last rule, where every other letter would be one letter away.
const CommandLineOption* NearMissOf(const char* argument) {
  std::string folded(argument);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (folded.starts_with("--")) folded.erase(0, 1);
  for (const CommandLineOption& option : kOptions) {
    if (folded == option.name) return &option;
  }
  for (const CommandLineOption& option : kOptions) {
    if (std::strlen(option.name) > 3 && OneLetterApart(folded, option.name)) return &option;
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
  if (argumentCount == 2 && IsHelpOption(arguments[1])) {
    PrintHelp(stdout);
    return CommandLineOutcome::kHelp;
  }
  RunSettings& settings = line->settings;
  bool scaleGiven = false;
  int i = 1;
  for (; i < argumentCount; ++i) {
    const char* argument = arguments[i];
    if (const CommandLineOption* option = OptionNamed(argument)) {
      // The next argument is the value whatever it holds; as the last
      // argument there is none.
      const char* value = option->value && i + 1 < argumentCount ? arguments[i + 1] : nullptr;
      if (!option->apply(settings, value)) return CommandLineOutcome::kUsageError;
      scaleGiven = scaleGiven || option->apply == ApplyLightScale;
      if (option->value) ++i;
    } else if (argument[0] == '-') {
      std::fprintf(stderr, "lumo: Unknown option \"%s\"\n", argument);
      // Lighting on without the option a user meant would give a map lit the
      // wrong way and a status that calls it a success.
      if (const CommandLineOption* meant = NearMissOf(argument)) {
        std::fprintf(stderr, "lumo: did you mean %s?\n", meant->name);
        return CommandLineOutcome::kUsageError;
      }
    } else {
      break;
    }
  }
  for (int after = i + 1; after < argumentCount; ++after) {
    if (arguments[after][0] == '-') {
      std::fprintf(stderr, "lumo: options go before the map's name: \"%s\"\n", arguments[after]);
      break;
    }
  }
  if (i != argumentCount - 1) {
    std::fputs(kUsageText, stderr);
    return CommandLineOutcome::kUsageError;
  }
  // The classic model is the map's light as it always was: nothing scales it.
  if (scaleGiven && settings.lighting.model != LightModel::kModern) {
    std::fputs("lumo: -scale needs -modern\n", stderr);
    return CommandLineOutcome::kUsageError;
  }
  line->fileIndex = i;
  return CommandLineOutcome::kRun;
}
