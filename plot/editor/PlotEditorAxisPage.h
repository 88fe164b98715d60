#pragma once
// The X-Axes and Y-Axes pages: the axis binding table and the "Copy Default" buttons of the
// Cursor and Legend label sub-pages.
#include "PlotEditorPages.h"

class TxPlotAxisPage : public TxPlotEditorPage {
public:
  explicit TxPlotAxisPage(bool yAxis);

  void Build(TComponent& owner, TxComponentEditorPageControl& host, TxPlotComponent& plot) override;

  // Copies into the Cursor (or Legend) sub-page the "(Default)" sub-page's format style, date
  // and time format, precision style, precision, minimum length and its automatic adjustment
  // ("Use Default Format" stays as it is), then runs the page's commit handler.
  void CopyDefault(bool legend);

private:
  bool y_;
};
