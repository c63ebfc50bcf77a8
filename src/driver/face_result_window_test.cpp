#include "driver/face_result_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;

// Workers that publish each face of the batches they claim with its number
// as brightness (and a failure at failAt), after a little busy work that
// varies by face, so that faces finish out of order. Every face counts how
// often it was lit.
class Workers {
 public:
  Workers(FaceResultWindow& window, int32_t count, int32_t faceCount, int32_t failAt = -1)
      : litPerFace_(new std::atomic<int32_t>[static_cast<size_t>(faceCount)]) {
    for (int32_t f = 0; f < faceCount; ++f) litPerFace_[f].store(0);
    for (int32_t i = 0; i < count; ++i) {
      threads_.emplace_back([&window, failAt, this] {
        int32_t first = 0, batch = 0;
        while (window.Claim(&first, &batch)) {
          for (int32_t face = first; face < first + batch && window.Open(face); ++face) {
            lit_.fetch_add(1);
            litPerFace_[face].fetch_add(1);
            volatile int32_t spin = 0;
            for (int32_t k = 0; k < (face * 7919) % 5000; ++k) spin = spin + k;
            FaceResult& result = window.SlotOf(face);
            result.status = face == failAt ? Status::Error("face %d failed", face) : Status();
            result.lightmap->brightness = face;
            window.Publish(face);
          }
        }
      });
    }
  }
  ~Workers() { Join(); }
  void Join() {
    for (std::thread& t : threads_) {
      if (t.joinable()) t.join();
    }
  }
  int32_t lit() const { return lit_.load(); }
  int32_t litTimes(int32_t face) const { return litPerFace_[face].load(); }

 private:
  std::vector<std::thread> threads_;
  std::atomic<int32_t> lit_{0};
  std::unique_ptr<std::atomic<int32_t>[]> litPerFace_;
};

// Stores every face in order, as the face loop does; the storing side also
// lights faces itself when asked to (and then counts them here).
int32_t StoreInOrder(FaceResultWindow& window, int32_t faceCount, bool lightOwn) {
  int32_t own = 0;
  for (int32_t face = 0; face < faceCount; ++face) {
    while (!window.Published(face)) {
      int32_t claimed = 0;
      if (lightOwn && window.TryClaim(&claimed)) {
        window.SlotOf(claimed).status = Status();
        window.SlotOf(claimed).lightmap->brightness = claimed;
        window.Publish(claimed);
        ++own;
        continue;
      }
      window.WaitFor(face, milliseconds(20));
    }
    EXPECT_TRUE(window.SlotOf(face).status.ok());
    EXPECT_EQ(window.SlotOf(face).lightmap->brightness, face);
    window.Release(face);
  }
  return own;
}

TEST(FaceResultWindowTest, HandsEveryFaceOnceInBatchesAndGivesThemBackInOrder) {
  const int32_t faceCount = 2000;
  for (int32_t threads : {1, 3, 16}) {
    for (bool lightOwn : {false, true}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, storing side lights " << lightOwn);
      const FaceResultWindow::Shape shape = FaceResultWindow::ShapeFor(faceCount, threads + 1);
      FaceResultWindow window(faceCount, shape.slots, shape.largestBatch, threads + 1);
      Workers workers(window, threads, faceCount);
      const int32_t own = StoreInOrder(window, faceCount, lightOwn);
      workers.Join();
      EXPECT_EQ(workers.lit() + own, faceCount);
      for (int32_t face = 0; face < faceCount; face += 97) EXPECT_LE(workers.litTimes(face), 1) << face;
    }
  }
}

// A window of one face and batches larger than the map: the threads take
// turns, and every face still comes out once and in order.
TEST(FaceResultWindowTest, AWindowOfOneFaceAndABatchLargerThanTheMap) {
  const int32_t faceCount = 50;
  for (bool lightOwn : {false, true}) {
    FaceResultWindow window(faceCount, 1, 1000, 4);
    Workers workers(window, 4, faceCount);
    const int32_t own = StoreInOrder(window, faceCount, lightOwn);
    workers.Join();
    EXPECT_EQ(workers.lit() + own, faceCount);
  }
}

TEST(FaceResultWindowTest, BatchesShrinkTowardTheEnd) {
  const FaceResultWindow::Shape shape = FaceResultWindow::ShapeFor(10000, 4);
  EXPECT_EQ(shape.largestBatch, 8);
  EXPECT_EQ(shape.slots, 2048);
  FaceResultWindow window(10000, shape.slots, shape.largestBatch, 4);
  int32_t first = 0, batch = 0;
  ASSERT_TRUE(window.Claim(&first, &batch));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(batch, 8);
  // Near the end a quarter of each thread's share of what is left.
  FaceResultWindow nearEnd(40, 40, 8, 4);
  ASSERT_TRUE(nearEnd.Claim(&first, &batch));
  EXPECT_EQ(batch, 2);
  for (int32_t k = 0; k < 10; ++k) ASSERT_TRUE(nearEnd.Claim(&first, &batch));
  EXPECT_EQ(batch, 1);
  // Many threads share few faces: single faces, and a window to match.
  const FaceResultWindow::Shape many = FaceResultWindow::ShapeFor(100, 1024);
  EXPECT_EQ(many.largestBatch, 1);
  EXPECT_EQ(many.slots, 100) << "no more slots than faces";
  EXPECT_EQ(FaceResultWindow::ShapeFor(100000, 1024).slots, 4 * 1024 + 2);
}

TEST(FaceResultWindowTest, NeverRunsMoreThanTheWindowAhead) {
  const int32_t slots = 6;
  FaceResultWindow window(100, slots, 1, 1);  // one face a claim
  Workers workers(window, 4, 100);
  // Nothing is released: the workers fill the window and wait.
  while (!window.WaitFor(slots - 1, milliseconds(20))) {
  }
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(workers.lit(), slots);
  int32_t face = 0;
  EXPECT_FALSE(window.TryClaim(&face)) << "the storing side waits for room as well";
  for (int32_t f = 0; f < 3; ++f) window.Release(f);
  while (!window.WaitFor(slots + 2, milliseconds(20))) {
  }
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(workers.lit(), slots + 3);
  window.Stop();
}

TEST(FaceResultWindowTest, NoFaceAfterAFailureIsHandedOut) {
  const int32_t failAt = 40;
  FaceResultWindow window(1000, 8, 1, 1);
  Workers workers(window, 4, 1000, failAt);
  for (int32_t face = 0;; ++face) {
    while (!window.WaitFor(face, milliseconds(20))) {
    }
    if (!window.SlotOf(face).status.ok()) {
      EXPECT_EQ(face, failAt);
      EXPECT_EQ(window.SlotOf(face).status.message(), "face 40 failed");
      break;
    }
    window.Release(face);
  }
  // The workers run dry by themselves, without a release or a stop: the
  // failure closed the window. Faces already in hand beside it were lit.
  workers.Join();
  EXPECT_GE(workers.lit(), failAt + 1);
  EXPECT_LE(workers.lit(), failAt + 8);
  int32_t face = 0;
  EXPECT_FALSE(window.TryClaim(&face));
}

TEST(FaceResultWindowTest, StopEndsWorkersThatWaitForRoom) {
  FaceResultWindow window(1000, 4, 1, 1);
  Workers workers(window, 8, 1000);
  while (!window.WaitFor(3, milliseconds(20))) {
  }
  window.Stop();
  workers.Join();
  EXPECT_EQ(workers.lit(), 4);
}

}  // namespace
