#include "lighting/polygon_view_factor.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// Sums the edges of a polygon given corner by corner, relative to the
// point: each edge, seen from the point, spans an angle t in the plane
// through the point and the edge, and adds t times the cosine between that
// plane's normal and the receiver's.
class EdgeSum {
 public:
  explicit EdgeSum(const Vec3& normal) : normal_(normal) {}

  void Add(const Vec3& corner) {
    if (count_ == 0) {
      first_ = corner;
    } else {
      AddEdge(last_, corner);
    }
    last_ = corner;
    mean_ = Vec3{mean_.x + corner.x, mean_.y + corner.y, mean_.z + corner.z};
    count_ += 1;
  }

  // The closing edge; the sum's sign follows the order of the corners.
  double Close() {
    if (count_ < 3) return 0;
    AddEdge(last_, first_);
    return std::fabs(sum_) / (2 * kPi);
  }

  Vec3 Mean() const { return Vec3{mean_.x / count_, mean_.y / count_, mean_.z / count_}; }

 private:
  void AddEdge(const Vec3& a, const Vec3& b) {
    const Vec3 cross = Vec3Cross(a, b);
    const double sine = Vec3Length(cross);
    // An edge on a line through the point spans no angle (or the point
    // lies on it, in the polygon's own plane, where nothing is seen).
    if (!(sine > 0)) return;
    sum_ += std::atan2(sine, Vec3Dot(a, b)) * (Vec3Dot(cross, normal_) / sine);
  }

  Vec3 normal_;
  Vec3 first_{};
  Vec3 last_{};
  Vec3 mean_{0, 0, 0};
  int32_t count_ = 0;
  double sum_ = 0;
};

}  // namespace

double PolygonViewFactor(const Vec3& point, const Vec3& normal, const Vec3* corners, int32_t count, Vec3* kept) {
  // The integral of cos a cos b / (pi r^2) over the polygon turns, by
  // Stokes' theorem, into the sum over its edges over 2 pi. It holds for
  // the part in front of the receiver's plane, clipped here corner by
  // corner.
  EdgeSum edges(normal);
  for (int32_t i = 0; i < count; ++i) {
    const Vec3 a = Vec3Subtract(corners[i], point);
    const Vec3 b = Vec3Subtract(corners[(i + 1) % count], point);
    const double ha = Vec3Dot(a, normal);
    const double hb = Vec3Dot(b, normal);
    if (ha >= 0) edges.Add(a);
    if ((ha >= 0) != (hb >= 0)) {
      const double f = ha / (ha - hb);
      edges.Add(Vec3{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z)});
    }
  }
  const double factor = edges.Close();
  if (!(factor > 0)) return 0;
  const Vec3 mean = edges.Mean();
  *kept = Vec3{point.x + mean.x, point.y + mean.y, point.z + mean.z};
  return factor;
}
