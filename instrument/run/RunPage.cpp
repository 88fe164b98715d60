/*
 * Sets up the live plots for a run, switches the page's controls between running and idle, and
 * redraws the raw-data plot when its axes change. Controls are reached by name through the view,
 * while the plot and the axis choice live in the collector. An axis change goes from the combos
 * into that choice, then through clearing, titles and, for log axes, a check of the values, before
 * plotting and autoscaling. Plot pointers may be null and are tested before use.
 */
#include "RunPage.h"

#include <algorithm>
#include <climits>

#include "ProgramState.h"
#include "Units.h"

namespace {

constexpr int kFirstValueColumn = 3;  // RawDataGrid: #, condition and stress set-points first
constexpr int kTorqueItem = 3;

}  // namespace

const std::vector<std::string>& RunLockedControls() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const std::vector<std::string> controls{
      "btn_RunTest",     "sample_tlbr",     "SampIDGrp",       "test_tlbr",        "pnl_Test",
      "pnl_ARepTemp",    "analysis_tlbr",   "rawdata_tlbr",    "pnl_AnalysisOpts", "tlbr_RawData",
      "tlbr_WallStress", "tlbr_WallLoci",   "tlbr_FL1Curve",   "tlbr_FR1Angle",    "tlbr_Density",
      "RawData_Plot",    "StressData_Plot", "ZuriCurve_Plot",  "Density_Plot",     "FrictAngle_Plot",
      "pnl_WallFrict",   "TestSpeedsGrp",   "CommGrp",         "MeasGrp",          "mni_Communication"};
  return controls;
}

void PrepareLivePlots(ILivePlot* raw, ILivePlot* stress, int estimatedSeconds, const RawPlotChoice& choice) {
  if (raw) {
    // Ten points per estimated second, multiplied as long long and capped before narrowing: 600 s
    // gives 6000, while 300,000,000 s would overflow an int and gives INT_MAX.
    const int capacity = static_cast<int>(std::min<long long>(static_cast<long long>(estimatedSeconds) * 10, INT_MAX));
    raw->SetCapacity(0, capacity);
    raw->SetCapacity(1, capacity);
    raw->EnableAllTracking();
    for (ILivePlot::Axis a : {ILivePlot::XAxis, ILivePlot::YAxis0, ILivePlot::YAxis1}) raw->SetAxisMin(a, 0);
    if (raw->AutoScale()) {
      // Only with X item 0 does the axis start at a quarter of the estimate: 90 s gives 22.5
      // before unit conversion.
      if (choice.X == 0)
        raw->SetAxisSpan(ILivePlot::XAxis,
                         ConvertUnitValue(UnitTypes[utTime], true, static_cast<float>(estimatedSeconds / 4.0)));
      raw->SetAxisSpan(ILivePlot::YAxis0, choice.Y1 == kTorqueItem ? 200 : 1);
      raw->SetAxisSpan(ILivePlot::YAxis1, choice.Y2 == kTorqueItem ? 200 : 1);
    }
  }
  if (stress) {
    stress->EnableAllTracking();
    stress->SetAxisMin(ILivePlot::XAxis, 0);
    stress->SetAxisMin(ILivePlot::YAxis0, 0);
    if (stress->AutoScale()) {
      stress->SetAxisSpan(ILivePlot::XAxis, 1);
      stress->SetAxisSpan(ILivePlot::YAxis0, 1);
    }
  }
}

void RunPage::LockUIForTest(bool busy, bool customMethod) { SetLocked(busy, customMethod, true); }

void RunPage::UnlockKeepingEntries(bool customMethod) { SetLocked(false, customMethod, false); }

void RunPage::SetLocked(bool busy, bool customMethod, bool clearWeight) {
  view_.SetEnabled("btn_StopTest", busy);
  view_.SetEnabled("Stop_bitem", busy);
  for (const std::string& control : RunLockedControls()) view_.SetEnabled(control, !busy);
  // Secure mode keeps this group disabled even when no test runs, so it is not in the common list.
  view_.SetEnabled("TestTypeGrp", !(busy || SecureMode));
  const bool options = !busy && customMethod && !SecureMode;
  view_.SetEnabled("pnl_Opts", options);
  view_.SetEnabled("pnl_TestStress", options);
  view_.SetVisible("tbsht_R1Data", !busy && view_.Checked("ckbx_RD1"));
  // The panels and the weight are touched only on unlocking; while busy, clearWeight has no
  // effect.
  if (!busy) {
    view_.SetRunningPanel(1, "");
    view_.SetRunningPanel(5, "");
    if (clearWeight) view_.SetText("nedt_Weight", "0");
  }
  ShowBusyAnimation("Animate1", busy);
}

