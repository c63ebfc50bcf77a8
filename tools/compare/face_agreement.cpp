/*
 * Walks two captured lightings face by face and boils them down to a count, a ratio and a
 * correlation. The first pass picks the faces that count and gathers byte totals and per-face
 * means; the ratio comes from the totals, the correlation from the means. Each figure carries a
 * flag that FormatAgreement turns into a number or "n/a".
 */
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
    // Bytes 0, 20, 0, 20, 10, 10 sum to 60 over 6 luxels, a mean of 10.
    meansFirst.push_back(static_cast<double>(sumFirst) / luxels);
    meansSecond.push_back(static_cast<double>(sumSecond) / luxels);
  }

  Agreement agreement{static_cast<int64_t>(meansFirst.size()), false, 0, false, 0};
  // Set before the early return below, so a single face still gets a ratio: byte sums 32 and 16
  // give 0.5 with no correlation.
  if (totalFirst > 0) {
    agreement.hasRatio = true;
    agreement.ratio = static_cast<double>(totalSecond) / static_cast<double>(totalFirst);
  }
  if (meansFirst.size() < 2) return agreement;
  // Deviations from the means, taken in a second pass: the one-pass sums of
  // squares lose the digits that tell nearly equal faces apart.
  double centreFirst = 0;
  double centreSecond = 0;
  for (size_t k = 0; k < meansFirst.size(); k++) {
    centreFirst += meansFirst[k];
    centreSecond += meansSecond[k];
  }
  centreFirst /= static_cast<double>(meansFirst.size());
  centreSecond /= static_cast<double>(meansSecond.size());
  double product = 0;
  double spreadFirst = 0;
  double spreadSecond = 0;
  for (size_t k = 0; k < meansFirst.size(); k++) {
    double a = meansFirst[k] - centreFirst;
    double b = meansSecond[k] - centreSecond;
    product += a * b;
    spreadFirst += a * a;
    spreadSecond += b * b;
  }
  // If one side's means are all equal, the division would be 0 by 0.
  if (spreadFirst > 0 && spreadSecond > 0) {
    agreement.hasCorrelation = true;
    // Means 10, 20, 30 against 16, 30, 20 have centres 20 and 22, so this is 40 / sqrt(200 * 104),
    // about 0.2774.
    agreement.correlation = product / std::sqrt(spreadFirst * spreadSecond);
  }
  return agreement;
}

std::string FormatAgreement(const Agreement& agreement) {
  return "faces " + std::to_string(agreement.faces) + " correlation " +
         Figure(agreement.hasCorrelation, agreement.correlation) + " ratio " +
         Figure(agreement.hasRatio, agreement.ratio) + "\n";
}
