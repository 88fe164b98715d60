#pragma once
// Every command of the main window can be brought into view: scrolled to through each frame
// it lies in (a pane's body, the window's pages where the window is smaller than they are
// laid out for), it shows whole.
#include "ScrollIntoView.h"

namespace e2e {

class WindowDriver;

// Shows each page and sheet of the main window in turn (every tab of every page control that
// is offered) and checks that each command on it (buttons, boxes, fields, lists, toolbar
// commands, the scroll bars of tables) can be brought into view whole (or, for one larger
// than the window's view, so that it fills that view); the page shown before is shown again.
void CheckCommandsInReach(WindowDriver& w);

}  // namespace e2e
