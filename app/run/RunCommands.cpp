/*
 * Connects the run controls of the main window to the instrument side. The constructor wraps the
 * live plots; Attach then stores the run's partners, creates the page object, puts a model under
 * the raw-data grid and wires buttons, menu action and axis choices. A click on Run Test gathers
 * the setup into one request and passes it to the run. Attach must come before the commands have
 * an effect; until then they return without doing anything.
 */
#include "RunCommands.h"

#include <QLabel>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "ComboBox.h"
#include "DataModule.h"
#include "InstrumentSide.h"
#include "widgets/MainFormWidgets.h"
#include "widgets/SwitchHeld.h"
#include "NumEdit.h"
#include "PlotComponent.h"
#include "RawDataGridModel.h"
#include "RunPageView.h"
#include "RunStore.h"
#include "TestSetup.h"
#include "TestSetupWidgetView.h"
#include "Units.h"

TRunCommands::TRunCommands(const MainFormWidgets& widgets, TTestSetupWidgetView& setupView)
    : widgets_(widgets), setupView_(setupView), controls_(widgets, setupView) {
  // A window without one of these plots leaves its pointer null, which OnLiveLimitsMoved allows
  // for.
  if (auto* plot = widgets_.As<TxXYPlot>("RawData_Plot")) rawPlot_ = std::make_unique<XYLivePlot>(*plot);
  if (auto* plot = widgets_.As<TxXYPlot>("StressData_Plot")) stressPlot_ = std::make_unique<XYLivePlot>(*plot);
}

TRunCommands::~TRunCommands() = default;

// The side, setup and module are kept as plain pointers, so they must outlive the use of this
// object. The guard is copied into each handler and wraps the command it runs.
void TRunCommands::Attach(InstrumentSide& side, TestSetup& setup, TData_Module& module, TRunPageView& runView,
                          QObject& context, Guard guard) {
  side_ = &side;
  setup_ = &setup;
  module_ = &module;
  RawDataCollector& raw = side.Run().Raw();
  page_ = std::make_unique<RunPage>(controls_, raw);
  // The run view gets a plain pointer while page_ keeps ownership, so the view must not use it
  // after this object is gone or Attach has built another page.
  runView.Page = page_.get();
  runView.CustomMethod = [this] { return setup_->CustomMethod(); };

  // The raw readings of the run stay in memory in the raw-data query, shown in RawDataGrid.
  AttachRawDataQuery(module, raw);
  if (auto* grid = widgets_.As<QTableView>("RawDataGrid")) {
    // The grid is the model's Qt parent and frees it.
    auto* model = new TRawDataGridModel(module.Qry_RawData, grid);
    rawModel_ = model;
    // Each column's caption is the label of the header row over it.
    model->SetCaptionOver([this](int column) {
      // Column 3 looks for "hdr_RawData_Section3". A missing label gives an empty caption, and the
      // model then falls back to the heading alone.
      const auto* caption = widgets_.As<QLabel>("hdr_RawData_Section" + std::to_string(column));
      return caption ? caption->text() : QString();
    });
    grid->setModel(rawModel_);
  }

  auto onClick = [&](const char* button, std::function<void()> command) {
    // A button the window lacks is skipped. The guard and the command are captured by value
    // because the local copies end with Attach, and naming the context as receiver drops the
    // connection when it is destroyed.
    if (auto* b = widgets_.As<QAbstractButton>(button))
      QObject::connect(b, &QAbstractButton::clicked, &context, [guard, command] { guard(command); });
  };
  onClick("btn_RunTest", [this] { RunTestClick(); });
  onClick("btn_StopTest", [this] { StopTestClick(); });
  onClick("btn_Weight", [this] { WeightClick(); });
  if (QAction* stop = widgets_.Action("Stop_bitem"))
    QObject::connect(stop, &QAction::triggered, &context, [this, guard] { guard([this] { StopTestClick(); }); });
  // The axis choices start as the run's, and redraw the raw-data plot from the readings in memory.
  // What the redraw and its scaling change on the plot is the program's, no setting of the user's.
  const auto redraw = [this, guard] {
    // The holder lives until the lambda returns, so it covers everything the guarded call does.
    const TSwitchHeld held(HoldSettingsWrites);
    guard([this] { page_->RawChoiceChanged(); });
  };
  for (const char* combo : {"XaxisCb", "YaxisCb1", "YaxisCb2"})
    if (auto* box = widgets_.As<TComboBox>(combo)) box->OnChange = redraw;
  if (auto* box = widgets_.As<QCheckBox>("yaxis2_ckbx")) QObject::connect(box, &QCheckBox::clicked, &context, redraw);
  // The two arrays are paired by position: the first index goes to "XaxisCb", the other two to the
  // y-axis lists.
  const int choices[] = {raw.Choice.X, raw.Choice.Y1, raw.Choice.Y2};
  const char* combos[] = {"XaxisCb", "YaxisCb1", "YaxisCb2"};
  for (int i = 0; i < 3; ++i)
    if (auto* box = widgets_.As<TComboBox>(combos[i])) box->SetItemIndex(choices[i]);
  if (auto* box = widgets_.As<QCheckBox>("yaxis2_ckbx")) box->setChecked(raw.Choice.ShowY2);
  // Filling in the choices from code does not run the handlers connected above: setChecked emits
  // no clicked signal, and the lists stay silent too. One call after all four are set therefore
  // draws the plot once, with the complete choice.
  page_->RawChoiceChanged();
  // Nothing runs yet: Stop and the busy animation wait for a run.
  controls_.SetEnabled("btn_StopTest", false);
  controls_.SetAnimation("Animate1", false, false);
}

