#include "camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "view_vector.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees) { return degrees * kPi / 180; }

// The overview looks toward +x +y, down at this angle.
constexpr double kOverviewYaw = 45;
constexpr double kOverviewPitch = -55;

}  // namespace

CameraFrame FrameOfCamera(const Camera& camera) {
  double yaw = Radians(camera.yawDegrees);
  double pitch = Radians(camera.pitchDegrees);
  CameraFrame frame;
  frame.origin = camera.origin;
  frame.forward = {std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch)};
  frame.right = {std::sin(yaw), -std::cos(yaw), 0};
  frame.up = Cross(frame.right, frame.forward);
  frame.centreX = camera.width / 2.0;
  frame.centreY = camera.height / 2.0;
  frame.focalLength = frame.centreX / std::tan(Radians(camera.fovDegrees) / 2);
  return frame;
}

Vec3 PixelRay(const CameraFrame& frame, int x, int y) {
  double across = (x + 0.5 - frame.centreX) / frame.focalLength;
  double upward = (frame.centreY - (y + 0.5)) / frame.focalLength;
  return Plus(frame.forward, Plus(Times(frame.right, across), Times(frame.up, upward)));
}

void ProjectToImage(const CameraFrame& frame, const Vec3& cameraPoint, double& imageX, double& imageY) {
  imageX = frame.centreX + frame.focalLength * cameraPoint.x / cameraPoint.z;
  imageY = frame.centreY - frame.focalLength * cameraPoint.y / cameraPoint.z;
}

Vec3 ToCameraSpace(const CameraFrame& frame, const Vec3& world) {
  Vec3 offset = Minus(world, frame.origin);
  return {Dot(offset, frame.right), Dot(offset, frame.up), Dot(offset, frame.forward)};
}

Camera OverviewCamera(const std::vector<Vec3>& points, double fovDegrees, int width, int height) {
  Camera camera{{0, 0, 0}, kOverviewYaw, kOverviewPitch, fovDegrees, width, height};
  CameraFrame frame = FrameOfCamera(camera);
  // A point at (r, u, f) along right, up and forward, seen from a camera at
  // (a, b, c), is in the frame when |r - a| <= wide * (f - c) and
  // |u - b| <= tall * (f - c). Over all points, a must lie between
  // max(r - wide * f) + wide * c and min(r + wide * f) - wide * c, a range
  // that shrinks as c grows; likewise b. The camera sits in the middle of both
  // ranges, as far forward as the narrower of them allows.
  double wide = std::tan(Radians(fovDegrees) / 2) * OVERVIEW_FILL;
  double tall = wide * height / width;
  double inf = std::numeric_limits<double>::infinity();
  double acrossLow = -inf, acrossHigh = inf, upLow = -inf, upHigh = inf, nearest = inf;
  for (const Vec3& point : points) {
    double r = Dot(point, frame.right), u = Dot(point, frame.up), f = Dot(point, frame.forward);
    acrossLow = std::max(acrossLow, r - wide * f);
    acrossHigh = std::min(acrossHigh, r + wide * f);
    upLow = std::max(upLow, u - tall * f);
    upHigh = std::min(upHigh, u + tall * f);
    nearest = std::min(nearest, f);
  }
  double across = (acrossLow + acrossHigh) / 2;
  double upward = (upLow + upHigh) / 2;
  // One unit back at least, so that a single point is not at the eye.
  double forward = std::min({(acrossHigh - acrossLow) / (2 * wide), (upHigh - upLow) / (2 * tall), nearest - 1});
  camera.origin = Plus(Times(frame.right, across), Plus(Times(frame.up, upward), Times(frame.forward, forward)));
  return camera;
}
