// Line tests per second over the segments that lighting a real map asks for:
// from every sample point of every lit face to every light in front of it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "common/disk.h"
#include "entities/entity.h"
#include "entities/entity_parser.h"
#include "lighting/classic_lights.h"
#include "lighting/face_light_work.h"
#include "lighting/face_lightmap.h"
#include "lighting/point_light.h"
#include "lighting/trace_tree.h"
#include "recording_reporter.h"

namespace {

struct Segment {
  Vec3 from, to;
};

// The map whose segments are measured, with its tree.
struct LoadedMap {
  BspDataPtr bsp = NewBspData();
  EntityTable entities;
  TraceTree tree;
};

void Require(const Status& status) {
  if (status.ok()) return;
  std::fprintf(stderr, "line_of_sight_bench: %s\n", status.message().c_str());
  std::exit(1);
}

// The pairs a face's lighting tests: a light reaches a face only from in
// front of its plane, and a plain or aimed light only within its level.
std::vector<Segment> SegmentsOfMap(const std::string& name, LoadedMap& map) {
  const std::string path = std::string(LUMO_SHARED_MAPS) + "/" + name;
  PosixDisk disk;
  RecordingReporter reporter;
  Require(LoadBSPFile(path, disk, *map.bsp));
  Require(LoadEntities(*map.bsp, map.entities, reporter));
  Require(BuildTraceTree(*map.bsp, map.tree, reporter));
  const BspData& bsp = *map.bsp;
  const LightSettings settings;
  const LightSet lights = ClassicLightsOf(map.entities);
  auto work = std::make_unique<FaceLightWork>();
  std::vector<Segment> segments;
  for (int32_t f = 0; f < bsp.faceCount; ++f) {
    const BspFace& face = bsp.faces[f];
    if (bsp.texInfos[face.texInfo].flags & TEX_SPECIAL) continue;
    PrepareFaceLightWork(bsp, f, *work);
    Require(SetupTextureProjection(bsp, *work));
    Require(MeasureFaceExtents(bsp, *work));
    PlaceSamplePoints(map.tree, settings, *work);
    for (const PointLight& light : lights.points) {
      if (!LightFacesPlane(light, settings.distanceScale, *work)) continue;
      for (int32_t i = 0; i < work->pointCount; ++i) segments.push_back(Segment{light.origin, work->samplePoints[i]});
    }
  }
  return segments;
}

void BM_TestLineOfSight(benchmark::State& state, const char* map) {
  static std::vector<Segment> segments;
  static std::string loaded;
  static std::unique_ptr<LoadedMap> measured;
  if (loaded != map) {
    measured = std::make_unique<LoadedMap>();
    segments = SegmentsOfMap(map, *measured);
    loaded = map;
  }
  const TraceTree& tree = measured->tree;
  int64_t tests = 0;
  int64_t visible = 0;
  for (auto _ : state) {
    for (const Segment& s : segments) visible += TestLineOfSight(tree, s.from, s.to);
    tests += static_cast<int64_t>(segments.size());
  }
  benchmark::DoNotOptimize(visible);
  state.counters["line_tests"] = benchmark::Counter(static_cast<double>(tests), benchmark::Counter::kIsRate);
  state.counters["segments"] = static_cast<double>(segments.size());
  state.counters["visible_share"] = tests ? static_cast<double>(visible) / static_cast<double>(tests) : 0;
}

BENCHMARK_CAPTURE(BM_TestLineOfSight, pd_start, "pd_start.bsp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TestLineOfSight, prefab_shadows, "prefab_shadows.bsp")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
