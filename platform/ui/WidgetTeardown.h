#pragma once
// Announces that a component's widget is about to be torn down, while the widget, its
// children and its parent are still whole. Qt's `destroyed` signal comes too late for that:
// it is emitted after ~QWidget has already deleted the children.
//
// Every component widget announces itself when its destruction starts (TComponent's
// destruction calls the announcement); other widgets may call AnnounceWidgetTeardown from
// their destructors. The window hook registry of the toolbar library listens here.
#include <functional>

class QWidget;

using TWidgetTeardownListener = std::function<void(QWidget* widget)>;

// Adds a listener for the current thread and answers its id (never 0).
int AddWidgetTeardownListener(TWidgetTeardownListener listener);
// Removes the listener with this id; unknown ids are ignored. Safe inside a notification.
void RemoveWidgetTeardownListener(int id);
// Tells every listener of this thread that `widget` goes; each widget is announced once.
// Exceptions of listeners are swallowed, so destruction always goes on.
void AnnounceWidgetTeardown(QWidget* widget);
