#include "MainForm.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "AccessorySelection.h"
#include "pages/AnalysisPages.h"
#include "pages/ResultPages.h"
#include "AnalysisDriver.h"
#include "AnalysisSetup.h"
#include "Application.h"
#include "WindowThread.h"
#include "run/ComSelectForm.h"
#include "pages/ComparisonSlotChooser.h"
#include "pages/HopperFileChooser.h"
#include "pages/ResultPagesWidgetView.h"
#include "ComboBox.h"
#include "Comparison.h"
#include "widgets/ControlInventory.h"
#include "DataModule.h"
#include "datasets/DataSetHooks.h"
#include "reports/AnalysisReportWiring.h"
#include "pages/AnalysisWidgetView.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DataSetWiring.h"
#include "reports/AnalysisReport.h"
#include "DataModuleSetup.h"
#include "datasets/MoveFilesForm.h"
#include "AboutBox.h"
#include "FolderDoor.h"
#include "HelpCommands.h"
#include <QCoreApplication>
#include "Dialogs.h"
#include "DbFailure.h"
#include "DkToolbar.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "Format.h"
#include "InstrumentSide.h"
#include "KeyPipeline.h"
#include "run/LinkPageView.h"
#include "MainFormWidgetView.h"
#include "NoLockWait.h"
#include "widgets/MainFormWidgets.h"
#include "run/MemoLog.h"
#include "PrintDevice.h"
#include "plots/PlotCommands.h"
#include "plots/PlotCommandsWiring.h"
#include "PlotComponent.h"
#include "widgets/SwitchHeld.h"
#include "widgets/PlotDesigns.h"
#include "ProgramState.h"
#include "pages/ResultPages.h"
#include "run/RunCommands.h"
#include "run/RunPageView.h"
#include "Settings.h"
#include "settings/SettingsBinding.h"
#include "widgets/ScrollFollowsFocus.h"
#include "SettingsWriteTrigger.h"
#include "FileSync.h"
#include "settings/UnitSelection.h"
#include "toolwindows/WindowPlacements.h"
#include "StatisticsDataSetList.h"
#include "reports/AnalysisTemplateBar.h"
#include "reports/ComparisonTemplateBar.h"
#include "reports/StatisticsTemplateBar.h"
#include "pages/StatisticsPage.h"
#include "CalculateButtons.h"
#include "toolwindows/ToolWindowWiring.h"
#include "ResString.h"
#include "RunStore.h"
#include "SampleIdentity.h"
#include "TemplateSelection.h"
#include "TestSetup.h"
#include "UnsavedRunMark.h"
#include "run/TestSetupWidgetView.h"
#include "WorkAreaKeeper.h"

namespace {

// Open's choice of one data set through the window's open-data dialog.
class WindowOpenChooser : public IDataSetChooser {
public:
  explicit WindowOpenChooser(TMainForm& form) : form_(form) {}
  int ChooseDataSet(const std::string& title) override {
    DataSetChoice choice = OpenDataSetChoice();
    choice.Title = title;
    const std::vector<int> chosen = form_.ChooseDataSets(choice);
    return chosen.empty() ? 0 : chosen.front();
  }

private:
  TMainForm& form_;
};


// The window's first size: the Tests page's columns side by side.
constexpr int kInitialWidth = 1280;
constexpr int kInitialHeight = 900;

// The panes whose controls wait for their first show or look-up.
constexpr const char* kPanesBuiltWhenFirstNeeded[] = {
    "S1Res_tlwn", "S1Data_tlwn", "FL1Data_tlwn", "FR1Res_tlwn", "FR1Data_tlwn", "D1Res_tlwn",
    "D1Data_tlwn", "M1Res_tlwn", "M1Data_tlwn", "C1Res_tlwn", "C1Data_tlwn", "FLCData_tlwn", "FRCRes_tlwn",
    "FRCData_tlwn", "DCRes_tlwn", "DCData_tlwn", "HCRes_tlwn"};

// The parts of the inventory built by other code than the page builder.
const std::vector<std::string> kBuiltElsewhere{"MainMenuBar"};

class TMenuSubmenuItem : public TDkItem {
public:
  explicit TMenuSubmenuItem(TComponent* owner) : TDkItem(owner) {
    SetItemStyle(static_cast<TDkItemStyle>(ItemStyle() | dksSubmenu));
  }
};

}  // namespace

TMainForm::TMainForm(MainFormOptions options) : options_(std::move(options)) {
  SetName("SXMainForm");
  // The program's main window, with its taskbar entry and minimise and maximise buttons.
  SetBorderStyle(bsSizeable);
  resize(kInitialWidth, kInitialHeight);
  new TWorkAreaKeeper(*this);
  new TScrollFollowsFocus(*this);
  widgets_ = std::make_unique<MainFormWidgets>(*this, *this);
  // The Statistics page is built when first shown or looked up.
  widgets_->BuildWhenFirstNeeded("tbsht_Statistics");
  // The result and data panes of the Comparison page have their controls built when first
  // shown or looked up.
  for (const char* pane : kPanesBuiltWhenFirstNeeded) widgets_->BuildWhenFirstNeeded(pane);
  widgets_->Build("SXMainForm", kBuiltElsewhere);
  BuildMenuBar();
  PlotCommandsWiring::PrepareItems(*widgets_);

  view_ = std::make_unique<TMainFormWidgetView>(*widgets_);
  log_ = std::make_unique<TMemoLog>(*widgets_->As<QPlainTextEdit>("DebugMemo"));
  useLog_ = std::make_unique<ScopedProgramLog>(*log_);
  // What the printers decide on their own (a chosen printer gone, the default used) is logged.
  SetPrintNoticeSink([](const std::string& line) { ProgramLog().LogLine(line); });
  // So is a shared file used although it has other names (a second name that gains nobody
  // anything, which the folder door lets through).
  TFolderDoor::SetNoticeSink([](const std::string& line) { ProgramLog().LogLine(line); });
  setupView_ = std::make_unique<TTestSetupWidgetView>(*widgets_);
  runView_ = std::make_unique<TRunPageView>(*widgets_, *setupView_);
  runCommands_ = std::make_unique<TRunCommands>(*widgets_, *setupView_);
  linkView_ = std::make_unique<TLinkPageView>(*widgets_);
  linkView_->SetPortMenu(MenuItem("mni_ComPort"), this, [this](int index) {
    Guarded([this, index] {
      if (side_) side_->Link().InstrComMenuClick(index);
    });
  });

  const auto guard = [this](const std::function<void()>& handler) { Guarded(handler); };
  toolWindows_ = std::make_unique<ToolWindowWiring>(
      *this, *widgets_, [this](const std::string& name) { return MenuItem(name); }, guard);
  statistics_ = std::make_unique<StatisticsPage>(*widgets_, guard);

  settings_ = std::make_unique<SettingsBinding>(SettingsBinding::Parts{
      *widgets_, *this, toolWindows_->View(), [this] { close(); }, options_.registry,
      [this](const std::string& line) { view_->AppendLog(line); }});
  if (QAction* defaults = widgets_->Action("DockDefBtn"))
    connect(defaults, &QAction::triggered, this, [this] {
      Guarded([this] {
        // The places "Default Positions" gives are the user's choice, written once, at once: the
        // pages it shows or hides on its way write nothing meanwhile, and what their show lays
        // out afterwards settles as the program's.
        if (settingsWrite_) settingsWrite_->Hold(true);
        const struct Release {
          SettingsWriteTrigger* trigger;
          ~Release() {
            if (trigger) trigger->Hold(false);
          }
        } release{settingsWrite_.get()};
        settings_->Placements().DockDefBtnClick();
        if (lifecycle_ && !closed_) lifecycle_->WriteChangedSettings();
      });
    });

  view_->OnPrepareTestsPage = [this] { PrepareTestsPage(); };
  view_->OnDisconnectInstrument = [this] {
    if (side_) side_->Link().DisconnectInstrument();
  };
  MainFormParts parts{*view_, options_.folders, options_.programFolder, options_.adminLogin};
  lifecycle_ = std::make_unique<MainFormLifecycle>(parts);
  lifecycle_->OnApplySettings = [this](const INIinfoRec& settings) { settings_->ApplySettings(settings); };
  lifecycle_->OnCollectSettings = [this](INIinfoRec& settings) {
    if (reports_) reports_->CollectTemplateNames(settings_->Templates);
    // The test and sample templates chosen last; those read at the start while none was.
    if (setup_ && !setup_->LastTestTemplate().empty()) settings_->Templates.Test = setup_->LastTestTemplate();
    if (templates_ && !templates_->LastSampleTemplate().empty())
      settings_->Templates.Sample = templates_->LastSampleTemplate();
    settings_->CollectSettings(settings, side_ ? &side_->Link() : nullptr, linkView_.get());
  };
  // A raw-data file half written by a Save that was killed belongs to the data set offered
  // after the start: it waits for that question.
  lifecycle_->SpareTempFile = [](const std::string& file) { return file.find(".RAW.tmp-") != std::string::npos; };
  lifecycle_->FormCreate();

  // Only a created window takes the program's keys and escaped exceptions.
  if (Application)
    Application->OnException = [this](const std::exception& e) { lifecycle_->ApplicationEventsException(e); };
  TKeyPipeline::Instance().SetMainForm(this);
  OnClose = [this] { CloseWindow(); };
}

