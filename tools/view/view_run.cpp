#include "view_run.h"

#include <cstdio>
#include <cstring>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "camera_choice.h"
#include "common/fatal_error.h"
#include "face_polygon.h"
#include "light_diff.h"
#include "lit_faces.h"
#include "png_writer.h"
#include "rasterizer.h"
#include "shading.h"

namespace {

void LoadMap(const std::string& path) {
  // Tables past a lump's count keep what an earlier load left there; clearing
  // them keeps the second map of a diff from seeing the first.
  std::memset(&bspData, 0, sizeof bspData);
  LoadBSPFile(path.c_str());
  CheckWorldModel();
}

// Says on standard error which faces could not be shown with their light.
void NoteLightOutsideLump(const std::string& path, const LitFaces& lit) {
  if (lit.outsideCount == 0) return;
  std::fprintf(stderr,
               "lumo-view: %s: %d faces have light maps outside the %zu bytes of light data (the first is face %d); "
               "they are drawn as faces without light data\n",
               path.c_str(), lit.outsideCount, lit.lightData.size(), lit.firstOutsideFace);
}

FaceBuffer RasterizeFor(const ViewOptions& options, CameraFrame& frame) {
  frame = FrameOfCamera(ChooseCamera(options));
  return RasterizeWorld(frame, options.width, options.height);
}

}  // namespace

void RunView(const ViewOptions& options) {
  if (!options.diff) {
    LoadMap(options.mapPath);
    LitFaces lit = CaptureLitFaces();
    NoteLightOutsideLump(options.mapPath, lit);
    CameraFrame frame;
    FaceBuffer buffer = RasterizeFor(options, frame);
    WritePng(options.outputPath.c_str(), options.width, options.height,
             ShadeLitView(frame, buffer, lit, options.style));
    std::printf("Wrote %s (%dx%d)\n", options.outputPath.c_str(), options.width, options.height);
    return;
  }

  LoadMap(options.mapPath);
  MapGeometry firstGeometry = CaptureGeometry();
  LitFaces first = CaptureLitFaces();
  NoteLightOutsideLump(options.mapPath, first);
  LoadMap(options.secondMapPath);
  const char* differingTable = FirstGeometryDifference(firstGeometry, CaptureGeometry());
  if (differingTable) {
    FatalError("%s and %s differ in their %s: --diff compares two lightings of the same geometry",
               options.mapPath.c_str(), options.secondMapPath.c_str(), differingTable);
  }
  LitFaces second = CaptureLitFaces();
  NoteLightOutsideLump(options.secondMapPath, second);
  LightDifference difference = CompareLighting(first, second);
  CameraFrame frame;
  FaceBuffer buffer = RasterizeFor(options, frame);
  WritePng(options.outputPath.c_str(), options.width, options.height,
           ShadeDiffView(frame, buffer, first, second, options.style));
  std::printf("%lld faces differ, %lld luxels differ\n", static_cast<long long>(difference.faces),
              static_cast<long long>(difference.luxels));
  std::printf("Wrote %s (%dx%d)\n", options.outputPath.c_str(), options.width, options.height);
}
