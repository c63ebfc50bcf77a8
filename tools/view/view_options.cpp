/*
 * Turns the command line into ViewOptions or a one-line reason for refusing it, without opening a
 * file. The parser walks the arguments once: an option consumes the values that follow it, and
 * what is left over is collected as file names. Checks that depend on the whole line, such as the
 * number of files, come after the walk, since options and files may stand in any order. Options
 * are filled in as they are read, so after an error they may be half set.
 */
#include "view_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// The ranges here repeat the limits checked by the parser, and the defaults repeat those of
// ViewOptions; change them together.
const char VIEW_USAGE[] =
    "usage: lumo-view MAP.bsp OUT.png [options]\n"
    "       lumo-view --diff A.bsp B.bsp OUT.png [options]\n"
    "Draws the world of a lit map as a PNG picture, each face by its light maps: in colour\n"
    "when the map has colour light (RGBLIGHTING), else in grey.\n"
    "Faces without light data are black, as in play; special faces (sky, water) teal.\n"
    "With --diff, two grey lightings of the same map: agreeing light dimmed, differences red.\n"
    "Faces that look into solid or sky are left out, so the overview shows the rooms.\n"
    "options:\n"
    "  --camera X Y Z YAW PITCH  camera position and direction in degrees\n"
    "                            (yaw 0 = +x, 90 = +y; pitch above the horizon)\n"
    "                            default: the first info_player_start at eye height\n"
    "                            (else the middle of the largest room), looking\n"
    "                            level along the longest open view from there\n"
    "  --top                     an overview from above, fitted to the lit, open part\n"
    "  --mark-unlit              draw faces without light data purple, not black\n"
    "  --grey                    draw the grey light data of a map with colour light\n"
    "  --fov DEGREES             horizontal field of view, 1 to 179 (default 90)\n"
    "  --size WxH                picture size in pixels, 1 to 8192 each (default 640x480)\n"
    "  --style N                 only the light maps of style N (0 to 254), which\n"
    "                            some face must have; default: all styles summed\n"
    "  --help                    this text\n";

namespace {

// strtod reports a range error through errno and never clears it, so errno is reset first. It also
// accepts inf and nan, which isfinite refuses. The value is overwritten even on failure.
bool ReadNumber(const char* text, double& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && errno == 0 && std::isfinite(value);
}

// The range is checked on the long, before the cast to int could change the number; on failure
// value keeps what it had.
bool ReadWholeNumber(const char* text, long low, long high, int& value) {
  char* end = nullptr;
  errno = 0;
  long number = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || number < low || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

// Splits at the first x: 640x480x2 fails because x2 is left after 480. A good width is stored even
// if the height then fails.
bool ReadSize(const char* text, int& width, int& height) {
  const char* cross = std::strchr(text, 'x');
  if (!cross) return false;
  std::string widthText(text, cross);
  return ReadWholeNumber(widthText.c_str(), 1, 8192, width) && ReadWholeNumber(cross + 1, 1, 8192, height);
}

}  // namespace

ViewCommand ParseViewOptions(int argumentCount, const char* const* arguments, ViewOptions& options,
                             std::string& error) {
  std::vector<std::string> files;
  for (int i = 0; i < argumentCount; i++) {
    std::string argument = arguments[i];
    // Counts the arguments after this one: in --camera 1 2 it is 2, so missing(5) reports that the
    // option needs 5 values.
    int valuesLeft = argumentCount - i - 1;
    auto missing = [&](int needed) {
      if (valuesLeft >= needed) return false;
      error = argument + " needs " + std::to_string(needed) + (needed == 1 ? " value" : " values");
      return true;
    };
    // Help ends the walk at once, so faults later on the line go unnoticed while an earlier one is
    // still reported.
    if (argument == "--help") return ViewCommand::SHOW_HELP;
    if (argument == "--diff") {
      options.diff = true;
    } else if (argument == "--top") {
      options.top = true;
    } else if (argument == "--grey") {
      options.grey = true;
    } else if (argument == "--mark-unlit") {
      options.unlitFaces = UnlitFaces::MARKED;
    } else if (argument == "--camera") {
      if (missing(5)) return ViewCommand::USAGE_ERROR;
      double values[5];
      for (int k = 0; k < 5; k++) {
        // Values are read by position, so -30 is a pitch here and not an unknown option. The count
        // check above keeps the index within the arguments.
        if (!ReadNumber(arguments[i + 1 + k], values[k])) {
          error = std::string("--camera: not a number: ") + arguments[i + 1 + k];
          return ViewCommand::USAGE_ERROR;
        }
      }
      options.cameraGiven = true;
      options.cameraOrigin = {values[0], values[1], values[2]};
      options.cameraYaw = values[3];
      options.cameraPitch = values[4];
      i += 5;
    } else if (argument == "--fov") {
      if (missing(1)) return ViewCommand::USAGE_ERROR;
      double fov;
      // The increment comes first, so the message below names the value and not the option.
      if (!ReadNumber(arguments[++i], fov) || fov < 1 || fov > 179) {
        error = std::string("--fov: not a field of view from 1 to 179 degrees: ") + arguments[i];
        return ViewCommand::USAGE_ERROR;
      }
      options.fovDegrees = fov;
    } else if (argument == "--size") {
      if (missing(1)) return ViewCommand::USAGE_ERROR;
      if (!ReadSize(arguments[++i], options.width, options.height)) {
        error = std::string("--size: not WxH with each from 1 to 8192: ") + arguments[i];
        return ViewCommand::USAGE_ERROR;
      }
    } else if (argument == "--style") {
      if (missing(1)) return ViewCommand::USAGE_ERROR;
      if (!ReadWholeNumber(arguments[++i], 0, 254, options.style)) {
        error = std::string("--style: not a light style from 0 to 254: ") + arguments[i];
        return ViewCommand::USAGE_ERROR;
      }
    } else if (argument.size() > 1 && argument[0] == '-') {
      error = "unknown option " + argument;
      return ViewCommand::USAGE_ERROR;
    } else {
      // A lone dash and an empty string end up here too, and count as file names.
      files.push_back(argument);
    }
  }

  size_t expected = options.diff ? 3 : 2;
  if (files.size() != expected) {
    error = options.diff ? "--diff needs A.bsp B.bsp OUT.png" : "needs MAP.bsp and OUT.png";
    return ViewCommand::USAGE_ERROR;
  }
  if (options.top && options.cameraGiven) {
    error = "--top and --camera exclude each other";
    return ViewCommand::USAGE_ERROR;
  }
  // "lumo-view A.bsp B.bsp", a --diff without its option, would otherwise
  // write the picture over B.bsp.
  const std::string& picture = files.back();
  // The length test keeps size() - 4 from wrapping around. The match is case-sensitive, so OUT.PNG
  // is refused.
  if (picture.size() < 4 || picture.compare(picture.size() - 4, 4, ".png") != 0) {
    error = "the picture's name must end in .png: " + picture;
    return ViewCommand::USAGE_ERROR;
  }
  options.mapPath = files[0];
  if (options.diff) options.secondMapPath = files[1];
  options.outputPath = picture;
  return ViewCommand::RUN;
}