TMainForm::~TMainForm() {
  if (stepTableRetry_ != 0 && Clock::Exists(startClock_, startClockSerial_)) startClock_->StopTimer(stepTableRetry_);
  if (TKeyPipeline::Instance().MainForm() == this) TKeyPipeline::Instance().SetMainForm(nullptr);
  if (Application) Application->OnException = nullptr;
  // The instrument side goes first: its ports close while the views they report to still live.
  side_.reset();
  runCommands_.reset();
  if (runView_) runView_->DataSets = &runView_->RunOnlyHooks();
  runHooks_.reset();
  // The data-set commands call into the result pages, which offer panes through the
  // tool-window rules: they go in that order.
  reports_.reset();
  dataSets_.reset();
  analysis_.reset();
  plots_.reset();
  toolWindows_.reset();
  // The plot table names the window's plots, which go with it.
  for (int tag = GraphTable::kLow; tag <= GraphTable::kHigh; ++tag) Graphs[tag].Plot = nullptr;
  templates_.reset();
  identity_.reset();
  setup_.reset();
  accessories_.reset();
  setupView_.reset();
}

TDkCustomItem* TMainForm::MenuItem(const std::string& name) const {
  auto it = menuItems_.find(name);
  return it == menuItems_.end() ? nullptr : it->second;
}

void TMainForm::BuildMenuBar() {
  menuBar_ = new TDkToolbar(this);
  menuBar_->SetName("MainMenuBar");
  menuBar_->SetParent(this);
  menuBar_->SetAutoResize(false);
  menuBar_->SetMenuBar(true);
  menuBar_->setAccessibleName(QString::fromUtf8(FindControlEntry("MainMenuBar")->Caption));
  // The menus as the inventory lists them: a submenu entry holds the entries below it.
  std::function<void(const std::string&, TDkCustomItem*)> addChildren = [&](const std::string& parent,
                                                                            TDkCustomItem* into) {
    for (const ControlEntry* entry : ChildrenOf(parent)) {
      const bool submenu = std::string_view(entry->Class) == "TDkSubmenuItem";
      TDkCustomItem* item = submenu ? new TMenuSubmenuItem(this) : new TDkItem(this);
      item->SetName(entry->Name);
      item->SetCaption(entry->Caption);
      item->Tag = entry->Tag;
      into->Add(item);
      menuItems_.emplace(entry->Name, item);
      if (submenu) addChildren(entry->Name, item);
    }
  };
  addChildren("MainMenuBar", menuBar_->Items());
  // The menu bar stands above the main toolbar and the pages.
  if (auto* layout = qobject_cast<QBoxLayout*>(this->layout())) {
    // One line of menu captions.
    menuBar_->setFixedHeight(fontMetrics().height() + 10);
    layout->insertWidget(0, menuBar_);
  }
}

void TMainForm::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    lifecycle_->ApplicationEventsException(e);
  }
}

