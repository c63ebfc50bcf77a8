#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bsp/texture_names.h"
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

// A colour key's colour; white without the key.
Status ReadColour(LightKeys& keys, ModernKeyName key, LightColour* colour) {
  double triple[3];
  bool present = false;
  if (Status s = keys.Triple(key, triple, &present); !s.ok()) return s;
  *colour = present ? ColourFromTriple(triple) : LightColour{};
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

// The floor that a minimum light of level M gives a luxel: half of M, cut
// toward zero, as the shipped light of today's maps shows wherever one does
// (175 gives 87, 255 gives 127).
int32_t FloorOfMinimum(int32_t level) { return level / 2; }

// A minimum light's floor: held to 0..255, cut toward zero, then halved.
int32_t HeldMinimum(double value) { return FloorOfMinimum(TruncateToInt32(std::clamp(value, 0.0, 255.0))); }

// The falloff that a "delay" of d chooses, whatever the angle says: 0 to 3
// after cutting toward zero, and the broad inverse square beyond them.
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
      light.falloff = Falloff::kBroadInverseSquare;
      break;
  }
}

// Whether a falloff's value is held to 2 x L under the modern model. The
// shipped light of today's maps shows the inverse falloffs unheld (a fixture
// face beside a dim inverse-square light is white); the linear and the
// constant ones never exceed 2 x L near their light anyway, but keep it.
bool HeldToTwiceLevel(Falloff falloff) {
  switch (falloff) {
    case Falloff::kLinear:
    case Falloff::kConstant:
      return true;
    case Falloff::kInverseDistance:
    case Falloff::kInverseSquare:
    case Falloff::kBroadInverseSquare:
      return false;
  }
  return true;
}

// An unheld inverse falloff grows without bound as r goes to 0; a sample
// point lies a unit in front of its face, so a unit is the nearest a light
// in the open sensibly comes, and nearer counts as a unit. That bounds one
// light at a point by L x 8192 (an inverse square at r = 1, facing it). The
// broad inverse square is L at r = 0 and needs no least distance.
void ChooseHold(PointLight& light) {
  light.heldToTwiceLevel = HeldToTwiceLevel(light.falloff);
  const bool inverse = light.falloff == Falloff::kInverseDistance || light.falloff == Falloff::kInverseSquare;
  light.leastDistance = !light.heldToTwiceLevel && inverse ? 1 : 0;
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
  ChooseHold(light);
  return ReadColour(keys, "_color", &light.colour);
}

// A light entity with "_surface": the keys of the light that every face of
// its texture gives off. Its emitters come later, once every template is
// known. False in *made when it gives no light.
Status SurfaceTemplate(const Entity& entity, LightKeys& keys, SurfaceKeys& light, bool* made) {
  *made = false;
  light = SurfaceKeys{};
  light.level = entity.lightLevel;
  light.style = entity.style;
  // A glowing face's light falls off by its view factor alone: "delay" and
  // "wait" are a point light's and are not read here.
  if (Status s = DirtExemption(keys, &light.dirtExempt); !s.ok()) return s;
  if (Status s = ReadColour(keys, "_color", &light.colour); !s.ok()) return s;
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
  if (Status s = ReadColour(keys, "_color", &sun.colour); !s.ok()) return s;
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
  // Some maps give the sun's direction under this other name.
  if (!hasMangle && keys.Text("_sun_mangle") == nullptr) {
    if (Status s = keys.Triple("_sunlight_mangle", mangle, &hasMangle); !s.ok()) return s;
  }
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

  LightColour colour;
  if (Status s = ReadColour(keys, "_sunlight_color", &colour); !s.ok()) return s;

  if (!present) return Status();
  if (!(brightness > 0)) return keys.Note("_sunlight", keys.Text("_sunlight"), "gives no sun");
  Sun sun;
  sun.style = 0;
  sun.brightness = brightness;
  sun.colour = colour;
  sun.towardSun = SunDisc(Vec3{-travel.x, -travel.y, -travel.z}, penumbra);
  lights.suns.push_back(std::move(sun));
  return Status();
}

Status WorldSky(LightKeys& keys, ModernKeyName key, ModernKeyName colourKey, SkyDome& sky) {
  double brightness = 0;
  bool present = false;
  if (Status s = keys.Number(key, &brightness, &present); !s.ok()) return s;
  LightColour colour;
  if (Status s = ReadColour(keys, colourKey, &colour); !s.ok()) return s;
  if (!present) return Status();
  if (!(brightness > 0)) return keys.Note(key, keys.Text(key), "gives no sky light");
  sky.brightness = brightness;
  sky.colour = colour;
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
  *minimum = present ? HeldMinimum(value) : FloorOfMinimum(std::clamp(world.lightLevel, 0, 255));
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

// Beyond this on an axis a model's faces stand far outside any map, and the
// sums of their positions would lose every unit of their precision.
constexpr double kFarthestOffset = 1e6;

// Model k stands where the entity's "origin" places it: its faces are lit
// as if moved by that offset. A model that several entities name stands
// where the last of them puts it.
Status PlaceModel(const BspData& bsp, int32_t k, LightKeys& keys, LightSet& lights) {
  double origin[3];
  bool present = false;
  if (Status s = keys.Triple("origin", origin, &present); !s.ok()) return s;
  if (!present) return Status();
  for (double coordinate : origin) {
    if (std::fabs(coordinate) > kFarthestOffset) {
      return keys.Note("origin", keys.Text("origin"), "lies beyond a million units; the model stays where it is");
    }
  }
  const Vec3 offset{origin[0], origin[1], origin[2]};
  const BspModel& model = bsp.models[k];
  const int64_t first = std::max<int64_t>(model.firstFace, 0);
  const int64_t end = std::min<int64_t>(int64_t{model.firstFace} + model.numFaces, bsp.faceCount);
  if (first >= end) return Status();
  if (lights.faceOffset.empty()) {
    // A model at the origin moves nothing; the table waits for one that moves.
    if (offset.x == 0 && offset.y == 0 && offset.z == 0) return Status();
    lights.faceOffset.assign(static_cast<size_t>(std::max(bsp.faceCount, 0)), Vec3{0, 0, 0});
  }
  for (int64_t f = first; f < end; ++f) lights.faceOffset[static_cast<size_t>(f)] = offset;
  return Status();
}

}  // namespace

