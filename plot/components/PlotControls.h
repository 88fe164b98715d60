#pragma once
// Keyboard state, focus, owner windows and page controls for the plot's controls.
class QTabWidget;
class QWidget;
class TComponent;

// Whether the Shift or the Ctrl key is down now.
bool ShiftKeyDown();
bool ControlKeyDown();

// Gives the control's window the input focus.
void FocusControl(QWidget& control);

// Walks the owner chain from the component's owner: the first owner that is a form, else the
// outermost owner that is a widget, else nullptr. Dialogs take it as their parent window.
QWidget* OwnerWindow(const TComponent& component);

// Activates page `index` when it is a page of the control (0 <= index < count).
void SetActivePageIndex(QTabWidget& pageControl, int index);
// The index of the active page; -1 when there is none.
int ActivePageIndex(const QTabWidget& pageControl);
