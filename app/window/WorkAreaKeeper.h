#pragma once
// Keeps a top-level window's frame within the work area of its monitor (the screen without
// the desktop's panels), frame included: when it is shown, once the window manager has framed it
// and when it changes screens it is placed within; at every change of its layout or size it is
// kept no larger than the work area, and brought back only when it lies wholly off the screen.
// A layout that needs more room than the work area gives squeezes its contents instead of
// widening the window past the screen's edge.
#include <QElapsedTimer>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>

#include "Geometry.h"

class QWidget;

// The frame rectangle moved and, where it is larger, shrunk to lie within `work`. With
// `onlyWhenOff` a frame that fits and still overlaps `work` keeps its place: a window the user
// moved partly off the screen stays there; one wholly off, or one that had to shrink, comes back.
TRect FrameWithinWorkArea(const TRect& frame, const TRect& work, bool onlyWhenOff = false);

class TWorkAreaKeeper : public QObject {
public:
  explicit TWorkAreaKeeper(QWidget& window);
  // Fits the window now: placed wholly within the work area, or with `onlyWhenOff` moved only
  // when it lies wholly outside it (its size is bounded either way).
  void Fit(bool onlyWhenOff = false);

  // Reads the window's frame as the window system has it now; unset, the native window's frame
  // geometry (a test stands in here for a window manager that answers in its own time).
  std::function<QRect(const QWidget& window)> ReadFrame;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget& window_;
  // The window manager's frame is known once the shown window has a frame that encloses its
  // client area. It comes with the native window's configure (its move or resize) or by the
  // time the window system shows the window (its expose), in either order, and reaches the
  // widget without an event of the widget's own when the client area stays put: the keeper
  // looks once each of those native events has been handled, and fits the window whenever the
  // frame it finds differs from the one it last fitted to (true when it fitted). Without a
  // window manager it finds no frame and waits for nothing.
  // The window is sized by these extents. A frame read while the window manager has not yet
  // followed a new size of the client area (its frame still the size it was, around a client area
  // that is not) gives extents larger than the frame's; the window is then made too small, until
  // the frame that follows the client's size gives them right again.
  QMargins frame_;
  // The window's own size (as it was shown, or as given from elsewhere since) and the size the
  // keeper last asked for: a window made smaller than its own size grows back towards it as far
  // as the work area has room.
  QSize own_, asked_;
  // The frame as the window system has it now. The widget's own frame rectangle is what it
  // heard with its last move or resize: a frame read while the window manager was still
  // building it stays there when the finished frame comes with no move or resize of the client
  // area.
  QRect Frame() const;
  QPointer<QWindow> nativeWindow_;
  bool LookForFrame();
  bool Framed() const { return !frame_.isNull(); }
  bool fitting_ = false;
  // The window manager places a newly framed window in steps of its own; until a fit finds it
  // within the work area (for two seconds at most) every fit places it there.
  static constexpr int kPlacingMs = 2000;
  bool placing_ = false;
  QElapsedTimer framedAt_;
  bool Placing() const;
};
