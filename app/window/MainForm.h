#pragma once
// The main window: assembles, in this one place, the frame and the Tests and Setup pages from
// the control inventory, the menu bar, the views the instrument layer and core talk to, the
// instrument side (InstrumentSide) and the window's life (MainFormLifecycle). Its creation
// runs FormCreate (and may raise EStartupError); the instrument side, the test set-up and the
// first show follow once the data module exists; closing runs FormClose once.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Clock.h"
#include "Controls.h"
#include "DatasetHelpers.h"
#include "datasets/DataManagement.h"
#include "datasets/ListDataForm.h"
#include "MainFormLifecycle.h"
#include "datasets/OpenDataDlg.h"
#include "ProgramMain.h"
#include "Registry.h"

class AccessorySelection;
class Tmove_files_frm;
class TAboutBox;
class THelpCommands;
class TAnalysisPages;
class DataSetWiring;
class AnalysisReportWiring;
class IDataSetChooser;
class TDataSetCommandHooks;
class DbRunDataStore;
class DbStepTableStore;
class DbStressDataStore;
class FtdiDriver;
class ILinkPort;
class InstrumentSide;
class MainFormWidgets;
class PlotCommandsWiring;
class TDkCustomItem;
class TDkToolbar;
class TLinkPageView;
class TMainFormWidgetView;
class SettingsWriteTrigger;
class TMemoLog;
class TRunCommands;
class TRunPageView;
class SampleIdentity;
class SettingsBinding;
class StatisticsPage;
class ToolWindowWiring;
class TTestSetupWidgetView;
class TemplateSelection;
class TestSetup;
class UnsavedRunMark;
struct UnsavedRun;

struct MainFormOptions {
  FolderSource folders = SpecialFolderSource();
  std::string programFolder;  // the executable's folder
  // The administrator lock (AdminLogin on the machine store when empty).
  std::function<bool(const std::string& subKey)> adminLogin;
  // The real ports over this converter driver; when null, the two in-process ports below (a
  // simulated instrument) are used.
  FtdiDriver* driver = nullptr;
  ILinkPort* usbPort = nullptr;
  ILinkPort* rs232Port = nullptr;
  Clock* clock = nullptr;  // DefaultClock() when null
  // Which COM numbers the port list offers besides the converters (every existing serial
  // port when empty).
  std::function<bool(int comNumber)> portAvailable;
  // The store of the window placements (the per-user store of the environment when empty).
  TRegistryFiles registry;
  // When the program was built, in seconds since 1970 (UTC); 0 when not known.
  std::int64_t buildTime = 0;
};

class TMainForm : public TForm, public IProgramMainWindow {
public:
  // Builds the widgets and runs FormCreate; raises EStartupError when a folder is missing.
  explicit TMainForm(MainFormOptions options);
  ~TMainForm() override;

  // Assembles what needs the data module (stores, instrument side, test set-up), runs the
  // first show and shows the window.
  void ShowMainWindow(TData_Module& dataModule) override;

