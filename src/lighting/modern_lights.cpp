#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bsp/texture_names.h"
#include "common/vec3.h"
#include "entities/entity_keys.h"
#include "entities/number_text.h"
#include "lighting/light_keys.h"
#include "lighting/classic_lights.h"
#include "lighting/modern_lights.h"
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
void ReadColour(LightKeys& keys, ModernKeyName key, LightColour* colour) {
  double triple[3];
  bool present = false;
  keys.Triple(key, triple, &present);
  *colour = present ? ColourFromTriple(triple) : LightColour{};
}

// "wait" above 0 and finite as a 32-bit float replaces *factor; any other
// value leaves it.
void WaitFactor(LightKeys& keys, double* factor) {
  double wait = 0;
  bool hasWait = false;
  keys.Number("wait", &wait, &hasWait);
  const float waitFactor = static_cast<float>(wait);
  if (hasWait && waitFactor > 0 && std::isfinite(waitFactor)) *factor = waitFactor;
}

// "_dirt" -1 on a light: dirt does not darken it. Other values change
// nothing; the world's "_dirt" decides whether there is dirt at all.
void DirtExemption(LightKeys& keys, bool* exempt) {
  double value = 0;
  bool present = false;
  keys.Number("_dirt", &value, &present);
  *exempt = present && TruncateToInt32(value) == -1;
}

// The floor that a minimum light of level M gives a luxel: half of M, cut
// toward zero, as the shipped light of today's maps shows wherever one does
// (175 gives 87, 255 gives 127).
int32_t FloorOfMinimum(int32_t level) { return level / 2; }

// A minimum light's floor: held to 0..255, cut toward zero, then halved.
int32_t HeldMinimum(double value) { return FloorOfMinimum(TruncateToInt32(std::clamp(value, 0.0, 255.0))); }

// The falloff that a "delay" chooses, whatever the angle says.
void ApplyDelay(double delay, PointLight& light) {
  light.falloff = ModernFalloffOfDelay(delay);
  light.rangeTested = FalloffEndsAtLevel(light.falloff);
}

void ChooseHold(PointLight& light) {
  light.heldToTwiceLevel = ModernHeldToTwiceLevel(light.falloff);
  light.leastDistance = light.heldToTwiceLevel ? 0 : LeastDistanceUnheld(light.falloff);
}

void ModernPointLight(const Entity& entity, LightKeys& keys, PointLight& light) {
  light = ClassicPointLight(entity);

  double mangle[3];
  bool hasMangle = false;
  keys.Triple("mangle", mangle, &hasMangle);
  if (!light.spotlight && hasMangle) {
    MakeSpotlight(light, MangleDirection(mangle), entity.angle);
    light.falloff = Falloff::kLinear;
    light.rangeTested = true;
  }

  double delay = 0;
  bool hasDelay = false;
  keys.Number("delay", &delay, &hasDelay);
  if (hasDelay) ApplyDelay(delay, light);

  WaitFactor(keys, &light.distanceFactor);

  double softAngle = 0;
  bool hasSoftAngle = false;
  keys.Number("_softangle", &softAngle, &hasSoftAngle);
  if (light.spotlight && hasSoftAngle) {
    const double inner = (static_cast<double>(static_cast<float>(softAngle)) / 2) * (kPi / 180);
    if (inner > 0 && inner < light.coneHalfAngle) {
      light.softCone = true;
      light.softConeCosine = std::cos(inner);
    }
  }
  DirtExemption(keys, &light.dirtExempt);
  ChooseHold(light);
  return ReadColour(keys, "_color", &light.colour);
}

// A light entity with "_surface": the keys of the light that every face of
// its texture gives off. Its emitters come later, once every template is
// known. False when it gives no light.
bool SurfaceTemplate(const Entity& entity, LightKeys& keys, SurfaceKeys& light) {
  light = SurfaceKeys{};
  light.level = entity.lightLevel;
  light.style = entity.style;
  // A glowing face's light falls off by its view factor alone: "delay" and
  // "wait" are a point light's and are not read here.
  DirtExemption(keys, &light.dirtExempt);
  ReadColour(keys, "_color", &light.colour);
  if (!(light.level > 0)) {
    keys.Note("_surface", keys.Text("_surface"), "with a light level of 0 or less gives no light");
    return false;
  }
  return true;
}

// A number of the world's dirt held to low..high, with a note when it is
// not within.
void HeldDirtNumber(LightKeys& keys, ModernKeyName key, double low, double high, const char* unit, double* value) {
  double number = 0;
  bool present = false;
  keys.Number(key, &number, &present);
  if (!present) return;
  if (number < low || number > high) {
    keys.NoteHeld(key, low, high, unit);
    number = std::clamp(number, low, high);
  }
  *value = number;
}

