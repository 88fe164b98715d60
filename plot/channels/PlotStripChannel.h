#pragma once
// TxPlotChannel: the channel of the strip-chart plot. Until its own visible range (bisection
// by X), value look-up and drawing styles exist it walks every point, as the XY channel does,
// and answers a data cursor nothing.
#include "PlotChannelCustom.h"

class TxPlotChannel : public TxPlotChannelCustom {
public:
  TxPlotChannel(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                TxPlotNotify onRename)
      : TxPlotChannelCustom(owner, std::move(onChange), std::move(onInsert), std::move(onRemove),
                            std::move(onRename)) {}

  void UpdateFirstVisibleIndex() const override { SetVisibleRange(0, LastVisibleIndex()); }
  void UpdateLastVisibleIndex() const override { SetVisibleRange(FirstVisibleIndex(), Count() - 1); }
  double DisplayXMax() const override { return VisibleExtreme(true, true); }
  double DisplayXMin() const override { return VisibleExtreme(true, false); }
  double DisplayYMax() const override { return VisibleExtreme(false, true); }
  double DisplayYMin() const override { return VisibleExtreme(false, false); }
  void UpdateDataCursor(TxPlotDataCursor&) override {}
};
