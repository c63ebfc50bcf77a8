#include "lighting/bounce_rounds.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "bsp/face_geometry.h"
#include "lighting/dirt_openness.h"
#include "lighting/sample_region.h"
#include "lighting/sample_tent.h"
#include "lighting/sky_light.h"
#include "lighting/sky_directions.h"

static_assert(kBounceDirections == kSkyDirections, "the bounced light looks along the sky's directions");

namespace {

// Far above anything a luxel can show: keeps absurd lights from overflowing
// the tables' single precision.
constexpr float kBrightestReflected = 1e6f;

// Lines of the tree stop on the world model's faces; the brush models' are
// followed apart from it. A map without models is all world.
bool IsWorldFace(const BspData& bsp, int32_t face) {
  return bsp.modelCount <= 0 || ModelHoldsFace(bsp.models[0], face);
}

// Where on face g a line stopped at point, which lies on it where it stands
// (offset from where the file stores it): its four nearest luxels and their
// weights, held to its grid at the edges.
KeptLine LineStopOn(const BspData& bsp, const BouncedLight& bounce, int32_t g, const Vec3& offset,
                    const Vec3& point) {
  const BounceSurface& surface = bounce.surfaces[static_cast<size_t>(g)];
  const BspTexInfo& tex = bsp.texInfos[bsp.faces[g].texInfo];
  // Its texture coordinates are those of the point where the file stores it.
  const Vec3 stored = Vec3Subtract(point, offset);
  double at[2];
  for (int axis = 0; axis < 2; ++axis) {
    const float* v = tex.vecs[axis];
    const double coordinate = stored.x * v[0] + stored.y * v[1] + stored.z * v[2] + v[3];
    const int32_t last = axis == 0 ? surface.columns - 1 : surface.rows - 1;
    at[axis] = std::clamp(coordinate / 16 - surface.luxelOrigin[axis], 0.0, static_cast<double>(last));
    if (!std::isfinite(at[axis])) at[axis] = 0;
  }
  const int32_t s0 = static_cast<int32_t>(at[0]);
  const int32_t t0 = static_cast<int32_t>(at[1]);
  KeptLine line;
  line.luxel = surface.firstLuxel + t0 * surface.columns + s0;
  line.nextColumn = static_cast<int16_t>(std::min(s0 + 1, surface.columns - 1) - s0);
  line.nextRow = static_cast<int16_t>((std::min(t0 + 1, surface.rows - 1) - t0) * surface.columns);
  line.alongS = at[0] - s0;
  line.alongT = at[1] - t0;
  return line;
}

KeptLine NothingBrought() {
  KeptLine line;
  line.luxel = -1;
  line.nextColumn = 0;
  line.nextRow = 0;
  line.alongS = 0;
  line.alongT = 0;
  return line;
}

// What the luxels about a line's stop reflect there, in each channel, added
// to sum.
inline void AddReflected(const BouncedLight& bounce, const KeptLine& line, double sum[kColourChannels]) {
  if (line.luxel < 0) return;
  const double fs = line.alongS;
  const double ft = line.alongT;
  for (int32_t c = 0; c < bounce.channelCount; ++c) {
    const float* luxels = bounce.reflected.data() + c * bounce.luxelCount + line.luxel;
    const double top = luxels[0] * (1 - fs) + luxels[line.nextColumn] * fs;
    const double bottom = luxels[line.nextRow] * (1 - fs) + luxels[line.nextRow + line.nextColumn] * fs;
    sum[c] += top * (1 - ft) + bottom * ft;
  }
}

// Follows the line from point along direction to the first solid it meets
// or the nearer face of a brush model: the world's face where the line
// stops, unless a brush model's face lies nearer; a line that ends in sky or
// leaves the map brings only what a model face before that gives.
KeptLine FollowLine(const LightingInputs& inputs, const BouncedLight& bounce, const Vec3& point,
                    const Vec3& direction) {
  Vec3 far;
  Vec3AddScaled(point, kSkyReach, direction, far);
  Vec3 hit;
  int32_t crossed = kNoCrossing;
  const SegmentEnd end = FirstStop(inputs.tree, point, far, &hit, &crossed);
  double reach = kSkyReach;
  if (end != SegmentEnd::kOpen) reach = PointDistance(point, hit);
  const bool searched = inputs.reference.searchedLineStops;
  if (searched) crossed = kNoCrossing;
  // The search for a nearer model face needs nothing of the world's face:
  // it runs while the world face's tile is read in.
  const Vec3 worldHit = hit;
  if (end == SegmentEnd::kSolid) bounce.locator.StartReading(worldHit, crossed);
  int32_t g = bounce.locator.FirstModelFace(point, direction, &reach, &hit, searched);
  if (g < 0 && end == SegmentEnd::kSolid) g = bounce.locator.FaceAt(worldHit, direction, crossed);
  if (g < 0) return NothingBrought();
  return LineStopOn(inputs.bsp, bounce, g, inputs.lights.OffsetOf(g), hit);
}

// The lines a sample point follows: a quarter of the directions.
constexpr int32_t kLinesPerPoint = kBounceDirections / 4;

}  // namespace