void TMainForm::ShowMainWindow(TData_Module& dataModule) {
  dataModule_ = &dataModule;
  // A run the program did not live to see saved or discarded is offered at the show: kept (the
  // default) or deleted. The runs of programs still running on this database are not touched.
  unsavedRun_ = &dataModule.RunMark();
  std::vector<UnsavedRun> leftBehind;
  Guarded([this, &leftBehind] { leftBehind = unsavedRun_->LeftBehind(); });
  // What lies at a mark's name but is not a mark to read (a FIFO, another account's link).
  for (const std::string& passed : unsavedRun_->PassedOver())
    log_->LogLine(passed + " It was passed over as a mark of an unsaved run.");
  samples_ = std::make_unique<DbRunDataStore>(dataModule);
  steps_ = std::make_unique<DbStepTableStore>(dataModule);
  stress_ = std::make_unique<DbStressDataStore>(dataModule);
  accessories_ = std::make_unique<AccessorySelection>(*setupView_);
  setup_ = std::make_unique<TestSetup>(dataModule, *setupView_, *accessories_);
  identity_ = std::make_unique<SampleIdentity>(dataModule, *setupView_);
  templates_ = std::make_unique<TemplateSelection>(dataModule, *setupView_, *setup_, *identity_);

  Clock& clock = options_.clock ? *options_.clock : DefaultClock();
  // Step results that wait for another program's lock: the run goes on and says so.
  stress_->SetClock(&clock);
  // The busy text stands in the time's caption while it lasts; the caption comes back after it.
  stress_->OnBusy = [this](const std::string& text) {
    setupView_->SetRunStatusText(
        4, !text.empty() ? text : TestRunning ? "Estimated Time Left:" : "Estimated Total Time:");
  };
  // After the test's end the status says what still waits and why, and "TEST COMPLETE" again
  // once the kept step results and the analysis are written.
  stress_->OnWaitingChanged = [this](const std::string& waiting) {
    if (setupView_->RunStatusText(3).rfind("TEST COMPLETE: ", 0) != 0) return;
    setupView_->SetRunStatusText(3, waiting.empty() ? "TEST COMPLETE" : "TEST COMPLETE: " + waiting);
  };
  // The run's changes of the step table wait for a lock as its step results do.
  steps_->KeepWritesWith(stress_.get());
  const InstrumentSideParts parts{clock,    *linkView_, *linkView_, *runView_, *samples_, *steps_, *stress_,
                                  log_->Sink(), runCommands_->RawPlot(), runCommands_->StressPlot(), SharedFolder};
  if (options_.driver)
    side_ = std::make_unique<InstrumentSide>(parts, InstrumentPortParts{*options_.driver, PostToWindowThread});
  else
    side_ = std::make_unique<InstrumentSide>(parts, *options_.usbPort, *options_.rs232Port);

  if (options_.portAvailable) side_->Link().PortAvailable = options_.portAvailable;
  if (TVTQComm* port = side_->RS232Port())
    port->PromptForPortDialog = [this] { return PromptForComPort(options_.portAvailable); };
  WireTestsPage();
  WireSetupPage();
  dataSets_ = std::make_unique<DataSetWiring>(*this, *widgets_, dataModule, SplashProgressView(),
                                              [this](const std::function<void()>& h) { Guarded(h); });
  // Save stores a run's data set again that was removed from the database while the test ran.
  dataSets_->Commands().StoreRemovedDataSet = [this] { stress_->StoreRemovedDataSet(samples_->RunRow()); };
  dataSets_->Commands().OfferReleasedRun = [this](const UnsavedRun& run) { OfferUnsavedRun(run); };
  // The run's data set while it is missing from the database and kept to be stored again: the
  // details show it from its row, and notes typed meanwhile go into that row.
  const auto removedRunRow = [this](int sampleID) -> const SampleRow* {
    const SampleRow& row = samples_->RunRow();
    const Variant* key = SampleRowValue(row, "SampleID");
    if (DataSaved || !stress_->DataSetRemoved() || SlotSampleIDs[0] != sampleID || !key || key->IsNull() ||
        key->AsInteger() != sampleID)
      return nullptr;
    return &row;
  };
  dataSets_->KeptDataSet = removedRunRow;
  dataSets_->KeepNotes = [this, removedRunRow](int sampleID, const std::string& notes) {
    if (removedRunRow(sampleID)) samples_->SetRunRowNotes(notes);
  };
  // The run's data set renamed in the database by another program (or by hand): the run's names
  // and its status follow the names the database holds.
  dataSets_->Commands().OnStoredNames = [this](int sampleID, const std::string& product, const std::string& batch,
                                               const std::string& sample) {
    const Variant* key = SampleRowValue(samples_->RunRow(), "SampleID");
    if (!key || key->IsNull() || key->AsInteger() != sampleID) return;
    const std::string was = CurrentProductName + " / " + CurrentBatchNumber + " / " + CurrentSampleNumber;
    const std::string now = product + " / " + batch + " / " + sample;
    if (was == now) return;
    CurrentProductName = product;
    CurrentBatchNumber = batch;
    CurrentSampleNumber = sample;
    if (setupView_->RunStatusText(1) == was) setupView_->SetRunStatusText(1, now);
    log_->LogLine("The data set " + was + " is named " + now + " in the test database now.");
  };
  statistics_->Connect(dataModule.SX_Connect);
  openData_ = std::make_unique<TOpenDataDlg>(dataModule.SX_Connect, dataModule.Qry_ProdNames,
                                             dataModule.Qry_BatchNos, dataModule.Qry_SampleNos);
  statistics_->SetChooser([this](const std::string& title) {
    DataSetChoice choice = StatisticsAddChoice();
    choice.Title = title;
    return ChooseDataSets(choice);
  });
  // Help and the manual; the about box is built when first asked for.
  help_ = std::make_unique<THelpCommands>(options_.programFolder, [this](const std::string& line) { log_->LogLine(line); });
  const auto showHelp = [this] {
    Guarded([this] {
      const auto* pages = widgets_->As<QTabWidget>("pgctrl_main");
      help_->ShowHelpContext(THelpCommands::PageHelpContext(pages ? pages->currentIndex() : 0));
    });
  };
  if (QAction* item = widgets_->Action("Help_bitem")) connect(item, &QAction::triggered, this, showHelp);
  if (TDkCustomItem* item = MenuItem("mni_Contents")) item->OnClick = [showHelp](TComponent*) { showHelp(); };
  if (TDkCustomItem* item = MenuItem("mni_Manual")) {
    item->Tag = 1;
    item->OnClick = [this](TComponent* sender) {
      Guarded([this, sender] { help_->OpenManual(sender ? static_cast<int>(sender->Tag) : 0); });
    };
  }
  if (TDkCustomItem* item = MenuItem("mni_About"))
    item->OnClick = [this](TComponent*) { Guarded([this] { mni_AboutClick(); }); };
  // The data management wizard, on the test page's data management button.
  setupView_->OnShowDataManagement = [this] { Guarded([this] { ShowDataManagementWizard(); }); };
  if (QAction* manage = widgets_->Action("btn_Manage"))
    connect(manage, &QAction::triggered, this, [this] { setupView_->ShowDataManagement(); });
  // The result pages and the analysis behind them.
  analysis_ = std::make_unique<TAnalysisPages>(
      *widgets_, dataModule, [this](const std::string& line) { log_->LogLine(line); }, &toolWindows_->PaneRules());
  analysis_->OnTestMethodChange = [this] { setup_->cbx_TestMethodChange(); };
  analysis_->Wire(*this, [this](const std::function<void()>& handler) { Guarded(handler); });
  // The data-set commands reach the result pages through these hooks.
  TDataSetWidgetView& dataSetView = dataSets_->View();
  dataSetView.OnClearAnalysisView = [this] {
    analysis_->ClearAnalysisView();
    runCommands_->RedrawRawData();  // the raw-data query is empty by now
  };
  dataSetView.OnConfigureResultPages = [this](int testType) { analysis_->ConfigureResultPagesBeforeOpen(testType); };
  dataSetView.OnAnalyzeDataSet = [this] { analysis_->OpenDataSet(SlotSampleIDs.at(0), RawDataPresent); };
  // The raw-data plot is the run's: it redraws what the raw-data query holds.
  dataSetView.OnRedrawRawData = [this] { runCommands_->RedrawRawData(); };
  // Clearing the data set withdraws the raw-data panes; a run or an Open with raw data offers
  // them again through the result pages (ConfigureResultPages while RawDataPresent).
  dataSetView.OnWithdrawRawDataPanes = [this] {
    toolWindows_->Rules().EnablePaneBoxes(false, {"ckbx_RG1", "ckbx_RD1"});
  };
  dataSetView.OnKeepSheetsInFront = [this](bool keep) { toolWindows_->KeepSheetsInFront(keep); };
  dataSetView.OnHoldSettingsWrites = [this](bool hold) {
    if (settingsWrite_) settingsWrite_->Hold(hold);
  };
  // The Analysis page's View Report and Export. A failure of a report's analysis is said in one
  // box, with the refusal of the report (AnalyzeForReport).
  const auto forReport = [this](std::function<void()> analyze) {
    return [this, analyze] { AnalyzeForReport(analysis_->AnalysisViews(), analyze); };
  };
  reports_ = std::make_unique<AnalysisReportWiring>(
      *this, *widgets_, dataModule, SplashProgressView(), analysis_->AnalysisViews(),
      forReport([this] {
        // The report and the export show what the page shows: the data set analysed again with
        // the page's inputs and its chosen density and wall friction data sets, the page as it is.
        if (!analysis_->AnalyzeShownDataSet())
          throw Exception("The report was not made: the data set could not be analysed with the inputs on the page. "
                          "Nothing was printed or exported.");
        // A report reads the results from the database: results that did not reach it would
        // print and export as blank cells.
        if (analysis_->Messages().StoreFailed)
          throw EDatabaseError(
              "The report was not made: the analysis results could not be stored in the database, so the "
              "report would show them blank. Nothing was printed or exported.");
      }),
      [this](const std::string& line) { log_->LogLine(line); },
      [this](const std::function<void()>& h) { Guarded(h); },
      [this](TResultIDArray& resultIds) {
        AnalyzeForReport(analysis_->AnalysisViews(), [this, &resultIds] { AnalyzeStatistics(resultIds); });
      },
      forReport([this] {
        analysis_->AnalyzeComparisonSlots();
        // The comparison report reads its rows from the database: a slot whose rows did not
        // reach it would print blank or with an earlier comparison's values.
        if (const AnalysisMessages& messages = analysis_->Messages(); messages.StoreFailed)
          throw EDatabaseError("The report was not made: the comparison results of " +
                               ComparisonSlotsText(messages.UnstoredSlots) +
                               " could not be stored in the database, so the report would show them blank or "
                               "from an earlier comparison. Nothing was printed or exported.");
      }));
  // A template applied while data sets are on the pages analyses them again with its inputs.
  reports_->Templates().OnApplied = [this] { analysis_->TemplateApplied(); };
  reports_->ComparisonTemplates().OnApplied = [this] { analysis_->ComparisonTemplateApplied(); };
  for (TReportTemplateBar* bar : {static_cast<TReportTemplateBar*>(&reports_->Templates()),
                                  static_cast<TReportTemplateBar*>(&reports_->ComparisonTemplates()),
                                  static_cast<TReportTemplateBar*>(&reports_->StatisticsTemplates())})
    bar->KeepSheetsInFront = [this](bool keep) { toolWindows_->KeepSheetsInFront(keep); };
  // Open picks its data set through the one open-data dialog.
  openChooser_ = std::make_unique<WindowOpenChooser>(*this);
  dataSets_->Commands().Chooser = openChooser_.get();
  if (auto* list = widgets_->As<QListWidget>("lvw_plotlist"))
    OnListDoubleClick(*list, [this](int row) { Guarded([this, row] { ChooseComparisonSlot(*openData_, *analysis_, row); }); });
  // The hopper design's separate data sets: density (tag 1) and wall friction (tag 2).
  const auto chooseHopperFile = [this](int tag) {
    Guarded([this, tag] {
      const int current = SlotTestTypes.empty() ? 0 : SlotTestTypes[0];
      if (const auto pick = ChooseHopperFile(*openData_, dataModule_->SX_Connect, tag, current)) {
        analysis_->View().SetCaption(pick->Kind == 1 ? "lbl_DensFile" : "lbl_HopperFile", pick->Caption);
        // The results shown are those of the data sets shown.
        analysis_->HopperFileChosen();
      }
    });
  };
  // On a pane whose controls wait, the buttons are wired when built.
  widgets_->WhenBuilt("btn_DensFile", [this, chooseHopperFile] {
    if (QAction* density = widgets_->Action("btn_DensFile"))
      connect(density, &QAction::triggered, this, [chooseHopperFile] { chooseHopperFile(1); });
  });
  widgets_->With<QPushButton>("btn_HopperFile", [this, chooseHopperFile](QPushButton& wall) {
    connect(&wall, &QPushButton::clicked, this, [chooseHopperFile] { chooseHopperFile(2); });
  });
  WireRun();
  side_->Link().ListUSBComPorts();
  side_->Link().FillComPortList();
  FillGraphTable([this](const char* name) { return widgets_->As<TxXYPlot>(name); });
  // The result pages set up their grids, plots and edits in the base units: the units in
  // effect take over.
  settings_->Units().RetitleAll();
  settings_->Units().SetUnitEditMasks();
  // The report templates of the three kinds listed and the last ones chosen (the blank ones at
  // first) applied; the Statistics page shows the applied template's data-set list.
  reports_->StatisticsTemplates().OnListChanged = [this] {
    statistics_->ShowStoredList();
  };
  reports_->FillTemplates(settings_->Templates);
  // The port the last run closed with connects again without a click.
  Guarded([this] { settings_->ApplyPort(side_->Link(), *linkView_); });
  // The plot commands join once the plots are in Graphs; the plot files load before the show.
  plots_ = std::make_unique<PlotCommandsWiring>(*widgets_, dataModule.SX_Connect, SettingsFolder);
  plots_->Wire(*this, [this](const std::function<void()>& handler) { Guarded(handler); });
  Guarded([this] { plots_->Commands().LoadPlotFilesAtStart(); });
  // The limits a run's live drawing gives the raw-data and stress-data graphs are the program's,
  // as those an Open gives them: the writes keep the user's limits for them.
  runCommands_->OnLiveLimitsMoved([this](const TxXYPlot& plot, const TAxisLimits& before) {
    if (!plots_) return;
    Guarded([this, &plot, &before] { plots_->Commands().NoteProgramLimits(static_cast<int>(plot.Tag), before); });
  });
  WriteSettingsWhenChanged();
  {
    // What the start shows (the Tests page, the window placed and sized) is what was read or
    // the design: no change of the user's, nothing to write.
    settingsWrite_->Hold(true);
    const struct Release {
      SettingsWriteTrigger& trigger;
      ~Release() { trigger.Hold(false); }
    } release{*settingsWrite_};
    lifecycle_->FormShow(dataModule);
    Show();
    // The keyboard starts on the page tabs, not on the first toolbar command (Space there would
    // run it: Default Positions would undo the user's pane layout).
    if (QWidget* pages = widgets_->Widget("pgctrl_main")) pages->setFocus(Qt::OtherFocusReason);
    // The window is worked by the keyboard from the start: the focus shows at once (the styles
    // draw focus frames only once the keyboard has moved the focus in a window).
    setAttribute(Qt::WA_KeyboardFocusChange);
    // The program takes the input focus when it starts. A window manager gives it to a newly
    // mapped window; on a desktop without one nothing does, and the program would stay inactive
    // (its floating tool windows hidden) until the user clicks one of its windows.
    activateWindow();
  }
  for (const UnsavedRun& run : leftBehind) OfferUnsavedRun(run);
  // The half-written raw-data files no offered data set claimed.
  // A file of an offered data set that could not be kept under its new name stays as it is.
  const auto offered = [&leftBehind](const std::string& file) {
    for (const UnsavedRun& run : leftBehind)
      if (file.rfind(DbRunDataStore::RawDataFile(run.Product, run.Batch, run.Sample) + ".tmp-", 0) == 0) return true;
    return false;
  };
  for (const std::string& file : dbfile::RemoveStaleTempFiles(SharedFolder, ".tmp-", offered))
    log_->LogLine("Removed the unfinished file " + file);
}

