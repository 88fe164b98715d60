#pragma once
// The toolbar library's texts shown to the user. The English texts are the defaults; the
// translation engine replaces them through SetDkResourceString.
#include <string>

enum class TDkResource {
  ItemIndexOutOfRange,       // "Toolbar item index out of range"
  ItemAlreadyInserted,       // "Toolbar item already inserted"
  MoreButtons,               // "More Buttons|": the chevron's hint (short part only)
  DockInsideDockable,        // a dock placed in a tool window or another dock
  DockPositionWithControls,  // a dock's Position changed while it holds controls
};

// The text in force (translated or default).
std::string DkResourceString(TDkResource id);
// The English text.
std::string DkResourceDefault(TDkResource id);
// Replaces a text; an empty text restores the English one.
void SetDkResourceString(TDkResource id, const std::string& text);