Status LayOutBouncedLight(const BspData& bsp, const TraceTree& tree, const LightSet& lights,
                          const LightSettings& settings, BouncedLight& bounce, int64_t keptLineBudget) {
  bounce.surfaces.assign(static_cast<size_t>(std::max(bsp.faceCount, 0)), BounceSurface());
  // The workspace only measures here; on the heap, as it is large.
  std::unique_ptr<FaceLightWork> work(new FaceLightWork);
  std::vector<int32_t> worldFaces;
  std::vector<int32_t> modelFaces;
  int64_t luxels = 0;
  int64_t samples = 0;
  int64_t keptLines = 0;
  bool keepingLines = true;
  for (int32_t f = 0; f < bsp.faceCount; ++f) {
    const BspFace& face = bsp.faces[f];
    if (bsp.texInfos[face.texInfo].flags & TEX_SPECIAL) continue;
    int32_t luxelCount = 0;
    // The face loop would fail on this face after all the rounds: the run
    // ends now, as it would have then.
    if (Status s = MeasureFaceLuxels(bsp, f, *work, &luxelCount); !s.ok()) return s;
    BounceSurface& surface = bounce.surfaces[static_cast<size_t>(f)];
    surface.firstLuxel = static_cast<int32_t>(luxels);
    surface.luxelOrigin[0] = work->luxelOrigin[0];
    surface.luxelOrigin[1] = work->luxelOrigin[1];
    surface.columns = work->luxelSpan[0] + 1;
    surface.rows = work->luxelSpan[1] + 1;
    surface.area = FaceArea(bsp, face);
    surface.firstSample = static_cast<int32_t>(samples);
    const int64_t points = int64_t{luxelCount} * (settings.extraSampling ? 4 : 1);
    // The faces keep their lines in the file's order until the budget is
    // spent; no line is followed under -fast.
    const int64_t lines = points * kLinesPerPoint;
    if (!settings.fastScan && keptLineBudget >= 0 &&
        (keptLines + lines) * static_cast<int64_t>(sizeof(KeptLine)) <= keptLineBudget && keepingLines) {
      surface.firstKeptLine = keptLines;
      surface.keptLineRoom = static_cast<int32_t>(lines);
      keptLines += lines;
    } else {
      keepingLines = false;
    }
    luxels += luxelCount;
    samples += points;
    (IsWorldFace(bsp, f) ? worldFaces : modelFaces).push_back(f);
  }
  bounce.locator.File(bsp, worldFaces, modelFaces, lights.faceOffset);
  bounce.locator.FileCrossings(tree);
  bounce.direct.assign(bounce.surfaces.size(), DirectFaceLight());
  bounce.luxelCount = luxels;
  bounce.channelCount = lights.channelCount > 1 ? lights.channelCount : 1;
  const size_t values = static_cast<size_t>(luxels) * static_cast<size_t>(bounce.channelCount);
  // Unwritten on purpose: see keptValues.
  bounce.keptValues.reset(new double[std::max<size_t>(values, 1) * MAX_STYLE_SLOTS]);
  bounce.reflected.assign(values, 0.0f);
  bounce.received.assign(values, 0.0f);
  bounce.total.assign(values, 0.0f);
  const bool dirt = lights.dirt.on && !settings.fastScan;
  bounce.openness.assign(dirt ? static_cast<size_t>(samples) : 0, 1.0f);
  bounce.opennessKept.assign(dirt ? bounce.surfaces.size() : 0, 0);
  // Unwritten on purpose, as keptValues. The lines only spare work: without
  // the memory for them every face follows its lines, to the same bytes.
  bounce.keptLines.reset(keptLines > 0 ? new (std::nothrow) KeptLine[static_cast<size_t>(keptLines)] : nullptr);
  if (bounce.keptLines == nullptr) {
    keptLines = 0;
    for (BounceSurface& surface : bounce.surfaces) surface.firstKeptLine = -1;
  }
  bounce.keptLineCount = keptLines;
  bounce.linesKept.assign(bounce.surfaces.size(), 0);
  return Status();
}

