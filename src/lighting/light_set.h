#pragma once

#include <cstdint>
#include <vector>

#include "bsp/bsp_data.h"
#include "common/interrupt_check.h"
#include "common/reporter.h"
#include "common/status.h"
#include "common/vec3.h"
#include "entities/entity.h"
#include "lighting/face_locator.h"
#include "lighting/falloff.h"
#include "lighting/glowing_faces.h"
#include "lighting/light_colour.h"
#include "lighting/light_settings.h"

// One point light as the face lighting reads it, worked out once per map
// from its entity by the model's rules.
struct PointLight {
  int32_t entity;  // the entity's number in the table, the world 0
  Vec3 origin;
  int32_t level;  // L
  int32_t style;
  Falloff falloff;
  // Only such a light is skipped where the face's plane lies beyond its
  // level.
  bool rangeTested;
  // The value at a point is held to 2 x L. Without the hold, a distance
  // below leastDistance counts as leastDistance, which bounds the value.
  bool heldToTwiceLevel;
  double leastDistance;
  // (1 - 0.5) + 0.5 * cosine instead of the plain cosine.
  bool softenedCosine;
  bool spotlight;
  Vec3 spotAxis;     // unit, along the beam
  double coneHalfAngle;  // radians
  double coneLimit;  // -cos(half-angle): a direction toward the light above it lies outside the cone
  // Within the inner cone the full value; between it and the cone's edge a
  // share that falls to 0 at the edge.
  bool softCone;
  double softConeCosine;  // cos of the inner half-angle; the cone's own is -coneLimit
  // Multiplies the light's distances after the distance scale; 1 for none.
  double distanceFactor;
  // Each channel gets the clamped value times its part.
  LightColour colour;
  // "_dirt" -1: the light's value is not darkened by dirt.
  bool dirtExempt;
};

// The widest penumbra of the world's sun, in degrees: the sun's disc then
// fills a hemisphere.
constexpr double kMostPenumbra = 90;

// Parallel light from far away, reaching the points that see the sky toward
// it.
struct Sun {
  int32_t style;
  double brightness;        // a fully lit point facing the sun gets this
  LightColour colour;
  // Unit directions from a point toward the sun: one for a sharp sun, a fixed
  // set across its disc for a soft one. A point gets the mean over the set.
  std::vector<Vec3> towardSun;  // at most kSunDiscDirections, as SunDisc makes them
  bool dirtExempt = false;      // "_dirt" -1 on a light with "_sun"
};

// One piece of a glowing face, standing for that piece's light.
struct SurfaceEmitter {
  Vec3 origin;          // the piece's centroid, on its face
  double share;         // the piece's area over kEmitterCellArea
  double nearDistance;  // within this of the origin the piece is taken whole
  int32_t firstCorner;  // its polygon in the light's corners, in order
  int32_t cornerCount;
};

// The emitters of one glowing face, with what lets a face far from all of
// them pass them by.
struct SurfacePatch {
  Vec3 normal;       // the face's front, unit
  double planeDist;  // of the face's plane, on which the emitters lie
  Vec3 low;          // the box around its emitters' corners
  Vec3 high;
  Vec3 centroid;       // of the whole face, weighted by area
  double share;        // the sum of its emitters' shares
  double farDistance;  // beyond this from the centroid the face is one emitter
  int32_t firstEmitter;
  int32_t emitterCount;
  // Lines pass through it rather than stop on it: a brush model's face, or
  // a liquid's (its texture's name begins with '*'); or the light's
  // stoppingFaces cannot find it.
  bool seeThrough;
  int32_t face;  // in the map
  // Which emitter's piece holds a point of the face: its grid's cells
  // (across the axes across[0] and across[1], spacing wide) row by row from
  // the cell (firstU, firstV), columns x rows of them, at firstCell in the
  // light's cellEmitters.
  int32_t across[2];
  double spacing;  // kWholeFaces: one cell for the whole face
  double firstU;
  double firstV;
  int32_t columns;
  int32_t rows;
  int32_t firstCell;
};

// A group of glowing pieces near each other that, seen from far enough, a
// point takes as one emitter. The clusters form a binary tree over the
// light's emitters, its root first; a leaf holds one emitter.
struct SurfaceCluster {
  Vec3 low;  // the box around its faces' corners
  Vec3 high;
  Vec3 centroid;    // of its faces, weighted by area
  double share;     // the sum of its faces' shares
  Vec3 areaNormal;  // the sum over its faces of share x normal
  double planeSum;  // the sum over its faces of share x plane distance
  Vec3 axis;        // areaNormal's direction
  double radius;    // no corner of its faces lies farther from the centroid
  // Its faces' normals lie within spread radians of axis (pi when the
  // normals cancel).
  double spread;
  // Beyond kFarClusterRadii radii, a point whose direction from the
  // centroid has a cosine with axis above this is in front of every face;
  // above 1 when no direction is.
  double frontCosine;
  double spreadReach;    // how far along axis a point must be for the spread's error to stay small
  // A line whose direction has at least this cosine with axis meets every
  // face's back (above 1 when some direction meets a front).
  double backCosine;
  Vec3 sightTo;          // where its one line test ends: a point on one of its faces, lifted
  int32_t emitter;       // a leaf's emitter; -1 for a branch
  int32_t patch;         // a leaf's face in the light's patches; -1 for a branch
  int32_t children[2];   // a branch's clusters
};