void TMainForm::WriteSettingsWhenChanged() {
  // The settings a user changes on the set-up page are written when changed, not only at close:
  // a program that does not live to close keeps them. Each write follows the control's own
  // handler: lists through their change handler, buttons through a later connection.
  const auto write = [this] {
    if (closed_) return;
    if (lifecycle_) Guarded([this] { lifecycle_->WriteChangedSettings(); });
    // The plots' looks (a zoom, a scroll) as well: they are the user's settings too.
    if (plots_) Guarded([this] { plots_->Commands().WriteChangedPlotFiles(); });
  };
  // What a command (the start, an Open, a Clear, a change of the raw-data axes) left the panes
  // and plots is the program's: the writes after it keep the user's values for it. What it
  // changed of the settings themselves (the data set opened last, what the start filled in for
  // values the file lacks) is written then, once, not at the user's next input.
  const auto settled = [this, write] {
    if (closed_) return;
    Guarded([this] { settings_->Placements().NoteProgramPlacements(settingsWrite_ ? settingsWrite_->MovedFrom() : nullptr); });
    if (plots_) Guarded([this] { plots_->Commands().NoteProgramLooks(); });
    write();
  };
  QWidget* page = widgets_->Widget("tbsht_Setup");
  if (!page) {
    settingsWrite_ = std::make_unique<SettingsWriteTrigger>(*this, write, settled);
    return;
  }
  for (TComboBox* box : page->findChildren<TComboBox*>())
    box->OnChange = [handler = box->OnChange, write] {
      if (handler) handler();
      write();
    };
  for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
    connect(button, &QAbstractButton::clicked, this, write);
  // Elsewhere (pages, window places, templates chosen, folders, ...) shortly after each input.
  settingsWrite_ = std::make_unique<SettingsWriteTrigger>(*this, write, settled);
}

