#pragma once
// The plot's drawing helpers on one sheet, for looking at them.
#include "Canvas.h"

constexpr int kPlotDemoWidth = 640;
constexpr int kPlotDemoHeight = 440;

// Bevels, the twelve gradients, 3-D edges, arcs and pies, focus rectangles, embossed,
// rotated and tabbed text, on a kPlotDemoWidth x kPlotDemoHeight canvas.
void DrawPlotDemo(TCanvas& canvas);