Status ReceiveDirectLight(const LightingInputs& inputs, int32_t face, FaceLightWork& work, BouncedLight& bounce) {
  const BounceSurface& surface = bounce.surfaces[static_cast<size_t>(face)];
  if (surface.firstLuxel < 0) return Status();
  if (Status s = KeepDirectLight(inputs, face, work, bounce); !s.ok()) return s;
  if (work.dirtOn && !bounce.opennessKept.empty()) {
    std::copy(work.openness, work.openness + work.pointCount, bounce.openness.begin() + surface.firstSample);
    bounce.opennessKept[static_cast<size_t>(face)] = 1;
  }
  return Status();
}

namespace {

// Under -fast every luxel receives the mean of what all luxels reflect.
void ReceiveEvenly(int32_t face, BouncedLight& bounce) {
  const BounceSurface& surface = bounce.surfaces[static_cast<size_t>(face)];
  const int32_t luxelCount = surface.columns * surface.rows;
  for (int32_t c = 0; c < bounce.channelCount; ++c) {
    float* out = bounce.ReceivedOf(face, c);
    std::fill(out, out + luxelCount, static_cast<float>(bounce.evenlyReflected[c]));
  }
}

// The face's sample points: placed, or, for a face whose lines are kept,
// only counted from its grid, since the kept lines hold where they go.
Status PrepareBouncePoints(const LightingInputs& inputs, int32_t face, bool replay, FaceLightWork& work,
                           const BouncedLight& bounce) {
  if (!replay) {
    int32_t placed = 0;
    return PlaceFaceSamplePoints(inputs, face, work, &placed, bounce.opennessKept.empty());
  }
  int32_t measured = 0;
  if (Status s = MeasureFaceLuxels(inputs.bsp, face, work, &measured); !s.ok()) return s;
  const SampleGridLayout grid = GridLayoutOf(work, inputs.settings.extraSampling);
  work.pointCount = grid.columns > 0 && grid.rows > 0 ? grid.columns * grid.rows : 0;
  work.channelCount = inputs.lights.channelCount;
  return Status();
}

// With dirt, the openness of the face's points: measured by the first round
// that needs it and kept, so every round reads the same kept values. Null
// without dirt.
const float* KeptOpenness(const LightingInputs& inputs, int32_t face, FaceLightWork& work, BouncedLight& bounce) {
  if (bounce.opennessKept.empty()) return nullptr;
  float* kept = bounce.openness.data() + bounce.surfaces[static_cast<size_t>(face)].firstSample;
  if (bounce.opennessKept[static_cast<size_t>(face)] == 0) {
    MeasureOpenness(inputs.lights.dirt, inputs.tree, inputs.settings, work);
    std::copy(work.openness, work.openness + work.pointCount, kept);
    bounce.opennessKept[static_cast<size_t>(face)] = 1;
  }
  return kept;
}

// What one point's lines bring, in each channel: their mean, darkened by
// dirt as the direct light is.
void SetPointValue(const double sum[kColourChannels], int32_t channels, const float* openness, int32_t i,
                   double* values[kColourChannels]) {
  for (int32_t c = 0; c < channels; ++c) {
    values[c][i] = sum[c] / kLinesPerPoint;
    if (openness != nullptr) values[c][i] *= openness[i];
  }
}

// Every point's value from the lines kept for it.
void GatherKeptLines(const BouncedLight& bounce, const KeptLine* keep, const float* openness, FaceLightWork& work,
                     double* values[kColourChannels]) {
  for (int32_t i = 0; i < work.pointCount; ++i) {
    double sum[kColourChannels] = {0, 0, 0};
    const KeptLine* lines = keep + int64_t{i} * kLinesPerPoint;
    for (int32_t k = 0; k < kLinesPerPoint; ++k) AddReflected(bounce, lines[k], sum);
    SetPointValue(sum, bounce.channelCount, openness, i, values);
  }
}

// Every point's value from following its lines, each kept in keep when it
// is not null.
void FollowFaceLines(const LightingInputs& inputs, const BouncedLight& bounce, int32_t columns, KeptLine* keep,
                     const float* openness, FaceLightWork& work, double* values[kColourChannels]) {
  Vec3 directions[kBounceDirections];
  HemisphereAbout(work.planeNormal, directions);
  // Each block of 2 x 2 neighbouring points shares the directions between
  // them: the point in row r and column c follows those numbered
  // 2 (r mod 2) + (c mod 2) modulo 4, a quarter of the lines.
  for (int32_t i = 0; i < work.pointCount; ++i) {
    const Vec3& point = work.samplePoints[i];
    double sum[kColourChannels] = {0, 0, 0};
    const int32_t first = 2 * ((i / columns) % 2) + (i % columns) % 2;
    for (int32_t d = first, k = 0; d < kBounceDirections; d += 4, ++k) {
      const KeptLine line = FollowLine(inputs, bounce, point, directions[d]);
      AddReflected(bounce, line, sum);
      if (keep != nullptr) keep[int64_t{i} * kLinesPerPoint + k] = line;
    }
    SetPointValue(sum, bounce.channelCount, openness, i, values);
  }
}

// Each point looked along a quarter of the directions; a tent of 3 x 3
// points about it gives each quarter a quarter of the weight, so every
// point's light stands for all of them. The luxels receive the mean of
// their points.
void SmoothIntoReceived(const LightingInputs& inputs, int32_t face, int32_t columns, double* values[kColourChannels],
                        FaceLightWork& work, BouncedLight& bounce) {
  const BounceSurface& surface = bounce.surfaces[static_cast<size_t>(face)];
  const int32_t rows = work.pointCount / columns;
  for (int32_t channel = 0; channel < bounce.channelCount; ++channel) {
    const double* point = values[channel];
    double* smoothed = ChannelRow(work, 1, channel);
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t c = 0; c < columns; ++c) smoothed[r * columns + c] = TentMean(point, rows, columns, r, c);
    }
    float* out = bounce.ReceivedOf(face, channel);
    for (int32_t t = 0; t < surface.rows; ++t) {
      for (int32_t s = 0; s < surface.columns; ++s) {
        *out++ = static_cast<float>(LuxelMean(work, inputs.settings.extraSampling, smoothed, t, s));
      }
    }
  }
}

}  // namespace

