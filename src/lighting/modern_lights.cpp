#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/vec3.h"
#include "entities/entity_keys.h"
#include "entities/number_text.h"
#include "lighting/light_keys.h"
#include "lighting/light_set.h"
#include "lighting/point_light_shape.h"
#include "lighting/sky_directions.h"
#include "lighting/surface_emitters.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The direction of a "yaw pitch roll" triple in degrees: pitch -90 points
// straight down. Roll turns nothing that a light or a sun has.
Vec3 MangleDirection(const double mangle[3]) {
  const double yaw = mangle[0] * (kPi / 180);
  const double pitch = mangle[1] * (kPi / 180);
  return Vec3{std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), std::sin(pitch)};
}

// How bright light of colour "r g b" looks: fractions when all three are at
// most 1, else parts of 255, each held to 0..1 and weighted as the eye
// weighs them.
double ColourBrightness(const double colour[3]) {
  const bool fractions = colour[0] <= 1 && colour[1] <= 1 && colour[2] <= 1;
  double c[3];
  for (int k = 0; k < 3; ++k) c[k] = std::clamp(fractions ? colour[k] : colour[k] / 255, 0.0, 1.0);
  return ((2126 * c[0] + 7152 * c[1]) + 722 * c[2]) / 10000;
}

// A colour key's brightness factor; 1 without the key.
Status ColourFactor(LightKeys& keys, ModernKeyName key, double* factor) {
  double colour[3];
  bool present = false;
  if (Status s = keys.Triple(key, colour, &present); !s.ok()) return s;
  *factor = present ? ColourBrightness(colour) : 1;
  return Status();
}

// "wait" above 0 and finite as a 32-bit float replaces *factor; any other
// value leaves it.
Status WaitFactor(LightKeys& keys, double* factor) {
  double wait = 0;
  bool hasWait = false;
  if (Status s = keys.Number("wait", &wait, &hasWait); !s.ok()) return s;
  const float waitFactor = static_cast<float>(wait);
  if (hasWait && waitFactor > 0 && std::isfinite(waitFactor)) *factor = waitFactor;
  return Status();
}

// "_dirt" -1 on a light: dirt does not darken it. Other values change
// nothing; the world's "_dirt" decides whether there is dirt at all.
Status DirtExemption(LightKeys& keys, bool* exempt) {
  double value = 0;
  bool present = false;
  if (Status s = keys.Number("_dirt", &value, &present); !s.ok()) return s;
  *exempt = present && TruncateToInt32(value) == -1;
  return Status();
}

// A minimum light: held to 0..255, then cut toward zero.
int32_t HeldMinimum(double value) { return TruncateToInt32(std::clamp(value, 0.0, 255.0)); }

// The falloff that a "delay" of d chooses, whatever the angle says.
void ApplyDelay(double delay, PointLight& light) {
  const bool chosen = delay > -1 && delay < 4;
  const int32_t t = chosen ? static_cast<int32_t>(delay) : -1;
  light.rangeTested = t == 0;
  switch (t) {
    case 0:
      light.falloff = Falloff::kLinear;
      break;
    case 1:
      light.falloff = Falloff::kInverseDistance;
      break;
    case 2:
      light.falloff = Falloff::kInverseSquare;
      break;
    case 3:
      light.falloff = Falloff::kConstant;
      break;
    default:
      light.falloff = Falloff::kLinear;
      break;
  }
}

Status ModernPointLight(const Entity& entity, LightKeys& keys, PointLight& light) {
  light = ClassicPointLight(entity);

  double mangle[3];
  bool hasMangle = false;
  if (Status s = keys.Triple("mangle", mangle, &hasMangle); !s.ok()) return s;
  if (!light.spotlight && hasMangle) {
    MakeSpotlight(light, MangleDirection(mangle), entity.angle);
    light.falloff = Falloff::kLinear;
    light.rangeTested = true;
  }

  double delay = 0;
  bool hasDelay = false;
  if (Status s = keys.Number("delay", &delay, &hasDelay); !s.ok()) return s;
  if (hasDelay) ApplyDelay(delay, light);

  if (Status s = WaitFactor(keys, &light.distanceFactor); !s.ok()) return s;

  double softAngle = 0;
  bool hasSoftAngle = false;
  if (Status s = keys.Number("_softangle", &softAngle, &hasSoftAngle); !s.ok()) return s;
  if (light.spotlight && hasSoftAngle) {
    const double inner = (static_cast<double>(static_cast<float>(softAngle)) / 2) * (kPi / 180);
    if (inner > 0 && inner < light.coneHalfAngle) {
      light.softCone = true;
      light.softConeCosine = std::cos(inner);
    }
  }
  if (Status s = DirtExemption(keys, &light.dirtExempt); !s.ok()) return s;
  return ColourFactor(keys, "_color", &light.brightnessFactor);
}

