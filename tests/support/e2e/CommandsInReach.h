#pragma once
// Every command of the main window can be brought into view: scrolled to through each frame
// it lies in (a pane's body, the window's pages where the window is smaller than they are
// laid out for), it shows whole.
#include <QRect>

class QWidget;

namespace e2e {

class WindowDriver;

// Scrolls each scroll area `widget` lies in, the innermost first, so that as much of it shows
// as their views allow.
void BringIntoView(QWidget& widget);
// The same for `part` of it (in its own coordinates).
void BringIntoView(QWidget& widget, const QRect& part);

// The part of `widget` that shows, in its own coordinates: its rectangle cut by every widget
// it lies in, up to its window.
QRect ShownPart(const QWidget& widget);

// Shows each page and sheet of the main window in turn (every tab of every page control that
// is offered) and checks that each command on it (buttons, boxes, fields, lists, toolbar
// commands, the scroll bars of tables) can be brought into view whole (or, for one larger
// than the window's view, so that it fills that view); the page shown before is shown again.
void CheckCommandsInReach(WindowDriver& w);

}  // namespace e2e
