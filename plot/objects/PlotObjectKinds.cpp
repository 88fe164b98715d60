#include "PlotObjectKinds.h"

#include "PlotComponent.h"

void TxPlotDataCursor::RefreshValues() {
  if (Owner()) Owner()->DoBeforeDataCursorUpdate(this);
}
