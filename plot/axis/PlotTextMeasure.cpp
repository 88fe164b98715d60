/*
 * Binds both measures to one canvas by reference, so it must outlive the result.
 */
#include "PlotTextMeasure.h"

#include "Canvas.h"
#include "PlotText.h"

TxTextMeasure CanvasTextMeasure(TCanvas& canvas) {
  return {[&canvas](const std::string& text) { return MaxLineWidth(canvas, text); },
          [&canvas](const std::string& text) { return TextBlockHeight(canvas, text); }};
}
