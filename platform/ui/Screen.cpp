/*
 * Maps the program's cursor numbers to Qt shapes and keeps the program-wide cursor as a single Qt
 * override. TBusyCursor works through the shared Screen object, saving the cursor it finds and
 * putting it back. The size methods ask Qt's primary screen on each call and give zeros when there
 * is none.
 */
#include "Screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "QtGraphics.h"

namespace {
TScreen gScreen;

Qt::CursorShape ShapeOf(TCursor c) {
  switch (c) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    // Takes crArrow, crDefault and any number not listed.
    default: return Qt::ArrowCursor;
  }
}
}  // namespace

TScreen* const Screen = &gScreen;

void SetWidgetCursor(QWidget& widget, TCursor cursor) {
  if (cursor == crDefault)
    widget.unsetCursor();
  else
    widget.setCursor(QCursor(ShapeOf(cursor)));
}

// Keeps at most one entry on Qt's override stack: going from crDefault to crHourGlass pushes one,
// from there to crCross changes it, and back to crDefault pops it. Pushing at each change would
// leave old cursors behind after the single restore.
void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  const bool hadOverride = cursor_ != crDefault;
  cursor_ = cursor;
  if (!QGuiApplication::instance()) return;
  if (cursor == crDefault) {
    if (hadOverride) QGuiApplication::restoreOverrideCursor();
  } else if (hadOverride) {
    QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(cursor)));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
  }
}

int TScreen::Width() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

int TScreen::Height() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

TRect TScreen::WorkAreaRect() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? FromQRect(s->availableGeometry()) : TRect{};
}

// The old cursor is read before the new one is set. Nested objects must end in reverse order, as
// local variables do, for the first cursor to come back.
TBusyCursor::TBusyCursor(TCursor cursor) : previous_(Screen->Cursor()) {
  Screen->SetCursor(cursor);
}

TBusyCursor::~TBusyCursor() {
  Screen->SetCursor(previous_);
}
