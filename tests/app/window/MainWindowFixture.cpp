/*
 * Runs the real main window for tests and takes it apart again. SetUp only fills the options;
 * Start has to run before Log, OpenDataSet or a Shot without a widget, which all reach into the
 * window. The monitor list is shared by the whole program, so TearDown puts back what
 * UseOneMonitor replaced.
 */
#include "MainWindowFixture.h"

#include <QPlainTextEdit>

#include <cstdlib>

#include "AnalysisSetup.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DataSetWiring.h"
#include "DataModuleSetup.h"
#include "widgets/MainFormWidgets.h"
#include "ProgramState.h"
#include "Screen.h"
#include "Units.h"

namespace apptest {

void MainWindowFixture::SetUp() {
  RegisterUnitConversions();
  ResetProgramState();
  UseBaseDisplayUnitChoices();
  // These run when called, not here, and capture this fixture, so they must not be called after it
  // is gone.
  options.folders = {[this] { return dir / "config"; }, [this] { return dir / "data"; },
                     [this] { return dir / "docs"; }};
  options.programFolder = dir / "program";
  options.adminLogin = [](const std::string&) { return true; };
  options.driver = &driver;
  options.registry = {dir / "user.reg", ""};  // the window placements stay in the test's folder
}

void MainWindowFixture::TearDown() {
  form.reset();
  module.reset();
  // Tests monitors_ rather than the saved pointer, so a null previous list is restored too.
  if (monitors_) SetMonitors(monitorsBefore_);
  ResetProgramState();
  Screen->SetCursor(crDefault);
}

void MainWindowFixture::UseOneMonitor(QSize screen) {
  const TRect whole{0, 0, screen.width(), screen.height()};
  // Read before emplace fills monitors_: on a second call SetMonitors would return this fixture's
  // own list, which must not be saved as the earlier one.
  const bool first = !monitors_;
  monitors_.emplace(std::vector<TMonitorInfo>{{whole, whole, true}});
  const TMonitors* before = SetMonitors(&*monitors_);
  if (first) monitorsBefore_ = before;
}

void MainWindowFixture::Start() {
  form = std::make_unique<TMainForm>(options);
  SetupInstallation(TSetupFolders{SettingsFolder, SharedFolder, dir / "program/"});
  module = std::make_unique<TData_Module>();
  form->ShowMainWindow(*module);
}

std::string MainWindowFixture::Log() const {
  return form->Widgets().As<QPlainTextEdit>("DebugMemo")->toPlainText().toStdString();
}

void MainWindowFixture::Shot(const std::string& name, QWidget* widget) const {
  // Checked here as well, to spare the grab when no pictures are wanted.
  if (std::getenv("SARNIX_APP_SHOTS")) Shot(name, (widget ? widget : form.get())->grab().toImage());
}

void MainWindowFixture::Shot(const std::string& name, const QImage& image) const {
  if (const char* folder = std::getenv("SARNIX_APP_SHOTS"))
    image.save(QString::fromStdString(std::string(folder) + "/" + name));
}

void MainWindowFixture::OpenDataSet(int id) {
  struct Pick : IDataSetChooser {
    int id;
    explicit Pick(int i) : id(i) {}
    int ChooseDataSet(const std::string&) override { return id; }
  } pick{id};
  TDataSetCommands& commands = form->DataSets()->Commands();
  IDataSetChooser* chooser = commands.Chooser;
  commands.Chooser = &pick;
  commands.Open();
  // pick lives on this stack frame, so the command must not keep pointing to it.
  commands.Chooser = chooser;
}

}  // namespace apptest
