#include "lighting/surface_emitters.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bsp/face_geometry.h"
#include "bsp/texture_names.h"
#include "lighting/sample_region.h"
#include "lighting/surface_clusters.h"

namespace {

struct PlanePoint {
  double u;
  double v;
};

// A face as its grid sees it: its corners in the two grid axes, and the
// plane that gives back the third coordinate.
struct FaceOutline {
  Vec3 normal;  // the face's front
  double dist;
  int across[2];  // the grid's axes
  int along;      // the axis the plane is solved for
  std::vector<PlanePoint> corners;
  PlanePoint low;
  PlanePoint high;
};

double Axis(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// False for a face that gives no light.
bool OutlineOf(const BspData& bsp, int32_t faceIndex, FaceOutline& outline) {
  const BspFace& face = bsp.faces[faceIndex];
  if (face.numEdges < 3) return false;
  const LitPlane lit = LitPlaneOf(bsp, face);
  outline.normal = lit.normal;
  outline.dist = lit.dist;
  // A unit normal has a component of at least 1 / sqrt(3) in size; a plane
  // without one is damaged.
  outline.along = 0;
  for (int axis = 1; axis < 3; ++axis) {
    if (std::fabs(Axis(outline.normal, axis)) > std::fabs(Axis(outline.normal, outline.along))) outline.along = axis;
  }
  if (!(std::fabs(Axis(outline.normal, outline.along)) >= 0.5) || !std::isfinite(outline.dist)) return false;
  outline.across[0] = outline.along == 0 ? 1 : 0;
  outline.across[1] = outline.along == 2 ? 1 : 2;

  outline.corners.clear();
  for (int32_t i = 0; i < face.numEdges; ++i) {
    const Vec3 point = FaceCorner(bsp, face, i);
    if (!PointWithinSafeRange(point)) return false;
    outline.corners.push_back(PlanePoint{Axis(point, outline.across[0]), Axis(point, outline.across[1])});
  }
  outline.low = outline.high = outline.corners[0];
  for (const PlanePoint& c : outline.corners) {
    outline.low = PlanePoint{std::min(outline.low.u, c.u), std::min(outline.low.v, c.v)};
    outline.high = PlanePoint{std::max(outline.high.u, c.u), std::max(outline.high.v, c.v)};
  }
  return true;
}

// The first and one past the last cell of the spacing that [low, high]
// touches.
void CellRange(double low, double high, double spacing, double& first, double& end) {
  first = std::floor(low / spacing);
  end = std::max(std::ceil(high / spacing), first + 1);
}

// The part of the polygon on one side of the line where coordinate (u or
// v) equals bound: below it when keepBelow.
std::vector<PlanePoint> ClipAt(const std::vector<PlanePoint>& polygon, bool onV, double bound, bool keepBelow) {
  std::vector<PlanePoint> kept;
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    const PlanePoint& a = polygon[i];
    const PlanePoint& b = polygon[(i + 1) % n];
    const double da = (onV ? a.v : a.u) - bound;
    const double db = (onV ? b.v : b.u) - bound;
    const bool aIn = keepBelow ? da <= 0 : da >= 0;
    const bool bIn = keepBelow ? db <= 0 : db >= 0;
    if (aIn) kept.push_back(a);
    if (aIn != bIn) {
      const double f = da / (da - db);
      kept.push_back(PlanePoint{a.u + f * (b.u - a.u), a.v + f * (b.v - a.v)});
    }
  }
  return kept;
}

// The signed area and the centroid of a polygon.
double AreaAndCentroid(const std::vector<PlanePoint>& polygon, PlanePoint& centroid) {
  double twiceArea = 0, u = 0, v = 0;
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    const PlanePoint& a = polygon[i];
    const PlanePoint& b = polygon[(i + 1) % n];
    const double cross = a.u * b.v - b.u * a.v;
    twiceArea += cross;
    u += (a.u + b.u) * cross;
    v += (a.v + b.v) * cross;
  }
  if (twiceArea != 0) centroid = PlanePoint{u / (3 * twiceArea), v / (3 * twiceArea)};
  return twiceArea / 2;
}

// The point of the face's plane at grid coordinates (u, v).
Vec3 OnPlane(const FaceOutline& outline, const PlanePoint& p) {
  double c[3];
  c[outline.across[0]] = p.u;
  c[outline.across[1]] = p.v;
  const double nu = Axis(outline.normal, outline.across[0]);
  const double nv = Axis(outline.normal, outline.across[1]);
  c[outline.along] = (outline.dist - nu * p.u - nv * p.v) / Axis(outline.normal, outline.along);
  return Vec3{c[0], c[1], c[2]};
}

