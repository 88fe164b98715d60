#pragma once
// Which window system a program with windows runs on. The floating tool windows, drag
// outlines and popups place frameless top-level windows themselves and read the pointer
// anywhere on the desktop, which native Wayland does not allow: the program runs on X11
// (XWayland under a Wayland session).

// Called first thing in main, before the application object exists: asks Qt for X11 ("xcb")
// when no platform was chosen (QT_QPA_PLATFORM unset) and an X display is there; a platform
// set by the user is left as it is. Answers the platform now chosen ("" for Qt's default).
const char* PreferX11WindowSystem();
