#include "Scenarios.h"

#include "MainFormWidgets.h"
#include "WindowDriver.h"

namespace e2e {

ScenarioRegistry& ScenarioRegistry::Instance() {
  static ScenarioRegistry registry;
  return registry;
}

ScenarioRegistry::ScenarioRegistry() {
  Add(FirstStartScenario());
  Add(ConnectScenario());
  Add(GraphOptionsScenario());
}

void ScenarioRegistry::Add(Scenario scenario) {
  const std::string name = scenario.name;
  scenarios_[name] = std::move(scenario);
}

const Scenario* ScenarioRegistry::Find(const std::string& name) const {
  auto it = scenarios_.find(name);
  return it == scenarios_.end() ? nullptr : &it->second;
}

std::vector<std::string> ScenarioRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, scenario] : scenarios_) names.push_back(name);
  return names;
}

int RunScenario(Session& session, const Scenario& scenario,
                const std::function<void(const std::string&, WindowDriver&)>& afterStep) {
  return session.Run([&](WindowDriver& driver) {
    for (const ScenarioStep& step : scenario.steps) {
      step.run(session, driver);
      if (afterStep) afterStep(step.name, driver);
    }
  });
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

}  // namespace e2e
