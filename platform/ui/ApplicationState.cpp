/*
 * Answers whether the application is active and passes changes on to registered listeners. One
 * static State holds the simulated answer, the listeners and an event filter on the application
 * object. Changes arrive either as a filtered Qt event or through Simulate, and both end in Tell.
 * While a simulated answer is set, the filter tells nobody.
 */
#include "ApplicationState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>

#include <memory>
#include <utility>
#include <vector>

namespace {

struct Listener {
  int id;
  TApplicationState::TListener fn;
};

struct State {
  std::optional<bool> simulated;
  std::vector<Listener> listeners;
  int nextId = 1;
  std::unique_ptr<QObject> watcher;
};

State& TheState() {
  static State state;
  return state;
}

bool SystemActive() {
  return QGuiApplication::instance() && QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void Tell(bool active) {
  // A listener may add or remove others: walk a copy, skipping those that left.
  const std::vector<Listener> copy = TheState().listeners;
  // A listener added during the walk is not in the copy, so it first hears the next change.
  for (const Listener& l : copy) {
    const auto& now = TheState().listeners;
    bool present = false;
    for (const Listener& n : now) present = present || n.id == l.id;
    if (present) l.fn(active);
  }
}

class Watcher : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ApplicationStateChange && watched == QCoreApplication::instance() &&
        !TheState().simulated)
      Tell(SystemActive());
    return false;
  }
};

}  // namespace

bool TApplicationState::Active() {
  const State& s = TheState();
  return s.simulated ? *s.simulated : SystemActive();
}

void TApplicationState::Simulate(std::optional<bool> active) {
  // The effective answers are compared, not the settings: simulating true while the system already
  // says active tells nobody.
  const bool before = Active();
  TheState().simulated = active;
  const bool after = Active();
  if (before != after) Tell(after);
}

int TApplicationState::AddListener(TListener listener) {
  State& s = TheState();
  const int id = s.nextId++;
  s.listeners.push_back({id, std::move(listener)});
  // Without an application object there is nothing to filter; a later AddListener tries again.
  if (!s.watcher && QCoreApplication::instance()) {
    s.watcher = std::make_unique<Watcher>();
    QCoreApplication::instance()->installEventFilter(s.watcher.get());
  }
  return id;
}

void TApplicationState::RemoveListener(int id) {
  State& s = TheState();
  std::erase_if(s.listeners, [id](const Listener& l) { return l.id == id; });
  // Deleting the watcher takes it off the application too.
  if (s.listeners.empty()) s.watcher.reset();
}
