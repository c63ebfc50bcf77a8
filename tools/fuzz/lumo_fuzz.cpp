// lumo-fuzz: every input is a map file. It is read, its entities parsed, the
// tree built, its faces lit, and the result written and read again. A
// failure that lumo reports with a message is a fine outcome; a crash, a
// sanitizer report, a leak, a hang, an entity text that does not read back
// to the pairs written or a saved map that does not read back is not. Every
// input gets objects of its own, so nothing carries over from one input to
// the next.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "bsp/light_data_store.h"
#include "common/signals.h"
#include "driver/bounce_stage.h"
#include "driver/face_loop.h"
#include "driver/face_store.h"
#include "entities/entity.h"
#include "entities/entity_parser.h"
#include "entity_test_support.h"
#include "entities/entity_text.h"
#include "lighting/bounce_rounds.h"
#include "lighting/dirt_openness.h"
#include "lighting/face_lightmap.h"
#include "lighting/light_set.h"
#include "lighting/reference_switches.h"
#include "lighting/trace_tree.h"
#include "face_loop_recorder.h"

namespace {

const char kInputName[] = "fuzz.bsp";

// Work per input is bounded so that -timeout catches real hangs only: a
// hostile map can ask for 65535 faces of 18 x 18 luxels under 1024 lights in
// a tree 32767 nodes deep. A face costs at most its samples times the lights
// (and the grid's six tries) times the line test's walk, about the tree's
// depth; past the budget only the first faces are lit.
constexpr int64_t kLineTestBudget = 8000000;
constexpr int64_t kMostLuxels = 18 * 18;

// A reporter that keeps nothing: a hostile map may warn many times.
class QuietReporter : public FaceLoopRecorder {
 public:
  Status Line(LineKind, const char*) override { return Status(); }
};

// Children always come after their parent in the pre-order array.
int64_t TreeDepth(const TraceTree& tree) {
  std::vector<int32_t> depth(static_cast<size_t>(tree.nodeCount), 1);
  int32_t deepest = 0;
  for (int32_t n = 0; n < tree.nodeCount; ++n) {
    deepest = std::max(deepest, depth[n]);
    for (int32_t child : tree.nodes[n].children) {
      if (child > n && child < tree.nodeCount) depth[child] = depth[n] + 1;
    }
  }
  return deepest;
}

// The faces whose lighting fits the budget.
int64_t FacesWithinBudget(const LightingInputs& inputs) {
  const int64_t samplesPerLuxel = inputs.settings.extraSampling ? 4 : 1;
  const int64_t walk = inputs.settings.fastScan ? 1 : TreeDepth(inputs.tree) + 1;
  const int64_t perFace = (inputs.lights.LineTestsPerPoint() + 6) * walk * kMostLuxels * samplesPerLuxel;
  return kLineTestBudget / perFace;
}

// The rounds of bounced light fit the budget too: a direct pass over every
// face, then in each round a quarter of kBounceDirections lines from every
// sample point, counted as all of them for the models' faces they are also
// followed to, and dirt's directions again.
bool BounceWithinBudget(const LightingInputs& inputs) {
  const int64_t rounds = inputs.lights.bounce.rounds;
  if (rounds == 0) return true;
  const int64_t samplesPerLuxel = inputs.settings.extraSampling ? 4 : 1;
  const int64_t walk = inputs.settings.fastScan ? 1 : TreeDepth(inputs.tree) + 1;
  const int64_t perRound = kBounceDirections + 6 + DirtLineTestsPerPoint(inputs.lights.dirt);
  const int64_t perPoint = (inputs.lights.LineTestsPerPoint() + 6) + rounds * perRound;
  return int64_t{inputs.bsp.faceCount} * perPoint * walk * kMostLuxels * samplesPerLuxel <= kLineTestBudget;
}

// The rounds of bounced light on one thread and, when threads is set, again
// on three, which must give the same light to the bit.
Status BounceOnThreads(const LightingInputs& inputs, bool threads, BouncedLight& bounce) {
  QuietReporter reporter;
  if (Status s = BounceLight(inputs, 1, bounce, reporter); !s.ok() || !threads) return s;
  BouncedLight again;
  Status status = BounceLight(LightingInputs{inputs.bsp, inputs.lights, inputs.tree, inputs.settings, inputs.interrupt},
                              3, again, reporter);
  if (!status.ok() || again.total != bounce.total) {
    std::fprintf(stderr, "lumo-fuzz: three threads bounce the light differently from one\n");
    std::abort();
  }
  return Status();
}

// Lights the faces within the budget: all of them through the face loop, or
// the first ones the same way the loop stores them.
Status LightFaces(const LightingInputs& inputs, BspData& bsp, QuietReporter& reporter) {
  const int64_t faces = FacesWithinBudget(inputs);
  if (bsp.faceCount <= faces) {
    FaceLoopStatistics statistics;
    return LightAllFaces(inputs, 1, bsp, reporter, reporter, statistics);
  }
  LightDataStore store = LightDataStoreFor(inputs.lights, bsp);
  auto work = std::make_unique<FaceLightWork>();
  auto lightmap = std::make_unique<FaceLightmap>();
  for (int32_t face = 0; face < faces; ++face) {
    if (Status s = BuildFaceLightmap(inputs, face, *work, *lightmap); !s.ok()) return s;
    if (Status s = StoreFaceLightmap(*lightmap, bsp, face, store, reporter, reporter); !s.ok()) return s;
  }
  FinishLightData(store);
  return Status();
}

// The lighting's shortcuts promise the same bytes as making every line test
// in the plain order; light the same faces again that way and compare.
void CheckAgainstLiteralStepOrder(const LightingInputs& inputs, BspData& bsp) {
  const int32_t size = bsp.lightDataSize();
  std::vector<uint8_t> lightBytes(bsp.lightData(), bsp.lightData() + size);
  const std::vector<uint8_t> colourBytes = bsp.colourLightBytes();
  std::vector<BspFace> faces(bsp.faces, bsp.faces + bsp.faceCount);
  const ReferenceSwitches literal{true};
  QuietReporter reporter;
  // The bounced light keeps the direct light it worked out; the plain order
  // works out its own.
  BouncedLight bounce;
  const LightingInputs direct{inputs.bsp, inputs.lights, inputs.tree, inputs.settings, inputs.interrupt, nullptr, literal};
  if (inputs.bounce != nullptr && !BounceLight(direct, 1, bounce, reporter).ok()) {
    std::fprintf(stderr, "lumo-fuzz: the plain step order cannot bounce the light\n");
    std::abort();
  }
  Status status = LightFaces(LightingInputs{inputs.bsp, inputs.lights, inputs.tree, inputs.settings, inputs.interrupt,
                                            inputs.bounce != nullptr ? &bounce : nullptr, literal},
                             bsp, reporter);
  // Empty vectors hold no pointer that memcmp may be given.
  bool same = status.ok() && bsp.lightDataSize() == size && bsp.colourLightBytes() == colourBytes &&
              (size == 0 || std::memcmp(bsp.lightData(), lightBytes.data(), lightBytes.size()) == 0) &&
              (faces.empty() || std::memcmp(bsp.faces, faces.data(), faces.size() * sizeof(BspFace)) == 0);
  if (!same) {
    std::fprintf(stderr, "lumo-fuzz: the plain step order lights the map differently\n");
    std::abort();
  }
}

// What the face loop leaves in the map, up to the last light map a face
// points at: compared between thread counts also when the loop failed.
struct LitFaces {
  std::string outcome;
  std::vector<BspFace> faces;
  std::vector<uint8_t> lightBytes;
  std::vector<uint8_t> colourBytes;
  bool operator==(const LitFaces& other) const {
    return outcome == other.outcome && lightBytes == other.lightBytes && colourBytes == other.colourBytes &&
           faces.size() == other.faces.size() &&
           (faces.empty() || std::memcmp(faces.data(), other.faces.data(), faces.size() * sizeof(BspFace)) == 0);
  }
};

LitFaces LightAndKeep(const LightingInputs& inputs, int32_t threads, BspData& bsp,
                      const std::vector<BspFace>& unlit) {
  std::copy(unlit.begin(), unlit.end(), bsp.faces);
  // Clearing what the last run wrote keeps one run's bytes from passing for
  // the other's: the light data grows afresh, with zero bytes.
  bsp.lightBytes().clear();
  bsp.colourLightBytes().clear();
  QuietReporter reporter;
  FaceLoopStatistics statistics;
  Status status = LightAllFaces(inputs, threads, bsp, reporter, reporter, statistics);
  LitFaces lit;
  lit.outcome = status.ok() ? "ok" : status.message();
  lit.faces.assign(bsp.faces, bsp.faces + bsp.faceCount);
  int64_t end = status.ok() ? bsp.lightDataSize() : 0;
  for (const BspFace& face : lit.faces) {
    if (face.lightOffset >= 0) end = std::max<int64_t>(end, int64_t{face.lightOffset} + MAX_STYLE_SLOTS * kMostLuxels);
  }
  end = std::min<int64_t>(end, bsp.lightDataSize());
  lit.lightBytes.assign(bsp.lightData(), bsp.lightData() + end);
  const std::vector<uint8_t>& colour = bsp.colourLightBytes();
  lit.colourBytes.assign(colour.begin(), colour.begin() + std::min<int64_t>(3 * end, static_cast<int64_t>(colour.size())));
  return lit;
}

// Lights every face on one thread and again on three: the threads must
// give the single thread's map, also when the loop fails part-way. True
// when the faces were lit; the map is left as the threads lit it.
bool LightOnOneAndOnSeveralThreads(const LightingInputs& inputs, BspData& bsp) {
  const std::vector<BspFace> unlit(bsp.faces, bsp.faces + bsp.faceCount);
  LitFaces single = LightAndKeep(inputs, 1, bsp, unlit);
  LitFaces threaded = LightAndKeep(inputs, 3, bsp, unlit);
  if (!(single == threaded)) {
    std::fprintf(stderr, "lumo-fuzz: three threads light the map differently from one (%s, %s)\n",
                 single.outcome.c_str(), threaded.outcome.c_str());
    std::abort();
  }
  return threaded.outcome == "ok";
}

// Every pair lumo writes it must read again as it was: the next run reads
// this text.
void CheckEntityTextReadsBack(const EntityTable& entities, const BspData& bsp) {
  std::vector<EntityPairTexts> readBack;
  std::string failure = ReadBackPairs(bsp.entityText, &readBack);
  if (!failure.empty() || readBack != PairsToWrite(entities)) {
    std::fprintf(stderr, "lumo-fuzz: the entity text written does not read back to the same pairs%s%s\n",
                 failure.empty() ? "" : ": ", failure.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  // The last byte picks the mode, so a map's own bytes seed every mode.
  const int mode = size > 0 ? data[size - 1] % 3 : 0;
  LightSettings settings;
  settings.extraSampling = mode == 1;
  settings.fastScan = mode == 2;
  const bool checkStepOrder = size > 0 && data[size - 1] / 3 % 2 == 1;
  const bool checkThreads = size > 0 && data[size - 1] / 6 % 2 == 1;
  if (size > 0 && data[size - 1] / 12 % 2 == 1) settings.model = LightModel::kModern;

  BspDataPtr bsp = NewBspData();
  EntityTable entities;
  TraceTree tree;
  LightSet lights;
  QuietReporter reporter;
  std::vector<uint8_t> saved;
  {
    if (!ReadBSPFile(data, static_cast<int32_t>(size), kInputName, *bsp).ok()) return 0;
    if (!LoadEntities(*bsp, entities, reporter).ok()) return 0;
    if (!BuildLightSet(*bsp, entities, settings, reporter, ProcessInterrupt(), lights).ok()) return 0;
    if (!BuildTraceTree(*bsp, tree, reporter).ok()) return 0;
    if (!BounceWithinBudget(LightingInputs{*bsp, lights, tree, settings, ProcessInterrupt()})) lights.bounce.rounds = 0;
    BouncedLight bounce;
    if (!BounceOnThreads(LightingInputs{*bsp, lights, tree, settings, ProcessInterrupt()}, checkThreads, bounce).ok()) {
      return 0;
    }
    const LightingInputs inputs{
        *bsp, lights, tree, settings, ProcessInterrupt(), lights.bounce.rounds > 0 ? &bounce : nullptr};
    const bool lit = checkThreads && bsp->faceCount <= FacesWithinBudget(inputs)
                         ? LightOnOneAndOnSeveralThreads(inputs, *bsp)
                         : LightFaces(inputs, *bsp, reporter).ok();
    if (!lit) return 0;
    if (checkStepOrder) CheckAgainstLiteralStepOrder(inputs, *bsp);
    if (!WriteEntityText(entities, *bsp, reporter).ok()) return 0;
    CheckEntityTextReadsBack(entities, *bsp);
    if (!BSPFileBytes(*bsp, &saved).ok()) return 0;
  }

  // What lumo writes it must be able to read again.
  BspDataPtr again = NewBspData();
  Status reread = ReadBSPFile(saved.data(), static_cast<int32_t>(saved.size()), kInputName, *again);
  if (!reread.ok()) {
    std::fprintf(stderr, "lumo-fuzz: the saved map does not read back: %s\n", reread.message().c_str());
    std::abort();
  }
  return 0;
}
