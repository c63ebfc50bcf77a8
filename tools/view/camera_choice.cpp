#include "camera_choice.h"

#include <algorithm>
#include <cmath>

#include "face_polygon.h"
#include "player_start.h"

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void WorldBounds(const BspData& bsp, Vec3& mins, Vec3& maxs) {
  const BspModel& world = bsp.models[0];
  bool any = false;
  for (int32_t i = 0; i < world.numFaces; i++) {
    for (const Vec3& corner : FaceCorners(bsp, bsp.faces[world.firstFace + i])) {
      if (!Finite(corner)) continue;
      if (!any) {
        mins = maxs = corner;
        any = true;
      }
      mins = {std::min(mins.x, corner.x), std::min(mins.y, corner.y), std::min(mins.z, corner.z)};
      maxs = {std::max(maxs.x, corner.x), std::max(maxs.y, corner.y), std::max(maxs.z, corner.z)};
    }
  }
  if (any) return;
  mins = {world.mins[0], world.mins[1], world.mins[2]};
  maxs = {world.maxs[0], world.maxs[1], world.maxs[2]};
  if (!Finite(mins) || !Finite(maxs)) mins = maxs = {0, 0, 0};
}

Camera ChooseCamera(const BspData& bsp, const ViewOptions& options) {
  if (options.cameraGiven) {
    return {options.cameraOrigin, options.cameraYaw, options.cameraPitch, options.fovDegrees, options.width,
            options.height};
  }
  Vec3 origin;
  double angle;
  if (!options.top && FindPlayerStart(bsp.entityText, bsp.entityTextSize, origin, angle)) {
    origin.z += EYE_HEIGHT;
    return {origin, angle, 0, options.fovDegrees, options.width, options.height};
  }
  Vec3 mins, maxs;
  WorldBounds(bsp, mins, maxs);
  return OverviewCamera(mins, maxs, options.fovDegrees, options.width, options.height);
}
