// The data cursor's drawing: the pointer lines with their grab rectangles and the hint box,
// which flips to the other side of its pointer near the data view's edge and is then pushed
// inside the data view.
#include "PlotComponent.h"
#include "PlotDataCursor.h"
#include "PlotShapes.h"
#include "PlotText.h"

namespace {

// How far from a pointer line (each side) the mouse grabs it, and the gap between a pointer
// and its hint.
constexpr int kGrab = 5;
constexpr int kHintGap = 5;

int CentreX(const TRect& r) { return (r.Left + r.Right) / 2; }
int CentreY(const TRect& r) { return (r.Top + r.Bottom) / 2; }

}  // namespace

TColor TxPlotDataCursor::PointerColor() const {
  TxPlotChannelCustom* channel = BoundChannel();
  return useChannelColor_ && channel ? channel->Color() : color_;
}

void TxPlotDataCursor::Draw(TCanvas& canvas, TColor) {
  if (!dataView_ || !Visible()) return;
  RefreshValues();
  canvas.Pen.Color = PointerColor();
  canvas.Pen.Style = psSolid;
  if (pointer1Shown_) {
    canvas.Pen.Width = draggingPointer1_ ? 0 : pointerPenWidth_;
    DrawPointer(canvas, pointer1AlongY_, pointer1Position_, pointer1Rect_);
  }
  if (pointer2Shown_) {
    canvas.Pen.Width = draggingPointer2_ ? 0 : pointerPenWidth_;
    DrawPointer(canvas, pointer2AlongY_, pointer2Position_, pointer2Rect_);
  }
  hintVisible_ = hintShow_ && !AllChannels() && !(hintHideOnRelease_ && !draggingPointer1_ && !draggingPointer2_);
  if (hintVisible_) DrawHint(canvas);
}

void TxPlotDataCursor::DrawPointer(TCanvas& canvas, bool alongY, double position, TRect& grab) const {
  const TxPlotDataView& view = *dataView_;
  if (alongY) {
    const int y = view.PercentToYPixel(position);
    canvas.MoveTo(view.Left(), y);
    canvas.LineTo(view.Right(), y);
    grab = TRect{view.Left(), y - kGrab, view.Right(), y + kGrab + 1};
  } else {
    const int x = view.PercentToXPixel(position);
    canvas.MoveTo(x, view.Top());
    canvas.LineTo(x, view.Bottom());
    grab = TRect{x - kGrab, view.Top(), x + kGrab + 1, view.Bottom()};
  }
}

