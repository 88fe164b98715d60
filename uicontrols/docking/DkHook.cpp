/*
 * Counts registrations per callback and per hook type, and turns a type's source on when its count
 * leaves zero and off when it returns there. RegisterHookProc and UnregisterHookProc forward to
 * the single registry, which asks the Qt installer for the sources the event bits need. An
 * installed source reports back through HookRegistry().Dispatch, which hands the event to the
 * matching callbacks. Registration and delivery share one entry list, so a callback may change it
 * while an event is being delivered.
 */
#include "DkHook.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <algorithm>

#include "ApplicationState.h"
#include "WidgetTeardown.h"

int HookTypeOf(THookEvent event) {
  // Indexed by the enum's value, so the order of THookEvent and this table must change together.
  // Activation and placement both give type 0.
  static constexpr int kTypes[] = {0, 0, 1, 2};
  return kTypes[event];
}

THookRegistry::~THookRegistry() {
  for (int type = 0; type < kHookTypeCount; ++type)
    if (installed_[type]) {
      installed_[type] = false;
      installer_.Uninstall(type);
    }
}

int THookRegistry::RefCount(THookCallback proc) const {
  for (const Entry& e : entries_)
    if (e.proc == proc) return e.refCount;
  return 0;
}

void THookRegistry::Register(THookCallback proc, THookEvents events, bool onlyCount) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [proc](const Entry& e) { return e.proc == proc; });
  if (it != entries_.end())
    ++it->refCount;
  else
    entries_.push_back({proc, 1, events});
  if (onlyCount) return;
  // Collects types before counting, so two events of one type count once: heActivateApp with
  // heWindowPosChanged is mask 3, and useCount_[0] rises by 1, not 2.
  bool needed[kHookTypeCount] = {};
  for (int e = heActivateApp; e <= heGetMessage; ++e)
    if (events & HookEventBit(static_cast<THookEvent>(e))) needed[HookTypeOf(static_cast<THookEvent>(e))] = true;
  for (int type = 0; type < kHookTypeCount; ++type) {
    if (!needed[type]) continue;
    ++useCount_[type];
    if (!installed_[type]) {
      installer_.Install(type);
      installed_[type] = true;
    }
  }
}

void THookRegistry::Unregister(THookCallback proc) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [proc](const Entry& e) { return e.proc == proc; });
  if (it == entries_.end()) return;
  // Copied first, because erasing the entry at count zero invalidates the iterator.
  const THookEvents events = it->events;
  if (--it->refCount == 0) entries_.erase(it);
  bool needed[kHookTypeCount] = {};
  for (int e = heActivateApp; e <= heGetMessage; ++e)
    if (events & HookEventBit(static_cast<THookEvent>(e))) needed[HookTypeOf(static_cast<THookEvent>(e))] = true;
  for (int type = 0; type < kHookTypeCount; ++type) {
    if (!needed[type] || useCount_[type] == 0) continue;
    if (--useCount_[type] == 0 && installed_[type]) {
      installed_[type] = false;
      installer_.Uninstall(type);
    }
  }
}

void THookRegistry::Dispatch(THookEvent event, QWidget* window, std::intptr_t wParam, std::intptr_t lParam) {
  // A callback may register or unregister others; walk a copy and skip entries that left.
  const std::vector<Entry> entries = entries_;
  for (const Entry& e : entries) {
    if (!(e.events & HookEventBit(event))) continue;
    // RefCount reads the live list, so an entry removed by an earlier callback in this pass is not
    // called. One added during the pass is missing from the copy and waits for the next dispatch.
    if (RefCount(e.proc) == 0) continue;
    try {
      e.proc(event, window, wParam, lParam);
    } catch (...) {
    }
  }
}

namespace {

// Type 0: application activation and top-level window placement.
class WindowEventFilter : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowStateChange:
        // An application filter sees the events of all objects in the GUI thread; the cast drops
        // QWindow objects and isWindow() drops child widgets.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow())
          HookRegistry().Dispatch(heWindowPosChanged, widget, event->type(), 0);
        break;
      default:
        break;
    }
    // The filter only observes; returning true would keep the event from its widget.
    return false;
  }
};

class QtHookInstaller : public THookInstaller {
public:
  void Install(int hookType) override {
    if (hookType == 0) {
      if (!QCoreApplication::instance()) return;
      filter_ = std::make_unique<WindowEventFilter>();
      QCoreApplication::instance()->installEventFilter(filter_.get());
      activationId_ = TApplicationState::AddListener(
          [](bool active) { HookRegistry().Dispatch(heActivateApp, nullptr, active ? 1 : 0, 0); });
    } else if (hookType == 1) {
      teardownId_ = AddWidgetTeardownListener(
          [](QWidget* widget) { HookRegistry().Dispatch(heDestroyWindow, widget, 0, 0); });
    }
    // Type 2 has no source here: the message-queue event only served MDI windows.
  }
  void Uninstall(int hookType) override {
    if (hookType == 0) {
      // Deleting the filter object takes it off the application as well.
      filter_.reset();
      if (activationId_) TApplicationState::RemoveListener(activationId_);
      // Zero means no listener is held, so a repeated Uninstall removes nothing twice.
      activationId_ = 0;
    } else if (hookType == 1 && teardownId_) {
      RemoveWidgetTeardownListener(teardownId_);
      teardownId_ = 0;
    }
  }

private:
  std::unique_ptr<WindowEventFilter> filter_;
  int teardownId_ = 0;
  int activationId_ = 0;
};

}  // namespace

THookRegistry& HookRegistry() {
  // Must be constructed before the registry: function statics are destroyed in reverse order, and
  // the registry's destructor still calls the installer.
  static QtHookInstaller installer;
  static THookRegistry registry(installer);
  return registry;
}

void RegisterHookProc(THookCallback proc, THookEvents events, bool onlyCount) {
  HookRegistry().Register(proc, events, onlyCount);
}

void UnregisterHookProc(THookCallback proc) {
  HookRegistry().Unregister(proc);
}
