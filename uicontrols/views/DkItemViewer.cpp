/*
 * Measures and paints a single item as a toolbar button or a menu row. CalcSize and Paint share
 * the same predicates for style, rotation, image and caption, and Paint relies on the room
 * CalcSize reserved, so their paddings have to change together. Paint works from back to front,
 * narrowing a working rectangle: frames and arrow or highlight, then image or check mark, then
 * caption, shortcut and submenu arrow. Separators replace both steps with an etched line.
 */
#include "DkItemViewer.h"

#include <algorithm>

#include "Canvas.h"
#include "DkCommon.h"
#include "DkCustomItem.h"
#include "DkImageList.h"
#include "DkItems.h"
#include "DkView.h"
#include "MaskDrawing.h"
#include "MathUtils.h"
#include "SystemSettings.h"

namespace {

bool HasOption(const TDkCustomItem& item, TDkItemOption option) {
  return (item.EffectiveOptions() & DkOption(option)) != 0;
}

// The text metrics the rows are built on; the measurers report no external leading.
int TmHeight(const TCanvas& canvas) { return FontLineHeight(canvas); }
constexpr int kTmExternalLeading = 0;

void OffsetRect(TRect& r, int dx, int dy) {
  r.Left += dx;
  r.Right += dx;
  r.Top += dy;
  r.Bottom += dy;
}

void InflateRect(TRect& r, int dx, int dy) {
  r.Left -= dx;
  r.Right += dx;
  r.Top -= dy;
  r.Bottom += dy;
}

// A solid polygon or polyline in one colour.
void SolidPolygon(TCanvas& canvas, const std::vector<TPoint>& points, TColor color) {
  canvas.Pen.Color = color;
  canvas.Pen.Style = psSolid;
  canvas.Brush.Color = color;
  canvas.Brush.Style = bsSolid;
  canvas.Polygon(points);
}

}  // namespace

TDkItemViewer::TDkItemViewer(TDkView* view, TDkCustomItem* item) : view_(view), item_(item) {}

TDkItemViewer::~TDkItemViewer() = default;

bool TDkItemViewer::IsToolbarStyle() const {
  return view_->IsToolbar() || HasOption(*item_, dkoToolbarStyle);
}

// Style and size are separate options: style selects the button look and padding, while size
// decides whether an image may stand in for the caption.
bool TDkItemViewer::IsToolbarSize() const { return view_->IsToolbar() || HasOption(*item_, dkoToolbarSize); }

// Only a vertical view turns its items, and an item with its image above the caption stays upright
// even there.
bool TDkItemViewer::IsRotated() const {
  return view_->Orientation() == dkvoVertical && !HasOption(*item_, dkoNoRotation) &&
         !HasOption(*item_, dkoImageAboveCaption);
}

bool TDkItemViewer::ImageShown() const {
  if (item_->ImageIndex() < 0) return false;
  const TDkItemDisplayMode mode = item_->DisplayMode();
  return mode == dkdmDefault || mode == dkdmImageAndText || (IsToolbarStyle() && mode == dkdmTextOnlyInMenus);
}

bool TDkItemViewer::CaptionShown() const {
  // At toolbar size an item with an image index shows no text in the default mode, but one without
  // an image falls back to its caption. The image-above-caption option counts as shown even when
  // the text is empty, so its row keeps a text line.
  const TDkItemDisplayMode mode = item_->DisplayMode();
  if (!GetCaptionText().empty() &&
      (!IsToolbarSize() || item_->ImageIndex() < 0 || mode == dkdmTextOnly || mode == dkdmImageAndText))
    return true;
  return HasOption(*item_, dkoImageAboveCaption);
}