Status ModernLightsOf(const BspData& bsp, const EntityTable& entities, Reporter& reporter,
                      const InterruptCheck& interrupt, LightSet& lights) {
  lights = LightSet();
  const int32_t worldIndex = WorldIndexOf(entities);
  if (worldIndex >= 0) {
    LightKeys keys(bsp, entities[worldIndex], worldIndex, reporter);
    if (Status s = WorldMinimum(entities[worldIndex], keys, &lights.worldMinimum); !s.ok()) return s;
    if (Status s = ReadColour(keys, "_minlight_color", &lights.minimumColour); !s.ok()) return s;
    if (Status s = WorldSun(keys, lights); !s.ok()) return s;
    if (Status s = WorldSky(keys, "_sunlight2", "_sunlight2_color", lights.skyAbove); !s.ok()) return s;
    if (Status s = WorldSky(keys, "_sunlight3", "_sunlight3_color", lights.skyBelow); !s.ok()) return s;
    if (Status s = WorldBounce(keys, lights.bounce); !s.ok()) return s;
    if (Status s = WorldDirt(keys, lights.dirt); !s.ok()) return s;
  }

  // The textures that templates name, each once (without regard to case),
  // in the order first named; for each template its texture and entity.
  std::vector<std::string> surfaceTextures;
  std::vector<size_t> templateTexture;
  std::vector<int32_t> templateEntity;

  for (int32_t e = 0; e < entities.count(); ++e) {
    if (e == worldIndex) continue;
    const Entity& entity = entities[e];
    LightKeys keys(bsp, entity, e, reporter);

    if (const int32_t k = BrushModelOf(ValueForKey(entity, "model"), bsp.modelCount); k > 0) {
      double value = 0;
      bool present = false;
      if (Status s = keys.Number("_minlight", &value, &present); !s.ok()) return s;
      if (present) RaiseModelMinimum(bsp, k, HeldMinimum(value), lights);
      if (Status s = PlaceModel(bsp, k, keys, lights); !s.ok()) return s;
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
      SurfaceKeys light;
      bool made = false;
      if (Status s = SurfaceTemplate(entity, keys, light, &made); !s.ok()) return s;
      if (made) {
        size_t k = 0;
        while (k < surfaceTextures.size() && !SameTextureName(surfaceTextures[k].c_str(), surface)) ++k;
        if (k == surfaceTextures.size()) {
          surfaceTextures.emplace_back(surface);
          lights.surfaces.emplace_back();
        }
        lights.surfaces[k].templates.push_back(light);
        templateTexture.push_back(k);
        templateEntity.push_back(e);
      }
      continue;
    }
    if (entity.lightLevel == 0) continue;

    PointLight light{};
    if (Status s = ModernPointLight(entity, keys, light); !s.ok()) return s;
    light.entity = e;
    lights.points.push_back(light);
  }
  if (Status s = PlaceSurfaceEmitters(bsp, surfaceTextures, reporter, interrupt, lights.surfaces); !s.ok()) return s;
  // A template whose texture no face has lights nothing; these notes follow
  // every other note of the entities.
  for (size_t t = 0; t < templateEntity.size(); ++t) {
    const size_t k = templateTexture[t];
    if (!lights.surfaces[k].emitters.empty()) continue;
    const int32_t e = templateEntity[t];
    LightKeys keys(bsp, entities[e], e, reporter);
    if (Status s = keys.Note("_surface", keys.Text("_surface"), "names the texture of no face; no light"); !s.ok()) {
      return s;
    }
  }
  size_t kept = 0;
  for (size_t k = 0; k < lights.surfaces.size(); ++k) {
    if (lights.surfaces[k].emitters.empty()) continue;
    if (kept != k) lights.surfaces[kept] = std::move(lights.surfaces[k]);
    if (kept != k) surfaceTextures[kept] = std::move(surfaceTextures[k]);
    kept += 1;
  }
  lights.surfaces.resize(kept);
  surfaceTextures.resize(kept);
  lights.glowing = FindGlowingFaces(bsp, surfaceTextures);
  lights.channelCount = lights.AnyLightColoured() ? kColourChannels : 1;
  return Status();
}
