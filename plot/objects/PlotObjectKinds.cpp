#include "PlotObjectKinds.h"

#include "PlotComponent.h"

void TxPlotToolBar::ExecuteSelect() {
  bool cancel = false;
  if (Owner()) Owner()->DoBeforeToolBarButtonClick(this, xptbbtSelect, cancel);
  if (cancel) return;
  SetSelectActive(!selectActive_);
  SetZoomBoxActive(false);
  if (Owner()) Owner()->DoToolBarButtonClick(this, xptbbtSelect);
}
