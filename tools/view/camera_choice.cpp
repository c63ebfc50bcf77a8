/*
 * Settles on a camera by falling through choices: a given one, a requested overview, a player
 * start, the largest room, then the overview again. The overview gathers corner points under ever
 * looser tests and hands them to OverviewCamera, which needs at least one. Model 0 and its face
 * range are indexed unchecked here, so CheckWorldModel must have succeeded first.
 */
#include "camera_choice.h"

#include <cmath>
#include <functional>

#include "face_polygon.h"
#include "largest_room.h"
#include "open_heading.h"
#include "open_space.h"
#include "player_start.h"
#include "view_vector.h"

namespace {

// Map coordinates fit in 16 bits, so no open view is longer.
constexpr double kSightReach = 65536;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The finite corners of the world's faces that pass the test.
std::vector<Vec3> CornersOfWorldFaces(const BspData& bsp, const std::function<bool(int32_t)>& takes) {
  const BspModel& world = bsp.models[0];
  std::vector<Vec3> corners;
  for (int32_t i = 0; i < world.numFaces; i++) {
    int32_t faceIndex = world.firstFace + i;
    if (!takes(faceIndex)) continue;
    for (const Vec3& corner : FaceCorners(bsp, bsp.faces[faceIndex])) {
      if (Finite(corner)) corners.push_back(corner);
    }
  }
  return corners;
}

std::vector<Vec3> CornersOfModelBox(const BspModel& world) {
  std::vector<Vec3> corners;
  // Bits 0, 1 and 2 of k pick max or min on x, y and z: k = 5 gives max x, min y, max z. Corners 0
  // and 7 together hold all six bounds, so testing those two for finiteness covers the box.
  for (int k = 0; k < 8; k++) {
    corners.push_back({(k & 1 ? world.maxs : world.mins)[0], (k & 2 ? world.maxs : world.mins)[1],
                       (k & 4 ? world.maxs : world.mins)[2]});
  }
  if (!Finite(corners[0]) || !Finite(corners[7])) return {{0, 0, 0}};
  return corners;
}

Camera Overview(const BspData& bsp, const std::vector<bool>& lit, const ViewOptions& options) {
  return OverviewCamera(OverviewPoints(bsp, lit), options.fovDegrees, options.width, options.height);
}

}  // namespace

std::vector<Vec3> OverviewPoints(const BspData& bsp, const std::vector<bool>& lit) {
  auto open = [&](int32_t face) { return FaceLooksIntoOpenSpace(bsp, bsp.faces[face]); };
  // Strictest test first; lit is indexed by map-wide face number, not by position within the world
  // model.
  const std::function<bool(int32_t)> choices[] = {
      [&](int32_t face) { return lit[face] && open(face); },
      open,
      [](int32_t) { return true; },
  };
  for (const auto& takes : choices) {
    std::vector<Vec3> corners = CornersOfWorldFaces(bsp, takes);
    if (!corners.empty()) return corners;
  }
  return CornersOfModelBox(bsp.models[0]);
}

Camera ChooseCamera(const BspData& bsp, const std::vector<bool>& lit, const ViewOptions& options) {
  if (options.cameraGiven) {
    return {options.cameraOrigin, options.cameraYaw, options.cameraPitch, options.fovDegrees, options.width,
            options.height};
  }
  if (options.top) return Overview(bsp, lit, options);
  Vec3 eye;
  double preferredYaw = 0;
  // Only a start's origin is raised by EYE_HEIGHT; MiddleOfLargestRoom already yields a point at
  // eye level.
  if (FindPlayerStart(bsp.entityText, bsp.entityTextSize, eye, preferredYaw)) {
    eye.z += EYE_HEIGHT;
  } else if (!MiddleOfLargestRoom(bsp, eye)) {
    return Overview(bsp, lit, options);
  }
  return {eye, OpenHeading(bsp, eye, preferredYaw, kSightReach), 0, options.fovDegrees, options.width,
          options.height};
}
