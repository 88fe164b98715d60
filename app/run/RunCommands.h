#pragma once
// The Run Test, Stop Test and weight commands of the main window, on the one instrument side:
// the run request read from the sample identity and the test set-up, the run page's logic
// (test lock, busy animation, raw-data axes) over the window's controls, and the live plots
// over RawData_Plot and StressData_Plot with their raw readings in RawDataGrid.
#include <QAbstractItemModel>
#include <QPointer>

#include <functional>
#include <memory>

#include "plots/PlotAdapters.h"
#include "RunControl.h"
#include "RunPage.h"
#include "RunPageControls.h"

class InstrumentSide;
class MainFormWidgets;
class QObject;
class TData_Module;
class TRunPageView;
class TTestSetupWidgetView;
class TestSetup;
class DatasetTableModel;

class TRunCommands {
public:
  using Guard = std::function<void(const std::function<void()>&)>;

  // The live plots exist from here on, so that the instrument side can be built on them.
  TRunCommands(const MainFormWidgets& widgets, TTestSetupWidgetView& setupView);
  ~TRunCommands();
  TRunCommands(const TRunCommands&) = delete;
  TRunCommands& operator=(const TRunCommands&) = delete;

  // Holds the settings writes (calls nest) while a choice of the raw-data axes redraws the plot.
  std::function<void(bool hold)> HoldSettingsWrites;

  ILivePlot* RawPlot() { return rawPlot_.get(); }
  ILivePlot* StressPlot() { return stressPlot_.get(); }
  // Told each time the run's drawing moves the axis limits of a live plot (XYLivePlot's
  // OnProgramLimits), with the limits before.
  void OnLiveLimitsMoved(const std::function<void(const TxXYPlot&, const TAxisLimits&)>& moved);

  // Joins the run on the instrument side: the run view's lock goes through the run page, the
  // raw readings also go into the data module's raw-data query shown in RawDataGrid, and the
  // buttons, toolbar items and axis choices call the commands below.
  void Attach(InstrumentSide& side, TestSetup& setup, TData_Module& module, TRunPageView& runView, QObject& context,
              Guard guard);

  // The run request as the window's controls hold it: product, batch, the automatic or typed
  // sample number, the weight (display unit to grams), the notes and the test set-up.
  RunRequest ReadRunRequest() const;
  // Run Test; true when the instrument reset has started.
  bool RunTestClick();
  void StopTestClick();
  // "Continue" during a separate-sample pause: the fresh sample's weight from nedt_Weight.
  void WeightClick();
  // The raw-data plot redrawn from the rows the raw-data query holds now (a loaded raw-data
  // file, or none once the data set was cleared) through the axis choosers' handler.
  void RedrawRawData();

  RunPage& Page() { return *page_; }
  TRunPageControls& Controls() { return controls_; }

private:
  float ReadWeight() const;

  const MainFormWidgets& widgets_;
  TTestSetupWidgetView& setupView_;
  TRunPageControls controls_;
  std::unique_ptr<XYLivePlot> rawPlot_;
  std::unique_ptr<XYLivePlot> stressPlot_;
  std::unique_ptr<RunPage> page_;
  InstrumentSide* side_ = nullptr;
  TestSetup* setup_ = nullptr;
  TData_Module* module_ = nullptr;
  QPointer<QAbstractItemModel> rawModel_;
};
