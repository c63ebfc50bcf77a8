#include "driver/map_notes.h"

#include <string>
#include <vector>

#include "bsp/bsp_extension_directory.h"
#include "entities/number_text.h"
#include "lighting/modern_keys.h"

namespace {

Status NoteLightsInSolid(const MapJob& job, Reporter& reporter) {
  for (const PointLight& light : job.lights.points) {
    if (!PointInSolid(job.tree, light.origin)) continue;
    const Entity& entity = job.entities[light.entity];
    if (Status s = reporter.PrintNote("Entity %d (%s) at (%d %d %d) is inside solid: it lights nothing without -fast",
                                      light.entity, entity.classname, TruncateToInt32(light.origin.x),
                                      TruncateToInt32(light.origin.y), TruncateToInt32(light.origin.z));
        !s.ok()) {
      return s;
    }
  }
  return Status();
}

Status NoteKeysOnlyModernReads(const MapJob& job, Reporter& reporter) {
  const std::vector<const char*> keys = ModernKeysCarried(*job.bsp, job.entities);
  if (keys.empty()) return Status();
  std::string named;
  for (const char* key : keys) {
    if (!named.empty()) named += ", ";
    named += std::string("\"") + key + "\"";
  }
  return reporter.PrintNote("Keys that only -modern reads: %s; light with -modern to use them", named.c_str());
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
      named += "\"" + ShownExtensionName(lump.name) + "\"";
    }
    if (Status s = reporter.PrintNote("Kept from the map's extension directory: %s", named.c_str()); !s.ok()) return s;
  }
  if (bsp.growing->droppedTrailingBytes > 0) {
    return reporter.PrintNote("%lld bytes after the map's last lump begin no extension directory and were dropped",
                              static_cast<long long>(bsp.growing->droppedTrailingBytes));
  }
  return Status();
}

Status NoteLightThatWentWrong(const MapJob& job, const LightSettings& settings, Reporter& reporter) {
  if (Status s = NoteLightsInSolid(job, reporter); !s.ok()) return s;
  // Every face with light data holds at least one byte of it. A map without
  // faces has nothing to light.
  if (job.bsp->faceCount > 0 && job.bsp->lightDataSize() == 0) {
    if (Status s = reporter.PrintNote("No face received light: the map is dark"); !s.ok()) return s;
  }
  if (settings.model == LightModel::kClassic) return NoteKeysOnlyModernReads(job, reporter);
  return Status();
}
