#pragma once
// What a screen reader hears of a page control's tab row: the row is named by what it chooses
// among, never by one of its tabs, and the tab in front is its value. Qt's own interface names
// the row by the tab in front when asked and tells nobody when that changes, so a reader that
// keeps names hears the first tab it saw, even one since hidden.
//
// The row's name is the name given to it or to its page control; else the caption of the sheet
// it lies on (the tab row of the Raw Data sheet is "Raw Data"); else its window's title. Each
// tab is a page tab named by its text: a hidden one is told invisible, the one in front
// selected (and focused while the row has the focus).
//
// Installed once for every tab row of the process; the interface keeps the row's scroll buttons
// as children after its tabs.
class QString;
class QTabBar;

void InstallAccessibleTabRows();

// The name a screen reader hears for `row`, as described above.
QString TabRowName(const QTabBar& row);
