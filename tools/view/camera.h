#pragma once

#include <vector>

#include "common/vec3.h"

// A pinhole camera. Heading in degrees about +z, 0 along +x and 90 along +y;
// pitch in degrees above the horizon (negative looks down); fov is the
// horizontal field of view in degrees.
struct Camera {
  Vec3 origin;
  double yawDegrees;
  double pitchDegrees;
  double fovDegrees;
  int width;
  int height;
};

// The camera's frame: forward, right and up are unit vectors; a world point
// at depth z along forward lands focalLength * (right, up offset) / z pixels
// from the image centre.
struct CameraFrame {
  Vec3 origin;
  Vec3 forward;
  Vec3 right;
  Vec3 up;
  double focalLength;
  double centreX;
  double centreY;
};

CameraFrame FrameOfCamera(const Camera& camera);

// The direction through the centre of pixel (x, y), scaled so that its
// component along forward is 1: a point at ray distance d has depth d.
Vec3 PixelRay(const CameraFrame& frame, int x, int y);

// Where a point given in camera coordinates (right, up, depth) lands on the image.
void ProjectToImage(const CameraFrame& frame, const Vec3& cameraPoint, double& imageX, double& imageY);

// Camera coordinates (right, up, depth) of a world point.
Vec3 ToCameraSpace(const CameraFrame& frame, const Vec3& world);

// Eye height above an info_player_start's origin.
constexpr double EYE_HEIGHT = 22;

// Looks down at the points from above and to one side, placed so that they
// fill the middle OVERVIEW_FILL of the picture's width or height (whichever
// they reach first) and none lies outside it. At least one point.
Camera OverviewCamera(const std::vector<Vec3>& points, double fovDegrees, int width, int height);

// The part of the frame the overview fills; the rest is a margin.
constexpr double OVERVIEW_FILL = 0.94;
