#include "lighting/sky_directions.h"

#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// Two unit vectors that make a right-handed frame with the unit normal; the
// same normal always gives the same frame.
void FrameAbout(const Vec3& normal, Vec3& first, Vec3& second) {
  const Vec3 helper = std::fabs(normal.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
  first = Vec3{helper.y * normal.z - helper.z * normal.y, helper.z * normal.x - helper.x * normal.z,
               helper.x * normal.y - helper.y * normal.x};
  Vec3Normalize(first);
  second = Vec3{normal.y * first.z - normal.z * first.y, normal.z * first.x - normal.x * first.z,
                normal.x * first.y - normal.y * first.x};
}

// Point j of n on the unit disc.
void DiscPoint(int j, int n, double& radius, double& turn) {
  const double goldenAngle = kPi * (3 - std::sqrt(5.0));
  radius = std::sqrt((j + 0.5) / n);
  turn = j * goldenAngle;
}

// A direction in a frame: along the axis, and across it by a and b on the
// frame's two other vectors.
struct FramePoint {
  double along;
  double a;
  double b;
};

FramePoint OnDisc(double along, double across, double turn) {
  return FramePoint{along, across * std::cos(turn), across * std::sin(turn)};
}

Vec3 InFrame(const Vec3& axis, const Vec3& first, const Vec3& second, const FramePoint& p) {
  Vec3 d{p.along * axis.x + p.a * first.x + p.b * second.x, p.along * axis.y + p.a * first.y + p.b * second.y,
         p.along * axis.z + p.a * first.z + p.b * second.z};
  Vec3Normalize(d);
  return d;
}

// The half sphere's directions in any frame, worked out once: every face
// turns the same set to its normal.
const std::array<FramePoint, kSkyDirections>& HemisphereInFrame() {
  static const std::array<FramePoint, kSkyDirections> points = [] {
    std::array<FramePoint, kSkyDirections> made{};
    for (int j = 0; j < kSkyDirections; ++j) {
      double radius, turn;
      DiscPoint(j, kSkyDirections, radius, turn);
      made[static_cast<size_t>(j)] = OnDisc(std::sqrt(1 - radius * radius), radius, turn);
    }
    return made;
  }();
  return points;
}

}  // namespace

void HemisphereAbout(const Vec3& normal, Vec3 directions[kSkyDirections]) {
  Vec3 first, second;
  FrameAbout(normal, first, second);
  const std::array<FramePoint, kSkyDirections>& points = HemisphereInFrame();
  for (int j = 0; j < kSkyDirections; ++j) directions[j] = InFrame(normal, first, second, points[static_cast<size_t>(j)]);
}

void CosineDirectionsAbout(const Vec3& normal, int count, Vec3* directions) {
  Vec3 first, second;
  FrameAbout(normal, first, second);
  for (int j = 0; j < count; ++j) {
    double radius, turn;
    DiscPoint(j, count, radius, turn);
    directions[j] = InFrame(normal, first, second, OnDisc(std::sqrt(1 - radius * radius), radius, turn));
  }
}

std::vector<Vec3> SunDisc(const Vec3& towardSun, double diameterDegrees) {
  if (!(diameterDegrees > 0)) return {towardSun};
  Vec3 first, second;
  FrameAbout(towardSun, first, second);
  const double angularRadius = (diameterDegrees / 2) * (kPi / 180);
  std::vector<Vec3> directions;
  directions.reserve(kSunDiscDirections);
  for (int j = 0; j < kSunDiscDirections; ++j) {
    double radius, turn;
    DiscPoint(j, kSunDiscDirections, radius, turn);
    const double angle = radius * angularRadius;
    directions.push_back(InFrame(towardSun, first, second, OnDisc(std::cos(angle), std::sin(angle), turn)));
  }
  return directions;
}
