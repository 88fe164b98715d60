#pragma once
// `uidemo menus`: a window with a menu bar whose menus hold nested submenus, and a context
// menu on the window's body. A chosen command is written into the window's status line once
// its menu has closed. With a shot file the menus are opened by keys and the window with its
// open menus is written to the picture instead (works offscreen).
int RunMenusDemo(int argc, char** argv, const char* shotFile);
