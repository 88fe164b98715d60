#pragma once
// The offscreen platform's one screen is 800 x 600 pixels; the main window is made for the
// desktop of a lab's PC. While this lives on the offscreen platform, the monitors the program
// sees are one such desktop (on a real display they stay the display's).
#include <QGuiApplication>

#include "Monitors.h"

namespace e2e {

class ScopedOffscreenDesktop {
public:
  ScopedOffscreenDesktop() {
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) return;
    previous_ = SetMonitors(&desktop_);
    set_ = true;
  }
  ~ScopedOffscreenDesktop() {
    if (set_) SetMonitors(previous_);
  }
  ScopedOffscreenDesktop(const ScopedOffscreenDesktop&) = delete;
  ScopedOffscreenDesktop& operator=(const ScopedOffscreenDesktop&) = delete;

private:
  TFixedMonitors desktop_{{{{0, 0, 1920, 1200}, {0, 0, 1920, 1200}, true}}};
  const TMonitors* previous_ = nullptr;
  bool set_ = false;
};

}  // namespace e2e
