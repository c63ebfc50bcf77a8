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

}  // namespace

bool ReadCommandLine(int argumentCount, char** arguments, RunSettings* settings, int* fileIndex) {
  int i = 1;
  for (; i < argumentCount; ++i) {
    const char* argument = arguments[i];
    if (std::strcmp(argument, "-extra") == 0) {
      settings->lighting.extraSampling = true;
    } else if (std::strcmp(argument, "-fast") == 0) {
      settings->lighting.fastScan = true;
    } else if (std::strcmp(argument, "-modern") == 0) {
      settings->lighting.model = LightModel::kModern;
    } else if (std::strcmp(argument, "-v") == 0) {
      settings->runSeer = true;
    } else if (std::strcmp(argument, "-vf") == 0) {
      settings->runSeer = true;
      settings->seerFast = true;
    } else if (std::strcmp(argument, "-dist") == 0) {
      // The next argument is the value whatever it holds; as the last
      // argument there is none, and the usage check below refuses the line.
      if (i + 1 < argumentCount) {
        settings->lighting.distanceScale = static_cast<float>(DecimalFromText(arguments[i + 1]));
      }
      ++i;
    } else if (argument[0] == '-') {
      std::fprintf(stderr, "lumo: Unknown option \"%s\"", argument);
    } else {
      break;
    }
  }
  if (i != argumentCount - 1) {
    std::fputs(kUsageText, stderr);
    return false;
  }
  *fileIndex = i;
  return true;
}
