/*
 * Decides whether the caller should build a map, print the usage text or report bad arguments.
 * Words with a leading dash are taken as options and the rest gathered as file names, of which
 * exactly two must remain. The two path outputs are set just when the answer is RUN; on a usage
 * error the reason is in error instead.
 */
#include "mapbuild_command.h"

#include <vector>

const char MAPBUILD_USAGE[] =
    "usage: lumo-mapbuild SCENE OUT.bsp\n"
    "Builds a BSP file of version 29 that lumo can light from a text scene.\n"
    "One directive a line; '#' starts a comment, values with spaces go in quotes:\n"
    "  world MINX MINY MINZ MAXX MAXY MAXZ [KEY VALUE]...\n"
    "      the open world box, once; outside it is solid\n"
    "  box MINX MINY MINZ MAXX MAXY MAXZ [special] [sky] [texture NAME]\n"
    "      a solid box; special: its faces get no light (like water);\n"
    "      sky: a sky box (texture sky1 unless named); texture: its faces' texture\n"
    "  light X Y Z LEVEL [KEY VALUE]...\n"
    "      a light entity (style 0 to 254, targetname, target, angle, ...)\n"
    "  entity CLASSNAME X Y Z [KEY VALUE]...\n"
    "      any other entity, e.g. info_null as a spotlight target\n"
    "  brush CLASSNAME [KEY VALUE]...\n"
    "      a brush entity of model *1, *2, ...: the box lines up to 'end' are its own\n"
    "  end\n"
    "Box coordinates are whole numbers from -32767 to 32767.\n"
    "options:\n"
    "  --help  this text\n";

MapbuildCommand ParseMapbuildArguments(int argumentCount, const char* const* arguments, std::string& scenePath,
                                       std::string& outPath, std::string& error) {
  std::vector<std::string> files;
  for (int i = 0; i < argumentCount; i++) {
    std::string argument = arguments[i];
    // Returns before the file names are counted, so "a b c --help" still shows the help.
    if (argument == "--help") return MapbuildCommand::SHOW_HELP;
    // A lone "-" is one character long and so counts as a file name, not as an option.
    if (argument.size() > 1 && argument[0] == '-') {
      error = "unknown option " + argument;
      return MapbuildCommand::USAGE_ERROR;
    }
    files.push_back(argument);
  }
  if (files.size() != 2) {
    error = "needs SCENE and OUT.bsp";
    return MapbuildCommand::USAGE_ERROR;
  }
  scenePath = files[0];
  outPath = files[1];
  return MapbuildCommand::RUN;
}
