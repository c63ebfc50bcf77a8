#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "common/interrupt_check.h"
#include "common/reporter.h"
#include "common/status.h"
#include "lighting/light_set.h"

// A glowing face is cut by a square grid in its plane into pieces, each
// carrying its share of the light from one emitter at its centroid. The
// grid's cells are kEmitterSpacing wide, on the two world axes along which
// the face's plane spreads most (x and y for a floor), at multiples of the
// spacing from the world's origin, so faces that meet share one grid.
constexpr double kEmitterSpacing = 32;
// An emitter carries its piece's area over this, so a full cell of a face
// in an axial plane carries the template's whole level.
constexpr double kEmitterCellArea = kEmitterSpacing * kEmitterSpacing;
// Seen from farther than this many times the piece's radius (the farthest
// of its corners from its centroid), a piece's view factor is within about
// 1 % of the point rule's area x cos a x cos b / (pi r^2), whose error falls
// as the square of radius / r; nearer, the piece is taken whole.
constexpr double kWholePieceRadii = 8;
// A map's surface lights have at most this many emitters, whatever the
// number of templates and glowing faces: beyond it the spacing doubles, as
// often as needed, up to the widest. Corners lie within a million units, so
// at the widest spacing a face covers at most 2 x 2 cells and wider cells
// would not make fewer; where those are still too many, each face is one
// piece, and a map has fewer faces than this.
constexpr int64_t kMostEmitterCells = 65536;
constexpr double kWidestEmitterSpacing = kEmitterSpacing * 131072;
static_assert(MAX_MAP_FACES <= kMostEmitterCells);
// The spacing that makes each face a single piece, uncut.
constexpr double kWholeFaces = HUGE_VAL;

// The cells of the grid of the given spacing over the face's bounding
// rectangle in its grid plane, an upper bound on its emitters; 0 for a face
// that gives no light (fewer than three corners, or a corner beyond a
// million units or no finite number).
double GlowingFaceCells(const BspData& bsp, int32_t face, double spacing);

// Adds the face's patch and its emitters to light, on the grid of the given
// spacing; a face that gives no light adds nothing.
void AddGlowingFace(const BspData& bsp, int32_t face, double spacing, SurfaceLight& light);

// Gives lights[k] the emitters of every face whose texture is named
// textures[k], without regard to case; no two textures are the same, so
// however many templates name a texture its faces are cut once. The whole
// map shares one spacing: kEmitterSpacing, doubled while all the faces
// together would cover more than kMostEmitterCells cells, up to
// kWidestEmitterSpacing, then kWholeFaces. A note gives what was done, the
// emitters made and the cells of kEmitterSpacing that it avoided. Each
// light's clusters are built over its faces. Interrupted when interrupt is
// pending, which it asks every few milliseconds of work.
Status PlaceSurfaceEmitters(const BspData& bsp, const std::vector<std::string>& textures, Reporter& reporter,
                            const InterruptCheck& interrupt, std::vector<SurfaceLight>& lights);