// Every key of the world's dirt is read, and a malformed one named, whether
// or not dirt is on.
void WorldDirt(LightKeys& keys, DirtSettings& dirt) {
  double on = 0;
  bool present = false;
  keys.Number("_dirt", &on, &present);
  const int32_t choice = present ? TruncateToInt32(on) : 0;
  if (choice != 0 && choice != 1) {
    keys.Note("_dirt", keys.Text("_dirt"), "is neither 0 nor 1; no dirt");
  }
  dirt.on = choice == 1;
  HeldDirtNumber(keys, "_dirtdepth", kLeastDirtDepth, kMostDirtDepth, "units", &dirt.depth);
  HeldDirtNumber(keys, "_dirtscale", 0, kMostDirtScale, "", &dirt.scale);
  return HeldDirtNumber(keys, "_dirtgain", 0, kMostDirtGain, "", &dirt.gain);
}

// A light entity with "_sun": a sun of its own level, travelling toward its
// target or along its mangle, straight down without either.
void SunOfLight(const Entity& entity, LightKeys& keys, LightSet& lights) {
  Vec3 travel{0, 0, -1};
  double mangle[3];
  bool hasMangle = false;
  keys.Triple("mangle", mangle, &hasMangle);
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
  ReadColour(keys, "_color", &sun.colour);
  DirtExemption(keys, &sun.dirtExempt);
  sun.towardSun = SunDisc(Vec3{-travel.x, -travel.y, -travel.z}, 0);
  lights.suns.push_back(std::move(sun));
}

// Every key of the world's sun is read, and a malformed one named, whether
// or not the world has a sun.
void WorldSun(LightKeys& keys, LightSet& lights) {
  double brightness = 0;
  bool present = false;
  keys.Number("_sunlight", &brightness, &present);

  double mangle[3] = {0, -90, 0};
  bool hasMangle = false;
  keys.Triple("_sun_mangle", mangle, &hasMangle);
  // Some maps give the sun's direction under this other name.
  if (!hasMangle && keys.Text("_sun_mangle") == nullptr) {
    keys.Triple("_sunlight_mangle", mangle, &hasMangle);
  }
  if (!hasMangle) mangle[0] = 0, mangle[1] = -90, mangle[2] = 0;
  const Vec3 travel = MangleDirection(mangle);

  double penumbra = 0;
  bool hasPenumbra = false;
  keys.Number("_sunlight_penumbra", &penumbra, &hasPenumbra);
  if (!hasPenumbra) penumbra = 0;
  if (penumbra < 0 || penumbra > kMostPenumbra) {
    keys.NoteHeld("_sunlight_penumbra", 0, kMostPenumbra, "degrees");
    penumbra = std::clamp(penumbra, 0.0, kMostPenumbra);
  }

  LightColour colour;
  ReadColour(keys, "_sunlight_color", &colour);

  if (!present) return;
  if (!(brightness > 0)) return keys.Note("_sunlight", keys.Text("_sunlight"), "gives no sun");
  Sun sun;
  sun.style = 0;
  sun.brightness = brightness;
  sun.colour = colour;
  sun.towardSun = SunDisc(Vec3{-travel.x, -travel.y, -travel.z}, penumbra);
  lights.suns.push_back(std::move(sun));
}

void WorldSky(LightKeys& keys, ModernKeyName key, ModernKeyName colourKey, SkyDome& sky) {
  double brightness = 0;
  bool present = false;
  keys.Number(key, &brightness, &present);
  LightColour colour;
  ReadColour(keys, colourKey, &colour);
  if (!present) return;
  if (!(brightness > 0)) return keys.Note(key, keys.Text(key), "gives no sky light");
  sky.brightness = brightness;
  sky.colour = colour;
}

// _bounce rounds of reflection, each face sending out _bouncescale times
// the default reflectance of what it receives.
void WorldBounce(LightKeys& keys, Bounce& bounce) {
  double rounds = 0;
  bool present = false;
  keys.Number("_bounce", &rounds, &present);
  double scale = 1;
  bool hasScale = false;
  keys.Number("_bouncescale", &scale, &hasScale);
  if (!hasScale) scale = 1;
  if (!present) return;

  int32_t whole = TruncateToInt32(std::clamp(rounds, -1e9, 1e9));
  if (whole < 0 || whole > kMostBounceRounds) {
    keys.NoteHeld("_bounce", 0, kMostBounceRounds, "rounds");
    whole = std::clamp(whole, 0, kMostBounceRounds);
  }
  double reflectance = kDefaultReflectance * scale;
  if (reflectance < 0) {
    keys.Note("_bouncescale", keys.Text("_bouncescale"), "is held to 0 or more");
    reflectance = 0;
  }
  if (reflectance > kMostReflectance) {
    char what[64];
    std::snprintf(what, sizeof what, "is held to a reflectance of %g", kMostReflectance);
    keys.Note("_bouncescale", keys.Text("_bouncescale"), what);
    reflectance = kMostReflectance;
  }
  bounce.rounds = reflectance > 0 ? whole : 0;
  bounce.reflectance = reflectance;
}

