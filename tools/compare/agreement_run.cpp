/*
 * Turns two map paths into one set of agreement figures: both maps are loaded, their geometry is
 * compared, and only then are their lit faces captured and measured. The first step that fails
 * ends the run with its status, which main prints as a single message.
 */
#include "agreement_run.h"

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "light_diff.h"
#include "lit_faces.h"

// The program test matches the first line of this text exactly, and the line of figures described
// here has to stay in step with FormatAgreement.
const char AGREEMENT_USAGE[] =
    "usage: lumo-agreement FIRST.bsp SECOND.bsp\n"
    "Compares two lightings of one map (the same geometry, different light data) over the faces\n"
    "whose first style (styles[0]) is 0 in both files and that have light data in both, and prints\n"
    "  faces N correlation C ratio R chroma-r CR chroma-g CG\n"
    "N: the faces compared.\n"
    "C: the Pearson correlation of the faces' mean style-0 values, FIRST against SECOND, each face\n"
    "   counting once.\n"
    "R: the sum of all style-0 bytes of SECOND over the sum of those of FIRST, over the same faces.\n"
    "CR, CG: the Pearson correlations of the chroma of the faces' mean style-0 colour in the\n"
    "   colour light (RGBLIGHTING), r / (r + g + b) and g / (r + g + b), faces with r + g + b = 0\n"
    "   in either map left out.\n"
    "The figures have four decimals; \"n/a\" where a figure is undefined (C, CR, CG: fewer than two\n"
    "faces, or all of one map's values equal; R: FIRST's bytes sum to 0; CR, CG: either map has\n"
    "no colour light).\n"
    "Status 0 when the figures are printed, 1 when a map cannot be read or the maps differ in\n"
    "geometry, 2 for a wrong command line.\n";

// *agreement is written only on success; after an error it keeps what the caller had in it, so the
// status must be checked first. When neither map can be read, the error is about the first.
Status MeasureMapAgreement(const std::string& firstPath, const std::string& secondPath, Disk& disk,
                           Agreement* agreement) {
  BspDataPtr first = NewBspData();
  if (Status s = LoadBSPFile(firstPath, disk, *first); !s.ok()) return s;
  BspDataPtr second = NewBspData();
  if (Status s = LoadBSPFile(secondPath, disk, *second); !s.ok()) return s;
  // Has to come before the measuring, which pairs faces by index and divides both sums by the
  // first map's luxel count.
  if (const char* differingTable = FirstGeometryDifference(*first, *second)) {
    return Status::Error("%s and %s differ in their %s: the figures compare two lightings of the same geometry",
                         firstPath.c_str(), secondPath.c_str(), differingTable);
  }
  *agreement = MeasureAgreement(CaptureLitFaces(*first), CaptureLitFaces(*second));
  return Status();
}
