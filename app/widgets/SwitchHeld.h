#pragma once
// A switch held on for a scope: `switch_(true)` when made, `switch_(false)` when it ends, however
// the scope is left; an empty switch does nothing. For the window's holds (settings writes, the
// sheets kept in front) around a command that changes the controls on its own.
#include <functional>

class TSwitchHeld {
public:
  explicit TSwitchHeld(const std::function<void(bool)>& switch_) : switch_(switch_) {
    if (switch_) switch_(true);
  }
  ~TSwitchHeld() {
    if (switch_) switch_(false);
  }
  TSwitchHeld(const TSwitchHeld&) = delete;
  TSwitchHeld& operator=(const TSwitchHeld&) = delete;

private:
  const std::function<void(bool)>& switch_;
};
