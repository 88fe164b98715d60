/*
 * Measures text through one shared measurer, either the one set by the caller or a built-in one
 * created on first use.
 */
#include "RbTextMetrics.h"

#include "TextMeasurer.h"

namespace {
const TTextMeasurer* chosen = nullptr;
}  // namespace

const TTextMeasurer& RbReferenceMeasurer() {
  static const TQtTextMeasurer screen(96);
  return chosen ? *chosen : screen;
}

// The pointer is kept, so the measurer must outlive its use here.
void SetRbReferenceMeasurer(const TTextMeasurer* measurer) { chosen = measurer; }

// Empty text is measured as "W", so a blank line keeps its height; a measurer that throws gives 0.
int RbMeasureTextHeight(const TFont& font, const std::string& text) {
  try {
    return RbReferenceMeasurer().TextExtent(font, text.empty() ? std::string("W") : text).cy;
  } catch (...) {
    return 0;
  }
}

int RbMeasureTextWidth(const TFont& font, const std::string& text) {
  try {
    return RbReferenceMeasurer().TextExtent(font, text).cx + 1;
  } catch (...) {
    return 0;
  }
}
