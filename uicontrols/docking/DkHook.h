#pragma once
// One reference-counted registry of window-event callbacks for the whole toolbar library.
// Dockable windows and menu-bar toolbars register here instead of watching the application
// themselves. Events come from three sources ("hook types"), each installed only while a
// registration needs it:
//   type 0: the application became active or inactive (heActivateApp, wParam 1/0; from the
//           layer's application-state source, so tests can drive it) and, through one
//           application event filter, a top-level window was shown, hidden, moved, resized or
//           minimised (heWindowPosChanged, wParam = the QEvent type);
//   type 1: the announcement that a widget is about to be torn down (heDestroyWindow);
//   type 2: the message-queue event, used only for MDI windows, which this program has not;
//           it is counted like the others but delivers nothing.
// Callbacks run in registration order; an exception of one is swallowed and the others still
// run. All of it belongs to the GUI thread.
#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

enum THookEvent : std::uint8_t { heActivateApp, heWindowPosChanged, heDestroyWindow, heGetMessage };
using THookEvents = std::uint8_t;  // bit = 1 << THookEvent
constexpr THookEvents HookEventBit(THookEvent e) { return static_cast<THookEvents>(1u << e); }

// Compared by address, as the registry tells callbacks apart by their routine.
using THookCallback = void (*)(THookEvent event, QWidget* window, std::intptr_t wParam, std::intptr_t lParam);

constexpr int kHookTypeCount = 3;
// The hook type that delivers an event: {0, 0, 1, 2}.
int HookTypeOf(THookEvent event);

// Installs and removes the source of one hook type.
class THookInstaller {
public:
  virtual ~THookInstaller() = default;
  virtual void Install(int hookType) = 0;
  virtual void Uninstall(int hookType) = 0;
};

class THookRegistry {
public:
  explicit THookRegistry(THookInstaller& installer) : installer_(installer) {}
  // Removes every installed source, whatever the counts.
  ~THookRegistry();
  THookRegistry(const THookRegistry&) = delete;
  THookRegistry& operator=(const THookRegistry&) = delete;

  // A callback registered again gets its count raised (its events stay as first given).
  // Unless onlyCount, each hook type the events need is counted and installed when it is
  // not yet; onlyCount (components being designed) installs and counts nothing.
  void Register(THookCallback proc, THookEvents events, bool onlyCount);
  // Lowers the callback's count (the entry goes at zero), then lowers the count of each hook
  // type its events need, never below zero, removing a type that reaches zero. An unknown
  // callback changes nothing.
  void Unregister(THookCallback proc);

  // Calls every entry that wants the event; exceptions are swallowed.
  void Dispatch(THookEvent event, QWidget* window, std::intptr_t wParam, std::intptr_t lParam);

  int EntryCount() const { return static_cast<int>(entries_.size()); }
  int RefCount(THookCallback proc) const;
  int UseCount(int hookType) const { return useCount_[hookType]; }
  bool Installed(int hookType) const { return installed_[hookType]; }

private:
  struct Entry {
    THookCallback proc;
    int refCount;
    THookEvents events;
  };
  THookInstaller& installer_;
  std::vector<Entry> entries_;
  int useCount_[kHookTypeCount] = {};
  bool installed_[kHookTypeCount] = {};
};

// The library's registry over the Qt sources.
THookRegistry& HookRegistry();
void RegisterHookProc(THookCallback proc, THookEvents events, bool onlyCount = false);
void UnregisterHookProc(THookCallback proc);
