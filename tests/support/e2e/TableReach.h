#pragma once
// Checks that the operator can bring every part of the window's tables into view by mouse: each
// column of each shown table, scrolled to with the table's own scroll bar (and the pane's where
// the pane scrolls), shows whole within what shows of its pane, and each scroll bar a table
// shows lies whole within it. Also the steps of the page-layouts tour that open a data set of
// each test type and check every table of every results and data sheet with them.
#include <QSize>

#include <functional>
#include <string>

#include "Scenarios.h"

namespace e2e {

class WindowDriver;

// Every shown table on the tab sheet `sheet` (brought to the front before): each of its columns
// can be scrolled to and then shows whole within what shows of its pane (its sheet, its pane
// and any scroll area it lies in cut it); where its columns need more width than it has, its
// scroll bar shows whole; its bottom edge shows once its pane is scrolled to it. Reports through
// `w`; the tables and panes are scrolled back to where they were.
void CheckTableColumnsReachable(WindowDriver& w, const std::string& sheet);

// The Tests page's method settings take the width the page has: on a window as wide as the
// program first opens on a screen 1280 px wide or wider they need no sideways scroll (the step
// table beside them gives way first). Reports through `w`.
void CheckTestSettingsUnscrolledAcross(WindowDriver& w);

// Makes the main window `size` (as far as the screen allows), settled with the window manager.
using ResizeWindow = std::function<void(WindowDriver&, QSize)>;

// Adds to `s` (which must have no preparation of its own) a test database with a data set of
// each test type, and steps that open each in turn with every box of the Display panel ticked
// and check every table of every results and data sheet of the Analysis page, then of the
// Comparison page with the four compared: on the window as the tour found it, and in a window
// of 1100 x 700 (on a real display, made so with `resize`), after which the window is given
// its size back.
void AddTableReachSteps(Scenario& s, const ResizeWindow& resize);

}  // namespace e2e
