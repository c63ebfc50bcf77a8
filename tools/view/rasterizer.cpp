#include "rasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "face_polygon.h"
#include "open_space.h"
#include "view_vector.h"

namespace {

// Points nearer than this to the camera plane are clipped away, so that no
// projection divides by a depth near zero.
constexpr double kNearDepth = 0.25;

std::vector<Vec3> ClipToNearPlane(const std::vector<Vec3>& polygon) {
  std::vector<Vec3> clipped;
  for (size_t i = 0; i < polygon.size(); i++) {
    const Vec3& a = polygon[i];
    const Vec3& b = polygon[(i + 1) % polygon.size()];
    bool aInside = a.z >= kNearDepth;
    bool bInside = b.z >= kNearDepth;
    if (aInside) clipped.push_back(a);
    if (aInside != bInside) {
      double fraction = (kNearDepth - a.z) / (b.z - a.z);
      clipped.push_back(Plus(a, Times(Minus(b, a), fraction)));
    }
  }
  return clipped;
}

struct ImagePoint {
  double x;
  double y;
};

// Positive on the inner side of edge a-b for a polygon of the given winding.
double EdgeSide(const ImagePoint& a, const ImagePoint& b, double x, double y, double winding) {
  return winding * ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x));
}

// A pixel coordinate limited to -1 .. count before it becomes an int, so that
// corners far off screen (or not finite, in a damaged map) cannot overflow.
int PixelBound(double coordinate, int count) {
  if (std::isnan(coordinate)) return -1;
  return static_cast<int>(std::clamp(coordinate, -1.0, static_cast<double>(count)));
}

}  // namespace

void RasterizeFace(const BspData& bsp, const CameraFrame& frame, int32_t faceIndex, FaceBuffer& buffer) {
  const BspFace& face = bsp.faces[faceIndex];
  if (face.numEdges < 3) return;
  LitPlane plane = LitPlaneOf(bsp, face);
  double eyeHeight = Dot(plane.normal, frame.origin) - plane.dist;
  if (!(eyeHeight > 0)) return;  // seen from behind, or edge-on

  std::vector<Vec3> cameraPolygon;
  for (const Vec3& corner : FaceCorners(bsp, face)) cameraPolygon.push_back(ToCameraSpace(frame, corner));
  cameraPolygon = ClipToNearPlane(cameraPolygon);
  if (cameraPolygon.size() < 3) return;

  std::vector<ImagePoint> image(cameraPolygon.size());
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
  double area = 0;
  for (size_t i = 0; i < cameraPolygon.size(); i++) {
    ProjectToImage(frame, cameraPolygon[i], image[i].x, image[i].y);
    minX = std::min(minX, image[i].x);
    maxX = std::max(maxX, image[i].x);
    minY = std::min(minY, image[i].y);
    maxY = std::max(maxY, image[i].y);
  }
  for (size_t i = 0; i < image.size(); i++) {
    const ImagePoint& a = image[i];
    const ImagePoint& b = image[(i + 1) % image.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (!(std::fabs(area) > 1e-12)) return;
  double winding = area > 0 ? 1 : -1;

  // Pixel centres sit at +0.5, so pixel x is covered when minX <= x + 0.5 <= maxX.
  int firstX = std::max(PixelBound(std::ceil(minX - 0.5), buffer.width), 0);
  int lastX = std::min(PixelBound(std::floor(maxX - 0.5), buffer.width), buffer.width - 1);
  int firstY = std::max(PixelBound(std::ceil(minY - 0.5), buffer.height), 0);
  int lastY = std::min(PixelBound(std::floor(maxY - 0.5), buffer.height), buffer.height - 1);
  for (int y = firstY; y <= lastY; y++) {
    for (int x = firstX; x <= lastX; x++) {
      double centreX = x + 0.5, centreY = y + 0.5;
      bool inside = true;
      for (size_t i = 0; i < image.size() && inside; i++) {
        inside = EdgeSide(image[i], image[(i + 1) % image.size()], centreX, centreY, winding) >= 0;
      }
      if (!inside) continue;
      // The exact depth of the face's plane along this pixel's ray.
      double approach = -Dot(plane.normal, PixelRay(frame, x, y));
      if (!(approach > 0)) continue;
      double depth = eyeHeight / approach;
      size_t pixel = static_cast<size_t>(y) * buffer.width + x;
      if (depth < buffer.depth[pixel]) {
        buffer.depth[pixel] = depth;
        buffer.faceAt[pixel] = faceIndex;
      }
    }
  }
}

FaceBuffer RasterizeWorld(const BspData& bsp, const CameraFrame& frame, int width, int height) {
  FaceBuffer buffer;
  buffer.width = width;
  buffer.height = height;
  size_t pixels = static_cast<size_t>(width) * height;
  buffer.faceAt.assign(pixels, NO_FACE);
  buffer.depth.assign(pixels, std::numeric_limits<double>::infinity());
  const BspModel& world = bsp.models[0];
  for (int32_t i = 0; i < world.numFaces; i++) {
    int32_t faceIndex = world.firstFace + i;
    if (FaceLooksIntoOpenSpace(bsp, bsp.faces[faceIndex])) RasterizeFace(bsp, frame, faceIndex, buffer);
  }
  return buffer;
}