void TMainForm::OfferUnsavedRun(const UnsavedRun& run) {
  Guarded([this, &run] {
    // As resource strings, so a translation can replace the question and its buttons.
    static constexpr TResStringRec kQuestion{
        71371,
        "The test of %s was not finished or saved when the program last ended (%s). Keep it as an incomplete data set, "
        "or delete it?"};
    static constexpr TResStringRec kKeep{71372, "Keep"};
    static constexpr TResStringRec kDelete{71373, "Delete"};
    static constexpr TResStringRec kReleasedQuestion{
        71374,
        "The test of %s, started on %s, was released by the administrator as a test that ended (%s). Keep it as an "
        "incomplete data set, or delete it?"};
    std::string question =
        run.ReleasedFrom.empty()
            ? Format(LoadResString(kQuestion), {run.Identity(), run.StoredText()})
            : Format(LoadResString(kReleasedQuestion), {run.Identity(), run.ReleasedFrom, run.StoredText()});
    log_->LogLine(run.ReleasedFrom.empty()
                      ? "The test of " + run.Identity() + " was not finished or saved when the program last ended (" +
                            run.StoredText() + ")."
                      : "The test of " + run.Identity() + ", started on " + run.ReleasedFrom +
                            ", was released by the administrator as a test that ended (" + run.StoredText() + ").");
    const std::string raw = DbRunDataStore::RawDataFile(run.Product, run.Batch, run.Sample);
    // What a Save killed while writing the raw readings left (never a file a running program
    // still writes): it goes or stays with its data set. The newest one that reads whole
    // becomes the data set's raw-data file when it is kept; the others only part of it.
    std::vector<std::string> unfinished = dbfile::StaleTempFiles(SharedFolder, ".tmp-", raw);
    std::sort(unfinished.begin(), unfinished.end(), [](const std::string& a, const std::string& b) {
      std::error_code ea, eb;
      return std::filesystem::last_write_time(a, ea) > std::filesystem::last_write_time(b, eb);
    });
    std::string whole;
    long long readings = -1;
    for (const std::string& file : unfinished)
      if ((readings = TDataSetCommands::WholeRawDataReadings(file, run.SampleID)) > 0) {
        whole = file;
        break;
      }
    std::vector<std::pair<std::string, std::string>> partial;  // file, the name it is kept under
    // A name beside the raw-data file that neither a file nor another kept one has.
    const auto freeKeptName = [&raw, &partial] {
      std::string kept = raw + ".unfinished";
      for (int n = 2; std::filesystem::exists(kept) || std::any_of(partial.begin(), partial.end(), [&](const auto& p) {
                        return p.second == kept;
                      });
           ++n)
        kept = raw + ".unfinished-" + std::to_string(n);
      return kept;
    };
    for (const std::string& file : unfinished)
      if (file != whole) partial.emplace_back(file, freeKeptName());
    // The raw-data file under the data set's names may be another data set's (one of the same
    // names): it is neither replaced nor deleted with this one; the whole raw data stays beside.
    const bool rawIsAnothers = TDataSetCommands::RawFileOfAnotherDataSet(raw, run.SampleID);
    std::string wholeKept;  // where the whole raw data stays when the raw-data file is another's
    if (!whole.empty() && rawIsAnothers) {
      wholeKept = freeKeptName();
      partial.emplace_back(whole, wholeKept);
    }
    if (!whole.empty())
      question += "\r\rThe raw data of an unfinished Save (" + std::to_string(readings) + " readings) is whole: " +
                  (rawIsAnothers ? "the raw-data file " + raw + " holds the Raw Data of another data set, so kept, it " +
                                       "stays beside the data set as " + wholeKept + "."
                                 : std::string("kept, it becomes the data set's raw data."));
    for (const auto& [file, kept] : partial) {
      if (file == whole) continue;
      question += "\r\rThe raw-data file " + file + " of an unfinished Save is not whole: kept, it stays beside the " +
                  "data set as " + kept + ".";
    }
    // Only the Delete button deletes: Enter, Escape and a closed box keep the data set.
    enum { Keep, Delete };
    const bool remove =
        QuestionDlg(question, mtConfirmation, {LoadResString(kKeep), LoadResString(kDelete)}, Keep, Keep) == Delete;
    // A refusal (another program's lock, a full disk) leaves the data set, its files and its
    // mark as they were: the question comes again at the next start.
    try {
      if (remove) unsavedRun_->Delete(run);
      else unsavedRun_->Keep(run);
    } catch (const EDatabaseError& e) {
      const std::string said = "The incomplete data set " + run.Identity() + " was not " +
                               (remove ? "deleted" : "kept as incomplete (its notes were not written)") + ": " +
                               e.Message() + "\rIt is offered again at the next start.";
      log_->LogLine(said);
      MessageDlg(said, mtError, {mbOK});
      return;
    }
    if (remove) {
      // In the common data folder names go only through its door (no link on the way followed).
      // A file the door does not remove stays, and the log says so.
      bool allRemoved = true;
      const auto removeFile = [&](const std::string& file, bool mayBeAbsent) {
        if (TFolderDoor::RemovePath(file) || (mayBeAbsent && errno == ENOENT)) return;
        const int cause = errno;
        allRemoved = false;
        log_->LogLine("The raw-data file " + file + " of " + run.Identity() + " could not be removed: " +
                      std::strerror(cause));
      };
      if (!rawIsAnothers) removeFile(raw, true);
      // What an unfinished Save left goes only when it is this data set's: a file another data
      // set of the same file name left or keeps beside it stays, under the name the question gave
      // it (a start removes what keeps its temporary name).
      std::vector<std::string> leftovers = unfinished;
      for (const std::string& file : TDataSetCommands::UnfinishedRawFiles(raw)) leftovers.push_back(file);
      for (const std::string& file : leftovers) {
        if (dataSets_->Commands().UnfinishedRawFileIsOwnedBy(file, raw, run.SampleID)) {
          removeFile(file, false);
          continue;
        }
        const auto kept = std::find_if(partial.begin(), partial.end(), [&](const auto& p) { return p.first == file; });
        if (kept == partial.end()) {
          log_->LogLine("The unfinished raw-data file " + file +
                        " was kept: it may hold the readings of another data set of the same names.");
        } else if (TFolderDoor::RenamePath(file, kept->second)) {
          log_->LogLine("The unfinished raw-data file " + file + " was kept as " + kept->second +
                        ": it may hold the readings of another data set of the same names.");
        } else {
          const int cause = errno;
          log_->LogLine("The unfinished raw-data file " + file + " could not be kept as " + kept->second + ": " +
                        std::strerror(cause));
        }
      }
      log_->LogLine(allRemoved ? "The incomplete data set " + run.Identity() + " was deleted."
                               : "The incomplete data set " + run.Identity() +
                                     " was deleted from the database; some of its files stay (see above).");
    } else {
      log_->LogLine("The incomplete data set " + run.Identity() + " was kept.");
      if (!whole.empty() && !rawIsAnothers) {
        const bool renamed = TFolderDoor::RenamePath(whole, raw);
        const int cause = errno;
        if (!renamed) partial.emplace_back(whole, freeKeptName());
        log_->LogLine(!renamed ? "The raw data of " + run.Identity() + " (" + whole +
                                     ") could not become its raw-data file: " + std::strerror(cause)
                         : "The raw data of " + run.Identity() + " (" + std::to_string(readings) +
                               " readings) is kept as its raw-data file " + raw);
      }
      // Under a name no start removes; it is not the data set's raw file, which it may only
      // be a part of.
      for (const auto& [file, kept] : partial) {
        const bool renamed = TFolderDoor::RenamePath(file, kept);
        const int cause = errno;
        log_->LogLine(!renamed ? "The unfinished raw-data file " + file + " could not be kept as " + kept + ": " +
                                     std::strerror(cause)
                               : "The unfinished raw-data file of " + run.Identity() + " is kept as " + kept);
      }
    }
  });
}

