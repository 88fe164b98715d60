#pragma once
// Reading and setting the page controls a report template covers, found by name. A control
// that is not on the window reads as off (or empty) and is left out when a template is put in.
#include <array>
#include <string>

#include "widgets/ControlLists.h"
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
// A number written fixed-point with `decimals` places; a numeric edit takes it through its own
// setter, with its mask's decimals.
void SetNumber(const MainFormWidgets& w, const char* name, double value, int decimals);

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