TCustomImageList* TDkItemViewer::ImageList() const {
  if (item_->Images()) return item_->Images();
  // The nearest view that names submenu images wins, so a nested menu inherits its parent's list
  // unless it has its own. The result is null when no view up the chain has one, and callers must
  // allow for that.
  for (const TDkView* v = view_; v; v = v->ParentView()) {
    if (v->ShownItem() && v->ShownItem()->SubMenuImages()) return v->ShownItem()->SubMenuImages();
    if (v->ParentItem() && v->ParentItem()->SubMenuImages()) return v->ParentItem()->SubMenuImages();
  }
  return nullptr;
}

TPoint TDkItemViewer::ScreenToViewer(TPoint screen) const {
  QPoint p(screen.X, screen.Y);
  if (view_->Window()) p = view_->Window()->mapFromGlobal(p);
  return {p.x() - Bounds.Left, p.y() - Bounds.Top};
}

std::string TDkItemViewer::GetCaptionText() const {
  const std::string& caption = item_->Caption();
  // "Open\tCtrl+O" gives "Open". Without a tab find returns npos and substr keeps the whole
  // caption.
  return caption.substr(0, caption.find('\t'));
}

int TDkItemViewer::ImageColumnWidth(int height) const {
  const TCustomImageList* list = ImageList();
  if (!list) return height;
  // The column keeps the proportions of the image plus 3 pixels of margin: a 32 by 16 list at row
  // height 38 gives 35 * 38 / 19 = 70. Without a list the column is square.
  return MulDiv(list->Width() + 3, height, list->Height() + 3);
}

// Toolbar example: an upright 16 by 16 image without caption gives 6 + 16 + 1 = 23 wide and max(6,
// 16 + 6) = 22 high. Menu example: text 15 high with the same list gives a height of 19 and a
// width of text + 19 + 6 + 19.
void TDkItemViewer::CalcSize(TCanvas& canvas, int& width, int& height) {
  const bool toolbar = IsToolbarStyle();
  const TCustomImageList* list = ImageList();
  width = height = toolbar ? 6 : 0;
  // A menu row is measured with its text even when the caption is not shown, which gives it at
  // least the height of a text line.
  if (!toolbar || CaptionShown()) {
    const int textWidth = CaptionTextWidth(canvas, GetCaptionText(), true);
    if (!IsRotated()) {
      height += TmHeight(canvas);
      width += textWidth;
      if (toolbar) width += 6;
    } else {
      width += TmHeight(canvas);
      height += textWidth;
      if (toolbar) height += 6;
    }
  }
  if (toolbar && ImageShown() && list) {
    if (!IsRotated() && !HasOption(*item_, dkoImageAboveCaption)) {
      width += list->Width() + 1;
      height = std::max(height, list->Height() + 6);
    } else {
      // Here the image stands above the text, so heights add up and the width is that of the wider
      // part.
      height += list->Height();
      width = std::max(width, list->Width() + 7);
    }
  }
  if (toolbar && (item_->ItemStyle() & dksSubmenu)) {
    if (item_->ItemStyle() & dksSplit)
      width += kDkSplitArrowWidth;
    else if (HasOption(*item_, dkoDropdownArrow)) {
      if (view_->Orientation() == dkvoVertical)
        height += kDkDropdownArrowWidth;
      else
        width += kDkDropdownArrowWidth;
    }
  }
  if (!toolbar) {
    height += kTmExternalLeading + 4;
    // Without images the column is as wide as the row is high, which leaves room for a check mark.
    int column = height;
    if (list) {
      const int m = list->Height() + 3;
      height = std::max(height, m);
      column = MulDiv(list->Width() + 3, height, m);
    }
    width += column + 6;
    const std::string shortCut = item_->ShortCutText();
    if (!shortCut.empty()) width += CaptionTextWidth(canvas, shortCut, false) + height - 6;
    // This last square is the submenu arrow's column. Paint ends the shortcut to the left of it
    // whether or not the item has a submenu.
    width += height;
  }
}