TAboutBox* TMainForm::AboutBox() {
  if (!about_ && dataModule_) about_ = std::make_unique<TAboutBox>(options_.buildTime);
  return about_.get();
}

void TMainForm::mni_AboutClick() {
  if (TAboutBox* about = AboutBox())
    about->ShowInfo(ProgramTitle + "  " + ModeSuffix, side_ ? side_->Link().FWVer() : std::string());
}

DataManagementParts TMainForm::DataManagementPartsOf() {
  DataManagementParts parts;
  parts.module = dataModule_;
  parts.progress = &SplashProgressView();
  parts.programFolder = WithSlash(options_.programFolder);
  parts.log = [this](const std::string& line) { log_->LogLine(line); };
  parts.exportSpreadsheet = [this](int sampleID, const std::string& file) {
    AnalysisReportRequest request;
    request.Title = kApplicationTitle;
    request.SampleID = sampleID;
    request.Preview = false;
    request.PrintPlots = false;
    request.WithResults = false;
    return ExportAnalysisReport(nullptr, *dataModule_, request, file);
  };
  parts.storedDataSetsChanged = [this](const std::vector<int>& rewritten) {
    if (dataSets_) dataSets_->Commands().StoredDataSetsChanged(rewritten);
    if (analysis_) analysis_->StoredDataSetsChanged(rewritten);
    if (statistics_) statistics_->StoredDataSetsChanged([this](const std::string& line) { log_->LogLine(line); });
  };
  return parts;
}

TDataSetSelection::Lookup TMainForm::DataSetListLookup() {
  return [this](const std::string& source, const std::vector<int>& ids) {
    return ReadDataSetRows(dataModule_->SX_Connect, source, ids);
  };
}

Tlist_data_frm::ChooseFn TMainForm::DataSetListChooser() {
  return [this](const std::string& source) {
    DataSetChoice choice;
    choice.Title = "Select Data Files";
    choice.MultiSelect = true;
    if (source != dataModule_->SX_Connect.FileName()) choice.SourceDatabase = source;
    return ChooseDataSets(choice);
  };
}

void TMainForm::ShowDataManagementWizard() {
  if (!dataModule_) return;
  ShowDataManagement(DataManagementPartsOf(), DataSetListLookup(), DataSetListChooser(), SecureMode);
}

std::unique_ptr<Tmove_files_frm> TMainForm::CreateDataManagementWizard() {
  if (!dataModule_) return nullptr;
  return std::make_unique<Tmove_files_frm>(DataManagementPartsOf(), DataSetListLookup(), DataSetListChooser(),
                                           SecureMode);
}

std::vector<int> TMainForm::ChooseDataSets(const DataSetChoice& choice) {
  return openData_ ? ::ChooseDataSets(*openData_, choice) : std::vector<int>{};
}

void TMainForm::AnalyzeStatistics(std::vector<std::uint8_t>& resultIds) {
  if (StatisticsDataSetList* list = statistics_->List()) list->LoadStatisticsDataSets();
  analysis_->AnalyzeStatistics(ReadStatisticsTemplateControls(*widgets_).Results, resultIds);
  if (analysis_->Messages().StoreFailed)
    throw EDatabaseError(
        "The report was not made: the statistics of the listed data sets could not be stored in the database, "
        "which still holds those of an earlier run. Nothing was printed or exported.");
}