// A light entity with "_surface": the keys of the light that every face of
// its texture gives off. Its emitters come later, once every template is
// known. False in *made when it gives no light.
Status SurfaceTemplate(const Entity& entity, LightKeys& keys, SurfaceLight& light, bool* made) {
  *made = false;
  light = SurfaceLight{};
  light.level = entity.lightLevel;
  light.style = entity.style;
  light.distanceFactor = 1;

  PointLight shape{};
  shape.falloff = Falloff::kLinear;
  double delay = 0;
  bool hasDelay = false;
  if (Status s = keys.Number("delay", &delay, &hasDelay); !s.ok()) return s;
  if (hasDelay) ApplyDelay(delay, shape);
  light.falloff = shape.falloff;

  if (Status s = WaitFactor(keys, &light.distanceFactor); !s.ok()) return s;

  if (Status s = DirtExemption(keys, &light.dirtExempt); !s.ok()) return s;
  if (Status s = ColourFactor(keys, "_color", &light.brightnessFactor); !s.ok()) return s;
  if (!(light.level > 0)) {
    return keys.Note("_surface", keys.Text("_surface"), "with a light level of 0 or less gives no light");
  }
  *made = true;
  return Status();
}

// A number of the world's dirt held to low..high, with a note when it is
// not within.
Status HeldDirtNumber(LightKeys& keys, ModernKeyName key, double low, double high, const char* range,
                      double* value) {
  double number = 0;
  bool present = false;
  if (Status s = keys.Number(key, &number, &present); !s.ok()) return s;
  if (!present) return Status();
  if (number < low || number > high) {
    if (Status s = keys.Note(key, keys.Text(key), range); !s.ok()) return s;
    number = std::clamp(number, low, high);
  }
  *value = number;
  return Status();
}

// Every key of the world's dirt is read, and a malformed one named, whether
// or not dirt is on.
Status WorldDirt(LightKeys& keys, DirtSettings& dirt) {
  double on = 0;
  bool present = false;
  if (Status s = keys.Number("_dirt", &on, &present); !s.ok()) return s;
  const int32_t choice = present ? TruncateToInt32(on) : 0;
  if (choice != 0 && choice != 1) {
    if (Status s = keys.Note("_dirt", keys.Text("_dirt"), "is neither 0 nor 1; no dirt"); !s.ok()) return s;
  }
  dirt.on = choice == 1;
  if (Status s = HeldDirtNumber(keys, "_dirtdepth", kLeastDirtDepth, kMostDirtDepth, "is held to 1..1024 units",
                                &dirt.depth);
      !s.ok()) {
    return s;
  }
  if (Status s = HeldDirtNumber(keys, "_dirtscale", 0, kMostDirtScale, "is held to 0..10", &dirt.scale); !s.ok()) {
    return s;
  }
  return HeldDirtNumber(keys, "_dirtgain", 0, kMostDirtGain, "is held to 0..10", &dirt.gain);
}

// A light entity with "_sun": a sun of its own level, travelling toward its
// target or along its mangle, straight down without either.
Status SunOfLight(const Entity& entity, LightKeys& keys, LightSet& lights) {
  Vec3 travel{0, 0, -1};
  double mangle[3];
  bool hasMangle = false;
  if (Status s = keys.Triple("mangle", mangle, &hasMangle); !s.ok()) return s;
  if (entity.targetEntity != nullptr) {
    travel = ToTarget(entity);
  } else if (hasMangle) {
    travel = MangleDirection(mangle);
  }
  if (!(entity.lightLevel > 0)) return keys.Note("_sun", keys.Text("_sun"), "with a light level of 0 or less gives no sun");
  if (!(Vec3Length(travel) > 0) || !std::isfinite(Vec3Length(travel))) {
    return keys.Note("_sun", keys.Text("_sun"), "aimed at its own origin gives no sun");
  }
  Vec3Normalize(travel);
  Sun sun;
  sun.style = entity.style;
  sun.brightness = entity.lightLevel;
  if (Status s = ColourFactor(keys, "_color", &sun.brightnessFactor); !s.ok()) return s;
  if (Status s = DirtExemption(keys, &sun.dirtExempt); !s.ok()) return s;
  sun.towardSun = SunDisc(Vec3{-travel.x, -travel.y, -travel.z}, 0);
  lights.suns.push_back(std::move(sun));
  return Status();
}

