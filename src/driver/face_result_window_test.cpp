#include "driver/face_result_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;

// Workers that publish each face they claim with its number as brightness
// (and a failure at failAt), after a little busy work that varies by face,
// so that faces finish out of order.
class Workers {
 public:
  Workers(FaceResultWindow& window, int32_t count, int32_t failAt = -1) {
    for (int32_t i = 0; i < count; ++i) {
      threads_.emplace_back([&window, failAt, this] {
        int32_t face = 0;
        while (window.Claim(&face)) {
          lit_.fetch_add(1);
          volatile int32_t spin = 0;
          for (int32_t k = 0; k < (face * 7919) % 5000; ++k) spin = spin + k;
          FaceResult& result = window.SlotOf(face);
          result.status = face == failAt ? Status::Error("face %d failed", face) : Status();
          result.lightmap->brightness = face;
          window.Publish(face);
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

 private:
  std::vector<std::thread> threads_;
  std::atomic<int32_t> lit_{0};
};

TEST(FaceResultWindowTest, HandsEveryFaceOnceAndGivesThemBackInOrder) {
  for (int32_t threads : {1, 3, 16}) {
    SCOPED_TRACE(threads);
    const int32_t faceCount = 2000;
    FaceResultWindow window(faceCount, threads * 2);
    Workers workers(window, threads);
    for (int32_t face = 0; face < faceCount; ++face) {
      while (!window.WaitFor(face, milliseconds(20))) {
      }
      ASSERT_TRUE(window.SlotOf(face).status.ok());
      ASSERT_EQ(window.SlotOf(face).lightmap->brightness, face);
      window.Release(face);
    }
    workers.Join();
    EXPECT_EQ(workers.lit(), faceCount);
  }
}

TEST(FaceResultWindowTest, NeverRunsMoreThanTheWindowAhead) {
  const int32_t slots = 6;
  FaceResultWindow window(100, slots);
  Workers workers(window, 4);
  // Nothing is released: the workers fill the window and wait.
  while (!window.WaitFor(slots - 1, milliseconds(20))) {
  }
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(workers.lit(), slots);
  for (int32_t face = 0; face < 3; ++face) window.Release(face);
  while (!window.WaitFor(slots + 2, milliseconds(20))) {
  }
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(workers.lit(), slots + 3);
  window.Stop();
}

TEST(FaceResultWindowTest, NoFaceAfterAFailureIsHandedOut) {
  const int32_t failAt = 40;
  FaceResultWindow window(1000, 8);
  Workers workers(window, 4, failAt);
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
}

TEST(FaceResultWindowTest, StopEndsWorkersThatWaitForRoom) {
  FaceResultWindow window(1000, 4);
  Workers workers(window, 8);
  while (!window.WaitFor(3, milliseconds(20))) {
  }
  window.Stop();
  workers.Join();
  EXPECT_EQ(workers.lit(), 4);
}

}  // namespace
