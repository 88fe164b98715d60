/*
 * Builds the chevron item and paints its glyph, which is computed apart from the drawing: rows of
 * bits and an area, then a mask, then stamps in system colours.
 */
#include "DkChevronItem.h"

#include <QImage>

#include "Canvas.h"
#include "DkConsts.h"
#include "DkToolbar.h"
#include "DkToolbarView.h"
#include "MaskDrawing.h"

TDkChevronItem::TDkChevronItem(TDkCustomToolbar* toolbar) : TDkCustomItem(toolbar), toolbar_(toolbar) {
  SetItemStyle(static_cast<TDkItemStyle>(ItemStyle() | dksSubmenu | dksOpenOnClickOnly));
  // TDkToolbar tests ChevronHint against this same resource string when streaming, so the two must
  // stay alike.
  SetHint(DkResourceString(TDkResource::MoreButtons));
}

TDkView* TDkChevronItem::ChevronSourceView() const { return toolbar_ ? toolbar_->View() : nullptr; }

TDkChevronGlyph DkChevronGlyphFor(const TRect& rect, bool vertical, bool pushed) {
  TDkChevronGlyph g;
  if (vertical) {
    // 0x88 sets pixels 0 and 4, 0xD8 adds 1 and 3, 0x70 sets 1 to 3 and 0x20 pixel 2: one arrow
    // narrowing downwards, given twice.
    g.Rows = {0x88, 0xD8, 0x70, 0x20, 0x88, 0xD8, 0x70, 0x20};
    g.RowCount = 8;
    g.Area = Rect(rect.Right - 9, rect.Top + 2, rect.Right - 4, rect.Top + 10);
  } else {
    g.Rows = {0xCC, 0x66, 0x33, 0x66, 0xCC, 0, 0, 0};
    g.RowCount = 5;
    g.Area = Rect(rect.Left + 2, 4, rect.Left + 10, 9);
  }
  // Both edges of each axis move together, so the area keeps the size the mask is made from.
  if (pushed) {
    g.Area.Left += 1;
    g.Area.Right += 1;
    g.Area.Top += 1;
    g.Area.Bottom += 1;
  }
  return g;
}

namespace {
QImage GlyphMask(const TDkChevronGlyph& g) {
  QImage mask(g.Area.Width(), g.Area.Height(), QImage::Format_ARGB32);
  mask.fill(Qt::transparent);
  for (int y = 0; y < g.RowCount && y < mask.height(); ++y)
    for (int x = 0; x < 8 && x < mask.width(); ++x)
      if (g.Rows[static_cast<std::size_t>(y)] & (0x80 >> x)) mask.setPixel(x, y, qRgba(0, 0, 0, 255));
  return mask;
}
}  // namespace

void TDkChevronItemViewer::Paint(TCanvas& canvas, const TRect& clientRect, bool isSelected, bool isPushed, bool) {
  const bool enabled = Item()->Enabled();
  if (enabled) {
    TRect r = clientRect;
    if (isPushed)
      canvas.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT);
    else if (isSelected && !Item()->IsDesigning())
      canvas.DrawEdge(r, BDR_RAISEDINNER, BF_RECT);
  }
  const bool vertical = View() && View()->Orientation() == dkvoVertical;
  const TDkChevronGlyph g = DkChevronGlyphFor(clientRect, vertical, isPushed);
  const QImage mask = GlyphMask(g);
  if (enabled) {
    StampMask(canvas, g.Area.Left, g.Area.Top, mask, clBtnText);
  } else {
    // The highlight goes one pixel lower and first, so the shadow covers it where they overlap and
    // the glyph looks etched.
    StampMask(canvas, g.Area.Left, g.Area.Top + 1, mask, clBtnHighlight);
    StampMask(canvas, g.Area.Left, g.Area.Top, mask, clBtnShadow);
  }
}