// Every key of the world's sun is read, and a malformed one named, whether
// or not the world has a sun.
Status WorldSun(LightKeys& keys, LightSet& lights) {
  double brightness = 0;
  bool present = false;
  if (Status s = keys.Number("_sunlight", &brightness, &present); !s.ok()) return s;

  double mangle[3] = {0, -90, 0};
  bool hasMangle = false;
  if (Status s = keys.Triple("_sun_mangle", mangle, &hasMangle); !s.ok()) return s;
  if (!hasMangle) mangle[0] = 0, mangle[1] = -90, mangle[2] = 0;
  const Vec3 travel = MangleDirection(mangle);

  double penumbra = 0;
  bool hasPenumbra = false;
  if (Status s = keys.Number("_sunlight_penumbra", &penumbra, &hasPenumbra); !s.ok()) return s;
  if (!hasPenumbra) penumbra = 0;
  if (penumbra < 0 || penumbra > 90) {
    if (Status s = keys.Note("_sunlight_penumbra", keys.Text("_sunlight_penumbra"), "is held to 0..90 degrees");
        !s.ok()) {
      return s;
    }
    penumbra = std::clamp(penumbra, 0.0, 90.0);
  }

  double factor = 1;
  if (Status s = ColourFactor(keys, "_sunlight_color", &factor); !s.ok()) return s;

  if (!present) return Status();
  if (!(brightness > 0)) return keys.Note("_sunlight", keys.Text("_sunlight"), "gives no sun");
  Sun sun;
  sun.style = 0;
  sun.brightness = brightness;
  sun.brightnessFactor = factor;
  sun.towardSun = SunDisc(Vec3{-travel.x, -travel.y, -travel.z}, penumbra);
  lights.suns.push_back(std::move(sun));
  return Status();
}

Status WorldSky(LightKeys& keys, ModernKeyName key, ModernKeyName colourKey, SkyDome& sky) {
  double brightness = 0;
  bool present = false;
  if (Status s = keys.Number(key, &brightness, &present); !s.ok()) return s;
  double factor = 1;
  if (Status s = ColourFactor(keys, colourKey, &factor); !s.ok()) return s;
  if (!present) return Status();
  if (!(brightness > 0)) return keys.Note(key, keys.Text(key), "gives no sky light");
  sky.brightness = brightness;
  sky.brightnessFactor = factor;
  return Status();
}

// _bounce rounds of reflection, each face sending out _bouncescale times
// the default reflectance of what it receives.
Status WorldBounce(LightKeys& keys, Bounce& bounce) {
  double rounds = 0;
  bool present = false;
  if (Status s = keys.Number("_bounce", &rounds, &present); !s.ok()) return s;
  double scale = 1;
  bool hasScale = false;
  if (Status s = keys.Number("_bouncescale", &scale, &hasScale); !s.ok()) return s;
  if (!hasScale) scale = 1;
  if (!present) return Status();

  int32_t whole = TruncateToInt32(std::clamp(rounds, -1e9, 1e9));
  if (whole < 0 || whole > kMostBounceRounds) {
    if (Status s = keys.Note("_bounce", keys.Text("_bounce"), "is held to 0..8 rounds"); !s.ok()) return s;
    whole = std::clamp(whole, 0, kMostBounceRounds);
  }
  double reflectance = kDefaultReflectance * scale;
  if (reflectance < 0) {
    if (Status s = keys.Note("_bouncescale", keys.Text("_bouncescale"), "is held to 0 or more"); !s.ok()) return s;
    reflectance = 0;
  }
  if (reflectance > kMostReflectance) {
    if (Status s = keys.Note("_bouncescale", keys.Text("_bouncescale"), "is held to a reflectance of 0.95"); !s.ok()) {
      return s;
    }
    reflectance = kMostReflectance;
  }
  bounce.rounds = reflectance > 0 ? whole : 0;
  bounce.reflectance = reflectance;
  return Status();
}

// _minlight, or without it the world's classic light level.
Status WorldMinimum(const Entity& world, LightKeys& keys, int32_t* minimum) {
  double value = 0;
  bool present = false;
  if (Status s = keys.Number("_minlight", &value, &present); !s.ok()) return s;
  *minimum = present ? HeldMinimum(value) : std::clamp(world.lightLevel, 0, 255);
  return Status();
}