void Widen(Vec3& low, Vec3& high, const Vec3& p) {
  low = Vec3{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
  high = Vec3{std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
}

// Files the faces of the patches that lines stop on; a face that the
// locator then cannot find at its first piece (one it leaves out, for its
// size or its shape) is looked for along the lines instead.
void FileStoppingFaces(const BspData& bsp, SurfaceLight& light) {
  std::vector<int32_t> faces;
  for (const SurfacePatch& patch : light.patches) {
    if (!patch.seeThrough) faces.push_back(patch.face);
  }
  light.stoppingFaces.File(bsp, faces, {}, {});
  for (SurfacePatch& patch : light.patches) {
    if (patch.seeThrough) continue;
    const Vec3& origin = light.emitters[static_cast<size_t>(patch.firstEmitter)].origin;
    const Vec3 toward{-patch.normal.x, -patch.normal.y, -patch.normal.z};
    if (light.stoppingFaces.FaceAt(origin, toward) != patch.face) patch.seeThrough = true;
  }
}

}  // namespace

double GlowingFaceCells(const BspData& bsp, int32_t face, double spacing) {
  FaceOutline outline;
  if (!OutlineOf(bsp, face, outline)) return 0;
  if (spacing == kWholeFaces) return 1;
  double firstU, endU, firstV, endV;
  CellRange(outline.low.u, outline.high.u, spacing, firstU, endU);
  CellRange(outline.low.v, outline.high.v, spacing, firstV, endV);
  return (endU - firstU) * (endV - firstV);
}

void AddGlowingFace(const BspData& bsp, int32_t face, double spacing, SurfaceLight& light) {
  FaceOutline outline;
  if (!OutlineOf(bsp, face, outline)) return;
  // Areas in the grid's plane shrink by the normal's component along the
  // solved axis; divided by it they are areas on the face.
  const double toFaceArea = 1 / std::fabs(Axis(outline.normal, outline.along));
  double firstU = 0, endU = 1, firstV = 0, endV = 1;
  const bool cut = spacing != kWholeFaces;
  if (cut) {
    CellRange(outline.low.u, outline.high.u, spacing, firstU, endU);
    CellRange(outline.low.v, outline.high.v, spacing, firstV, endV);
  }

  SurfacePatch patch{};
  patch.normal = outline.normal;
  patch.planeDist = outline.dist;
  patch.firstEmitter = static_cast<int32_t>(light.emitters.size());
  patch.face = face;
  patch.across[0] = outline.across[0];
  patch.across[1] = outline.across[1];
  patch.spacing = spacing;
  patch.firstU = firstU;
  patch.firstV = firstV;
  patch.columns = static_cast<int32_t>(endU - firstU);
  patch.rows = static_cast<int32_t>(endV - firstV);
  patch.firstCell = static_cast<int32_t>(light.cellEmitters.size());
  for (double j = firstV; j < endV; ++j) {
    for (double i = firstU; i < endU; ++i) {
      light.cellEmitters.push_back(-1);
      std::vector<PlanePoint> piece = outline.corners;
      if (cut) {
        piece = ClipAt(piece, false, i * spacing, false);
        piece = ClipAt(piece, false, (i + 1) * spacing, true);
        piece = ClipAt(piece, true, j * spacing, false);
        piece = ClipAt(piece, true, (j + 1) * spacing, true);
      }
      if (piece.size() < 3) continue;
      PlanePoint centroid{};
      const double area = std::fabs(AreaAndCentroid(piece, centroid)) * toFaceArea;
      if (!(area > 0)) continue;
      SurfaceEmitter emitter{};
      emitter.origin = OnPlane(outline, centroid);
      emitter.share = area / kEmitterCellArea;
      emitter.firstCorner = static_cast<int32_t>(light.corners.size());
      emitter.cornerCount = static_cast<int32_t>(piece.size());
      if (light.emitters.size() == static_cast<size_t>(patch.firstEmitter)) {
        patch.low = patch.high = emitter.origin;
      }
      double radius = 0;
      for (const PlanePoint& c : piece) {
        const Vec3 corner = OnPlane(outline, c);
        radius = std::max(radius, Vec3Length(Vec3Subtract(corner, emitter.origin)));
        Widen(patch.low, patch.high, corner);
        light.corners.push_back(corner);
      }
      emitter.nearDistance = kWholePieceRadii * radius;
      light.cellEmitters.back() = static_cast<int32_t>(light.emitters.size());
      light.emitters.push_back(emitter);
    }
  }
  patch.emitterCount = static_cast<int32_t>(light.emitters.size()) - patch.firstEmitter;
  if (patch.emitterCount == 0) {
    light.cellEmitters.resize(static_cast<size_t>(patch.firstCell));
    return;
  }
  Vec3 weighted{0, 0, 0};
  for (int32_t k = 0; k < patch.emitterCount; ++k) {
    const SurfaceEmitter& e = light.emitters[static_cast<size_t>(patch.firstEmitter + k)];
    patch.share += e.share;
    Vec3AddScaled(weighted, e.share, e.origin, weighted);
  }
  Vec3Scale(weighted, 1 / patch.share, patch.centroid);
  double radius = 0;
  for (const PlanePoint& c : outline.corners) {
    radius = std::max(radius, Vec3Length(Vec3Subtract(OnPlane(outline, c), patch.centroid)));
  }
  patch.farDistance = kWholePieceRadii * radius;
  if (light.patches.empty()) light.low = patch.low, light.high = patch.high;
  Widen(light.low, light.high, patch.low);
  Widen(light.low, light.high, patch.high);
  light.patches.push_back(patch);
}

Status PlaceSurfaceEmitters(const BspData& bsp, const std::vector<std::string>& textures, Reporter& reporter,
                            const InterruptCheck& interrupt, std::vector<SurfaceLight>& lights) {
  // A face's cells are counted, or its texture matched, in about a
  // microsecond, and the faces together are cut into at most
  // kMostEmitterCells pieces, so a look this often comes within
  // milliseconds.
  constexpr int32_t kFacesBetweenLooks = 1024;
  constexpr int32_t kCutFacesBetweenLooks = 16;
  int32_t sinceLook = 0;
  auto looked = [&](int32_t every) {
    if (++sinceLook < every) return false;
    sinceLook = 0;
    return interrupt.Pending();
  };
  // The faces of each light, in face order; the textures differ, so a face
  // glows for one light at most.
  std::vector<std::vector<int32_t>> faces(textures.size());
  for (int32_t f = 0; f < bsp.faceCount; ++f) {
    if (looked(kFacesBetweenLooks)) return Status::Interrupted();
    TextureName name;
    if (!TextureNameOf(bsp, bsp.faces[f].texInfo, name)) continue;
    for (size_t k = 0; k < textures.size(); ++k) {
      if (SameTextureName(name.text, textures[k].c_str())) {
        faces[k].push_back(f);
        break;
      }
    }
  }
  bool interrupted = false;
  auto cellsAt = [&](double spacing) {
    double cells = 0;
    for (const std::vector<int32_t>& list : faces) {
      for (int32_t f : list) {
        if (looked(kFacesBetweenLooks)) interrupted = true;
        if (interrupted) return cells;
        cells += GlowingFaceCells(bsp, f, spacing);
      }
    }
    return cells;
  };

  const double narrowCells = cellsAt(kEmitterSpacing);
  double spacing = kEmitterSpacing;
  double cells = narrowCells;
  while (!interrupted && cells > kMostEmitterCells && spacing < kWidestEmitterSpacing) {
    spacing *= 2;
    cells = cellsAt(spacing);
  }
  if (interrupted) return Status::Interrupted();
  // A map has fewer faces than the cap, so whole faces always keep it.
  if (cells > kMostEmitterCells) spacing = kWholeFaces;
  int64_t emitters = 0;
  for (size_t k = 0; k < textures.size(); ++k) {
    // A liquid's texture name begins with '*'.
    const bool liquid = !textures[k].empty() && textures[k][0] == '*';
    for (int32_t f : faces[k]) {
      if (looked(kCutFacesBetweenLooks)) return Status::Interrupted();
      const size_t patches = lights[k].patches.size();
      AddGlowingFace(bsp, f, spacing, lights[k]);
      if (lights[k].patches.size() == patches) continue;
      const bool inWorld = bsp.modelCount <= 0 || ModelHoldsFace(bsp.models[0], f);
      lights[k].patches.back().seeThrough = liquid || !inWorld;
    }
    if (interrupt.Pending()) return Status::Interrupted();
    FileStoppingFaces(bsp, lights[k]);
    if (Status s = BuildSurfaceClusters(interrupt, lights[k]); !s.ok()) return s;
    emitters += static_cast<int64_t>(lights[k].emitters.size());
  }
  if (spacing == kEmitterSpacing) return Status();
  const long long cap = static_cast<long long>(kMostEmitterCells);
  if (spacing == kWholeFaces) {
    return reporter.PrintNote("Surface lights are one emitter for each glowing face, %lld of them: cells of %.0f "
                              "would be up to %.0f, more than %lld",
                              static_cast<long long>(emitters), kEmitterSpacing, narrowCells, cap);
  }
  return reporter.PrintNote("Surface lights are cut into cells %.0f units wide, %lld of them: cells of %.0f would be "
                            "up to %.0f, more than %lld",
                            spacing, static_cast<long long>(emitters), kEmitterSpacing, narrowCells, cap);
}
