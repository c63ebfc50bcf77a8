#pragma once

#include <cstdint>
#include <vector>

#include "common/interrupt_check.h"
#include "common/status.h"
#include "lighting/light_set.h"

// The line toward a glowing face ends this far in front of it: on the face
// itself it could end inside the solid behind it, and points 1 unit away
// must still see it.
constexpr double kSightLift = 0.25;

// A cluster seen from beyond this many times its radius, whose faces all
// face the point and look about one way, is taken as one emitter. For faces
// that look exactly one way the point rule over the cluster errs as it does
// over one face at the same ratio (about 1 %, falling as the square of
// radius / distance): area-weighted, the first-order terms of the faces'
// offsets from the centroid cancel.
constexpr double kFarClusterRadii = 8;
// Normals that spread by s radians leave a first-order error of about
// 4 s x radius / (distance x cos b); a cluster is taken whole only where
// that stays below this.
constexpr double kSpreadError = 0.01;

// Builds the light's tree of clusters over its patches (each patch a leaf,
// each branch splitting its faces at the median along the way they differ
// most, in place or in facing), replacing any it had, and its
// clearClusters the same way over the seeThrough patches. Interrupted when
// interrupt is pending, which it asks every few thousand faces of work.
Status BuildSurfaceClusters(const InterruptCheck& interrupt, SurfaceLight& light);

// Whether a point may take the cluster as one emitter: it lies beyond
// kFarClusterRadii times the radius, in front of every face of the cluster
// (of their mean plane, for faces that look one way) and far enough along
// the cluster's facing for its spread. A cluster cut by the point's own
// plane is taken whole too, as a face is: the point rule's cos a at the
// centroid, held at 0, errs only where the cluster gives little.
bool FarCluster(const SurfaceCluster& cluster, const Vec3& point);

// The view factor from the point to the cluster taken as one emitter: its
// share x 1024 x cos a x cos b / (pi r^2) at its centroid, r after
// distanceScale, with cos b from the area-weighted heights of the point
// above its faces' planes. Meant for a FarCluster.
double FarClusterViewFactor(const SurfaceCluster& cluster, const Vec3& point, const Vec3& pointNormal,
                            double distanceScale);

// The emitter of the tree clusters (the light's clusters or clearClusters)
// whose piece a line from start along the unit direction meets first on
// its lit side, within reach: found through the clusters' boxes, so a line
// reads the pieces along it, not all of them. Solids do not stop it; -1
// when it meets none.
int32_t FirstEmitterAlong(const SurfaceLight& light, const std::vector<SurfaceCluster>& clusters, const Vec3& start,
                          const Vec3& direction, double reach);

// The emitter of the light whose piece holds the point where a line along
// the unit direction stopped, on the lit side of a face that is not
// seeThrough (found by the light's stoppingFaces, and of that face's pieces
// the one of the grid's cell that holds the point, else the nearest); -1
// when the line stopped on none of them.
int32_t EmitterAtStop(const SurfaceLight& light, const Vec3& point, const Vec3& direction);
