/*
 * Reads the report options, switches and plots for the analysis and comparison reports from the
 * main form's widgets, found by name. The controls are first gathered into a template, from which
 * separate functions derive the two option masks, so each call reflects the controls as they
 * stand. The plot lists are handed over by position.
 */
#include "AnalysisReportWidgetPage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "ComparisonTemplateBar.h"
#include "widgets/ControlLists.h"
#include "widgets/MainFormWidgets.h"
#include "PlotComponent.h"
#include "TemplateControls.h"

namespace {

constexpr const char* kComparisonPlots[3] = {"ZuriComp_Plot", "FrictComp_Plot", "DensComp_Plot"};
// The report matches these to its flags by position in PrintChosenPlots, so a changed order would
// print the wrong plot for a box.
constexpr const char* kReportPlots[7] = {"RawData_Plot", "StressData_Plot", "ZuriCurve_Plot", "FrictAngle_Plot",
                                         "Density_Plot",  "HopAngle_Plot",   "Rathole_Plot"};

}  // namespace

// Collects the page's settings without changing any control.
AnalysisTemplate ReadAnalysisTemplateControls(const MainFormWidgets& w) {
  AnalysisTemplate t;
  t.BetweenPointsWall = IsChecked(w, "rbtn_btnpts0");
  t.BetweenPointsFlow = IsChecked(w, "rbtn_btnpts1");
  t.Conical = IsChecked(w, "rbtn_Conical1");
  // The template's array sets the count, so kDisplayBoxes needs a name for each of its elements,
  // in the same order.
  for (std::size_t i = 0; i < t.DisplayBoxes.size(); ++i) t.DisplayBoxes[i] = IsOn(w, kDisplayBoxes[i]);
  t.ArchingDiameterAxis = ItemOf(w, "cbx_Zuri_Y") == 1;
  t.WallDepthAxis = ItemOf(w, "cbx_WallFrict") == 1;
  t.Core = IsChecked(w, "rbtn_Core");
  // The two lists of nine boxes are read in step, box i of each going to element i.
  for (std::size_t i = 0; i < 9; ++i) {
    t.LocusBoxes[i] = IsChecked(w, kLocusBoxes[i]);
    t.WallLocusBoxes[i] = IsChecked(w, kWallLocusBoxes[i]);
  }
  t.SecondYAxis = IsChecked(w, "yaxis2_ckbx");
  t.StandardIndices = IsChecked(w, "ckbx_StandInd1");
  t.HopperFile = IsChecked(w, "ckbx_HopFile");
  // A negative item number, as a combo box without a selection has, becomes 0, the first entry.
  t.XAxis = std::max(0, ItemOf(w, "XaxisCb"));
  t.YAxis1 = std::max(0, ItemOf(w, "YaxisCb1"));
  t.YAxis2 = std::max(0, ItemOf(w, "YaxisCb2"));
  return t;
}

void TAnalysisReportWidgetPage::ReportOptions(int& options1, int& options2) {
  const AnalysisTemplate t = ReadAnalysisTemplateControls(widgets_);
  options1 = AnalysisReportOptions1(t);
  options2 = AnalysisReportOptions2(t);
}

// Returns seven entries in the order of the names; a null one is skipped when the plots are
// printed.
std::vector<TxPlotComponent*> TAnalysisReportWidgetPage::ReportPlots() {
  std::vector<TxPlotComponent*> plots;
  for (const char* name : kReportPlots) plots.push_back(widgets_.As<TxXYPlot>(name));
  return plots;
}

bool TAnalysisReportWidgetPage::Checked(const char* name) const { return IsChecked(widgets_, name); }

// Takes the same path as the analysis page, but with the comparison template and its own mask
// functions.
void TComparisonReportWidgetPage::ReportOptions(int& options1, int& options2) {
  const ComparisonTemplate t = ReadComparisonTemplateControls(widgets_);
  options1 = ComparisonReportOptions1(t);
  options2 = ComparisonReportOptions2(t);
}

std::vector<TxPlotComponent*> TComparisonReportWidgetPage::ReportPlots() {
  std::vector<TxPlotComponent*> plots;
  for (const char* name : kComparisonPlots) plots.push_back(widgets_.As<TxXYPlot>(name));
  return plots;
}

bool TComparisonReportWidgetPage::ShowPassFail() const { return IsChecked(widgets_, "ckbx_ShowPF"); }
bool TComparisonReportWidgetPage::ShowZuriIndex() const { return IsChecked(widgets_, "ckbx_ShowFInd"); }
