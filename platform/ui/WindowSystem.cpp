#include "WindowSystem.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// No platform chosen, or X11 ("xcb", with or without its options).
bool WantsX11(const std::string& platform) {
  return platform.empty() || platform == "xcb" || platform.rfind("xcb:", 0) == 0;
}

// "a", "a" and "b", "a", "b" and "c", each quoted.
std::string QuotedList(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += "\"" + names[i] + "\"";
  }
  return text;
}

// The start being guarded (one at a time: the program makes one application object).
std::string guardedTitle;
QtMessageHandler previousHandler = nullptr;
// Whether Qt said it found no X11 plugin in the folders it looked in, before its fatal error.
bool x11PluginNotFound = false;

// The folders Qt looks for window system plugins in: the plugin path named in the environment,
// then the "platforms" folder of each library path (the one qt.conf names, the program's own).
std::vector<std::string> PlatformPluginFolders() {
  std::vector<std::string> folders;
  if (const std::string named = Env("QT_QPA_PLATFORM_PLUGIN_PATH"); !named.empty()) folders.push_back(named);
  for (const QString& path : QCoreApplication::libraryPaths()) folders.push_back((path + "/platforms").toStdString());
  return folders;
}

void WindowSystemStartHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    // Qt's word for a plugin it has no file of (a plugin it found but could not start, such as
    // X11's without a reachable display, is said otherwise).
    if (message.startsWith(QLatin1String("Could not find the Qt platform plugin \"xcb\""))) x11PluginNotFound = true;
    if (previousHandler) previousHandler(type, context, message);
    else std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return;
  }
  const std::string display = Env("DISPLAY");
  const std::string platform = Env("QT_QPA_PLATFORM");
  std::string said;
  if (!WantsX11(platform)) {
    said = PlatformPluginMessage(guardedTitle, platform, display);
  } else if (x11PluginNotFound) {
    said = MissingPluginMessage(guardedTitle, "xcb", PlatformPluginFolders());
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

std::vector<std::string> PlatformPlugins(const std::string& platform) {
  std::vector<std::string> plugins;
  for (const QString& entry : QString::fromStdString(platform).split(u';', Qt::SkipEmptyParts))
    plugins.push_back(entry.section(u':', 0, 0).toStdString());
  return plugins;
}

std::string PlatformPluginMessage(const std::string& title, const std::string& platform, const std::string& display) {
  std::vector<std::string> plugins = PlatformPlugins(platform);
  if (plugins.empty()) plugins.push_back(platform);
  const bool one = plugins.size() == 1;
  std::string text = "Cannot start: " + title + " could not load the window system plugin" + (one ? " " : "s ") +
                     QuotedList(plugins) + " (QT_QPA_PLATFORM=" + platform + "). Unset QT_QPA_PLATFORM";
  text += display.empty() ? std::string(" and set DISPLAY to an X11 display") : " to use the X11 display " + display;
  return text + ", or install " + (one ? "the plugin " : "one of the plugins ") + QuotedList(plugins) + ".";
}

std::string MissingPluginMessage(const std::string& title, const std::string& plugin,
                                 const std::vector<std::string>& folders) {
  std::string text = "Cannot start: " + title + " could not load the window system plugin \"" + plugin +
                     "\": Qt did not find it in " + (folders.empty() ? std::string("any folder") : QuotedList(folders));
  return text + ". Install the plugin \"" + plugin + "\" (or name the folder that holds it in qt.conf).";
}

ScopedWindowSystemStart::ScopedWindowSystemStart(std::string title) {
  guardedTitle = std::move(title);
  x11PluginNotFound = false;
  previousHandler = qInstallMessageHandler(WindowSystemStartHandler);
}

ScopedWindowSystemStart::~ScopedWindowSystemStart() { qInstallMessageHandler(previousHandler); }
