#pragma once

#include <cstdint>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_format.h"
#include "common/status.h"
#include "common/vec3.h"

// The corners of a face of bsp in surfedge order, widened to double.
std::vector<Vec3> FaceCorners(const BspData& bsp, const BspFace& face);

// The plane of a face as seen from its visible side: the plane's normal and
// distance, both negated for a face on the back of its plane.
struct FacePlane {
  Vec3 normal;
  double dist;
};
FacePlane PlaneOfFace(const BspData& bsp, const BspFace& face);

// Fails when model 0 is missing or names faces the map does not have; the
// file loader leaves the models lump unchecked because lighting ignores it.
Status CheckWorldModel(const BspData& bsp);