void TDkItemViewer::DrawItemCaption(TCanvas& canvas, const TRect& rect, const std::string& caption,
                                    bool useDisabledShadow, unsigned format) {
  const TColor saved = canvas.Font.Color;
  auto draw = [&](TRect r) {
    if (IsRotated())
      DrawVerticalCaption(canvas, caption, r, format);
    else
      canvas.DrawText(caption, r, format);
  };
  canvas.BkMode = bkTransparent;
  // The disabled look is a light copy one pixel right and down with the shadow-coloured text over
  // it. The order matters, as the light copy would otherwise cover the text.
  if (useDisabledShadow) {
    TRect shadow = rect;
    OffsetRect(shadow, 1, 1);
    canvas.Font.Color = clBtnHighlight;
    draw(shadow);
    canvas.Font.Color = clBtnShadow;
  }
  draw(rect);
  canvas.Font.Color = saved;
}

void TDkItemViewer::Entering() {
  if (item_->OnSelect) item_->OnSelect(item_, this, true);
}

void TDkItemViewer::Leaving() {
  if (item_->OnSelect) item_->OnSelect(item_, this, false);
}

bool TDkItemViewer::IsPtInButtonPart(int x, int /*y*/) const {
  const TDkItemStyle style = item_->ItemStyle();
  if (style & dksSplit) {
    const int width = Bounds.Width();
    return IsToolbarStyle() ? x < width - kDkSplitArrowWidth : x < width - GetSystemMetrics(SM_CXMENUCHECK);
  }
  // A plain submenu item has no button part, so the answer is false at any position.
  return !(style & dksSubmenu);
}

// Paint reads the view's capture to choose which half of a split button looks pushed, so losing it
// calls for a repaint.
void TDkItemViewer::LosingCapture() { view_->InvalidateViewer(this); }

bool TDkItemViewer::UsesSameWidth() const {
  return HasOption(*item_, dkoImageAboveCaption) && HasOption(*item_, dkoSameWidth) && IsToolbarSize();
}