void RunPage::ShowBusyAnimation(const std::string& animation, bool on) { view_.SetAnimation(animation, on, on); }

void RunPage::RawChoiceChanged() {
  // A combo with no selection reports a negative index, which is taken as item 0.
  raw_.Choice.X = std::max(0, view_.ItemIndex("XaxisCb"));
  raw_.Choice.Y1 = std::max(0, view_.ItemIndex("YaxisCb1"));
  raw_.Choice.Y2 = std::max(0, view_.ItemIndex("YaxisCb2"));
  raw_.Choice.ShowY2 = view_.Checked("yaxis2_ckbx");
  cbx_axisChange();
}

void RunPage::cbx_axisChange() {
  // A call arriving during a redraw returns here, so the plot is not cleared halfway through.
  if (changing_) return;
  changing_ = true;
  view_.SetHourglass(true);
  try {
    if (raw_.Plot) raw_.Plot->ClearData();
    SetRawAxisTitles();
    // A log axis is checked against every plotted value before the first is plotted; with no
    // log axis there is nothing to check, and the values are plotted a stretch at a time.
    const bool logAxis = raw_.Plot && (raw_.Plot->LogScale(ILivePlot::XAxis) || raw_.Plot->LogScale(ILivePlot::YAxis0) ||
                                       raw_.Plot->LogScale(ILivePlot::YAxis1));
    if (logAxis) {
      const std::vector<RawDataCollector::PlottedPoint> points = raw_.PlottedValues();
      CheckRawLogScales(points);
      raw_.PlotPoints(points);
    } else {
      raw_.PlotAllRawData();
    }
    if (raw_.Plot && raw_.Plot->AutoScale()) raw_.Plot->AutoScalePlot();
  } catch (...) {
    // Both flags are reset before rethrowing; otherwise the guard would ignore every later axis
    // change.
    view_.SetHourglass(false);
    changing_ = false;
    throw;
  }
  view_.SetHourglass(false);
  changing_ = false;
}

void RunPage::SetRawAxisTitles() {
  if (!raw_.Plot) return;
  const struct {
    ILivePlot::Axis axis;
    const char* combo;
  } axes[] = {{ILivePlot::YAxis0, "YaxisCb1"}, {ILivePlot::YAxis1, "YaxisCb2"}, {ILivePlot::XAxis, "XaxisCb"}};
  // Combo items follow the grid's value columns in order, so item 2 takes its unit from column 5.
  for (const auto& a : axes)
    raw_.Plot->SetAxisTitle(a.axis, view_.ComboText(a.combo) + " " +
                                        view_.RawGridColumnTitle(view_.ItemIndex(a.combo) + kFirstValueColumn));
}

void RunPage::CheckRawLogScales() { CheckRawLogScales(raw_.PlottedValues()); }

void RunPage::CheckRawLogScales(const std::vector<RawDataCollector::PlottedPoint>& points) {
  ILivePlot* plot = raw_.Plot;
  if (!plot) return;
  // A log axis with a value at or below 0 among its plotted values goes linear.
  bool nonPositive[3] = {false, false, false};
  // The axis values index the three flags, so they must lie within 0 to 2. Y2 counts only while
  // shown: a hidden zero does not cost that axis its log scale.
  for (const RawDataCollector::PlottedPoint& p : points) {
    nonPositive[ILivePlot::XAxis] |= p.x <= 0;
    nonPositive[ILivePlot::YAxis0] |= p.y1 <= 0;
    if (raw_.Choice.ShowY2) nonPositive[ILivePlot::YAxis1] |= p.y2 <= 0;
  }
  for (ILivePlot::Axis a : {ILivePlot::XAxis, ILivePlot::YAxis0, ILivePlot::YAxis1})
    if (nonPositive[a] && plot->LogScale(a)) plot->SetLogScale(a, false);
}
