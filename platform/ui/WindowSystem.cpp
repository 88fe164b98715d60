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
  const std::string reason = display.empty() ? std::string("no window system could be started")
                                             : "the display " + display + " cannot be opened";
  std::fprintf(stderr, "%s\n", NoDisplayMessage(guardedTitle, reason).c_str());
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
  if (!platform.empty() && platform != "xcb" && platform.rfind("xcb:", 0) != 0) return {};
  return Env("DISPLAY").empty() ? "DISPLAY is not set" : "";
}

std::string NoDisplayMessage(const std::string& title, const std::string& reason) {
  return "No display: " + title + " needs an X11 desktop (" + reason + ")";
}

ScopedWindowSystemStart::ScopedWindowSystemStart(std::string title) {
  guardedTitle = std::move(title);
  previousHandler = qInstallMessageHandler(WindowSystemStartHandler);
}

ScopedWindowSystemStart::~ScopedWindowSystemStart() { qInstallMessageHandler(previousHandler); }
