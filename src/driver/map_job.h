#pragma once

#include <string>

#include "bsp/bsp_data.h"
#include "common/disk.h"
#include "common/reporter.h"
#include "common/status.h"
#include "driver/face_loop.h"
#include "driver/face_loop_view.h"
#include "driver/map_findings.h"
#include "entities/entity.h"
#include "lighting/bounced_light.h"
#include "lighting/light_set.h"
#include "lighting/light_settings.h"
#include "lighting/reference_switches.h"
#include "lighting/trace_tree.h"

// Everything the lighting of one map owns: the map, its entities, its
// line-of-sight tree and what the face loop counted. Nothing outlives it.
struct MapJob {
  BspDataPtr bsp = NewBspData();
  EntityTable entities;
  TraceTree tree;
  LightSet lights;
  BouncedLight bounce;
  FaceLoopStatistics statistics;
  // What the notes after the lighting found.
  MapFindings findings;
  // The lighting's reference path, which tests and benchmarks set before
  // the job starts to check or measure the shortcuts; a run leaves it off.
  ReferenceSwitches reference;
  // The map could not be loaded, and its file begins like a text map.
  bool fileIsTextMap = false;
  // The map was refused because it could not be replaced.
  bool notReplaceable = false;
};

// The lighting of the whole map at bspPath, every face of it (a
// FaceLightmap is the light of one), from load to save: the map is read into
// job, its entities parsed, the tree built, every face lit, the entity text
// written back and the map replaced. The lighting of each face asks
// interrupt at its safe points, and the face loop shows its faces on view.
// job must be fresh but for its reference switches.
Status LightWholeMap(const std::string& bspPath, const LightSettings& settings, int32_t threads,
                     const InterruptCheck& interrupt, Disk& disk, Reporter& reporter, FaceLoopView& view,
                     MapJob& job);
