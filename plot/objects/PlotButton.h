#pragma once
// TxPlotButton: a clickable button inside a toolbar, legend or table. With AutoRepeat, a
// held left button clicks after 500 ms and then every 50 ms (timer on the default clock);
// releasing inside the button clicks once more, outside it does not.
#include <functional>

#include "Clock.h"
#include "PlotObject.h"

class TxPlotButton : public TxPlotObject {
public:
  TxPlotButton(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
               TxPlotNotify onRename);
  ~TxPlotButton() override;

  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool AutoRepeat = false;
  int GroupIndex = 0;
  std::function<void(TxPlotButton*)> OnClick;
  std::function<void(TxPlotButton*)> OnGroupClick;  // before OnClick when GroupIndex is not 0
  std::function<void(TxPlotButton*)> OnButtonInvalidate;
  std::function<void(TxPlotButton*)> OnDownChange;

  void SetRect(const TRect& r) { Left = r.Left; Top = r.Top; Right = r.Right; Bottom = r.Bottom; }
  TRect GetRect() const { return TRect{Left, Top, Right, Bottom}; }
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Down() const { return down_; }
  void SetDown(bool value);
  bool Repeating() const { return timer_ != 0; }

  // Disabling also stops the auto-repeat.
  void SetEnabled(bool value) override;
  void DoLeftMouseDown(const TxPlotMouseData& data) override;
  void DoMouseDrag(const TxPlotMouseData&) override {}
  void DoMouseUp(const TxPlotMouseData& data) override;

private:
  void StopRepeat();
  void Tick();
  void Fire(const std::function<void(TxPlotButton*)>& event) {
    if (event) event(this);
  }

  bool down_ = false;
  Clock* clock_ = nullptr;
  Clock::TimerId timer_ = 0;
  bool firstRepeat_ = false;
};

// A button of a toolbar, legend or table: no managed object, a part of one.
inline bool IsPlotButton(const TxPlotObject* object) { return dynamic_cast<const TxPlotButton*>(object) != nullptr; }
