#pragma once
// The small form a floating window lives in: its own raised border, a small caption with a
// close button and (for a resizable window) a sizing border, all drawn here. The hosted window
// is the only child of its client widget, at (0, 0). A press on the caption drags the window
// (it may dock again), on the sizing border resizes it, on the close button closes it; a
// double-click on the caption docks it. A close request (Alt+F4 included) closes the owner
// form instead; Escape gives the owner form the focus.
#include "Controls.h"
#include "DkFloatingRules.h"

class TDkCustomDockableWindow;

class TDkFloatingWindowParent : public TForm {
public:
  TDkFloatingWindowParent(TForm* ownerForm, TDkCustomDockableWindow* hosted);
  ~TDkFloatingWindowParent() override;

  TForm* OwnerForm() const { return ownerForm_; }
  TDkCustomDockableWindow* HostedWindow() const { return hosted_; }
  // The widget holding the hosted window.
  QWidget* Client() const { return client_; }

  // The frame as the hosted window wants it now.
  TDkFloatingFrameOptions FrameOptions() const;
  // The client rectangle in window coordinates.
  TRect ClientRectInWindow() const;
  // Sizes the form to hold a hosted window of this size, keeping its position.
  void SetHostedSize(int width, int height);
  // Recomputes the client area after the frame changed (caption shown or not, resizable).
  void RecalcFrame();
  int HitTest(TPoint windowPoint) const;
  bool CloseButtonPressed() const { return closeButtonPressed_; }

  // Whether the hosted window wants to be shown; the form shows exactly when it does.
  bool WantShown() const { return wantShown_; }
  void SetWantShown(bool value);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override {}
  bool event(QEvent* event) override;

private:
  friend class TDkCustomDockableWindow;
  friend class TDkDragLoop;
  void PaintFrame(TCanvas& canvas);

  TForm* ownerForm_;
  TDkCustomDockableWindow* hosted_;
  QWidget* client_;
  bool wantShown_ = true;
  bool closeButtonPressed_ = false;
  bool closeButtonTracking_ = false;
};