void TxPlotDataCursor::DrawHint(TCanvas& canvas) {
  const TxPlotDataView& view = *dataView_;
  std::string text = BoundChannel() ? hintText_ : TranslateText("No Channel");
  if (Owner()) Owner()->DoDataCursorCustomizeHint(this, text);

  canvas.Pen.Style = psSolid;
  canvas.Pen.Width = 0;
  canvas.Font = font_.Value();
  const int w = MaxLineWidth(canvas, text);
  const int h = WrappedTextHeight(canvas, text, w);
  const int a = canvas.TextWidth("A");
  hintHeight_ = a / 2 + h;
  hintWidth_ = w + a;

  TRect box;
  if (!hintAlongX_) {
    // Beside a vertical pointer, sliding up and down it.
    const int c = CentreX(pointer1Shown_ ? pointer1Rect_ : pointer2Rect_);
    if (c + kHintGap + a + w > view.Right()) hintOrientationSide_ = xosTopLeft;
    if (c - kHintGap - a - w < view.Left()) hintOrientationSide_ = xosBottomRight;
    const int y = view.PercentToYPixel(hintPosition_);
    if (IsDeltaStyle()) {
      const int c2 = (pointer1Rect_.Left + pointer1Rect_.Right + pointer2Rect_.Left + pointer2Rect_.Right) / 4;
      box = TRect{c2 - hintWidth_ / 2, y - hintHeight_ / 2, c2 + hintWidth_ / 2, y + hintHeight_ / 2};
    } else if (hintOrientationSide_ == xosBottomRight) {
      box = TRect{c + kHintGap, y - hintHeight_ / 2, c + kHintGap + w + a, y + hintHeight_ / 2};
    } else {
      box = TRect{c - kHintGap - w - a, y - hintHeight_ / 2, c - kHintGap, y + hintHeight_ / 2};
    }
  } else {
    // Above or below a horizontal pointer, sliding along it.
    const int c = CentreY(pointer1Shown_ ? pointer1Rect_ : pointer2Rect_);
    if (c + a + h > view.Bottom()) hintOrientationSide_ = xosTopLeft;
    if (c - a - h < view.Top()) hintOrientationSide_ = xosBottomRight;
    const int x = view.PercentToXPixel(hintPosition_);
    if (IsDeltaStyle()) {
      const int c2 = (pointer1Rect_.Top + pointer1Rect_.Bottom + pointer2Rect_.Top + pointer2Rect_.Bottom) / 4;
      box = TRect{x - hintWidth_ / 2, c2 - hintHeight_ / 2, x + hintWidth_ / 2, c2 + hintHeight_ / 2};
    } else if (hintOrientationSide_ == xosBottomRight) {
      box = TRect{x - hintWidth_ / 2, c + kHintGap, x + hintWidth_ / 2, c + kHintGap + hintHeight_};
    } else {
      box = TRect{x - hintWidth_ / 2, c - kHintGap - hintHeight_, x + hintWidth_ / 2, c - kHintGap};
    }
  }
  // Pushed into the data view, right, left, down, up in turn (a box wider than the view ends
  // flush with its right edge).
  const auto shift = [&box](int dx, int dy) { box = TRect{box.Left + dx, box.Top + dy, box.Right + dx, box.Bottom + dy}; };
  if (box.Left < view.Left()) shift(view.Left() - box.Left, 0);
  if (box.Right > view.Right()) shift(view.Right() - box.Right, 0);
  if (box.Top < view.Top()) shift(0, view.Top() - box.Top);
  if (box.Bottom > view.Bottom()) shift(0, view.Bottom() - box.Bottom);
  hintRect_ = box;

  const bool withChannelColor = useChannelColor_ && BoundChannel();
  if (IsDeltaStyle()) {
    // A dotted line joins the two pointers through the box.
    canvas.Pen.Color = PointerColor();
    canvas.Pen.Style = psDot;
    canvas.Brush.Style = bsClear;
    if (!hintAlongX_) {
      canvas.MoveTo(CentreX(pointer1Rect_), CentreY(box));
      canvas.LineTo(CentreX(pointer2Rect_), CentreY(box));
    } else {
      canvas.MoveTo(CentreX(box), CentreY(pointer1Rect_));
      canvas.LineTo(CentreX(box), CentreY(pointer2Rect_));
    }
  }
  canvas.Pen.Style = psSolid;
  canvas.Pen.Color = withChannelColor ? PointerColor() : clBlack;
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = clInfoBk;
  canvas.Font.Color = clInfoText;
  canvas.Rectangle(box);
  // The text vertically centred in the box, its lines as measured above.
  const TRect area{box.Left + 2, box.Top + 1, box.Right, box.Bottom};
  const int top = area.Top + (area.Height() - h) / 2;
  canvas.Brush.Style = bsClear;
  DrawFlaggedText(canvas, text, TRect{area.Left, top, area.Right, top + h}, xtfLeft | xtfTop | xtfWordBreak | xtfNoClip,
                  true, clInfoText);
  canvas.Rectangle(box);
  if (Focused()) {
    canvas.Font.Color = clWhite;
    canvas.Pen.Color = clWhite;
    DrawFocusRectangle(canvas, TRect{box.Left - 2, box.Top - 2, box.Right + 2, box.Bottom + 2});
  }
}
