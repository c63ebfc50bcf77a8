#include "open_heading.h"

#include <array>
#include <cmath>

#include "sight_line.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kHeadings = 360;
constexpr int kHalfWindow = 10;
// Averages within this many units of each other count as equal, so that
// rounding in the sums cannot turn the camera away from preferredYaw.
constexpr double kTie = 1;

}  // namespace

double OpenHeading(const BspData& bsp, const Vec3& eye, double preferredYaw, double reach) {
  // sight[k] looks along preferredYaw + k degrees.
  std::array<double, kHeadings> sight;
  for (int k = 0; k < kHeadings; k++) {
    double yaw = (preferredYaw + k) * kPi / 180;
    sight[k] = SightLength(bsp, eye, {std::cos(yaw), std::sin(yaw), 0}, reach);
  }
  auto average = [&](int k) {
    double sum = 0;
    for (int d = -kHalfWindow; d <= kHalfWindow; d++) sum += sight[(k + d + kHeadings) % kHeadings];
    return sum / (2 * kHalfWindow + 1);
  };
  int best = 0;
  double bestAverage = average(0);
  // 0, 1, -1, 2, -2, ...: nearest to preferredYaw first.
  for (int step = 1; step < kHeadings; step++) {
    int offset = step % 2 == 1 ? (step + 1) / 2 : -(step / 2);
    int k = (offset + kHeadings) % kHeadings;
    double here = average(k);
    if (here > bestAverage + kTie) {
      best = offset;
      bestAverage = here;
    }
  }
  return preferredYaw + best;
}
