#include "driver/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/decimal_text.h"
#include "driver/run_settings.h"

int extraSampling = 0;
int fastScan = 0;
float distanceScale = 1.0f;
int runSeer = 0;
int seerFast = 0;

namespace {

const char kUsageText[] =
    "Usage:   lumo [-extra] [-dist #] [-v] [-vf] bspfile\n"
    "\n"
    "   -extra      Perform extra scans for better lighting\n"
    "   -dist       Set scaling distance to #\n"
    "   -fast       Perform a fast but inaccurate scan\n"
    "   -v          Run \"seer\" when done with lighting\n"
    "   -vf         Run \"seer -fast\" when done with lighting\n";

}  // namespace

int ReadCommandLine(int argumentCount, char** arguments) {
  int i = 1;
  for (; i < argumentCount; ++i) {
    const char* argument = arguments[i];
    if (std::strcmp(argument, "-extra") == 0) {
      extraSampling = 1;
    } else if (std::strcmp(argument, "-fast") == 0) {
      fastScan = 1;
    } else if (std::strcmp(argument, "-v") == 0) {
      runSeer = 1;
    } else if (std::strcmp(argument, "-vf") == 0) {
      runSeer = 1;
      seerFast = 1;
    } else if (std::strcmp(argument, "-dist") == 0) {
      // The next argument is the value whatever it holds; as the last
      // argument there is none, and the usage check below ends the run.
      if (i + 1 < argumentCount) distanceScale = static_cast<float>(DecimalFromText(arguments[i + 1]));
      ++i;
    } else if (argument[0] == '-') {
      std::fprintf(stderr, "lumo: Unknown option \"%s\"", argument);
    } else {
      break;
    }
  }
  if (i != argumentCount - 1) {
    std::fputs(kUsageText, stderr);
    std::exit(-1);
  }
  return i;
}