// The result is in the base unit, whatever unit the edit displays. A missing edit gives 0, and an
// entry that holds no number is read as a shown 0.
float TRunCommands::ReadWeight() const {
  auto* edit = widgets_.As<TNumEdit>("nedt_Weight");
  if (!edit) return 0;
  // Read as typed: the entry may not have been tidied by leaving the edit yet.
  const double shown = edit->Value().value_or(0);
  return ConvertUnitValue(UnitTypes[utWeight], false, static_cast<float>(shown));
}

// Collects the page's present state into a request of its own. setup_ is used without a test, so
// this may run only after Attach; RunTestClick makes sure of that by testing side_, which Attach
// sets together with it.
RunRequest TRunCommands::ReadRunRequest() const {
  RunRequest request;
  request.Product = setupView_.Text(SetupControl::cbx_ProdName);
  request.Batch = setupView_.Text(SetupControl::cbx_BatchNo);
  // Automatic numbering is whatever is not manual, and the sample number's text is passed along in
  // both cases.
  request.AutoNumber = !setupView_.Checked(SetupControl::rbtn_ManualNo);
  request.SampleNumber = setupView_.Text(SetupControl::cbx_SampNo);
  request.Weight = ReadWeight();
  request.Notes = setupView_.Text(SetupControl::NotesMemo);
  request.Settings = setup_->ReadTestSetup();
  return request;
}

void TRunCommands::OnLiveLimitsMoved(const std::function<void(const TxXYPlot&, const TAxisLimits&)>& moved) {
  // The plots exist from construction on, so this can be called before Attach. Both get a copy of
  // the same callback, whose first argument tells them apart.
  for (XYLivePlot* plot : {rawPlot_.get(), stressPlot_.get()})
    if (plot) plot->OnProgramLimits = moved;
}

bool TRunCommands::RunTestClick() {
  if (!side_) return false;
  return side_->Run().RunTest(ReadRunRequest());
}

void TRunCommands::StopTestClick() {
  // The button and the menu action both end here, and a stop while the run is idle is ignored.
  if (side_ && !side_->Run().Idle()) side_->Run().StopTest();
}

void TRunCommands::RedrawRawData() {
  if (!side_ || !module_ || !page_) return;
  // The query's rows are brought up to date before the plot is redrawn, so that grid and plot show
  // the same readings.
  ShowRawDataQueryRows(*module_, side_->Run().Raw());
  page_->RawChoiceChanged();
}

void TRunCommands::WeightClick() {
  // Passes on the weight as it stands in the edit, read the same way as for a run request.
  if (side_) side_->Run().WeightEntered(ReadWeight());
}
