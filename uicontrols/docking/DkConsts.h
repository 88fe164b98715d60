#pragma once
// The toolbar library's texts shown to the user, as resource strings of the run-time layer:
// the translation engine replaces them through its LoadResString hook.
#include <string>

enum class TDkResource : int {
  ItemIndexOutOfRange = 62000,  // "Toolbar item index out of range"
  ItemAlreadyInserted,          // "Toolbar item already inserted"
  MoreButtons,                  // "More Buttons|": the chevron's hint (short part only)
  DockInsideDockable,           // a dock placed in a tool window or another dock
  DockPositionWithControls,     // a dock's Position changed while it holds controls
};

// The text in force (translated or native).
std::string DkResourceString(TDkResource id);
// The native (English) text.
std::string DkResourceNative(TDkResource id);
