#include "driver/map_notes.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bsp/bsp_extension_directory.h"
#include "entities/entity_keys.h"
#include "entities/entity_position.h"
#include "entities/number_text.h"
#include "lighting/modern_keys.h"

namespace {

// The entities named in a note about one key; the rest are counted.
constexpr size_t kEntitiesNamed = 5;

Status NoteLightsInSolid(const MapJob& job, Reporter& reporter) {
  const int32_t world = WorldIndexOf(job.entities);
  for (const PointLight& light : job.lights.points) {
    const Entity& entity = job.entities[light.entity];
    if (light.entity == world) {
      // The maker of a map with a "light" key on its world meant a least
      // light everywhere, which the classic model does not give: telling
      // them to light with -fast would mislead.
      if (Status s = reporter.PrintNote("%s: the world's \"light\" key is a point light at the origin in the classic "
                                        "model; under -modern it is the minimum light",
                                        HeadingOf(*job.bsp, entity, light.entity).text);
          !s.ok()) {
        return s;
      }
      continue;
    }
    if (!PointInSolid(job.tree, light.origin)) continue;
    if (Status s = reporter.PrintNote("Entity %d (%s) at (%d %d %d) is inside solid: it lights nothing without -fast",
                                      light.entity, entity.classname, TruncateToInt32(light.origin.x),
                                      TruncateToInt32(light.origin.y), TruncateToInt32(light.origin.z));
        !s.ok()) {
      return s;
    }
  }
  return Status();
}

Status NoteKeysOnlyModernReads(const MapJob& job, Reporter& reporter, MapFindings& findings) {
  const std::vector<const char*> keys = ModernKeysCarried(*job.bsp, job.entities);
  findings.keysOnlyModern = static_cast<int32_t>(keys.size());
  if (keys.empty()) return Status();
  std::string named;
  for (const char* key : keys) {
    if (!named.empty()) named += ", ";
    named += std::string("\"") + key + "\"";
  }
  return reporter.PrintNote("Keys that only -modern reads: %s; light with -modern to use them", named.c_str());
}

// "entity 12" or "entities 12, 40, 41, 42, 43 and 7 more".
std::string EntitiesNamed(const std::vector<int32_t>& entities) {
  std::string named = entities.size() == 1 ? "entity " : "entities ";
  for (size_t k = 0; k < entities.size() && k < kEntitiesNamed; ++k) {
    if (k > 0) named += ", ";
    named += std::to_string(entities[k]);
  }
  if (entities.size() > kEntitiesNamed) named += " and " + std::to_string(entities.size() - kEntitiesNamed) + " more";
  return named;
}

Status NoteKeysNobodyReads(const MapJob& job, Reporter& reporter, MapFindings& findings) {
  const std::vector<UnreadKey> keys = UnreadKeysCarried(*job.bsp, job.entities);
  findings.keysUnread = static_cast<int32_t>(keys.size());
  for (const UnreadKey& key : keys) {
    if (Status s = reporter.PrintNote(
            "Keys lumo does not read: \"%s\" (%s); their light may differ from what the map was made for",
            key.name.c_str(), EntitiesNamed(key.entities).c_str());
        !s.ok()) {
      return s;
    }
  }
  return Status();
}

}  // namespace

Status NoteWhatTheSaveLeavesOut(const MapJob& job, Reporter& reporter) {
  const BspData& bsp = *job.bsp;
  if (bsp.growing->loadedColourLight && bsp.colourLightBytes().empty()) {
    if (Status s = reporter.PrintNote("The map's colour light (RGBLIGHTING) no longer matches its light and was dropped");
        !s.ok()) {
      return s;
    }
  }
  if (!bsp.extensionLumps().empty()) {
    std::string named;
    for (const BspExtensionLump& lump : bsp.extensionLumps()) {
      if (!named.empty()) named += ", ";
      // Appended piece by piece: GCC 12's -Wrestrict takes the sum of a
      // literal and a string for an overlapping copy in Release builds.
      named += '"';
      named += ShownExtensionName(lump.name);
      named += '"';
    }
    if (Status s = reporter.PrintNote("Kept from the map's extension directory: %s", named.c_str()); !s.ok()) return s;
  }
  if (bsp.growing->droppedTrailingBytes > 0) {
    return reporter.PrintNote("%lld bytes after the map's last lump begin no extension directory and were dropped",
                              static_cast<long long>(bsp.growing->droppedTrailingBytes));
  }
  return Status();
}

Status NoteLightThatWentWrong(const MapJob& job, const LightSettings& settings, Reporter& reporter,
                              MapFindings& findings) {
  findings = MapFindings();
  if (Status s = NoteLightsInSolid(job, reporter); !s.ok()) return s;
  // Every face with light data holds at least one byte of it. A map without
  // faces has nothing to light.
  if (job.bsp->faceCount > 0 && job.bsp->lightDataSize() == 0) {
    findings.dark = true;
    if (Status s = reporter.PrintNote("No face received light: the map is dark"); !s.ok()) return s;
  }
  if (settings.model == LightModel::kClassic) {
    if (Status s = NoteKeysOnlyModernReads(job, reporter, findings); !s.ok()) return s;
  }
  return NoteKeysNobodyReads(job, reporter, findings);
}
