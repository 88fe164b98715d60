#pragma once
// How the axis' tick and value-text code measures text: the width of the widest line and
// the height of the whole block, in the font the caller has selected. The canvas measure is
// what the axis uses; tests give fixed metrics.
#include <functional>
#include <string>

class TCanvas;

struct TxTextMeasure {
  std::function<int(const std::string&)> Width;   // widest line (lines split at CR, LF, CR LF)
  std::function<int(const std::string&)> Height;  // height of all lines
};

// Measures with the canvas' current font (MaxLineWidth, TextBlockHeight).
TxTextMeasure CanvasTextMeasure(TCanvas& canvas);
