#pragma once
// Painting of a report's design view onto a canvas: rulers, the margin rectangle, the report's
// frame along the margins and the column lines. Lengths are design pixels.
#include "RbDesignGeometry.h"
#include "RbDesignScheme.h"

class TCanvas;
class TRbFrame;

// Rulers over a panel of this size; numbers only when withNumbers (the report itself, not a
// band). Leaves the pen solid.
void RbPaintRulers(TCanvas& canvas, const TRbDesignScheme& scheme, TRbUnit units, int width,
                   int height, int pixelsPerInch, int zoom, int fontSize, bool withNumbers);
void RbPaintMargins(TCanvas& canvas, const TRbDesignScheme& scheme, const TRbDesignPage& page,
                    int panelWidth, int panelHeight);
void RbPaintPageFrame(TCanvas& canvas, const TRbFrame& frame, const TRbDesignPage& page);
void RbPaintColumnLines(TCanvas& canvas, const TRbDesignScheme& scheme, const TRbDesignPage& page);