// Raises the minimum of the faces of model k; the largest of several wins.
void RaiseModelMinimum(const BspData& bsp, int32_t k, int32_t minimum, LightSet& lights) {
  if (lights.faceMinimum.empty()) {
    lights.faceMinimum.assign(static_cast<size_t>(std::max(bsp.faceCount, 0)),
                              static_cast<uint8_t>(lights.worldMinimum));
  }
  const BspModel& model = bsp.models[k];
  const int64_t first = std::max<int64_t>(model.firstFace, 0);
  const int64_t end = std::min<int64_t>(int64_t{model.firstFace} + model.numFaces, bsp.faceCount);
  for (int64_t f = first; f < end; ++f) {
    uint8_t& m = lights.faceMinimum[static_cast<size_t>(f)];
    m = static_cast<uint8_t>(std::max<int32_t>(m, minimum));
  }
}

}  // namespace

Status ModernLightsOf(const BspData& bsp, const EntityTable& entities, Reporter& reporter, LightSet& lights) {
  lights = LightSet();
  const int32_t worldIndex = WorldIndexOf(entities);
  if (worldIndex >= 0) {
    LightKeys keys(bsp, entities[worldIndex], worldIndex, reporter);
    if (Status s = WorldMinimum(entities[worldIndex], keys, &lights.worldMinimum); !s.ok()) return s;
    if (Status s = WorldSun(keys, lights); !s.ok()) return s;
    if (Status s = WorldSky(keys, "_sunlight2", "_sunlight2_color", lights.skyAbove); !s.ok()) return s;
    if (Status s = WorldSky(keys, "_sunlight3", "_sunlight3_color", lights.skyBelow); !s.ok()) return s;
    if (Status s = WorldBounce(keys, lights.bounce); !s.ok()) return s;
    if (Status s = WorldDirt(keys, lights.dirt); !s.ok()) return s;
  }

  std::vector<std::string> surfaceTextures;
  std::vector<int32_t> surfaceEntities;

  for (int32_t e = 0; e < entities.count(); ++e) {
    if (e == worldIndex) continue;
    const Entity& entity = entities[e];
    LightKeys keys(bsp, entity, e, reporter);

    if (const int32_t k = BrushModelOf(ValueForKey(entity, "model"), bsp.modelCount); k > 0) {
      double value = 0;
      bool present = false;
      if (Status s = keys.Number("_minlight", &value, &present); !s.ok()) return s;
      if (present) RaiseModelMinimum(bsp, k, HeldMinimum(value), lights);
    }

    double sun = 0;
    bool isSun = false;
    if (Status s = keys.Number("_sun", &sun, &isSun); !s.ok()) return s;
    const char* surface = keys.Text("_surface");
    if (isSun && TruncateToInt32(sun) != 0) {
      // One entity cannot be both; the sun is the larger light, so it wins,
      // and the maker is told which.
      if (surface != nullptr && surface[0] != 0) {
        if (Status s = keys.Note("_surface", surface, "is not read: the entity has \"_sun\" and is a sun"); !s.ok()) {
          return s;
        }
      }
      if (Status s = SunOfLight(entity, keys, lights); !s.ok()) return s;
      continue;
    }
    if (surface != nullptr && surface[0] != 0) {
      SurfaceLight light;
      bool made = false;
      if (Status s = SurfaceTemplate(entity, keys, light, &made); !s.ok()) return s;
      if (made) {
        lights.surfaces.push_back(std::move(light));
        surfaceTextures.emplace_back(surface);
        surfaceEntities.push_back(e);
      }
      continue;
    }
    if (entity.lightLevel == 0) continue;

    PointLight light{};
    if (Status s = ModernPointLight(entity, keys, light); !s.ok()) return s;
    light.entity = e;
    lights.points.push_back(light);
  }
  if (Status s = PlaceSurfaceEmitters(bsp, surfaceTextures, reporter, lights.surfaces); !s.ok()) return s;
  // A template whose texture no face has lights nothing; these notes follow
  // every other note of the entities.
  size_t kept = 0;
  for (size_t k = 0; k < lights.surfaces.size(); ++k) {
    if (!lights.surfaces[k].emitters.empty()) {
      if (kept != k) lights.surfaces[kept] = std::move(lights.surfaces[k]);
      kept += 1;
      continue;
    }
    const int32_t e = surfaceEntities[k];
    LightKeys keys(bsp, entities[e], e, reporter);
    if (Status s = keys.Note("_surface", surfaceTextures[k].c_str(), "names the texture of no face; no light");
        !s.ok()) {
      return s;
    }
  }
  lights.surfaces.resize(kept);
  return Status();
}