  MainFormWidgets& Widgets() { return *widgets_; }
  MainFormLifecycle& Lifecycle() { return *lifecycle_; }
  // Null before ShowMainWindow.
  InstrumentSide* Instrument() { return side_.get(); }
  // The run's stores of step results and their kept writes.
  const DbStressDataStore* RunWrites() const { return stress_.get(); }
  TestSetup* Setup() { return setup_.get(); }
  // The sample identity and the test and sample templates (null before ShowMainWindow).
  SampleIdentity* Identity() { return identity_.get(); }
  TemplateSelection* Templates() { return templates_.get(); }
  // The Analysis and Comparison pages with the analysis (null before ShowMainWindow).
  TAnalysisPages* Analysis() { return analysis_.get(); }
  // Run Test, Stop Test and the weight entry with the live plots (null before the window exists).
  TRunCommands* RunCommands() { return runCommands_.get(); }
  TRunPageView& RunView() { return *runView_; }
  // The plots' commands (null before ShowMainWindow).
  PlotCommandsWiring* Plots() { return plots_.get(); }
  TDkToolbar* MenuBar() const { return menuBar_; }
  // The tool-window rules with their view and wiring, and the Statistics page.
  ToolWindowWiring& ToolWindows() { return *toolWindows_; }
  StatisticsPage& Statistics() { return *statistics_; }
  // The data-set commands of the analysis toolbar; null before ShowMainWindow.
  DataSetWiring* DataSets() { return dataSets_.get(); }
  AnalysisReportWiring* Reports() { return reports_.get(); }
  // The one open-data dialog (null before ShowMainWindow) and the choice every command that
  // picks data sets makes through it (empty before ShowMainWindow, for Cancel or no choice).
  TOpenDataDlg* OpenData() { return openData_.get(); }
  // The about box (null before ShowMainWindow; built at its first use), help and the manual.
  TAboutBox* AboutBox();
  THelpCommands* Help() { return help_.get(); }
  // mni_AboutClick: the title with two blanks before the mode suffix, and the firmware version.
  void mni_AboutClick();
  std::vector<int> ChooseDataSets(const DataSetChoice& choice);
  // The data management wizard (the test page's data management button), shown modally;
  // CreateDataManagementWizard makes one over this window's database and open-data dialog
  // (null before ShowMainWindow), which the tour operates without a modal loop.
  void ShowDataManagementWizard();
  std::unique_ptr<Tmove_files_frm> CreateDataManagementWizard();
  // The settings between the record and the controls: units, placements, print colours.
  SettingsBinding& Settings() { return *settings_; }
  // The statistics run of the Statistics page (AnalyzeStatistics): the data sets of its list
  // with its ticked and enabled result boxes and the inputs its edits and buttons show, into
  // "Result Sets" and "Statistics"; `resultIds` lists the chosen ids. A field without a valid
  // number raises EConvertError naming it before anything is analysed. A run that ended with a
  // failure, its error shown, stored nothing and left the rows of the run before: EDatabaseError,
  // so that no report is made of those.
  void AnalyzeStatistics(std::vector<std::uint8_t>& resultIds);
  // A menu item of the menu bar by its inventory name (nullptr when none).
  TDkCustomItem* MenuItem(const std::string& name) const;
  bool Closed() const { return closed_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The save question comes first; its Cancel keeps the program running.
  void closeEvent(QCloseEvent* event) override;

private:
  DataManagementParts DataManagementPartsOf();
  TDataSetSelection::Lookup DataSetListLookup();
  Tlist_data_frm::ChooseFn DataSetListChooser();
  void BuildMenuBar();
  void WireTestsPage();
  void WireSetupPage();
  void WireRun();
  void PrepareTestsPage();
  // Writes the step table of the test chosen at the start without waiting for a lock: while
  // another program holds the database the status says the table waits, and it is tried again
  // every second until it is written (or a run writes its own).
  void WriteStartStepTable();
  void CloseWindow();
  // Runs a handler; what it raises goes to the application-wide handler.
  void Guarded(const std::function<void()>& handler);

  MainFormOptions options_;
  std::unique_ptr<MainFormWidgets> widgets_;
  TDkToolbar* menuBar_ = nullptr;
  std::map<std::string, TDkCustomItem*> menuItems_;
  std::unique_ptr<TMainFormWidgetView> view_;
  std::unique_ptr<TMemoLog> log_;
  std::unique_ptr<ScopedProgramLog> useLog_;
  std::unique_ptr<TTestSetupWidgetView> setupView_;
  std::unique_ptr<TRunPageView> runView_;
  std::unique_ptr<TRunCommands> runCommands_;
  std::unique_ptr<TLinkPageView> linkView_;
  std::unique_ptr<MainFormLifecycle> lifecycle_;
  std::unique_ptr<ToolWindowWiring> toolWindows_;
  std::unique_ptr<StatisticsPage> statistics_;
  std::unique_ptr<TOpenDataDlg> openData_;
  std::unique_ptr<TAboutBox> about_;
  std::unique_ptr<THelpCommands> help_;
  std::unique_ptr<SettingsBinding> settings_;

  TData_Module* dataModule_ = nullptr;
  std::unique_ptr<DbRunDataStore> samples_;
  std::unique_ptr<DbStepTableStore> steps_;
  std::unique_ptr<DbStressDataStore> stress_;
  std::unique_ptr<AccessorySelection> accessories_;
  std::unique_ptr<TestSetup> setup_;
  std::unique_ptr<SampleIdentity> identity_;
  std::unique_ptr<TemplateSelection> templates_;
  std::unique_ptr<InstrumentSide> side_;
  std::unique_ptr<TAnalysisPages> analysis_;
  std::unique_ptr<DataSetWiring> dataSets_;
  std::unique_ptr<AnalysisReportWiring> reports_;
  std::unique_ptr<IDataSetChooser> openChooser_;
  std::unique_ptr<TDataSetCommandHooks> runHooks_;
  std::unique_ptr<PlotCommandsWiring> plots_;
  // The data module's mark of this program's run.
  UnsavedRunMark* unsavedRun_ = nullptr;
  // Last, so it stops watching before anything it writes from goes.
  std::unique_ptr<SettingsWriteTrigger> settingsWrite_;
  bool closed_ = false;
  // The next try of the start's step table (0: none), on the window's clock.
  Clock* startClock_ = nullptr;
  std::uint64_t startClockSerial_ = 0;
  std::uint64_t stepTableRetry_ = 0;

  // Asks whether the data set of a run a program left unsaved is kept (the default) or deleted.
  void OfferUnsavedRun(const UnsavedRun& run);
  // The set-up page's settings written whenever the user changes one.
  void WriteSettingsWhenChanged();
};
