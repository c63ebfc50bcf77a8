/*
 * Takes one map from its file through the lighting and back as a chain of steps that share the
 * MapJob. The first step whose Status is not ok ends the chain, so the save, which comes last,
 * runs only when everything before it succeeded. The light set and the tree feed the bounce, the
 * bounce feeds the face loop, and the notes read what that loop left in the map.
 */
#include "driver/map_job.h"

#include "bsp/bsp_file.h"
#include "driver/map_notes.h"
#include "entities/entity_parser.h"
#include "entities/entity_text.h"
#include "driver/bounce_stage.h"
#include "entities/targets.h"
#include "lighting/face_lightmap.h"

Status LightWholeMap(const std::string& bspPath, const LightSettings& settings, int32_t threads,
                     const InterruptCheck& interrupt, Disk& disk, Reporter& reporter, FaceLoopView& view,
                     MapJob& job) {
  BspData& bsp = *job.bsp;
  if (Status s = LoadBSPFile(bspPath, disk, bsp, &job.fileIsTextMap); !s.ok()) return s;
  // A map that cannot be replaced is refused now rather than after the
  // lighting; the save checks again, as the folder may change meanwhile.
  if (Status s = disk.CheckReplaceable(bspPath); !s.ok()) {
    // Sets this refusal apart from the other failures, which come back through the same Status.
    job.notReplaceable = true;
    return s;
  }
  if (Status s = ReadEntities(bsp, job.entities, reporter); !s.ok()) return s;
  if (settings.model == LightModel::kModern) {
    if (Status s = reporter.PrintMessage("Using the modern light model."); !s.ok()) return s;
  }
  if (Status s = LinkTargets(bsp, job.entities, reporter); !s.ok()) return s;
  if (Status s = BuildLightSet(bsp, job.entities, settings, reporter, interrupt, job.lights); !s.ok()) return s;
  if (Status s = BuildTraceTree(bsp, job.tree, reporter); !s.ok()) return s;
  // The bounce pointer is null because job.bounce is what the next call fills.
  const LightingInputs direct{bsp, job.lights, job.tree, settings, interrupt, nullptr, job.reference};
  if (Status s = BounceLight(direct, threads, job.bounce, reporter); !s.ok()) return s;
  // With 0 bounce rounds the faces also get null, not an empty job.bounce.
  const LightingInputs inputs{bsp, job.lights, job.tree, settings, interrupt,
                              job.lights.bounce.rounds > 0 ? &job.bounce : nullptr, job.reference};
  if (Status s = LightAllFaces(inputs, threads, bsp, reporter, view, job.statistics); !s.ok()) return s;
  if (Status s = NoteLightThatWentWrong(job, settings, reporter, job.findings); !s.ok()) return s;
  if (Status s = NoteWhatTheSaveLeavesOut(job, reporter); !s.ok()) return s;
  // Changes the map in memory, so it must come before the save, which is handed only bsp.
  if (Status s = WriteEntityText(job.entities, bsp, reporter); !s.ok()) return s;
  return SaveBSPFile(bsp, bspPath, disk);
}
