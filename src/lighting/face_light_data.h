#pragma once

#include <cstdint>

#include "lighting/face_lightmap.h"

// The writers of a face's light into the map's light data, one per kind of
// light data; each makes its bytes from the face's light maps alone, so a
// further output is one more writer here.

// The grey light data: each luxel's largest channel, byteCount() bytes.
void WriteGreyLight(const FaceLightmap& lightmap, uint8_t* out);

// The colour light data: each luxel's red, green and blue, 3 x byteCount()
// bytes; a face lit in one channel gives its grey in all three.
void WriteColourLight(const FaceLightmap& lightmap, uint8_t* out);
