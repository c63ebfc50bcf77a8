// Running out of memory. A worker that finds none for a face steps out and
// leaves its faces to the others, the storing side lights what no worker is
// left to take, and the light comes out as one thread's; a run whose own
// thread finds none ends with "Insufficient memory.", never an abort.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bsp/bsp_file.h"
#include "bsp_fixture_support.h"
#include "common/disk.h"
#include "common/disk_wrapper.h"
#include "common/signals.h"
#include "driver/face_lighting_threads.h"
#include "driver/face_loop.h"
#include "driver/map_job.h"
#include "driver/run.h"
#include "driver/run_settings.h"
#include "entities/entity_parser.h"
#include "face_loop_recorder.h"
#include "lighting/classic_lights.h"
#include "lighting/face_light_work.h"
#include "lighting/trace_tree.h"
#include "program_support.h"
#include "recording_reporter.h"
#include "test_interrupt.h"

// Every allocation of this test program goes through here, so that a test
// can refuse it on every thread but its own, as a memory limit refuses a
// worker: std::bad_alloc, or null from the nothrow forms.
namespace {
std::atomic<bool> refusingOtherThreads{false};
std::atomic<bool> refusingEveryThread{false};
thread_local bool refusalsStartedHere = false;

bool Refused() {
  return refusingEveryThread.load(std::memory_order_relaxed) ||
         (refusingOtherThreads.load(std::memory_order_relaxed) && !refusalsStartedHere);
}

void* Allocate(std::size_t bytes) {
  if (Refused()) return nullptr;
  return std::malloc(bytes == 0 ? 1 : bytes);
}
}  // namespace

