#include "WindowSystem.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// No platform chosen, or X11 ("xcb", with or without its options).
bool WantsX11(const std::string& platform) {
  return platform.empty() || platform == "xcb" || platform.rfind("xcb:", 0) == 0;
}

// The start being guarded (one at a time: the program makes one application object).
std::string guardedTitle;
QtMessageHandler previousHandler = nullptr;

void WindowSystemStartHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (previousHandler) previousHandler(type, context, message);
    else std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return;
  }
  const std::string display = Env("DISPLAY");
  const std::string platform = Env("QT_QPA_PLATFORM");
  std::string said;
  if (!WantsX11(platform)) {
    said = PlatformPluginMessage(guardedTitle, platform, display);
  } else {
    const std::string reason = display.empty() ? std::string("no window system could be started")
                                               : "the display " + display + " cannot be opened";
    said = NoDisplayMessage(guardedTitle, reason);
  }
  std::fprintf(stderr, "%s\n", said.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

const char* PreferX11WindowSystem() {
  if (const char* chosen = std::getenv("QT_QPA_PLATFORM"); chosen && *chosen) return chosen;
  if (const char* display = std::getenv("DISPLAY"); display && *display) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return "xcb";
  }
  return "";
}

std::string MissingDisplayReason() {
  const std::string platform = Env("QT_QPA_PLATFORM");
  if (!WantsX11(platform)) return {};
  return Env("DISPLAY").empty() ? "DISPLAY is not set" : "";
}

std::string NoDisplayMessage(const std::string& title, const std::string& reason) {
  return "No display: " + title + " needs an X11 desktop (" + reason + ")";
}

std::string PlatformPluginMessage(const std::string& title, const std::string& platform, const std::string& display) {
  std::string text = "Cannot start: " + title + " could not load the window system plugin \"" + platform +
                     "\" (QT_QPA_PLATFORM=" + platform + "). Unset QT_QPA_PLATFORM";
  text += display.empty() ? std::string(" and set DISPLAY to an X11 display") : " to use the X11 display " + display;
  return text + ", or install the plugin \"" + platform + "\".";
}

ScopedWindowSystemStart::ScopedWindowSystemStart(std::string title) {
  guardedTitle = std::move(title);
  previousHandler = qInstallMessageHandler(WindowSystemStartHandler);
}

ScopedWindowSystemStart::~ScopedWindowSystemStart() { qInstallMessageHandler(previousHandler); }
