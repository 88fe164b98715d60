#include "WindowSystem.h"

#include <cstdlib>

const char* PreferX11WindowSystem() {
  if (const char* chosen = std::getenv("QT_QPA_PLATFORM"); chosen && *chosen) return chosen;
  if (const char* display = std::getenv("DISPLAY"); display && *display) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return "xcb";
  }
  return "";
}
