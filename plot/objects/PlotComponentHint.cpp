// The hint the plot draws itself: pending (the timer runs with HintsPause) while the mouse
// rests on an object with a hint text, showing (the timer runs with HintsHidePause) until
// the timer ends it, a click, a move out of the 6 by 6 pixel rectangle around the resting
// point, an empty text, or the mouse leaving the window.
#include "PlotButton.h"
#include "PlotComponent.h"

void TxPlotComponent::HideHint() {
  StopTimer();
  hintShowing_ = false;
  if (hintDrawn_) RepaintNow();
}

void TxPlotComponent::HintTimer() {
  StopTimer();
  if (hintShowing_) {
    HideHint();
  } else {
    hintShowing_ = true;
    hintRect_ = TRect{hoverX_ - 3, hoverY_ - 3, hoverX_ + 3, hoverY_ + 3};
    StartTimer(HintsHidePause, HintsHidePause);
  }
  RepaintNow();
}

void TxPlotComponent::UpdateHint(TxPlotObject* object, const TxHintData& hint, int x, int y) {
  hintText_ = hint.Text;
  if (!hintShowing_) {
    hintLeft_ = hint.Left;
    hintTop_ = hint.Top;
  }
  const auto restart = [this](int delay) {
    StopTimer();
    StartTimer(delay, delay);
  };
  if (MouseIsDown()) {
    HideHint();
  } else if (!hint.Text.empty()) {
    if (hintObject_ && hintObject_ != object && !IsPlotButton(hintObject_)) {
      // Another object: the next move starts its own wait.
      HideHint();
      hintObject_ = nullptr;
    } else if (TimerActive() && !hintShowing_) {
      // Still moving: the wait starts again.
      restart(HintsPause);
    } else if (TimerActive() && hintShowing_ && hintObject_ &&
               (IsPlotButton(hintObject_) || hintObject_->ObjectKind() == xokChannel)) {
      // A button's or a channel's hint follows the mouse and stays while it moves.
      restart(HintsHidePause);
    } else if (TimerActive() && hintShowing_ && !IsPlotButton(hintObject_)) {
      if (!hintRect_.Contains({x, y})) HideHint();
    } else if (!TimerActive() && !hintRect_.Contains({x, y}) && hintObject_ != object) {
      hoverX_ = x;
      hoverY_ = y;
      hintObject_ = object;
      StartTimer(HintsPause, HintsPause);
    }
  } else {
    HideHint();
    hintObject_ = nullptr;
    hintRect_ = TRect{};
  }
  if (hintShowing_) RepaintNow();
}
