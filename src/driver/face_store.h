#pragma once

#include <cstdint>

#include "bsp/bsp_data.h"
#include "bsp/light_data_store.h"
#include "common/reporter.h"
#include "common/status.h"
#include "driver/face_loop_view.h"
#include "lighting/face_lightmap.h"

// The store the faces of a map are put into: with colour light beside the
// grey for a map that has some light of colour, grey alone for a map of
// white light (which keeps its one channel and gets no colour lump).
LightDataStore LightDataStoreFor(const LightSet& lights, BspData& bsp);

// Puts the lit face faceIndex of bsp into the map, as the face loop does
// with every face in turn: its warnings (each with a line that says which
// face, where and which style, then its pause) and its mark first, then its
// styles, and its light maps at the next free place of the light data,
// which sets its lightOffset: its grey light, and its colour light when the
// store keeps colour.
Status StoreFaceLightmap(const FaceLightmap& lightmap, BspData& bsp, int32_t faceIndex, LightDataStore& store,
                         Reporter& reporter, FaceLoopView& view);
