#pragma once
// All kinds of plot object, for the managers and the plot.
// Each kind has its own file: the axes (PlotAxis.h), the channels (plot/channels), the legend,
// the data view, limits, the data cursor, the toolbar, annotations (PlotAnnotation.h) and the
// table (PlotTable.h).
#include <string>

#include "Color.h"
#include "PersistentFont.h"
#include "PlotAnnotation.h"
#include "PlotLabel.h"
#include "PlotAxis.h"
#include "PlotLegend.h"
#include "PlotDataCursor.h"
#include "PlotDataView.h"
#include "PlotLimit.h"
#include "PlotTable.h"
#include "PlotObject.h"
#include "PlotStripChannel.h"
#include "PlotToolBar.h"
#include "PlotXYChannel.h"
