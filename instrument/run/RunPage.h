#pragma once
// The run page's logic without a window: the live plots prepared for a run, the raw-data plot's
// axis choices (cbx_axisChange with SetRawAxisTitles, CheckRawLogScales and PlotAllRawData),
// and LockUIForTest / ShowBusyAnimation over the controls by their names. The main window
// implements IRunPageView and forwards its handlers here.
#include <string>
#include <vector>

#include "LivePlot.h"
#include "RawDataCollector.h"

// The controls of the run page and the main window, by name.
class IRunPageView {
public:
  virtual ~IRunPageView() = default;
  virtual void SetEnabled(const std::string& control, bool enabled) = 0;
  virtual void SetVisible(const std::string& control, bool visible) = 0;
  virtual bool Checked(const std::string& checkBox) const = 0;
  virtual int ItemIndex(const std::string& combo) const = 0;
  virtual std::string ComboText(const std::string& combo) const = 0;
  // The title caption (the unit) of a column of RawDataGrid.
  virtual std::string RawGridColumnTitle(int column) const = 0;
  virtual void SetText(const std::string& control, const std::string& text) = 0;
  // Panel `index` of running_stat.
  virtual void SetRunningPanel(int index, const std::string& text) = 0;
  // Visible and Active of a busy animation.
  virtual void SetAnimation(const std::string& animation, bool visible, bool active) = 0;
  virtual void SetHourglass(bool on) = 0;
};

// The controls LockUIForTest disables while a test runs (Enabled = not busy).
const std::vector<std::string>& RunLockedControls();

// Live plot preparation of Run Test: capacity, tracking, minima and, with AutoScale, spans.
void PrepareLivePlots(ILivePlot* raw, ILivePlot* stress, int estimatedSeconds, const RawPlotChoice& choice);

class RunPage {
public:
  RunPage(IRunPageView& view, RawDataCollector& raw) : view_(view), raw_(raw) {}

  // `customMethod`: the custom test method is selected (Part of the set-up); SecureMode is read.
  // Unlocked, the sample weight shows "0": the next sample is weighed anew.
  void LockUIForTest(bool busy, bool customMethod);
  // Unlocked after a run the instrument's loss ended: as LockUIForTest(false, ...), but the
  // sample weight the operator typed stays, since the link going changes nothing of the sample.
  void UnlockKeepingEntries(bool customMethod);
  void ShowBusyAnimation(const std::string& animation, bool on);
  // OnChange of XaxisCb, YaxisCb1, YaxisCb2 and OnClick of yaxis2_ckbx: the choice read from
  // the combos, then cbx_axisChange.
  void RawChoiceChanged();
  // Redraws the raw-data plot for the chosen axes; ignored while it is already running.
  void cbx_axisChange();
  void SetRawAxisTitles();
  void CheckRawLogScales();
  void CheckRawLogScales(const std::vector<RawDataCollector::PlottedPoint>& points);

private:
  void SetLocked(bool busy, bool customMethod, bool clearWeight);
  IRunPageView& view_;
  RawDataCollector& raw_;
  bool changing_ = false;
};
