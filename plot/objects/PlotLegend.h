#pragma once
// TxPlotLegend: the list of the plot's channels beside the data view.
#include "PlotObject.h"

class TxPlotLegend : public TxPlotLayoutObject {
public:
  TxPlotLegend(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
               TxPlotNotify onRename)
      : TxPlotLayoutObject(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)) {
    SetObjectKind(xokLegend);
  }
  void BuildPopupMenu(TxPopupMenu& menu) override {
    TxPlotLayoutObject::BuildPopupMenu(menu);
    AddEditMenuItem(menu);
  }
  // Shows the data cursors' values of every channel; the plot's paint sets it before each
  // paint (no notification).
  bool CursorValuesMode() const { return cursorValuesMode_; }
  void SetCursorValuesMode(bool value) { cursorValuesMode_ = value; }

private:
  bool cursorValuesMode_ = false;
};