void TMainForm::WireTestsPage() {
  const char* typeButtons[] = {"rbtn_ZuriTest", "rbtn_TimeTest", "rbtn_WallTest", "rbtn_DensTest"};
  for (int tag = 1; tag <= 4; ++tag)
    connect(widgets_->As<QRadioButton>(typeButtons[tag - 1]), &QRadioButton::clicked, this,
            [this, tag] { Guarded([this, tag] { setup_->TestTypeClick(tag); }); });
  for (QAbstractButton* button : widgets_->Widget("StandardGrp")->findChildren<QAbstractButton*>())
    connect(button, &QAbstractButton::clicked, this, [this] {
      Guarded([this] {
        setup_->StandTestClick();
        setup_->btn_DispStressesClick();
      });
    });
  widgets_->As<TComboBox>("cbx_TestMethod")->OnChange = [this] { Guarded([this] { setup_->cbx_TestMethodChange(); }); };
  widgets_->As<TComboBox>("cbx_TestName")->OnChange = [this] {
    Guarded([this] {
      setup_->cbx_TestNameSelect();
      setup_->btn_DispStressesClick();
    });
  };
  widgets_->As<TComboBox>("cbx_Trough")->OnChange = [this] { Guarded([this] { accessories_->cbx_TroughSelect(); }); };
  widgets_->As<TComboBox>("cbx_Lid")->OnChange = [this] { Guarded([this] { accessories_->cbx_LidSelect(); }); };
  connect(widgets_->As<QCheckBox>("ckbx_CustMaxStr"), &QCheckBox::clicked, this,
          [this] { Guarded([this] { setup_->ckbx_CustMaxStrClick(); }); });

  // The template toolbars: a test template applied shows its step table.
  const auto onItem = [this](const char* name, std::function<void()> handler) {
    if (QAction* item = widgets_->Action(name))
      connect(item, &QAction::triggered, this, [this, handler = std::move(handler)] { Guarded(handler); });
  };
  const auto thenSteps = [this](void (TemplateSelection::*command)()) {
    return [this, command] {
      (templates_.get()->*command)();
      setup_->btn_DispStressesClick();
    };
  };
  onItem("newtest_bitem", thenSteps(&TemplateSelection::newtest_bitemClick));
  onItem("savetest_bitem", thenSteps(&TemplateSelection::savetest_bitemClick));
  onItem("deltest_bitem", thenSteps(&TemplateSelection::deltest_bitemClick));
  onItem("newsamp_bitem", [this] { templates_->newsamp_bitemClick(); });
  onItem("savesamp_bitem", [this] { templates_->savesamp_bitemClick(); });
  onItem("delsamp_bitem", [this] { templates_->delsamp_bitemClick(); });
  widgets_->As<TComboBox>("cbx_SampName")->OnChange = [this] { Guarded([this] { templates_->cbx_SampNameSelect(); }); };

  // The sample identity: the batches follow the product and the sample numbers the batch,
  // whether chosen or typed; the product list is read afresh when it opens.
  auto* product = widgets_->As<TComboBox>("cbx_ProdName");
  product->OnChange = [this] { Guarded([this] { identity_->cbx_ProdNameChange(); }); };
  product->OnDropDown = [this] { Guarded([this] { identity_->cbx_ProdNameDropDown(); }); };
  connect(product->lineEdit(), &QLineEdit::textEdited, this,
          [this] { Guarded([this] { identity_->cbx_ProdNameChange(); }); });
  auto* batch = widgets_->As<TComboBox>("cbx_BatchNo");
  batch->OnChange = [this] { Guarded([this] { identity_->cbx_BatchNoChange(); }); };
  connect(batch->lineEdit(), &QLineEdit::textEdited, this,
          [this] { Guarded([this] { identity_->cbx_BatchNoChange(); }); });
  for (const auto& [name, tag] : {std::pair{"rbtn_AutoNo", 1}, std::pair{"rbtn_ManualNo", 2}})
    connect(widgets_->As<QRadioButton>(name), &QRadioButton::clicked, this,
            [this, tag] { Guarded([this, tag] { identity_->rbtn_SampNoClick(tag); }); });
}

// The run on the window: its commands, its result pages and its analysis at "TEST COMPLETE".
void TMainForm::WireRun() {
  runView_->ConfigureResultPages = [this](int testType) { analysis_->Pages().ConfigureResultPages(testType); };
  // The analysis at "TEST COMPLETE" stores its results as the run's writes do: while the
  // database does not take them (a lock, a full disk) it waits without a box, and runs again.
  // The writes of an analysis the database did not take are kept and stored again as they were;
  // the data set is analysed again only when the database no longer is as the analysis found it.
  // The log says once why the results wait, and once that they are stored.
  struct KeptResults {
    ResultWrites writes;
    std::string loggedCause;
  };
  runView_->OnAnalyzeDataSet = [this] {
    const int sampleID = SlotSampleIDs[0];
    const std::string dataSet = CurrentProductName + " / " + CurrentBatchNumber + " / " + CurrentSampleNumber;
    auto kept = std::make_shared<KeptResults>();
    stress_->WriteAnalysis(sampleID, [this, sampleID, dataSet, kept](bool wait) {
      std::string failure;
      // The result pages and graphs the analysis fills and scales are the program's, as an
      // Open's are.
      const TSwitchHeld held(runCommands_->HoldSettingsWrites);
      Guarded([&] {
        try {
          if (kept->writes.Kept() &&
              analysis_->StoreKeptResults(kept->writes, wait) == ResultWrites::Replayed::Stored)
            return;
          analysis_->OpenDataSet(sampleID, RawDataPresent, wait ? NotStored::Thrown : NotStored::ThrownAtOnce,
                                 &kept->writes);
        } catch (const EAnalysisNotStored& e) {
          failure = e.Message();
        }
      });
      // Results the database refused that the analysis reported itself (it showed the cause)
      // are a failure too: the analysis waits, and Save says the data set was not saved.
      if (failure.empty() && analysis_->Messages().StoreFailed)
        failure = "the database did not take them (the message before this one says why)";
      const std::string cause = failure.empty() ? std::string() : DbStressDataStore::CauseOf(failure);
      if (cause != kept->loggedCause) {
        log_->LogLine(cause.empty() ? "The results of the analysis of " + dataSet + " are stored."
                                    : "The results of the analysis of " + dataSet + " are not stored yet (" + cause +
                                          "): they are stored once the database takes them.");
        kept->loggedCause = cause;
      }
      return failure;
    });
  };
  runView_->CurrentStatus = [this](int panel, const std::string& text) { dataSets_->View().SetStatusPanel(panel, text); };
  runView_->RunOnlyHooks().OnClear = [this] {
    for (ILivePlot* plot : {runCommands_->RawPlot(), runCommands_->StressPlot()})
      if (plot) plot->ClearData();
  };
  // The run asks the save question and empties the data set through the data-set commands.
  runHooks_ = std::make_unique<TDataSetCommandHooks>(dataSets_->Commands());
  runHooks_->OnClear = runView_->RunOnlyHooks().OnClear;
  runView_->DataSets = runHooks_.get();
  runCommands_->HoldSettingsWrites = [this](bool hold) {
    if (settingsWrite_) settingsWrite_->Hold(hold);
  };
  runCommands_->Attach(*side_, *setup_, *dataModule_, *runView_, *this,
                       [this](const std::function<void()>& handler) { Guarded(handler); });
  // The run's data set is its run's own from its first row until it is saved: the run's start
  // marked it, or noted it in the database when the mark could not be written. The run whose
  // mark is missing says so plainly, and what to do.
  // At the test's end the page names its data set as the database holds it.
  side_->OnTestEnded = [this](TestEndReason) {
    Guarded([this] { dataSets_->Commands().ShowStoredNames(SlotSampleIDs[0]); });
  };
  side_->OnTestStarted = [this] {
    setupView_->SetRunStatusText(2, "");
    if (unsavedRun_->Unmarked()) {
      const std::string folder = std::filesystem::path(dataModule_->SX_Connect.FileName()).parent_path().string();
      const std::string said =
          "The test of " + CurrentProductName + " / " + CurrentBatchNumber + " / " + CurrentSampleNumber +
          " runs, but its mark could not be written beside the test database. " +
          unsavedRun_->Failure() +
          ".\rThe test database notes the run instead, so other programs refuse to delete or replace its data set "
          "until it is saved; but only programs on this computer can tell whether the test still runs, and if this "
          "program ends before Save, only a start on this computer offers the data set.\rSave the data set as soon as "
          "the test ends. For runs to be marked, this account needs leave to create files in the folder " +
          folder + ", and that folder's file system must allow file locks: ask the administrator.";
      log_->LogLine(said);
      setupView_->SetRunStatusText(2, "Other programs cannot see this run (its mark was not written): save it when it ends");
      MessageDlg(said, mtWarning, {mbOK});
    } else if (!unsavedRun_->Failure().empty()) {
      log_->LogLine(unsavedRun_->Failure() + ": if the computer loses power before Save, this run may not be offered "
                    "at the next start.");
    }
  };
  // Save stores an analysis still waiting for the database, or reports the data set not saved.
  dataSets_->Commands().StoreWaitingResults = [this] { stress_->WriteKeptAnalysis(); };
  // The steps the run adds (at a tangent load) are counted in its mark as well.
  side_->Run().Sequencer().OnStepsAdded = [this](int steps) {
    if (!unsavedRun_->SetSteps(steps))
      log_->LogLine(unsavedRun_->Failure() + ": it still counts the steps the run had before.");
  };
  dataSets_->Commands().OnSaved = [this] {
    if (!unsavedRun_->Clear()) log_->LogLine(unsavedRun_->Failure());
    setupView_->SetRunStatusText(2, "");
    // Save wrote the kept step results: the status says so at once.
    stress_->RetryKept();
  };
}

