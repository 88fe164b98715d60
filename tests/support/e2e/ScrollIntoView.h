#pragma once
// Bringing a control into view as the operator does, by scrolling the panes it lies in, and
// what then shows of it: shared by the tours' reach checks (CommandsInReach.h, TableReach.h).
#include <QRect>

#include <string>

class QWidget;

namespace e2e {

// Scrolls each scroll area `widget` lies in, the innermost first, so that as much of it shows
// as their views allow.
void BringIntoView(QWidget& widget);
// The same for `part` of it (in its own coordinates).
void BringIntoView(QWidget& widget, const QRect& part);
// BringIntoView of `part`, and again once the panes that scrolled have laid themselves out
// (events processed after each).
void SettleIntoView(QWidget& widget, const QRect& part);

// The part of `widget` that shows, in its own coordinates: its rectangle cut by every widget
// it lies in, up to its window.
QRect ShownPart(const QWidget& widget);

// Whether `widget` shows in the view: whole, or where it is larger than the room the widgets it
// lies in leave it (a table taller than its pane), filling that room but for a scroll area's
// margin.
bool ShowsInView(const QWidget& widget);

// "x=<left>..<right>, y=<top>..<bottom>", for the failures.
std::string RectText(const QRect& r);

}  // namespace e2e
