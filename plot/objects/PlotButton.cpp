/*
 * Handles a button's press, auto-repeat and release and reports them through its events. A left
 * press with AutoRepeat starts a timer whose ticks click. Release, disabling and destruction all
 * go through StopRepeat, because the timer's callback holds a bare pointer to the button.
 */
#include "PlotButton.h"

#include "PlotComponent.h"

TxPlotButton::TxPlotButton(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                           TxPlotNotify onRemove, TxPlotNotify onRename)
    : TxPlotObject(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)) {
  SetEnabled(true);
}

TxPlotButton::~TxPlotButton() {
  StopRepeat();
  // The plot's input may still point at the button (it is under the mouse or was pressed).
  if (Owner()) Owner()->ForgetObject(this);
}

void TxPlotButton::SetDown(bool value) {
  if (value == down_) return;
  down_ = value;
  Fire(OnButtonInvalidate);
  Fire(OnDownChange);
}

void TxPlotButton::SetEnabled(bool value) {
  if (!value) StopRepeat();
  TxPlotObject::SetEnabled(value);
}

void TxPlotButton::StopRepeat() {
  if (timer_ != 0 && clock_) clock_->StopTimer(timer_);
  timer_ = 0;
  clock_ = nullptr;
}

void TxPlotButton::DoLeftMouseDown(const TxPlotMouseData&) {
  if (AutoRepeat) {
    StopRepeat();
    clock_ = &DefaultClock();
    timer_ = clock_->StartTimer(500, true, [this] { Tick(); });
    firstRepeat_ = true;
  }
  Fire(OnButtonInvalidate);
}

void TxPlotButton::Tick() {
  // The first tick trades the 500 ms timer for a 50 ms one. Held for 620 ms, the button clicks at
  // 500, 550 and 600 ms, and once more when released inside.
  if (firstRepeat_) {
    firstRepeat_ = false;
    Clock* clock = clock_;
    clock->StopTimer(timer_);
    timer_ = clock->StartTimer(50, true, [this] { Tick(); });
  }
  Fire(OnClick);
  Fire(OnButtonInvalidate);
}

void TxPlotButton::DoMouseUp(const TxPlotMouseData& data) {
  if (!MouseIsDown()) return;
  SetMouseDownFlag(false);
  StopRepeat();
  Fire(OnButtonInvalidate);
  // Right and Bottom lie outside: Left 10 and Right 30 accept X from 10 to 29.
  if (data.X >= Left && data.X < Right && data.Y >= Top && data.Y < Bottom) {
    if (GroupIndex != 0) Fire(OnGroupClick);
    Fire(OnClick);
  }
}
