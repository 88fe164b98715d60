#pragma once
// Shows or hides one tab of a tab widget, touching the tab only when its visibility changes.
//
// Qt's tab bar, while it is not visible (its page is behind another), keeps a tab shown in the
// meantime for the layout it makes when it is shown next; a later call that changes nothing, on
// any of its tabs, drops that pending layout, and the tab then has no place on the bar although
// the widget calls it visible. Every show or hide of a tab goes through here.
class QTabWidget;

void SetTabShown(QTabWidget& tabs, int index, bool shown);