Status ReceiveBouncedLight(const LightingInputs& inputs, int32_t face, FaceLightWork& work, BouncedLight& bounce) {
  const BounceSurface& surface = bounce.surfaces[static_cast<size_t>(face)];
  if (surface.firstLuxel < 0) return Status();
  if (inputs.interrupt.Pending()) return Status::Interrupted();
  if (inputs.settings.fastScan) {
    ReceiveEvenly(face, bounce);
    return Status();
  }
  // A face whose lines are kept takes what they found.
  const bool replay = surface.firstKeptLine >= 0 && bounce.linesKept[static_cast<size_t>(face)] != 0;
  if (Status s = PrepareBouncePoints(inputs, face, replay, work, bounce); !s.ok()) return s;
  const float* openness = KeptOpenness(inputs, face, work, bounce);
  // The first slot's rows are free while no light is added.
  double* values[kColourChannels];
  for (int32_t c = 0; c < bounce.channelCount; ++c) values[c] = ChannelRow(work, 0, c);
  const int32_t columns = GridLayoutOf(work, inputs.settings.extraSampling).columns;
  // The lines are kept where the face has room for all of them.
  KeptLine* keep = nullptr;
  if (surface.firstKeptLine >= 0 && int64_t{work.pointCount} * kLinesPerPoint <= surface.keptLineRoom) {
    keep = bounce.keptLines.get() + surface.firstKeptLine;
  }
  if (replay) {
    GatherKeptLines(bounce, keep, openness, work, values);
  } else {
    FollowFaceLines(inputs, bounce, columns, keep, openness, work, values);
    if (keep != nullptr) bounce.linesKept[static_cast<size_t>(face)] = 1;
  }
  SmoothIntoReceived(inputs, face, columns, values, work, bounce);
  return Status();
}

void EndBounceRound(BouncedLight& bounce, double reflectance, bool bouncedRound) {
  const size_t luxels = bounce.received.size();
  for (size_t i = 0; i < luxels; ++i) {
    const float received = bounce.received[i];
    bounce.reflected[i] = std::min(static_cast<float>(reflectance * received), kBrightestReflected);
    if (bouncedRound) bounce.total[i] += received;
  }
  double weighted[kColourChannels] = {0, 0, 0};
  double area = 0;
  for (BounceSurface& surface : bounce.surfaces) {
    if (surface.firstLuxel < 0) continue;
    const int32_t count = surface.columns * surface.rows;
    float brightest = 0;
    for (int32_t c = 0; c < bounce.channelCount; ++c) {
      const size_t first = static_cast<size_t>(c * bounce.luxelCount + surface.firstLuxel);
      double sum = 0;
      for (int32_t i = 0; i < count; ++i) {
        sum += bounce.reflected[first + static_cast<size_t>(i)];
        brightest = std::max(brightest, bounce.total[first + static_cast<size_t>(i)]);
      }
      weighted[c] += surface.area * (sum / count);
    }
    area += surface.area;
    // The largest channel decides, as it does for the direct light.
    surface.reaches = brightest >= 1;
  }
  for (int32_t c = 0; c < bounce.channelCount; ++c) bounce.evenlyReflected[c] = area > 0 ? weighted[c] / area : 0;
}
