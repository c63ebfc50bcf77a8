#pragma once

#include <string>

#include "common/disk.h"
#include "common/status.h"
#include "face_agreement.h"

extern const char AGREEMENT_USAGE[];

// Loads both maps and measures how the second's light agrees with the
// first's. Maps of different geometry are refused: their faces do not
// correspond, so no figure would mean anything.
Status MeasureMapAgreement(const std::string& firstPath, const std::string& secondPath, Disk& disk,
                           Agreement* agreement);
