#include "lighting/light_kinds.h"

#include "lighting/minimum_light.h"
#include "lighting/point_light.h"
#include "lighting/sky_light.h"
#include "lighting/sun_light.h"
#include "lighting/surface_light.h"

namespace {

int64_t NoLineTests(const LightSet&) { return 0; }

// The minimum and the glow open their slots after every light that adds to
// the slots, so that the other lights choose the slots first.
constexpr LightKind kLightKinds[] = {
    {PointLightsMayLightFace, AddPointLightsToFace, PointLightLineTestsPerPoint},
    {SurfaceLightsMayLightFace, AddSurfaceLightsToFace, SurfaceLightLineTestsPerPoint},
    {SunsMayLightFace, AddSunsToFace, SunLineTestsPerPoint},
    {SkyMayLightFace, AddSkyLightToFace, SkyLineTestsPerPoint},
    {MinimumLightMayLightFace, AddMinimumLightToFace, NoLineTests},
    {GlowMayLightFace, AddGlowToFace, NoLineTests},
};

}  // namespace

std::span<const LightKind> LightKinds() { return kLightKinds; }
