/*
 * Turns a finished FaceLightmap into map data, reporting lights left out on the way. The channel
 * count picks the store, and whether that store has colour decides what is written per face. Faces
 * share the store, so the order of calls settles where their light lies.
 */
#include "driver/face_store.h"

#include <cstring>

#include "bsp/face_geometry.h"
#include "entities/number_text.h"
#include "lighting/face_light_data.h"

LightDataStore LightDataStoreFor(const LightSet& lights, BspData& bsp) {
  return LightDataStoreOver(bsp, lights.channelCount > 1 ? LightDataColour::kGreyAndColour : LightDataColour::kGreyOnly);
}

Status StoreFaceLightmap(const FaceLightmap& lightmap, BspData& bsp, int32_t faceIndex, LightDataStore& store,
                         Reporter& reporter, FaceLoopView& view) {
  BspFace& face = bsp.faces[faceIndex];
  // Only the warnings read the centre, so other faces skip working it out.
  const Vec3 centre = lightmap.counts.styleWarnings > 0 ? FaceCentre(bsp, face) : Vec3{0, 0, 0};
  // One warning for each light left out, those of the lowest style first.
  for (int32_t style = 0; style < kStyleCount && lightmap.counts.styleWarnings > 0; ++style) {
    // A count of 2 for style 5 gives two warnings and two pauses.
    for (int32_t w = 0; w < lightmap.counts.leftOutOfStyle[style]; ++w) {
      if (Status s = reporter.PrintWarning("Too many light styles on a face\n"); !s.ok()) return s;
      if (Status s = reporter.PrintWarningDetail("face %d at (%d %d %d), style %d left out", faceIndex,
                                                 TruncateToInt32(centre.x), TruncateToInt32(centre.y),
                                                 TruncateToInt32(centre.z), style);
          !s.ok()) {
        return s;
      }
      if (Status s = reporter.Pause(); !s.ok()) return s;
    }
  }
  if (lightmap.marked) view.MarkFace();

  std::memcpy(face.styles, lightmap.styles, sizeof face.styles);
  // Set before the returns below, so a face without maps or space keeps -1, not an old offset.
  face.lightOffset = -1;
  if (lightmap.mapCount == 0) return Status();
  int32_t offset = 0;
  if (Status s = GetFileSpace(store, lightmap.byteCount(), &offset); !s.ok()) return s;
  face.lightOffset = offset;
  WriteGreyLight(lightmap, GreyLightAt(store, offset));
  // The grey light's offset also places the colour.
  if (store.colour != nullptr) WriteColourLight(lightmap, ColourLightAt(store, offset));
  return Status();
}
