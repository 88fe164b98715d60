#pragma once
// Which window system a program with windows runs on. The floating tool windows, drag
// outlines and popups place frameless top-level windows themselves and read the pointer
// anywhere on the desktop, which native Wayland does not allow: the program runs on X11
// (XWayland under a Wayland session).
#include <string>
#include <vector>

// Called first thing in main, before the application object exists: asks Qt for X11 ("xcb")
// when no platform was chosen (QT_QPA_PLATFORM unset) and an X display is there; a platform
// set by the user is left as it is. Answers the platform now chosen ("" for Qt's default).
const char* PreferX11WindowSystem();

// Why the program can have no windows, known before the application object exists: "DISPLAY is
// not set" when X11 is wanted (no platform chosen, or "xcb") and no X display is named; empty
// otherwise (another platform was chosen, or a display is named: whether it can be reached
// shows when the application object is made).
std::string MissingDisplayReason();

// The words a program ends with when it has no display: "No display: TITLE needs an X11
// desktop (REASON)".
std::string NoDisplayMessage(const std::string& title, const std::string& reason);

// The plugins QT_QPA_PLATFORM names, in the order Qt tries them: "wayland;xcb" names "wayland"
// and "xcb"; a plugin's options after ":" are no part of its name.
std::vector<std::string> PlatformPlugins(const std::string& platform);

// The words a program ends with when the platform `platform` the user chose in QT_QPA_PLATFORM
// (not X11) could not be loaded or started: which plugins, one by one, and what to do (unset the
// variable to use the X11 display `display` when one is named, or install a plugin).
std::string PlatformPluginMessage(const std::string& title, const std::string& platform, const std::string& display);

// The words a program ends with when Qt found no file of the window system plugin `plugin` in
// the folders it looked in (`folders`): which plugin, where it was looked for, what to do. A
// working display is not blamed.
std::string MissingPluginMessage(const std::string& title, const std::string& plugin,
                                 const std::vector<std::string>& folders);

// While it lives, a window system that cannot start (Qt's fatal error while the application
// object is made) ends the process with exit status 1 rather than with Qt's abort, saying why
// on standard error: PlatformPluginMessage when a platform other than X11 was chosen, else
// MissingPluginMessage when Qt found no X11 plugin, else NoDisplayMessage (a display that cannot
// be reached). Other
// messages go on to the handler that was in place.
class ScopedWindowSystemStart {
public:
  explicit ScopedWindowSystemStart(std::string title);
  ~ScopedWindowSystemStart();
  ScopedWindowSystemStart(const ScopedWindowSystemStart&) = delete;
  ScopedWindowSystemStart& operator=(const ScopedWindowSystemStart&) = delete;
};
