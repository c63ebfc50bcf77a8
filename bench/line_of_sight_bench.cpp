// Line tests per second over the segments that lighting a real map asks for:
// from every sample point of every lit face to every light in front of it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "driver/run_settings.h"
#include "entities/entity.h"
#include "lighting/face_light_work.h"
#include "lighting/face_lightmap.h"
#include "lighting/trace_tree.h"

namespace {

struct Segment {
  Vec3 from, to;
};

FaceLightWork work;

// The pairs a face's lighting tests: a light reaches a face only from in
// front of its plane, and a plain or aimed light only within its level.
std::vector<Segment> SegmentsOfMap(const std::string& name) {
  const std::string path = std::string(LUMO_SHARED_MAPS) + "/" + name;
  LoadBSPFile(path.c_str());
  LoadEntities();
  BuildTraceTree();
  std::vector<Segment> segments;
  for (int32_t f = 0; f < bspData.faceCount; ++f) {
    BspFace& face = bspData.faces[f];
    if (bspData.texInfos[face.texInfo].flags & TEX_SPECIAL) continue;
    PrepareFaceLightWork(work, f);
    SetupTextureProjection(work);
    MeasureFaceExtents(work);
    PlaceSamplePoints(work);
    for (int32_t e = 0; e < entityCount; ++e) {
      const Entity& light = entityTable[e];
      if (light.lightLevel == 0) continue;
      double planeDistance = Vec3Dot(light.origin, work.planeNormal) - work.planeDist;
      if (planeDistance <= 0) continue;
      if ((light.angle == 0 || light.targetEntity) && planeDistance > light.lightLevel) continue;
      for (int32_t i = 0; i < work.pointCount; ++i) segments.push_back(Segment{light.origin, work.samplePoints[i]});
    }
  }
  return segments;
}

void BM_TestLineOfSight(benchmark::State& state, const char* map) {
  static std::vector<Segment> segments;
  static std::string loaded;
  if (loaded != map) {
    segments = SegmentsOfMap(map);
    loaded = map;
  }
  int64_t tests = 0;
  int64_t visible = 0;
  for (auto _ : state) {
    for (const Segment& s : segments) visible += TestLineOfSight(s.from, s.to);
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