// _minlight, or without it the world's classic light level.
void WorldMinimum(const Entity& world, LightKeys& keys, int32_t* minimum) {
  double value = 0;
  bool present = false;
  keys.Number("_minlight", &value, &present);
  *minimum = present ? HeldMinimum(value) : FloorOfMinimum(std::clamp(world.lightLevel, 0, 255));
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
void PlaceModel(const BspData& bsp, int32_t k, LightKeys& keys, LightSet& lights) {
  double origin[3];
  bool present = false;
  keys.Triple("origin", origin, &present);
  if (!present) return;
  for (double coordinate : origin) {
    if (std::fabs(coordinate) > kFarthestOffset) {
      return keys.Note("origin", keys.Text("origin"), "lies beyond a million units; the model stays where it is");
    }
  }
  const Vec3 offset{origin[0], origin[1], origin[2]};
  const BspModel& model = bsp.models[k];
  const int64_t first = std::max<int64_t>(model.firstFace, 0);
  const int64_t end = std::min<int64_t>(int64_t{model.firstFace} + model.numFaces, bsp.faceCount);
  if (first >= end) return;
  if (lights.faceOffset.empty()) {
    // A model at the origin moves nothing; the table waits for one that moves.
    if (offset.x == 0 && offset.y == 0 && offset.z == 0) return;
    lights.faceOffset.assign(static_cast<size_t>(std::max(bsp.faceCount, 0)), Vec3{0, 0, 0});
  }
  for (int64_t f = first; f < end; ++f) lights.faceOffset[static_cast<size_t>(f)] = offset;
}

}  // namespace

Status ModernLightsOf(const BspData& bsp, const EntityTable& entities, Reporter& reporter,
                      const InterruptCheck& interrupt, LightSet& lights) {
  lights = LightSet();
  // Every note goes through notes, which keeps the first failure; the
  // reading goes on to the end and its outcome is asked for below.
  KeyNotes notes(reporter);
  const int32_t worldIndex = WorldIndexOf(entities);
  if (worldIndex >= 0) {
    LightKeys keys(bsp, entities[worldIndex], worldIndex, notes);
    WorldMinimum(entities[worldIndex], keys, &lights.worldMinimum);
    ReadColour(keys, "_minlight_color", &lights.minimumColour);
    WorldSun(keys, lights);
    WorldSky(keys, "_sunlight2", "_sunlight2_color", lights.skyAbove);
    WorldSky(keys, "_sunlight3", "_sunlight3_color", lights.skyBelow);
    WorldBounce(keys, lights.bounce);
    WorldDirt(keys, lights.dirt);
  }

  // The textures that templates name, each once (without regard to case),
  // in the order first named; for each template its texture and entity.
  std::vector<std::string> surfaceTextures;
  std::vector<size_t> templateTexture;
  std::vector<int32_t> templateEntity;

  for (int32_t e = 0; e < entities.count(); ++e) {
    if (e == worldIndex) continue;
    const Entity& entity = entities[e];
    LightKeys keys(bsp, entity, e, notes);

    if (const int32_t k = BrushModelOf(ValueForKey(entity, "model"), bsp.modelCount); k > 0) {
      double value = 0;
      bool present = false;
      keys.Number("_minlight", &value, &present);
      if (present) RaiseModelMinimum(bsp, k, HeldMinimum(value), lights);
      PlaceModel(bsp, k, keys, lights);
    }

    double sun = 0;
    bool isSun = false;
    keys.Number("_sun", &sun, &isSun);
    const char* surface = keys.Text("_surface");
    if (isSun && TruncateToInt32(sun) != 0) {
      // One entity cannot be both; the sun is the larger light, so it wins,
      // and the maker is told which.
      if (surface != nullptr && surface[0] != 0) {
        keys.Note("_surface", surface, "is not read: the entity has \"_sun\" and is a sun");
      }
      SunOfLight(entity, keys, lights);
      continue;
    }
    if (surface != nullptr && surface[0] != 0) {
      SurfaceKeys light;
      if (SurfaceTemplate(entity, keys, light)) {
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
    ModernPointLight(entity, keys, light);
    light.entity = e;
    lights.points.push_back(light);
  }
  // A run whose notes failed ends before the emitters are placed.
  if (!notes.status().ok()) return notes.status();
  if (Status s = PlaceSurfaceEmitters(bsp, surfaceTextures, reporter, interrupt, lights.surfaces); !s.ok()) return s;
  // A template whose texture no face has lights nothing; these notes follow
  // every other note of the entities.
  for (size_t t = 0; t < templateEntity.size(); ++t) {
    const size_t k = templateTexture[t];
    if (!lights.surfaces[k].emitters.empty()) continue;
    const int32_t e = templateEntity[t];
    LightKeys keys(bsp, entities[e], e, notes);
    keys.Note("_surface", keys.Text("_surface"), "names the texture of no face; no light");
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
  return notes.status();
}
