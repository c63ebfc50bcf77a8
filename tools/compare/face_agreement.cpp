#include "face_agreement.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Style 0 in a later slot does not count: a face with styles {5, 0} is left out, since
// StyleZeroSum reads slot 0 only.
bool ComparedFace(const FaceLight& light) { return HasLightData(light) && light.styles[0] == 0; }

// The sum of the face's style-0 bytes; styles[0] is 0, so they are slot 0.
int64_t StyleZeroSum(const LitFaces& lit, int32_t faceIndex) {
  const uint8_t* map = LightmapOfSlot(lit, faceIndex, 0);
  int64_t luxels = LuxelCount(lit.faces[faceIndex].layout);
  int64_t sum = 0;
  for (int64_t luxel = 0; luxel < luxels; luxel++) sum += map[luxel];
  return sum;
}

// The sums of the face's style-0 red, green and blue.
struct ColourSum {
  int64_t channel[3];
};

ColourSum StyleZeroColour(const LitFaces& lit, int32_t faceIndex) {
  const uint8_t* map = ColourLightmapOfSlot(lit, faceIndex, 0);
  int64_t luxels = LuxelCount(lit.faces[faceIndex].layout);
  ColourSum sum{{0, 0, 0}};
  for (int64_t luxel = 0; luxel < luxels; luxel++) {
    for (int k = 0; k < 3; k++) sum.channel[k] += map[3 * luxel + k];
  }
  return sum;
}

// The chroma of the compared faces in each lighting. A face's mean colour
// has the chroma of its sums, since both divide by the same luxel count.
struct ChromaOfFaces {
  std::vector<double> redFirst, redSecond, greenFirst, greenSecond;
};

void AddChroma(const ColourSum& first, const ColourSum& second, ChromaOfFaces& chroma) {
  const int64_t totalFirst = first.channel[0] + first.channel[1] + first.channel[2];
  const int64_t totalSecond = second.channel[0] + second.channel[1] + second.channel[2];
  if (totalFirst == 0 || totalSecond == 0) return;
  chroma.redFirst.push_back(static_cast<double>(first.channel[0]) / static_cast<double>(totalFirst));
  chroma.greenFirst.push_back(static_cast<double>(first.channel[1]) / static_cast<double>(totalFirst));
  chroma.redSecond.push_back(static_cast<double>(second.channel[0]) / static_cast<double>(totalSecond));
  chroma.greenSecond.push_back(static_cast<double>(second.channel[1]) / static_cast<double>(totalSecond));
}

// The Pearson correlation of a and b (of equal size) in *value; false when
// it is undefined: fewer than two values, or either side's all equal.
bool Correlate(const std::vector<double>& a, const std::vector<double>& b, double* value) {
  if (a.size() < 2) return false;
  // Deviations from the means, taken in a second pass: the one-pass sums of
  // squares lose the digits that tell nearly equal faces apart.
  double centreA = 0;
  double centreB = 0;
  for (size_t k = 0; k < a.size(); k++) {
    centreA += a[k];
    centreB += b[k];
  }
  centreA /= static_cast<double>(a.size());
  centreB /= static_cast<double>(b.size());
  double product = 0;
  double spreadA = 0;
  double spreadB = 0;
  for (size_t k = 0; k < a.size(); k++) {
    double da = a[k] - centreA;
    double db = b[k] - centreB;
    product += da * db;
    spreadA += da * da;
    spreadB += db * db;
  }
  if (spreadA <= 0 || spreadB <= 0) return false;
  *value = product / std::sqrt(spreadA * spreadB);
  return true;
}

// The flag decides, not the value: a defined 0 prints as "0.0000".
std::string Figure(bool defined, double value) {
  if (!defined) return "n/a";
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

}  // namespace

Agreement MeasureAgreement(const LitFaces& first, const LitFaces& second) {
  std::vector<double> meansFirst;
  std::vector<double> meansSecond;
  ChromaOfFaces chroma;
  const bool withColour = !first.colourLightData.empty() && !second.colourLightData.empty();
  int64_t totalFirst = 0;
  int64_t totalSecond = 0;
  for (size_t i = 0; i < first.faces.size() && i < second.faces.size(); i++) {
    if (!ComparedFace(first.faces[i]) || !ComparedFace(second.faces[i])) continue;
    int32_t face = static_cast<int32_t>(i);
    double luxels = static_cast<double>(LuxelCount(first.faces[i].layout));  // equal geometry, equal grids
    int64_t sumFirst = StyleZeroSum(first, face);
    int64_t sumSecond = StyleZeroSum(second, face);
    totalFirst += sumFirst;
    totalSecond += sumSecond;
    meansFirst.push_back(static_cast<double>(sumFirst) / luxels);
    meansSecond.push_back(static_cast<double>(sumSecond) / luxels);
    if (withColour) AddChroma(StyleZeroColour(first, face), StyleZeroColour(second, face), chroma);
  }

  Agreement agreement{static_cast<int64_t>(meansFirst.size()), false, 0, false, 0, false, 0, 0};
  if (totalFirst > 0) {
    agreement.hasRatio = true;
    agreement.ratio = static_cast<double>(totalSecond) / static_cast<double>(totalFirst);
  }
  agreement.hasCorrelation = Correlate(meansFirst, meansSecond, &agreement.correlation);
  if (withColour) {
    double red = 0;
    double green = 0;
    agreement.hasChroma = Correlate(chroma.redFirst, chroma.redSecond, &red) &&
                          Correlate(chroma.greenFirst, chroma.greenSecond, &green);
    agreement.chromaRed = red;
    agreement.chromaGreen = green;
  }
  return agreement;
}

std::string FormatAgreement(const Agreement& agreement) {
  return "faces " + std::to_string(agreement.faces) + " correlation " +
         Figure(agreement.hasCorrelation, agreement.correlation) + " ratio " +
         Figure(agreement.hasRatio, agreement.ratio) + " chroma-r " + Figure(agreement.hasChroma, agreement.chromaRed) +
         " chroma-g " + Figure(agreement.hasChroma, agreement.chromaGreen) + "\n";
}
