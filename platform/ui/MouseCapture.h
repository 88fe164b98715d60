#pragma once
// The mouse capture shared by the tracking loops of one thread: the first CaptureMouse grabs
// the mouse for a window (with the arrow cursor) and remembers where the pointer was; nested
// captures only count, and the last ReleaseMouse lets go when that window still holds the
// grab. A loop runs while its window holds the capture.
#include <QPointer>
#include <QWidget>
#include <climits>

#include "Geometry.h"

// The last mouse point of "no point yet": forces a fresh hit test on the next move.
constexpr TPoint kNoMousePoint{INT_MIN, INT_MIN};

void CaptureMouse(QWidget* window);
void ReleaseMouse();
// How many captures are open on this thread.
int MouseCaptureCount();
// The window of the outermost open capture; none when there is none.
QWidget* MouseCaptureWindow();
// Whether `window` still holds the mouse grab (nobody took it, it was not destroyed).
bool HasMouseCapture(const QWidget* window);

// The pointer position the loop handled last (screen coordinates); kNoMousePoint after it
// was reset.
TPoint LastMousePoint();
void SetLastMousePoint(TPoint point);