void TMainForm::WireSetupPage() {
  InstrumentLink& link = side_->Link();
  widgets_->As<TComboBox>("COMportCb")->OnChange = [this, &link] { Guarded([&link] { link.COMportCbChange(); }); };
  connect(widgets_->As<QPushButton>("btn_Connect"), &QPushButton::clicked, this,
          [this, &link] { Guarded([&link] { link.btn_ConnectClick(); }); });
  connect(widgets_->As<QPushButton>("btn_Search"), &QPushButton::clicked, this,
          [this, &link] { Guarded([&link] { link.btn_SearchClick(); }); });
  if (TDkCustomItem* item = MenuItem("mni_Connect"))
    item->OnClick = [this, &link](TComponent*) { Guarded([&link] { link.btn_ConnectClick(); }); };
  if (TDkCustomItem* item = MenuItem("mni_Search"))
    item->OnClick = [this, &link](TComponent*) { Guarded([&link] { link.btn_SearchClick(); }); };
  // The log panel starts hidden; "Technical Support Display" shows it.
  if (auto* box = widgets_->As<QCheckBox>("ckbx_techsupport")) {
    box->setChecked(false);
    if (QWidget* panel = widgets_->Widget("pnl_Debug")) panel->setVisible(false);
    connect(box, &QCheckBox::toggled, this, [this](bool on) {
      if (QWidget* panel = widgets_->Widget("pnl_Debug")) panel->setVisible(on);
    });
  }
}

// The first show's set-up: laid out for a flow function test, then the sample template and the
// test method and template chosen last are applied, the test's step table shown in the step
// grid. The open page is the one the settings left.
void TMainForm::PrepareTestsPage() {
  Guarded([this] {
    // The units, speeds and pages come from the settings applied at creation.
    if (setupView_->ItemIndex(SetupControl::cbx_Trough) < 0)
      setupView_->SetItemIndex(SetupControl::cbx_Trough, TroughIndex - 1);
    setupView_->BindStepGrid(dataModule_->Qry_TestStresses);
    setupView_->SetChecked(SetupControl::rbtn_ZuriTest, true);
    setup_->TestTypeClick(1);
  });
  // The sample template and the test method and template chosen last.
  Guarded([this] { templates_->ShowSampleTemplates(settings_->Templates.Sample); });
  Guarded([this] {
    const auto* showCustom = widgets_->As<QCheckBox>("ckbx_ShowCust");
    templates_->ShowTestTemplates(settings_->Templates.Test, showCustom && showCustom->isChecked());
    WriteStartStepTable();
  });
}

void TMainForm::WriteStartStepTable() {
  if (!startClock_) {
    startClock_ = options_.clock ? options_.clock : &DefaultClock();
    startClockSerial_ = startClock_->Serial();
  }
  stepTableRetry_ = 0;
  // A run started meanwhile has written its own step table.
  if (side_ && !side_->Run().Idle()) return;
  constexpr const char* kWaits = "The step table waits for the database: another program holds it.";
  const bool waited = setupView_->RunStatusText(3) == kWaits;
  try {
    const NoLockWait noWait(dataModule_->SX_Connect, true);
    setup_->btn_DispStressesClick();
  } catch (const EDatabaseError& e) {
    if (!IsLockFailure(e.Message())) throw;
    if (!waited) {
      log_->LogLine(e.Message() + "\rIt is written once the database is free; nothing is lost.");
      setupView_->SetRunStatusText(3, kWaits);
    }
    stepTableRetry_ = startClock_->StartTimer(DbStressDataStore::kRetryMs, false,
                                              [this] { Guarded([this] { WriteStartStepTable(); }); });
    return;
  }
  if (waited) {
    setupView_->SetRunStatusText(3, "");
    log_->LogLine("The step table was written.");
  }
}

void TMainForm::CloseWindow() {
  if (closed_ || !dataModule_) return;
  // The settings the user changed and a write still waits for are written now; what a command
  // left the window is the program's, and stays out of them.
  if (settingsWrite_) settingsWrite_->Close();
  closed_ = true;
  bool closing = true;
  Guarded([this, &closing] { closing = lifecycle_->FormClose(*dataModule_); });
  // Saved or discarded by the close's question: nothing is left to sweep at the next start.
  if (DataSaved && unsavedRun_) unsavedRun_->Clear();
  // The plots' looks the user changed go to their user files last, once the close goes ahead.
  if (closing && plots_) Guarded([this] { plots_->Commands().SavePlotFilesAtClose(); });
  // Closing the main window ends the program, floating tool windows or not.
  if (Application) Application->Terminate();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (!closed_ && dataSets_) {
    // A save question that fails keeps the window open rather than dropping the data set.
    int answer = mrCancel;
    Guarded([this, &answer] { answer = dataSets_->Commands().PromptSaveData(); });
    if (answer == mrCancel) {
      event->ignore();
      return;
    }
  }
  TForm::closeEvent(event);
}

// A dialog would close on Escape; the main window stays.
void TMainForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  TForm::keyPressEvent(event);
}
