#pragma once

#include <string>

#include "common/vec3.h"
#include "unlit_faces.h"

struct ViewOptions {
  bool diff = false;
  std::string mapPath;        // the map, or with --diff the first lighting
  std::string secondMapPath;  // with --diff only
  std::string outputPath;
  bool cameraGiven = false;
  Vec3 cameraOrigin{0, 0, 0};
  double cameraYaw = 0;
  double cameraPitch = 0;
  double fovDegrees = 90;
  int width = 640;
  int height = 480;
  bool top = false;
  UnlitFaces unlitFaces = UnlitFaces::DARK;
  int style = -1;  // -1: every style of each face, summed
  bool grey = false;  // the grey light data even where the map has colour light
};

enum class ViewCommand { RUN, SHOW_HELP, USAGE_ERROR };

// Exit status after the usage text for bad options, the same as lumo's.
constexpr int VIEW_USAGE_STATUS = 255;

extern const char VIEW_USAGE[];

// Reads the arguments after the program name. On USAGE_ERROR, error holds a
// one-line reason.
ViewCommand ParseViewOptions(int argumentCount, const char* const* arguments, ViewOptions& options,
                             std::string& error);
