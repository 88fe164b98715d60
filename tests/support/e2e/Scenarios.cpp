/*
 * Keeps the named scenarios in one table and runs a chosen one against a session. A scenario is
 * plain data, a list of named functions, so building or registering it touches no program; the
 * work happens when `RunScenario` calls the functions in order. The runner keeps its place in the
 * list across restarts of the program and tells its listeners after each step and each view. The
 * first-start, connect and import scenarios are also built here, their steps relying on what the
 * earlier ones left in the window.
 */
#include "Scenarios.h"

#include "Controls.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "Dialogs.h"
#include "datasets/ExchangeFiles.h"

#include "widgets/MainFormWidgets.h"
#include "WindowDriver.h"

namespace e2e {

// Made on the first call, so the table is filled before anyone can look into it, whatever order
// the program's other statics are set up in.
ScenarioRegistry& ScenarioRegistry::Instance() {
  static ScenarioRegistry registry;
  return registry;
}

// Entries are keyed by name. The keyboard scenario can be added twice because the one with a
// window size carries that size in its name; two under one name would leave only the later.
ScenarioRegistry::ScenarioRegistry() {
  Add(FirstStartScenario());
  Add(ConnectScenario());
  Add(ImportScenario());
  Add(AnalysisScenario());
  Add(GraphOptionsScenario());
  Add(LiveTestScenario());
  Add(RunAfterOpenScenario());
  Add(ReportScenario());
  Add(CompareStatsScenario());
  Add(WindowManagerScenario());
  Add(PageLayoutScenario());
  Add(DefaultPositionsScenario());
  Add(DataManagementScenario());
  Add(TemplatesScenario());
  Add(KeyboardScenario());
  Add(ScreenReaderScenario());
  // The window size a lab's smaller screens leave.
  Add(KeyboardScenario(QSize(1100, 700)));
}

void ScenarioRegistry::Add(Scenario scenario) {
  const std::string name = scenario.name;
  // Replacing keeps the map's entry in place, so a pointer that `Find` gave out earlier stays
  // valid and then shows the new scenario.
  scenarios_[name] = std::move(scenario);
}

// Null for an unknown name. Otherwise the pointer leads into the registry, which keeps ownership
// and removes no entries.
const Scenario* ScenarioRegistry::Find(const std::string& name) const {
  auto it = scenarios_.find(name);
  return it == scenarios_.end() ? nullptr : &it->second;
}

// In alphabetical order, as the map sorts them, not in the order they were added.
std::vector<std::string> ScenarioRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, scenario] : scenarios_) names.push_back(name);
  return names;
}

int RunScenario(Session& session, const Scenario& scenario, const StepListener& afterStep,
                const ViewListener& onView) {
  if (scenario.prepare) scenario.prepare(session);
  int result = 0;
  // Lives outside the program's runs, so that after a restart the steps go on where they stopped.
  std::size_t next = 0;
  for (;;) {
    const std::size_t from = next;
    const int code = session.Run([&](WindowDriver& driver) {
      // A step that asks for a restart ends this run unless it is the run's first. With steps A, B
      // (restart) and C, the first run does A and returns at B with `next` at 1; the second starts
      // with B, which now counts as first, and goes on to C.
      for (bool first = true; next < scenario.steps.size(); first = false) {
        const ScenarioStep& step = scenario.steps[next];
        if (step.restartBefore && !first) return;
        ++next;
        step.run(session, driver);
        if (afterStep) afterStep(step.name, driver);
        for (const std::string& sheet : step.views) {
          if (!driver.SheetOffered(sheet)) continue;
          driver.ShowSheet(sheet);
          if (onView) onView(step.name, sheet, driver);
        }
      }
    });
    // The first failure is kept: runs ending with 0, 3 and 5 give 3.
    if (result == 0) result = code;
    // Done, or the program did not come up to run the steps.
    if (next >= scenario.steps.size() || next == from) break;
  }
  return result;
}

