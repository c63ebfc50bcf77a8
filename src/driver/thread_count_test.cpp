/*
 * Checks the default's range, then a table of texts for both the verdict and the count stored.
 */
#include "driver/thread_count.h"

#include <gtest/gtest.h>

namespace {

TEST(ThreadCountTest, DefaultIsAtLeastOneAndAtMostTheLimit) {
  const int32_t threads = DefaultLightingThreads();
  EXPECT_GE(threads, 1);
  EXPECT_LE(threads, kMostLightingThreads);
}

TEST(ThreadCountTest, ReadsWholeNumbersAndRefusesTheRest) {
  // The default depends on the machine, so the expected value is asked for, not written down.
  const int32_t fallback = DefaultLightingThreads();
  struct Case {
    const char* text;
    bool accepted;
    int32_t threads;
  };
  // 1024 and 1025 straddle the limit; the twenty nines would overflow 64 bits if read whole.
  const Case cases[] = {
      {nullptr, true, fallback}, {"", true, fallback},     {"0", true, fallback},     {"1", true, 1},
      {"16", true, 16},          {"0003", true, 3},        {"1024", true, 1024},      {"1025", false, fallback},
      {"99999999999999999999", false, fallback},           {"-2", false, fallback},   {"4 ", false, fallback},
      {" 4", false, fallback},   {"four", false, fallback}, {"2.5", false, fallback}, {"+3", false, fallback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(unset)");
    // No case expects -1, so a refusal must still store the default.
    int32_t threads = -1;
    EXPECT_EQ(LightingThreadsFromText(c.text, &threads), c.accepted);
    EXPECT_EQ(threads, c.threads);
  }
}

}  // namespace
