#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lighting/face_light_work.h"
#include "lighting/face_locator.h"
#include "lighting/light_colour.h"

// Where a face keeps its luxels in the tables of bounced light.
struct BounceSurface {
  int32_t firstLuxel = -1;  // -1: the face neither reflects nor receives
  int32_t firstSample = 0;  // of its sample points' openness
  int32_t luxelOrigin[2] = {0, 0};
  int32_t columns = 0;  // luxels along s
  int32_t rows = 0;     // luxels along t
  double area = 0;      // of its polygon
  // Where the face's kept lines begin in BouncedLight::keptLines; -1 when it
  // follows its lines again in every round.
  int64_t firstKeptLine = -1;
  int32_t keptLineRoom = 0;  // the lines it has room for
  // Some luxel's bounced light reaches 1: the face gets a steady slot for
  // it if it has none.
  bool reaches = false;
};

// What one line of a sample point found the first time it was followed: the
// four luxels about the point where it stopped and their weights, so that
// later rounds take what those luxels reflect without following the line
// again. A line that brought nothing has no luxel. The weights stay in double
// precision: the rounds must add exactly what following the line adds.
struct KeptLine {
  int32_t luxel;       // the nearest luxel of the face it stopped on; -1: nothing
  int16_t nextColumn;  // from it to the luxel beside it along s: 0 or 1
  int16_t nextRow;     // and to the one below along t: 0 or the face's columns
  double alongS;       // the weight of the luxels beside
  double alongT;       // and of those below
};

// A face's direct light as the first round worked it out, kept for the face
// loop so that it is not worked out again: what BuildFaceLightmap forms
// before the bounced light, the minimum and the cut to 0..255.
struct DirectFaceLight {
  bool kept = false;
  int32_t usedSlots = 0;
  int32_t slotStyles[MAX_STYLE_SLOTS] = {};  // written with kept
  FaceCounts counts{};
};

// The steady light that faces reflect onto each other, round after round,
// kept per luxel of every face that is no special surface. Each round reads
// what the round before reflected and writes what each face receives, so a
// face's values depend only on the round before, never on the order in
// which the faces of a round are done.
struct BouncedLight {
  std::vector<BounceSurface> surfaces;  // one per face of the map
  // One per face.
  std::vector<DirectFaceLight> direct;
  // The kept values of each slot of every face's luxels: slot k of a face
  // is at k x luxelCount + its firstLuxel, row by row. Taken whole before
  // the first face (so that the memory a run needs is the same on every
  // thread count) but left unwritten: its pages are touched only where a
  // face uses the slot, which for slots past the first is rare.
  // Channel c of slot k is at (c x MAX_STYLE_SLOTS + k) x luxelCount.
  std::unique_ptr<double[]> keptValues;
  int64_t luxelCount = 0;
  // The channels of the light (see LightSet::channelCount): each table below
  // holds luxelCount values of each channel, one channel after the other,
  // and a face reflects each channel of what it receives alike.
  int32_t channelCount = 1;
  // The faces a line can stop on: the world's, and the brush models'.
  FaceLocator locator;
  // What each luxel sends out in this round: the reflectance times what it
  // received in the round before.
  std::vector<float> reflected;
  // What each luxel receives in this round: its direct steady light in the
  // first, bounced light after.
  std::vector<float> received;
  // The bounced light of every round so far, which joins the steady slot.
  std::vector<float> total;
  // The lines of the faces that keep them (see BounceSurface::firstKeptLine),
  // 16 a sample point, point after point. Taken whole before the first face,
  // as keptValues is, and left unwritten.
  std::unique_ptr<KeptLine[]> keptLines;
  int64_t keptLineCount = 0;
  // One per face: 1 once its kept lines are written.
  std::vector<uint8_t> linesKept;
  // With dirt, the openness of every sample point of each face, measured
  // once (by the first round where the face's direct light needed it, else
  // by the first round of bounced light) for every round after.
  std::vector<float> openness;
  std::vector<uint8_t> opennessKept;  // one per face
  // Under -fast, what every luxel receives: the mean of what all luxels
  // reflect, weighted by area, in each channel.
  double evenlyReflected[kColourChannels] = {0, 0, 0};

  // The bytes of the tables a round reads and writes, and of the faces'
  // records, for the memory figure.
  int64_t TableBytes() const {
    return static_cast<int64_t>(received.size()) * 3 * static_cast<int64_t>(sizeof(float)) +
           static_cast<int64_t>(direct.size() * sizeof(DirectFaceLight) + openness.size() * sizeof(float));
  }
  // The bytes of the direct light the first round kept: each face's slots.
  int64_t KeptDirectBytes() const {
    int64_t bytes = 0;
    for (size_t f = 0; f < direct.size(); ++f) {
      bytes += int64_t{direct[f].usedSlots} * surfaces[f].columns * surfaces[f].rows * int64_t{sizeof(double)};
    }
    return bytes * channelCount;
  }

  int64_t KeptLineBytes() const { return keptLineCount * static_cast<int64_t>(sizeof(KeptLine)); }

  bool Reaches(int32_t face) const { return !surfaces.empty() && surfaces[static_cast<size_t>(face)].reaches; }
  // The bounced light of each luxel of face in channel c, row by row; null
  // when it has none.
  const float* TotalOf(int32_t face, int32_t channel = 0) const {
    if (surfaces.empty() || total.empty()) return nullptr;
    const int32_t first = surfaces[static_cast<size_t>(face)].firstLuxel;
    return first < 0 ? nullptr : total.data() + channel * luxelCount + first;
  }
  float* ReceivedOf(int32_t face, int32_t channel) {
    return received.data() + channel * luxelCount + surfaces[static_cast<size_t>(face)].firstLuxel;
  }
  double* KeptSlot(int32_t face, int32_t slot, int32_t channel = 0) const {
    return keptValues.get() + (channel * MAX_STYLE_SLOTS + slot) * luxelCount +
           surfaces[static_cast<size_t>(face)].firstLuxel;
  }
  // The kept direct light of face, or null.
  const DirectFaceLight* DirectOf(int32_t face) const {
    if (direct.empty() || !direct[static_cast<size_t>(face)].kept) return nullptr;
    return &direct[static_cast<size_t>(face)];
  }
};
