#pragma once
// The screen: the program-wide cursor, the screen's size and its work area (the part not
// covered by panels).
#include "Geometry.h"

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

class TScreen {
public:
  // The cursor shown over every window of the program; crDefault lets each window show its own.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

  int Width() const;
  int Height() const;
  TRect WorkAreaRect() const;
  int PixelsPerInch() const { return 96; }

private:
  TCursor cursor_ = crDefault;
};

class QWidget;

// Shows `cursor` over `widget`; crDefault gives the widget back its own (the arrow).
void SetWidgetCursor(QWidget& widget, TCursor cursor);

// The program-wide screen object.
extern TScreen* const Screen;

// Shows the hourglass for its lifetime and then the cursor that was there before; nests.
class TBusyCursor {
public:
  explicit TBusyCursor(TCursor cursor = crHourGlass);
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
  TCursor previous_;
};