Scenario FirstStartScenario() {
  Scenario s{"first-start", "a new user's first start: the Tests page, a standard template, the Setup page",
             InstrumentKind::None, {}};
  s.steps.push_back({"tests-page", [](Session&, WindowDriver& w) { w.ShowPage("tbsht_Tests"); }});
  s.steps.push_back({"standard-template", [](Session&, WindowDriver& w) {
                       // The third standard method, as the operator picks it.
                       w.ClickItem("StandardGrp", StandardTestCaptions().at(2));
                     }});
  s.steps.push_back({"setup-page", [](Session&, WindowDriver& w) { w.ShowPage("tbsht_Setup"); }});
  return s;
}

Scenario ConnectScenario() {
  Scenario s{"connect", "Search finds the instrument on its pseudo-terminal, Connect reads its calibration",
             InstrumentKind::Pty, {}};
  s.steps.push_back({"setup-page", [](Session&, WindowDriver& w) { w.ShowPage("tbsht_Setup"); }});
  s.steps.push_back({"search", [](Session&, WindowDriver& w) {
                       w.Click("btn_Search");
                       w.WaitFor([&w] { return w.LedLit(); }, 2000);
                     }});
  s.steps.push_back({"connect", [](Session&, WindowDriver& w) {
                       w.Click("btn_Connect");
                       w.WaitFor([&w] { return w.LedLit(); }, 2000);
                     }});
  return s;
}

Scenario ImportScenario() {
  Scenario s{"import", "An exchange file imported on the Analysis page, then its details window", InstrumentKind::None,
             {}};
  s.steps.push_back({"import", [](Session& session, WindowDriver& w) {
                       // A wall-friction data set from another database, as its exchange file.
                       TData_Module& module = *session.DataModule();
                       TDataSet& t = module.Tbl_SampInfo;
                       if (!t.Active()) t.Open();
                       // The empty first value leaves the sample id to the database; it is read
                       // back from the new record just below.
                       AppendRecordValues(t, {Variant(), "Limestone", "L-42", "1", 1210.0, 1.9, "Sieved, 24 h at 40 %RH",
                                              46000.0, 0.6, 2, 9.5, 4, 4, 1.2, 0.5, 3, 0, "", "", 1.5, 18.0, 50,
                                              3});
                       const auto id = t.FieldByName("SampleID").AsInteger();
                       // Eight points on a straight line: step 1 has normal and shear stress 0.5
                       // and 0.5, step 8 has 4.0 and 2.6, a slope of 0.6 with an intercept of 0.2.
                       for (int step = 1; step <= 8; ++step)
                         module.SX_Connect.Execute(
                             "INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, NormalStress, ShearStress) "
                             "VALUES (:ID, :Step, 1, :N, :S)",
                             {id, step, 0.5 * step, 0.2 + 0.3 * step});
                       const std::string file = session.Roots().Root() + "/Limestone_L-42_1.ADTG";
                       WriteExchangeFile(module, static_cast<int>(id), file);
                       // Only after the file is written are the samples deleted, so the data set
                       // can come back through the import alone. The requery makes the open table
                       // drop the deleted rows.
                       module.SX_Connect.ExecuteRaw("DELETE FROM \"Sample Information\"");
                       t.Requery();
                       w.ShowPage("tbsht_Analysis");
                       session.Dialogs().ExpectFileDialog("Import Data", {file});
                       w.Click("import_bitem");
                     }});
  s.steps.push_back({"details", [](Session& session, WindowDriver& w) {
                       // Registered before the click, as the details window is modal and has to be
                       // closed by this handler. The cast is unchecked and relies on the window
                       // being a `TForm`.
                       session.ExpectModal("Current Data Set Details",
                                           [](QWidget& shown) { static_cast<TForm&>(shown).SetModalResult(mrOk); });
                       w.Click("details_bitem");
                     }});
  return s;
}

}  // namespace e2e
