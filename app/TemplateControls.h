#pragma once
// Reading and setting the page controls a report template covers, found by name. A control
// that is not on the window reads as off (or empty) and is left out when a template is put in.
#include <array>
#include <string>

#include "ReportTemplates.h"

class MainFormWidgets;

bool IsChecked(const MainFormWidgets& w, const char* name);
// Checked and enabled: a box whose pane is not offered for the test type counts as off.
bool IsOn(const MainFormWidgets& w, const char* name);
// The combo box's item (-1 for none or no such box).
int ItemOf(const MainFormWidgets& w, const char* name);
std::string TextOf(const MainFormWidgets& w, const char* name);

// A box set as the template says, followed by its own click handler.
void SetBox(const MainFormWidgets& w, const char* name, bool checked);
// One of a pair of radio buttons: the one that is on is checked and its handler runs (its
// partner follows there).
void SetPair(const MainFormWidgets& w, const char* on, const char* off, bool first);
// The item of a combo box, when it has that many, followed by its change handler.
void SetItem(const MainFormWidgets& w, const char* name, int item);
// A number written fixed-point with `decimals` places.
void SetNumber(const MainFormWidgets& w, const char* name, double value, int decimals);

// The Analysis page's Display grid boxes by Tag 3..19 and its locus and wall-locus boxes.
inline constexpr const char* kAnalysisDisplayBoxes[17] = {
    "ckbx_RG1", "ckbx_RD1", "ckbx_SG1",  "ckbx_SR1",  "ckbx_SD1",  "ckbx_FLG1", "ckbx_FLR1", "ckbx_FLD1", "ckbx_FRG1",
    "ckbx_FRR1", "ckbx_FRD1", "ckbx_DG1", "ckbx_DR1", "ckbx_DD1", "ckbx_HG1", "ckbx_HR1", "ckbx_HD1"};
inline constexpr const char* kLocusBoxes[9] = {"ckbx_L1", "ckbx_L2", "ckbx_L3", "ckbx_L4", "ckbx_L5",
                                               "ckbx_L6", "ckbx_L7", "ckbx_L8", "ckbx_SS"};
inline constexpr const char* kWallLocusBoxes[9] = {"ckbx_F1", "ckbx_F2", "ckbx_F3", "ckbx_F4", "ckbx_F5",
                                                   "ckbx_F6", "ckbx_F7", "ckbx_F8", "ckbx_MW"};

// Stresses (unit entry 6) and dimensions (entry 4) between the display and the base unit.
double StressToBase(double v);
double DimensionToBase(double v);
double StressShown(double v);
double DimensionShown(double v);

// The edits of the eight numbers analysis and comparison templates share.
struct TemplateNumberEdits {
  const char *SlopeMinimum, *SlopeMaximum, *InterceptMinimum, *InterceptMaximum, *ArchZuriFactor, *ZuriIndexStress,
      *BinDiameter, *BinHeight;
};
// Writes the numbers (base units, in the order of the edits) in their display units and decimals.
void PutTemplateNumbers(const MainFormWidgets& w, const TemplateNumberEdits& edits, const std::array<double, 8>& values);
template <class Template>
void PutTemplateNumbers(const MainFormWidgets& w, const TemplateNumberEdits& edits, const Template& t) {
  PutTemplateNumbers(w, edits,
                     {t.SlopeMinimum, t.SlopeMaximum, t.InterceptMinimum, t.InterceptMaximum, t.ArchZuriFactor,
                      t.ZuriIndexStress, t.BinDiameter, t.BinHeight});
}
// The eight numbers as typed.
AnalysisTemplateFields ReadTemplateNumberTexts(const MainFormWidgets& w, const TemplateNumberEdits& edits);
