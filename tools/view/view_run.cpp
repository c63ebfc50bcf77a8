/*
 * Turns one request into a PNG, either of a single map's lighting or of the difference between two
 * maps. Both paths load and check a map, capture its lit faces, choose a camera, rasterize the
 * world and shade the resulting face buffer. Failures travel back as a Status, and each step
 * starts only once the one before it has succeeded, so a rejected map or style leaves the output
 * path unwritten. Light maps outside the light data are only a warning on standard error.
 */
#include "view_run.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "camera_choice.h"
#include "face_polygon.h"
#include "light_diff.h"
#include "light_sampling.h"
#include "lit_faces.h"
#include "png_writer.h"
#include "rasterizer.h"
#include "shading.h"

namespace {

// The world model is checked only after a successful load; on failure callers return at once and
// don't use bsp.
Status LoadMap(const std::string& path, Disk& disk, BspData& bsp) {
  if (Status s = LoadBSPFile(path, disk, bsp); !s.ok()) return s;
  return CheckWorldModel(bsp);
}

// Says on standard error which faces could not be shown with their light.
void NoteLightOutsideLump(const std::string& path, const LitFaces& lit) {
  if (lit.outsideCount == 0) return;
  std::fprintf(stderr,
               "lumo-view: %s: %d faces have light maps outside the %zu bytes of light data (the first is face %d); "
               "they are drawn as faces without light data\n",
               path.c_str(), lit.outsideCount, lit.lightData.size(), lit.firstOutsideFace);
}

// A picture of a style that no face has would show the world in the dark,
// which says nothing; the user has most likely mistyped the style.
Status RequireStyle(const ViewOptions& options, bool present, const std::string& maps) {
  if (options.style == ALL_STYLES || present) return Status();
  return Status::Error("%s: no face of the world has light style %d", maps.c_str(), options.style);
}

// Which faces the picture draws by their light maps: those that have light
// data in any of the lightings.
std::vector<bool> DrawnByTheirLight(std::initializer_list<const LitFaces*> lightings) {
  // The first lighting sets the size and the others are read at the same indexes, so the list must
  // not be empty and no later lighting may have fewer faces.
  std::vector<bool> drawn(lightings.begin()[0]->faces.size(), false);
  for (const LitFaces* lit : lightings) {
    // Any lighting is enough: a face lit in the first map and dark in the second is still marked
    // true.
    for (size_t i = 0; i < drawn.size(); i++) drawn[i] = drawn[i] || HasLightData(lit->faces[i]);
  }
  return drawn;
}

// Fills frame as well as returning the buffer, because shading needs the same camera that the
// faces were rasterized with.
FaceBuffer RasterizeFor(const BspData& bsp, const std::vector<bool>& lit, const ViewOptions& options,
                        CameraFrame& frame) {
  frame = FrameOfCamera(ChooseCamera(bsp, lit, options));
  return RasterizeWorld(bsp, frame, options.width, options.height);
}

void NoteWritten(const ViewOptions& options) {
  std::printf("Wrote %s (%dx%d)\n", options.outputPath.c_str(), options.width, options.height);
}

Status DrawLitView(const ViewOptions& options, Disk& disk) {
  BspDataPtr bsp = NewBspData();
  if (Status s = LoadMap(options.mapPath, disk, *bsp); !s.ok()) return s;
  LitFaces lit = CaptureLitFaces(*bsp);
  // Dropping the colour data before shading leaves only lightData for the picture.
  if (options.grey) lit.colourLightData.clear();
  NoteLightOutsideLump(options.mapPath, lit);
  // Checked before any drawing, so a mistyped style ends here without creating a picture.
  if (Status s = RequireStyle(options, WorldHasStyle(*bsp, lit, options.style), options.mapPath); !s.ok()) return s;
  CameraFrame frame;
  FaceBuffer buffer = RasterizeFor(*bsp, DrawnByTheirLight({&lit}), options, frame);
  if (Status s = WritePng(options.outputPath, options.width, options.height,
                          ShadeLitView(*bsp, frame, buffer, lit, options.style, options.unlitFaces));
      !s.ok()) {
    return s;
  }
  NoteWritten(options);
  return Status();
}

Status DrawDiffView(const ViewOptions& options, Disk& disk) {
  BspDataPtr firstMap = NewBspData();
  if (Status s = LoadMap(options.mapPath, disk, *firstMap); !s.ok()) return s;
  LitFaces first = CaptureLitFaces(*firstMap);
  NoteLightOutsideLump(options.mapPath, first);
  BspDataPtr secondMap = NewBspData();
  if (Status s = LoadMap(options.secondMapPath, disk, *secondMap); !s.ok()) return s;
  // A null result means no difference was found; otherwise it names the table for the message.
  // This has to come before the lightings are compared, since DrawnByTheirLight pairs faces of the
  // two maps by index.
  if (const char* differingTable = FirstGeometryDifference(*firstMap, *secondMap)) {
    return Status::Error("%s and %s differ in their %s: --diff compares two lightings of the same geometry",
                         options.mapPath.c_str(), options.secondMapPath.c_str(), differingTable);
  }
  LitFaces second = CaptureLitFaces(*secondMap);
  NoteLightOutsideLump(options.secondMapPath, second);
  // A style found in just one of the maps is accepted, as its appearing or vanishing is itself a
  // difference.
  bool present = WorldHasStyle(*firstMap, first, options.style) || WorldHasStyle(*secondMap, second, options.style);
  if (Status s = RequireStyle(options, present, options.mapPath + " and " + options.secondMapPath); !s.ok()) {
    return s;
  }
  LightDifference difference = CompareLighting(first, second);
  // The geometry is the same in both; the camera comes from the second map
  // (its player start, its world model).
  CameraFrame frame;
  FaceBuffer buffer = RasterizeFor(*secondMap, DrawnByTheirLight({&first, &second}), options, frame);
  if (Status s = WritePng(options.outputPath, options.width, options.height,
                          ShadeDiffView(*secondMap, frame, buffer, first, second, options.style, options.unlitFaces));
      !s.ok()) {
    return s;
  }
  // Printed only after the picture is written, so a failed write reports no counts. The casts
  // match the %lld format.
  std::printf("%lld faces differ, %lld luxels differ\n", static_cast<long long>(difference.faces),
              static_cast<long long>(difference.luxels));
  NoteWritten(options);
  return Status();
}

}  // namespace

Status RunView(const ViewOptions& options, Disk& disk) {
  return options.diff ? DrawDiffView(options, disk) : DrawLitView(options, disk);
}