// The keys of one light entity that names a texture in "_surface".
struct SurfaceKeys {
  int32_t level;  // L: what a point gets that sees nothing but glowing face
  int32_t style;
  LightColour colour;
  bool dirtExempt;
};

// Light given off by every face of one texture: its emitters, placed once
// however many templates name the texture, and the keys of each template.
// For the rules of a light each template counts as one light: at a sample
// point the emitters' view factors are summed once, then each template
// adds L times the sum, with its colour, dirt and style slot.
struct SurfaceLight {
  std::vector<SurfaceKeys> templates;  // in the order of their entities
  Vec3 low;                            // the box around all its emitters' corners
  Vec3 high;
  std::vector<SurfacePatch> patches;  // in face order
  std::vector<SurfaceEmitter> emitters;
  std::vector<Vec3> corners;
  std::vector<SurfaceCluster> clusters;  // over the emitters, root first; empty without emitters
  // The same over the emitters of the seeThrough patches alone, which a
  // line must look for along its way, not where it stops.
  std::vector<SurfaceCluster> clearClusters;
  // The emitter of each cell of the patches' grids, -1 for a cell that the
  // face does not reach.
  std::vector<int32_t> cellEmitters;
  // The faces of the patches that are not seeThrough, to tell which of
  // them a line stopped on.
  FaceLocator stoppingFaces;
};

// The world's dirt keys are held to these.
constexpr double kLeastDirtDepth = 1;
constexpr double kMostDirtDepth = 1024;
constexpr double kMostDirtScale = 10;
constexpr double kMostDirtGain = 10;

// Dirt darkens creases and corners: each sample point's light is multiplied
// by how open the half space in front of it is.
struct DirtSettings {
  bool on = false;
  double depth = 128;  // units, before -dist: how far a point looks for walls
  double scale = 1;
  double gain = 1;
};

// Light from the whole sky above (or below): a point gets the brightness
// times the cosine-weighted share of its view that is open sky on that side.
struct SkyDome {
  double brightness = 0;  // 0: none
  LightColour colour;
};

// The share of the light it receives that a face sends out, before
// _bouncescale: the mean reflectance of the stone, brick, wood and dull
// metal that such maps are built of lies between a fifth and two fifths.
constexpr double kDefaultReflectance = 0.3;
// What reflects may never exceed what arrives, or the light would grow from
// round to round.
constexpr double kMostReflectance = 0.95;
constexpr int32_t kMostBounceRounds = 8;

// Light that the faces reflect onto each other after the direct light.
struct Bounce {
  int32_t rounds = 0;        // 0: none
  double reflectance = 0;    // the share of its steady light a face sends out, below 1
};

// Every light of a map, in the order a face adds them: the point lights in
// entity order, then the surface lights in the order of their templates,
// then the suns, then the sky above and the sky below, then the minimum
// light, and last the glow of a glowing face's own surface lights.
struct LightSet {
  std::vector<PointLight> points;
  std::vector<SurfaceLight> surfaces;
  std::vector<Sun> suns;
  SkyDome skyAbove;
  SkyDome skyBelow;
  // The least light of a style-0 luxel: the world's, raised per face by the
  // brush models it belongs to. Empty when only the world's applies.
  int32_t worldMinimum = 0;
  std::vector<uint8_t> faceMinimum;
  // The world's and every brush model's minimum alike.
  LightColour minimumColour;
  // 3 when some light is not white, else 1: the channels every face's light
  // is carried in.
  int32_t channelCount = 1;
  // The faces whose texture a surface light names, raised to its level.
  GlowingFaces glowing;
  // How far each face stands from where the file stores it: a brush model
  // built around the origin and placed by its entity's "origin" is lit where
  // it stands. Empty when no face moves.
  std::vector<Vec3> faceOffset;
  Bounce bounce;
  DirtSettings dirt;

  int32_t MinimumOf(int32_t face) const {
    return faceMinimum.empty() ? worldMinimum : faceMinimum[static_cast<size_t>(face)];
  }
  // Whether some light gives some channel less than another.
  bool AnyLightColoured() const;
  Vec3 OffsetOf(int32_t face) const {
    return faceOffset.empty() ? Vec3{0, 0, 0} : faceOffset[static_cast<size_t>(face)];
  }
  bool HasSunOrSky() const { return !suns.empty() || skyAbove.brightness > 0 || skyBelow.brightness > 0; }
  // The most line tests a sample point may need from every kind of light
  // together, and from dirt: what a budget of the lighting's work is made of.
  int64_t LineTestsPerPoint() const;
};

// The lights of the map by the settings' model: the classic reader
// (classic_lights.h) or the modern one (modern_lights.h).
Status BuildLightSet(const BspData& bsp, const EntityTable& entities, const LightSettings& settings,
                     Reporter& reporter, const InterruptCheck& interrupt, LightSet& lights);