// The rectangle is expected to start at (0, 0): r.Bottom serves as the row height and arrow
// positions are counted from 0. Bounds, in view coordinates, is used only for the phase of the
// dither pattern.
void TDkItemViewer::Paint(TCanvas& canvas, const TRect& r, bool isSelected, bool isPushed, bool useDisabledShadow) {
  const bool toolbar = IsToolbarStyle();
  // While customizing, disabled items are drawn as enabled ones.
  const bool enabled = item_->Enabled() || view_->Customizing();
  const bool selectedEnabled = isSelected && enabled;
  const TDkItemStyle style = item_->ItemStyle();
  const bool split = (style & dksSplit) != 0;
  const bool arrow = (style & dksSubmenu) && (split || HasOption(*item_, dkoDropdownArrow));
  const bool checked = item_->Checked();
  const bool designing = item_->IsDesigning();
  const bool vertical = view_->Orientation() == dkvoVertical;
  const TCustomImageList* list = ImageList();
  const bool imageShown = ImageShown() && list;
  // This must give the same column as CalcSize, or the caption would start at a different place
  // than was measured.
  const int column = list ? MulDiv(list->Width() + 3, r.Bottom, list->Height() + 3) : r.Bottom;
  const TPoint brushOrigin{Bounds.Left & 1, Bounds.Top & 1};
  const TColor textColor = canvas.Font.Color;
  TRect w = r;

  if (toolbar) {
    TRect arrowRect;
    if (arrow) {
      if (split) {
        arrowRect = Rect(r.Right - kDkSplitArrowWidth, r.Top, r.Right - 2, r.Bottom);
        w.Right -= kDkSplitArrowWidth;
      } else if (vertical) {
        arrowRect = Rect(0, r.Bottom - 11, r.Right, r.Bottom - 3);
      } else {
        arrowRect = Rect(r.Right - 11, 0, r.Right - 3, r.Bottom);
      }
    }
    // On a split button the button half sinks while the view holds the capture, and the arrow half
    // sinks when pushed without it. A checked item keeps its button half sunken either way.
    const bool pushed = split ? (isPushed && view_->Capture) || checked : isPushed || checked;
    if (selectedEnabled || checked || designing) {
      TRect frame = w;
      canvas.DrawEdge(frame, pushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    if (split && (selectedEnabled || designing)) {
      TRect frame = arrowRect;
      canvas.DrawEdge(frame, isPushed && !view_->Capture ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    if (arrow) {
      if (isPushed && !split) OffsetRect(arrowRect, 1, 1);
      const bool sideways = vertical && !split;
      int cx = (arrowRect.Left + arrowRect.Right) / 2;
      const int cy = (arrowRect.Top + arrowRect.Bottom) / 2;
      if (sideways) --cx;
      // The triangle points left on a vertical toolbar and down otherwise; a split button's arrow
      // points down in both.
      auto triangle = [&](int dx, int dy) {
        if (sideways)
          return std::vector<TPoint>{{cx - 1 + dx, cy + 2 + dy}, {cx - 1 + dx, cy - 2 + dy}, {cx - 3 + dx, cy + dy}};
        return std::vector<TPoint>{{cx - 2 + dx, cy - 1 + dy}, {cx + 2 + dx, cy - 1 + dy}, {cx + dx, cy + 1 + dy}};
      };
      if (useDisabledShadow) {
        SolidPolygon(canvas, triangle(1, 1), clBtnHighlight);
        SolidPolygon(canvas, triangle(0, 0), clBtnShadow);
      } else {
        SolidPolygon(canvas, triangle(0, 0), textColor);
      }
    }
    // The first pixel inward spares the frame from the dither fill, and the second adds padding
    // around the content.
    InflateRect(w, -1, -1);
    if (checked && !selectedEnabled) FillDitherRect(canvas, w, brushOrigin);
    InflateRect(w, -1, -1);
    // Image and caption move by one pixel together with the sunken frame.
    if (checked || (isSelected && isPushed && (!split || view_->Capture))) OffsetRect(w, 1, 1);
    // CalcSize added this room for the arrow, so the image and caption must not use it.
    if (arrow && !split) {
      if (vertical)
        w.Bottom -= kDkDropdownArrowWidth;
      else
        w.Right -= kDkDropdownArrowWidth;
    }
  } else if (isSelected) {
    TRect highlight = r;
    // The highlight leaves the image column and one more pixel free, so the column's own frame
    // stays visible. A row with neither image nor check mark is highlighted from its left edge.
    if (imageShown || checked) highlight.Left = column + 1;
    if (split && selectedEnabled) highlight.Right -= GetSystemMetrics(SM_CXMENUCHECK);
    canvas.FillRect(highlight);
  }

  // Image or check mark.
  TRect area;
  bool haveArea = false;
  if (toolbar && imageShown) {
    area = (IsRotated() || HasOption(*item_, dkoImageAboveCaption))
               ? Rect(w.Left, w.Top, w.Right, w.Top + list->Height() + 2)
               : Rect(w.Left, w.Top, w.Left + list->Width() + 2, w.Bottom);
    haveArea = true;
  } else if (!toolbar && (imageShown || checked)) {
    area = Rect(r.Left, r.Top, r.Left + column, r.Bottom);
    if (selectedEnabled || checked) {
      TRect frame = area;
      canvas.DrawEdge(frame, (checked ? BDR_SUNKENOUTER : BDR_RAISEDINNER), BF_RECT | BF_MIDDLE);
    }
    // A selected row shows the plain face that BF_MIDDLE filled in; the dither marks a checked row
    // that is not selected.
    if (checked && !isSelected) {
      TRect inner = area;
      InflateRect(inner, -1, -1);
      FillDitherRect(canvas, inner, brushOrigin);
    }
    if (checked) OffsetRect(area, 1, 1);
    haveArea = true;
  }
  if (haveArea && imageShown) {
    const int x = area.Left + (area.Width() - list->Width()) / 2;
    const int y = area.Top + (area.Height() - list->Height()) / 2;
    // Only a TDkCustomImageList can pick a checked or hot look; a plain list knows just enabled
    // and greyed.
    if (const auto* dk = dynamic_cast<const TDkCustomImageList*>(list))
      dk->DrawState(canvas, x, y, item_->ImageIndex(), enabled, isSelected, checked);
    else
      list->Draw(canvas, x, y, item_->ImageIndex(), enabled);
  } else if (haveArea && !toolbar && checked) {
    // The mark is drawn from offsets around the centre of the shifted area. For a 19 by 19 column,
    // area is 1 to 20 both ways, so cx is 8 and cy is 11, and the dark outline spans 6 to 12
    // across and 7 to 12 down.
    const int cx = (area.Left + area.Right) / 2 - 2;
    const int cy = (area.Top + area.Bottom) / 2 + 1;
    auto at = [&](std::initializer_list<TPoint> offsets) {
      std::vector<TPoint> points;
      for (TPoint o : offsets) points.push_back({cx + o.X, cy + o.Y});
      return points;
    };
    canvas.Pen.Style = psSolid;
    canvas.Pen.Color = clBtnText;
    canvas.Polyline(at({{-2, -2}, {0, 0}, {4, -4}, {4, -3}, {0, 1}, {-2, -1}, {-2, -2}}));
    canvas.Pen.Color = clBtnHighlight;
    canvas.Polyline(at({{-3, -2}, {-3, -1}, {0, 2}, {5, -3}, {5, -5}}));
  }

  // Caption and shortcut.
  if (HasOption(*item_, dkoDefault)) canvas.Font.Style |= fsBold;
  unsigned hidePrefix = 0;
  // Underlines are hidden only if the system does not always show them, the view asks for hiding,
  // and its state does not yet mark them visible.
  if (!AccelUnderlinesAlwaysShown() && (view_->Style & vstHideAccelsUntilKeyboard) &&
      !(view_->State & vsAccelsVisible))
    hidePrefix = DT_HIDEPREFIX;
  const int textHeight = TmHeight(canvas) + kTmExternalLeading;
  auto menuRows = [&](TRect& t) {
    // A row sized by its text alone is exactly 4 pixels taller than the text. Taking one off the
    // bottom, 19 to 18 for 15-pixel text, moves the centring up; rows made taller by images are
    // left alone.
    if (t.Height() - textHeight == 4) --t.Bottom;
    t.Top += kTmExternalLeading;
  };
  if (CaptionShown()) {
    TRect t = w;
    unsigned format;
    if (toolbar) {
      if (imageShown) {
        if (IsRotated() || HasOption(*item_, dkoImageAboveCaption))
          t.Top += list->Height() + 1;
        else
          t.Left += list->Width() + 1;
      }
      format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    } else {
      // Of the 6 pixels CalcSize adds beside the column, 3 go before the caption.
      t.Left = r.Left + column + 3;
      menuRows(t);
      format = DT_VCENTER | DT_SINGLELINE;
    }
    DrawItemCaption(canvas, t, GetCaptionText(), useDisabledShadow, format | hidePrefix);
  }
  if (!toolbar) {
    const std::string shortCut = item_->ShortCutText();
    if (!shortCut.empty()) {
      const int arrowColumn = r.Bottom - r.Top;
      // The text ends where the arrow column begins: in a row 150 by 19, a shortcut 40 wide runs
      // from 91 to 131.
      TRect t = Rect(r.Right - arrowColumn - canvas.TextWidth(shortCut), r.Top, r.Right - arrowColumn, r.Bottom);
      menuRows(t);
      const TColor saved = canvas.Font.Color;
      canvas.BkMode = bkTransparent;
      if (useDisabledShadow) {
        TRect shadow = t;
        OffsetRect(shadow, 1, 1);
        canvas.Font.Color = clBtnHighlight;
        canvas.DrawText(shortCut, shadow, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        canvas.Font.Color = clBtnShadow;
      }
      canvas.DrawText(shortCut, t, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      canvas.Font.Color = saved;
    }
    if (style & dksSubmenu) {
      const int checkWidth = GetSystemMetrics(SM_CXMENUCHECK);
      const int checkHeight = GetSystemMetrics(SM_CYMENUCHECK);
      if (split) {
        TRect columnRect = Rect(r.Right - checkWidth, r.Top, r.Right, r.Bottom);
        if (selectedEnabled) {
          canvas.DrawEdge(columnRect, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE);
        } else {
          // An unselected split row only gets an etched divider, started one pixel further left so
          // that it stays clear of the arrow column.
          --columnRect.Left;
          canvas.DrawEdge(columnRect, isSelected ? BDR_SUNKENOUTER : EDGE_ETCHED, BF_LEFT);
        }
      }
      const QImage mask = MenuArrowMask(checkWidth, checkHeight);
      const int x = r.Right - checkWidth;
      const int y = r.Top + (r.Height() - checkHeight) / 2;
      if (useDisabledShadow) {
        StampMask(canvas, x + 1, y + 1, mask, clBtnHighlight);
        StampMask(canvas, x, y, mask, clBtnShadow);
      } else if (selectedEnabled && split) {
        // The arrow follows the sunken column by one pixel, as pushed content does on a toolbar.
        StampMask(canvas, x + 1, y + 1, mask, clBtnText);
      } else {
        StampMask(canvas, x, y, mask, textColor);
      }
    }
  }
}

void TDkSeparatorItemViewer::CalcSize(TCanvas& canvas, int& width, int& height) {
  if (IsToolbarStyle()) {
    // The square size gives the same gap whichever way the toolbar runs.
    width = height = 6;
    return;
  }
  width = 2;
  // A menu separator is two thirds of a text line high, 10 pixels for 15-pixel text. The width of
  // 2 is only a minimum.
  height = DivRoundOut(2 * TmHeight(canvas), 3);
}

void TDkSeparatorItemViewer::Paint(TCanvas& canvas, const TRect& r, bool, bool, bool) {
  const auto* separator = dynamic_cast<const TDkSeparatorItem*>(Item());
  // A blank separator takes up its measured space but draws nothing.
  if (separator && separator->Blank()) return;
  const bool toolbar = IsToolbarStyle();
  const TDkViewOrientation orientation = View()->Orientation();
  const bool lineSeparator = (State & kDkViewerLineSeparator) != 0;
  // The line runs across the flow of items: upright in a horizontal or floating toolbar, level in
  // a vertical one or a menu. A line separator lies between lines of items instead, so its
  // direction is flipped.
  bool horizontalLine = !(toolbar && (orientation == dkvoHorizontal || orientation == dkvoFloating));
  if (lineSeparator) horizontalLine = !horizontalLine;
  TRect line = r;
  if (horizontalLine) {
    // An etched edge is two pixels thick, so it starts one above the middle: a height of 6 puts it
    // on rows 2 and 3.
    line.Top = r.Bottom / 2 - 1;
    if (!toolbar) {
      line.Left += 12;
      line.Right -= 12;
    } else if (lineSeparator) {
      const int inset = orientation == dkvoFloating ? 1 : 4;
      line.Left += inset;
      line.Right -= inset;
    }
    canvas.DrawEdge(line, EDGE_ETCHED, BF_TOP);
  } else {
    line.Left = r.Right / 2 - 1;
    if (lineSeparator) {
      line.Top += 4;
      line.Bottom -= 4;
    }
    canvas.DrawEdge(line, EDGE_ETCHED, BF_LEFT);
  }
}
