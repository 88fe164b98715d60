#pragma once
// A popup (sub)menu window: a frameless tool window that stays on top, bypasses the window
// manager and shows without taking the focus (not a Qt popup, which grabs the input and
// closes by itself; the menu loop decides when popups close). It draws the 3-pixel frame and
// holds a client window at (3, 3) that shows its view, with the scroll arrows over it.
//
// With the desktop's menu animation on, ShowPopup fades the window in or slides it in from
// the side of the item that opened it (DkAnimation.h): the finished window is snapshot once
// and only the snapshot is shown until the animation ends.
#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "DkAnimation.h"
#include "DkView.h"
#include "DkViewWindow.h"

class TDkPopupWindow;

// The view of a popup window: its window grows with the layout (view size + frame).
class TDkPopupView : public TDkView {
public:
  TDkPopupView(TDkPopupWindow* popup, TDkView* parentView, TDkCustomItem* item, QWidget* client, bool customizing);
  void PositionsChanged(int width, int height) override;
  TFont GetFont() const override;

private:
  TDkPopupWindow* popup_;
};

class TDkPopupWindow : public QWidget, public IDkAnimationTarget {
public:
  TDkPopupWindow(TDkView* parentView, TDkCustomItem* item, bool customizing);
  ~TDkPopupWindow() override;

  TDkPopupView* View() const { return view_.get(); }
  QWidget* Client() const { return client_; }
  const TFont& Font() const { return font_; }

  // Slide directions of the animation (kDkAnim* bits, set by the placement).
  std::uint8_t AnimationDirections() const { return directions_; }
  void SetAnimationDirections(std::uint8_t value) { directions_ = value; }
  // Shows the window, animated when the desktop's menu animation is on, nothing is selected
  // yet and the parent view did not just close another popup.
  void ShowPopup();
  bool Animating() const { return animating_; }
  // The animation's steps (on the UI thread): the snapshot slid in by `step` / 255 or the
  // opacity; finished: the window itself again.
  void AnimationStep(int step) override;
  void AnimationFinished() override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  class TClientWindow;
  QPoint SnapshotOffset() const;

  TDkViewWindow* client_ = nullptr;  // a TClientWindow
  std::unique_ptr<TDkPopupView> view_;
  TFont font_;
  std::uint8_t directions_ = 0;
  bool animating_ = false;
  bool fade_ = false;
  int step_ = 0;
  QPixmap snapshot_;
};
