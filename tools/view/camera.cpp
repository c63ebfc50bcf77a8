#include "camera.h"

#include <algorithm>
#include <cmath>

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

Camera OverviewCamera(const Vec3& mins, const Vec3& maxs, double fovDegrees, int width, int height) {
  Camera camera{{0, 0, 0}, kOverviewYaw, kOverviewPitch, fovDegrees, width, height};
  Vec3 centre = Times(Plus(mins, maxs), 0.5);
  double radius = std::max(LengthOf(Minus(maxs, mins)) / 2, 1.0);
  // The narrower of the two fields of view decides how far back the whole
  // bounding sphere fits.
  double halfWide = Radians(fovDegrees) / 2;
  double halfTall = std::atan(std::tan(halfWide) * height / width);
  double distance = radius / std::sin(std::min(halfWide, halfTall)) * 1.02;
  CameraFrame frame = FrameOfCamera(camera);
  camera.origin = Minus(centre, Times(frame.forward, distance));
  return camera;
}
