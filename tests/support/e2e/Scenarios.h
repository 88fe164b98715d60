#pragma once
// Named scenarios: what an operator does with the program, step by step, on a harness session.
// The tests and `sarnix-tour` run the same scenarios from this one registry; later features
// add theirs with `ScenarioRegistry::Add` (the built-in ones are registered where the registry
// is made).
#include <QSize>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Session.h"

namespace e2e {

class WindowDriver;

struct ScenarioStep {
  std::string name;
  std::function<void(Session&, WindowDriver&)> run;
  // Tab sheets to look at once the step has run, each brought to the front in turn; a sheet
  // whose tab the window does not offer then is passed over.
  std::vector<std::string> views = {};
  // The program is closed and started again on the same roots before this step runs.
  bool restartBefore = false;
};

struct Scenario {
  std::string name;
  std::string summary;
  InstrumentKind instrument = InstrumentKind::None;
  std::vector<ScenarioStep> steps;
  // Runs before the program starts, e.g. to put a test database into the roots.
  std::function<void(Session&)> prepare = {};
  // A whole test runs in real time (minutes): shown by the tour only; the app tests run the
  // same path on virtual time.
  bool realTimeRun = false;
  // Its steps differ from another scenario's only on a real display (they make the window a size
  // the offscreen screen cannot hold): run by the tours on a display only.
  bool onDisplayOnly = false;
};

class ScenarioRegistry {
public:
  static ScenarioRegistry& Instance();
  // Adds or replaces the scenario of that name.
  void Add(Scenario scenario);
  const Scenario* Find(const std::string& name) const;
  std::vector<std::string> Names() const;

private:
  ScenarioRegistry();
  std::map<std::string, Scenario> scenarios_;
};

using StepListener = std::function<void(const std::string& step, WindowDriver&)>;
using ViewListener = std::function<void(const std::string& step, const std::string& sheet, WindowDriver&)>;

// Prepares and runs the steps of `scenario` on `session`'s program, started again before each
// step that asks for a restart; `afterStep` hears each step's name once it has run, `onView`
// each of its offered views while it is at the front. Returns the first exit code that is not 0
// (0 when every run of the program ended well).
int RunScenario(Session& session, const Scenario& scenario, const StepListener& afterStep = {},
                const ViewListener& onView = {});

// The operator's first start: the Tests page with the standard template, then another
// standard method, then the Setup page.
Scenario FirstStartScenario();
// Connecting: the Setup page, Search finds the instrument on its pseudo-terminal and Connect
// reads its calibration block.
Scenario ConnectScenario();
// Importing: an exchange file of a wall-friction data set through the Analysis page's Import,
// then the data set's details window.
Scenario ImportScenario();
// Data management: the wizard, its selection list, a backup, an archive and a restore of
// simulated data sets, then the about box.
Scenario DataManagementScenario();
// The analysis of stored data sets: one made by the simulator's complete test of each test
// type, opened in turn with every Analysis sheet viewed, then two flow functions compared.
Scenario AnalysisScenario();
// The plot commands: the Graph Options dialog on each page's plot, a plot before and after
// Default Plot Settings, and the enlarged image Save To File writes.
Scenario GraphOptionsScenario();
// The live test: the simulator behind the USB converter, a quick flow-function template run to
// "TEST COMPLETE" in real time with the live raw-data plot, saved with its raw data, cleared,
// opened again with its raw data and its Analysis sheets; after a restart the same data set
// opened again shows the same stress data and results; a second run of the template saved
// under the next sample number, and both data sets compared in slots 1 and 2 of the
// Comparison page, chosen through the open-data dialog. `instrument` Simulated runs the same
// steps on virtual time (the app tests).
Scenario LiveTestScenario(InstrumentKind instrument = InstrumentKind::Usb);
// A run after each way of opening a data set: Open with its raw data shown, Open answered No to
// showing them, and a data set stored without readings; each time the Raw Data sheet is offered
// on the Analysis page with the Display panel and View menu ticked, its live plot in front
// receiving readings during the run and showing them at "TEST COMPLETE". `instrument` Simulated
// runs on virtual time (the tours and the app tests).
Scenario RunAfterOpenScenario(InstrumentKind instrument = InstrumentKind::Simulated);
// The analysis report: a flow function's report viewed page by page in the preview, exported
// to a spreadsheet, and an analysis template saved and applied.
Scenario ReportScenario();
// The comparison and statistical reports: two flow functions compared and three data sets in
// the statistics list, both reports viewed page by page with their numbers checked against
// the stored results, and Export Raw Data.
Scenario CompareStatsScenario();
// The main window on a desktop: its frame within the screen's work area, a tool window
// floated, the window minimised and restored (it stays restored, the tool window comes back),
// the tool window docked again. Waits for the window manager in real time.
Scenario WindowManagerScenario();
// The layout of crowded pages: the Tests page's step grid for a wall-friction and then a
// bulk-density standard template; the Custom page with three graphs ticked on its popup; every
// table of every results and data sheet with a data set of each test type open and compared
// (TableReach.h).
Scenario PageLayoutScenario();
// Default Positions on the Analysis page of a fresh start, then every command of the page (its
// graph's commands too) brought into view before any other page is shown, then every command of
// every page.
Scenario DefaultPositionsScenario();
// Every control of every pane shown on the tab sheet `sheet` is whole: no two shown controls
// overlap, and each lies within what shows of its pane or its pane scrolls to it. Reports
// through `w`; the pane scrolls back to its top.
void CheckPaneControlsWhole(WindowDriver& w, const std::string& sheet);
// The main window made `size` (as far as the screen allows), settled with the window manager.
void ResizeMainWindow(WindowDriver& w, QSize size);
// The templates of the Tests page: a custom test template and a sample template saved, both
// chosen again after a restart.
Scenario TemplatesScenario();
// The keyboard alone: on every page and every sheet of its page controls (chosen with the arrow
// keys on their tab rows), Tab and Shift+Tab go round the window's controls, never staying on
// one, and Tab reaches every command shown; F10 opens the menu bar; Space on Open and on Details
// runs them. With a `window` size, the same in the main window made that size (on a real
// display), named "keyboard-<width>x<height>".
Scenario KeyboardScenario(QSize window = {});
// What a screen reader hears of every results and data table of the Analysis, Comparison and
// Statistics pages (HeardTables.h) with a data set of each test type open, the four compared and
// three in the statistics list; again after a restart in another system's units.
Scenario ScreenReaderScenario();

}  // namespace e2e
