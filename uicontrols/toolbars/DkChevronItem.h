#pragma once
// The chevron at the end of a toolbar that gathers the items that do not fit: a submenu item
// whose popup lists the toolbar's own items (the popup shows only those off the edge), and
// its viewer, which draws two small arrows pointing along the line.
#include <array>
#include <cstdint>

#include "DkCustomItem.h"
#include "DkItemViewer.h"

class TDkCustomToolbar;
class TDkView;

class TDkChevronItem : public TDkCustomItem {
public:
  explicit TDkChevronItem(TDkCustomToolbar* toolbar);
  TDkCustomToolbar* OwnerToolbar() const { return toolbar_; }
  // The view whose off-edge items the chevron's popup shows.
  TDkView* ChevronSourceView() const override;

private:
  TDkCustomToolbar* toolbar_;
};

// The chevron glyph: rows of an 8 x 8 monochrome bitmap (bit 7 = leftmost pixel) and where it
// goes inside the chevron's rectangle.
struct TDkChevronGlyph {
  std::array<std::uint8_t, 8> Rows{};
  int RowCount = 0;
  TRect Area;  // in the viewer's rectangle
};
// Two downward chevrons (5 x 8) at the right of a vertical view, else two rightward ones
// (8 x 5) at the left; shifted by one pixel while pushed.
TDkChevronGlyph DkChevronGlyphFor(const TRect& rect, bool vertical, bool pushed);

class TDkChevronItemViewer : public TDkItemViewer {
public:
  using TDkItemViewer::TDkItemViewer;
  void Paint(TCanvas& canvas, const TRect& clientRect, bool isSelected, bool isPushed,
             bool useDisabledShadow) override;
};
