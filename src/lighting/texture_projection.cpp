#include "lighting/face_light_work.h"

Status SetupTextureProjection(const BspData& bsp, FaceLightWork& work) {
  const BspTexInfo& tex = bsp.texInfos[work.face->texInfo];
  const Vec3 a{tex.vecs[0][0], tex.vecs[0][1], tex.vecs[0][2]};
  const Vec3 b{tex.vecs[1][0], tex.vecs[1][1], tex.vecs[1][2]};
  work.texAxes[0] = a;
  work.texAxes[1] = b;

  // The projection runs along the texture's own normal, B x A.
  Vec3 p{b.y * a.z - b.z * a.y, b.z * a.x - b.x * a.z, b.x * a.y - b.y * a.x};
  Vec3Normalize(p);

  // c and k are kept in single precision on purpose: every plane axis and the
  // grid origin inherit their rounding, and the light maps depend on it.
  float c = static_cast<float>(Vec3Dot(p, work.planeNormal));
  if (c == 0) return Status::Error("Texture axis perpendicular to face");
  if (c < 0) {
    c = -c;
    Vec3Scale(p, -1, p);
  }
  const float k = static_cast<float>(1.0 / c);

  for (int i = 0; i < 2; ++i) {
    double length = Vec3Length(work.texAxes[i]);
    double d = Vec3Dot(work.texAxes[i], work.planeNormal) * k;
    Vec3AddScaled(work.texAxes[i], -d, p, work.planeAxes[i]);
    double inverse = 1 / length;
    Vec3Scale(work.planeAxes[i], inverse * inverse, work.planeAxes[i]);
  }

  Vec3Scale(work.planeAxes[0], -tex.vecs[0][3], work.gridOrigin);
  Vec3AddScaled(work.gridOrigin, -tex.vecs[1][3], work.planeAxes[1], work.gridOrigin);

  // Slide along P until the origin lies one unit in front of the plane.
  double d = ((Vec3Dot(work.gridOrigin, work.planeNormal) - work.planeDist) - 1) * k;
  Vec3AddScaled(work.gridOrigin, -d, p, work.gridOrigin);
  return Status();
}
