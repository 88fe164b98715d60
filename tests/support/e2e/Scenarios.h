#pragma once
// Named scenarios: what an operator does with the program, step by step, on a harness session.
// The tests and `sarnix-tour` run the same scenarios from this one registry; later features
// add theirs with `ScenarioRegistry::Add` (the built-in ones are registered where the registry
// is made).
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
};

struct Scenario {
  std::string name;
  std::string summary;
  InstrumentKind instrument = InstrumentKind::None;
  std::vector<ScenarioStep> steps;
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

// Runs the steps of `scenario` on `session`'s program; `afterStep` hears each step's name once
// it has run. Returns the program's exit code.
int RunScenario(Session& session, const Scenario& scenario,
                const std::function<void(const std::string& step, WindowDriver&)>& afterStep = {});

// The operator's first start: the Tests page with the standard template, then another
// standard method, then the Setup page.
Scenario FirstStartScenario();
// Connecting: the Setup page, Search finds the instrument on its pseudo-terminal and Connect
// reads its calibration block.
Scenario ConnectScenario();
// The plot commands: the Graph Options dialog on each page's plot, a plot before and after
// Default Plot Settings, and the enlarged image Save To File writes.
Scenario GraphOptionsScenario();

}  // namespace e2e
