/*
 * Checks that the world's face range lies within the map's faces; an empty range passes.
 */
#include "face_polygon.h"

Status CheckWorldModel(const BspData& bsp) {
  if (bsp.modelCount < 1) return Status::Error("The map has no models, so there is no world to draw");
  const BspModel& world = bsp.models[0];
  // Summed in 64 bits, since two large 32-bit values could overflow.
  if (world.firstFace < 0 || world.numFaces < 0 ||
      static_cast<int64_t>(world.firstFace) + world.numFaces > bsp.faceCount) {
    return Status::Error("Model 0 uses %d faces from face %d, but the map has %d faces", world.numFaces,
                         world.firstFace, bsp.faceCount);
  }
  return Status();
}
