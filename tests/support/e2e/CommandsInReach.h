#pragma once
// Every command of the main window can be brought into view: scrolled to through each frame
// it lies in (a pane's body, the window's pages where the window is smaller than they are
// laid out for), it shows whole.
#include "ScrollIntoView.h"

class QWidget;

namespace e2e {

class WindowDriver;

// Shows each page and sheet of the main window in turn (every tab of every page control that
// is offered) and checks that each command on it (buttons, boxes, fields, lists, toolbar
// commands, the scroll bars of tables) can be brought into view whole (or, for one larger
// than the window's view, so that it fills that view); the page shown before is shown again.
void CheckCommandsInReach(WindowDriver& w);
// The same for one sheet (of the window's pages, or of a page control on them) and the pages it
// lies on: the sheet and each page on the way shown, the commands of the sheet and of its own
// page controls' sheets checked, and of each page on the way those beside its page controls.
void CheckSheetCommandsInReach(WindowDriver& w, QWidget& sheet);

}  // namespace e2e
