#pragma once
// Whether the application is active: one of its windows is the active window of the desktop.
// Windows that hide while the program is in the background ask here and listen for changes.
// The answer comes from the window system; tests fix it with Simulate, which also tells the
// listeners, so a change of activation can be driven without a desktop.
#include <functional>
#include <optional>

class TApplicationState {
public:
  using TListener = std::function<void(bool active)>;

  static bool Active();
  // Fixes the answer (and tells the listeners when it changes it); nullopt hands the answer
  // back to the window system.
  static void Simulate(std::optional<bool> active);
  // Listeners hear every change, in the order they were added. The window system is watched
  // only while there is a listener.
  static int AddListener(TListener listener);
  static void RemoveListener(int id);
};