// The compiler sees the memory of a new-expression freed by free(); here
// that is the pair it must be.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t bytes) {
  if (void* memory = Allocate(bytes)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) { return operator new(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace {

// While it lives, every thread but the one that made it is refused memory.
class OtherThreadsRefusedMemory {
 public:
  OtherThreadsRefusedMemory() {
    refusalsStartedHere = true;
    refusingOtherThreads.store(true);
  }
  ~OtherThreadsRefusedMemory() {
    refusingOtherThreads.store(false);
    refusalsStartedHere = false;
  }
  OtherThreadsRefusedMemory(const OtherThreadsRefusedMemory&) = delete;
  OtherThreadsRefusedMemory& operator=(const OtherThreadsRefusedMemory&) = delete;
};

// A map of a few hundred faces, lights and shadows.
const char kMap[] = "prefab_shadows.bsp";

struct LoadedMap {
  MapJob job;
  LightSettings settings;
  std::unique_ptr<LightingInputs> inputs;
};

std::unique_ptr<LoadedMap> LoadMap() {
  auto map = std::make_unique<LoadedMap>();
  PosixDisk disk;
  RecordingReporter reporter;
  BspData& bsp = *map->job.bsp;
  Status status = LoadBSPFile(SharedMapPath(kMap), disk, bsp);
  if (status.ok()) status = LoadEntities(bsp, map->job.entities, reporter);
  if (status.ok()) status = BuildTraceTree(bsp, map->job.tree, reporter);
  EXPECT_TRUE(status.ok()) << status.message();
  map->job.lights = ClassicLightsOf(map->job.entities);
  map->inputs = std::make_unique<LightingInputs>(
      LightingInputs{bsp, map->job.lights, map->job.tree, map->settings, NoInterrupt()});
  return map;
}

// What a face's light is, to compare: everything that the face loop reads.
std::string Described(const FaceLightmap& light) {
  std::string text = std::to_string(light.marked) + " " + std::to_string(light.counts.styleWarnings) + " " +
                     std::to_string(light.mapCount) + " " + std::to_string(light.luxelCount) + " " +
                     std::to_string(light.brightness) + " " + std::to_string(light.counts.gridLineTests) + " " +
                     std::to_string(light.counts.contributionLineTests) + " ";
  text.append(reinterpret_cast<const char*>(light.styles), sizeof light.styles);
  text.append(reinterpret_cast<const char*>(light.bytes), static_cast<size_t>(light.byteCount()));
  return text;
}

std::vector<std::string> LightOnThisThread(const LightingInputs& inputs) {
  auto work = std::make_unique<FaceLightWork>();
  auto light = std::make_unique<FaceLightmap>();
  std::vector<std::string> faces;
  for (int32_t face = 0; face < inputs.bsp.faceCount; ++face) {
    EXPECT_TRUE(BuildFaceLightmap(inputs, face, *work, *light).ok());
    faces.push_back(Described(*light));
  }
  return faces;
}

// The stand-in for the lighting: the first refusals faces that workers take
// find no memory; the storing side, and refusals below 0, light as usual.
std::atomic<int32_t> refusals{0};
thread_local bool onStoringSide = false;

Status LightUnlessRefused(const LightingInputs& inputs, int32_t face, FaceLightWork& work, FaceLightmap& lightmap) {
  if (!onStoringSide && refusals.fetch_sub(1) > 0) throw std::bad_alloc();
  return BuildFaceLightmap(inputs, face, work, lightmap);
}

Status RefusedEverywhere(const LightingInputs&, int32_t, FaceLightWork&, FaceLightmap&) { throw std::bad_alloc(); }

// The faces come out as one thread lights them with the window's every
// shape: one slot and batches larger than the map, and the shape the
// workers get by default.
TEST(FaceLightingThreadsTest, EveryWindowShapeLightsAsOneThread) {
  if (!SharedMapExists(kMap)) GTEST_SKIP() << SharedMapMissingNote(kMap);
  std::unique_ptr<LoadedMap> map = LoadMap();
  const std::vector<std::string> expected = LightOnThisThread(*map->inputs);
  const int32_t faceCount = map->job.bsp->faceCount;
  for (FaceResultWindow::Shape shape : {FaceResultWindow::Shape{1, faceCount * 2}, FaceResultWindow::Shape{}}) {
    for (int32_t workers : {1, 3, 15}) {
      SCOPED_TRACE(testing::Message() << workers << " workers, " << shape.slots << " slots");
      std::unique_ptr<FaceLightingThreads> threads =
          FaceLightingThreads::Start(*map->inputs, faceCount, workers, BuildFaceLightmap, shape);
      ASSERT_TRUE(threads);
      if (shape.slots == 1) {
        EXPECT_EQ(threads->windowSlots(), 1);
      }
      for (int32_t face = 0; face < faceCount; ++face) {
        const FaceLightmap* light = nullptr;
        ASSERT_TRUE(threads->Take(face, [] { return Status(); }, &light).ok());
        ASSERT_EQ(Described(*light), expected[face]) << "face " << face;
        threads->Release(face);
      }
    }
  }
}

TEST(FaceLightingThreadsTest, AWorkerWithoutMemoryLeavesItsFacesToTheOthers) {
  SKIP_WITHOUT_SHARED_MAP(kMap);
  std::unique_ptr<LoadedMap> map = LoadMap();
  ASSERT_FALSE(HasFailure());
  const int32_t faceCount = map->job.bsp->faceCount;
  const std::vector<std::string> expected = LightOnThisThread(*map->inputs);
  onStoringSide = true;
  for (int32_t threads : {1, 4, 16}) {
    // One worker steps out; as many as there are workers, so that each
    // steps out at its first face and the storing side lights the rest; and
    // more refusals than there are faces.
    for (int32_t refused : {1, threads, faceCount + 1}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(refused) + " faces refused");
      refusals.store(refused);
      std::unique_ptr<FaceLightingThreads> workers =
          FaceLightingThreads::Start(*map->inputs, faceCount, threads, LightUnlessRefused);
      ASSERT_NE(workers, nullptr);
      EXPECT_EQ(workers->started(), threads);
      const std::function<Status()> waiting = [] { return Status(); };
      for (int32_t face = 0; face < faceCount; ++face) {
        const FaceLightmap* light = nullptr;
        Status status = workers->Take(face, waiting, &light);
        ASSERT_TRUE(status.ok()) << "face " << face << ": " << status.message();
        ASSERT_EQ(Described(*light), expected[static_cast<size_t>(face)]) << "face " << face;
        workers->Release(face);
      }
    }
  }
  onStoringSide = false;
}

// Where the storing side finds no memory either, the run fails as one
// thread's would: with the fixed message, not an abort.
TEST(FaceLightingThreadsTest, NoMemoryAnywhereFailsTheFaceWithInsufficientMemory) {
  SKIP_WITHOUT_SHARED_MAP(kMap);
  std::unique_ptr<LoadedMap> map = LoadMap();
  ASSERT_FALSE(HasFailure());
  std::unique_ptr<FaceLightingThreads> workers =
      FaceLightingThreads::Start(*map->inputs, map->job.bsp->faceCount, 4, RefusedEverywhere);
  ASSERT_NE(workers, nullptr);
  const FaceLightmap* light = nullptr;
  Status status = workers->Take(0, [] { return Status(); }, &light);
  EXPECT_FALSE(status.ok());
  EXPECT_FALSE(status.interrupted());
  EXPECT_STREQ(status.text(), "Insufficient memory.");
}

// Every allocation of the workers refused, as a memory limit that the
// driving thread has already used up would: the workers need none, and
// the map comes out as one thread lights it.
TEST(FaceLightingThreadsTest, WorkersThatCanAllocateNothingLightTheMapAsOneThread) {
  SKIP_WITHOUT_SHARED_MAP(kMap);
  std::unique_ptr<LoadedMap> single = LoadMap();
  ASSERT_FALSE(HasFailure());
  FaceLoopRecorder reporter;
  ASSERT_TRUE(LightAllFaces(*single->inputs, 1, *single->job.bsp, reporter, reporter, single->job.statistics).ok());
  const BspData& expected = *single->job.bsp;
  for (int32_t threads : {4, 16}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::unique_ptr<LoadedMap> map = LoadMap();
    FaceLoopRecorder threadedReporter;
    Status status;
    {
      OtherThreadsRefusedMemory refused;
      status = LightAllFaces(*map->inputs, threads, *map->job.bsp, threadedReporter, threadedReporter,
                             map->job.statistics);
    }
    ASSERT_TRUE(status.ok()) << status.message();
    const BspData& lit = *map->job.bsp;
    EXPECT_TRUE(lit.lightBytes() == expected.lightBytes());
    EXPECT_EQ(std::memcmp(lit.faces, expected.faces, static_cast<size_t>(expected.faceCount) * sizeof(BspFace)), 0);
  }
}

// Once the map has been read and a replacement made beside it (the check
// that it can be saved), no allocation succeeds any more, on any thread.
// Over the real file system, whose log has its buffer from the first line
// on: the end of the run needs no memory to write the error block.
class DiskThatRunsOutOfMemory : public DiskWrapper {
 public:
  using DiskWrapper::DiskWrapper;
  Status NewReplacement(const std::string& path, std::unique_ptr<ReplacementFile>* file) override {
    Status status = DiskWrapper::NewReplacement(path, file);
    refusingEveryThread.store(true);
    return status;
  }
};

// The failure is a fixed text and the end of the run needs no memory, so
// the run ends as any failed run does, on one thread as on several.
TEST(RunOutOfMemoryTest, TheRunEndsWithInsufficientMemoryAndTheMapAsItWas) {
  InstallSignalHandlers();
  ClearInterrupt();
  const std::string map = BuildBspFile(TinyMapLumps());
  for (int32_t threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const std::string dir = MakeTempDir();
    WriteFileBytes(dir + "/map.bsp", map);
    std::FILE* output = std::tmpfile();
    ASSERT_NE(output, nullptr);
    PosixDisk posixDisk;
    DiskThatRunsOutOfMemory disk(posixDisk);
    RunEnvironment environment{disk, nullptr, output};
    environment.pauseMilliseconds = 0;
    RunSettings settings;
    settings.threads = threads;
    const std::string path = dir + "/map.bsp";
    const int status = RunLumo(settings, path.c_str(), environment);
    refusingEveryThread.store(false);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(StreamText(output), ErrorLines("Insufficient memory."));
    EXPECT_TRUE(ReadFileBytes(path) == map) << "the map changed";
    EXPECT_TRUE(EndsWith(ReadFileBytes(dir + "/map.log"), ErrorBlock("Insufficient memory.")));
    std::fclose(output);
  }
}

}  // namespace
