#include "driver/bounce_stage.h"

#include <algorithm>
#include <cstdint>

#include "driver/faces_side_by_side.h"
#include "lighting/bounce_rounds.h"

namespace {

// The bytes the first round may keep of its lines. A kept line spares each
// later round a walk and a search, so the lines are kept only where a later
// round reads them, with two rounds or more: a single round would pay their
// memory (384 bytes a sample point) for nothing.
int64_t KeptLineBudgetOf(const Bounce& asked, const ReferenceSwitches& reference) {
  return asked.rounds >= 2 ? reference.keptLineBudget : 0;
}

}  // namespace

Status BounceLight(const LightingInputs& direct, int32_t threads, BouncedLight& bounce, Reporter& reporter) {
  const Bounce& asked = direct.lights.bounce;
  if (asked.rounds <= 0) return Status();
  const int32_t faceCount = direct.bsp.faceCount;
  if (Status s = reporter.PrintMessage("Bouncing light: %d %s.", asked.rounds, asked.rounds == 1 ? "round" : "rounds");
      !s.ok()) {
    return s;
  }
  if (Status s = LayOutBouncedLight(direct.bsp, direct.tree, direct.lights, direct.settings, bounce,
                                    KeptLineBudgetOf(asked, direct.reference));
      !s.ok()) {
    return s;
  }
  if (Status s = reporter.CountMemory(static_cast<int32_t>(std::min<int64_t>(bounce.TableBytes(), INT32_MAX)));
      !s.ok()) {
    return s;
  }
  if (Status s = reporter.CountMemory(static_cast<int32_t>(std::min<int64_t>(bounce.KeptLineBytes(), INT32_MAX)));
      !s.ok()) {
    return s;
  }

  // A face of bounced light costs about as much as a face under the sky.
  const int32_t used = std::min(threads, std::max(faceCount / 4, 1));
  const int64_t passes = int64_t{asked.rounds} + 1;
  const int64_t total = passes * std::max(faceCount, 1);
  for (int32_t round = 0; round <= asked.rounds; ++round) {
    const FaceTask task = [&](int32_t face, FaceLightWork& work) {
      return round == 0 ? ReceiveDirectLight(direct, face, work, bounce)
                        : ReceiveBouncedLight(direct, face, work, bounce);
    };
    const auto showProgress = [&](int32_t done) {
      return reporter.SetProgress(static_cast<int32_t>((round * int64_t{faceCount} + done) * 256 / total));
    };
    if (Status s = DoEveryFace(used, faceCount, task, showProgress); !s.ok()) return s;
    EndBounceRound(bounce, asked.reflectance, round > 0);
    if (round == 0) {
      // The direct light kept for the face loop.
      const int64_t keptBytes = bounce.KeptDirectBytes();
      if (Status s = reporter.CountMemory(static_cast<int32_t>(std::min<int64_t>(keptBytes, INT32_MAX))); !s.ok()) {
        return s;
      }
    }
  }
  return reporter.SetProgress(256);
}
