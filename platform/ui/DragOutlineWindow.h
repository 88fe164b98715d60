#pragma once
// The outline shown on the desktop while a window is dragged or resized without moving it
// live. The classic outline was drawn by inverting pixels of the desktop; a compositing
// desktop offers no such drawing, so the outline is a window of its own instead: frameless,
// left alone by the window manager, transparent to the mouse and keyboard, shaped to the
// pixels that are "inverted" and painted with the 8 x 8 checker brush.
//
// The caller inverts regions exactly as it would have inverted the desktop (old frame XOR new
// frame for a move, the last frame again to erase it); the window keeps the XOR of all of them
// and shows that. Inverting the same region twice therefore leaves nothing on screen.
#include <QRegion>
#include <memory>

class QWidget;

class TDragOutlineWindow {
public:
  TDragOutlineWindow();
  ~TDragOutlineWindow();
  TDragOutlineWindow(const TDragOutlineWindow&) = delete;
  TDragOutlineWindow& operator=(const TDragOutlineWindow&) = delete;

  // Toggles the pixels of `region` (desktop coordinates) and updates the window: shaped and
  // placed over what is now inverted, hidden when nothing is.
  void Invert(const QRegion& region);
  // Takes everything off the screen.
  void Clear();

  // What is shown, in desktop coordinates.
  const QRegion& Shown() const { return shown_; }
  bool Showing() const;
  // The outline's window (for tests and screenshots); none before the first inversion.
  QWidget* Window() const { return window_.get(); }

private:
  void Update();

  std::unique_ptr<QWidget> window_;
  QRegion shown_;
};
