/*
 * Turns an annotation's stored coordinates into pixels, paints it, and turns mouse pixels back
 * into coordinates. Draw sends each coordinate through a TxAnnotationMapper, which works on a
 * channel axis or on the data view, and leaves behind the rectangles that HitTest, GetCursor and
 * the mouse methods read. Mouse handling therefore depends on the last paint, and painting depends
 * on SetDataView having been called. A drag runs from DoLeftMouseDown, which records the starting
 * state, through DoMouseDrag, which computes from that state, to DoMouseUp. Changes made on the
 * way go out through DoChange and the owner's annotation events.
 */
#include "PlotAnnotation.h"

#include <cmath>
#include <cstdlib>

#include "ImageList.h"
#include "MathUtils.h"
#include "PlotComponent.h"
#include "PlotGeometry.h"
#include "PlotMath.h"
#include "PlotText.h"
#include "Screen.h"

namespace {

// Half the height (width) of the band in which a line across the data view is grabbed.
constexpr int kLineGrab = 5;
// Half the side of a corner grip.
constexpr int kGrip = 3;

using plotgeom::Contains;

// Strict comparisons: rectangles that only touch do not intersect, so one ending at column 10
// misses one starting at column 10. A box of zero width strictly inside the other still counts.
bool Intersects(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The overlap of {0,0,10,10} and {5,5,20,20} is {5,5,10,10}. Without overlap the edges would come
// out crossed, so an empty rectangle is returned instead; FinishBox relies on that to skip grips
// that lie outside the data view.
TRect Intersection(const TRect& a, const TRect& b) {
  const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom)};
  return r.Left < r.Right && r.Top < r.Bottom ? r : TRect{};
}

// A corner at (100, 50) gives {97, 47, 103, 53}, cut to the data view. A corner three or more
// pixels outside the view gets an empty grip, which is neither drawn nor grabbed.
TRect Grip(int x, int y, const TRect& dataView) {
  return Intersection(TRect{x - kGrip, y - kGrip, x + kGrip, y + kGrip}, dataView);
}

int AnnotationPixel(double value) { return static_cast<int>(Round(value)); }

const std::vector<std::string> kHorizontalNames{"xahCenter", "xahLeft", "xahRight"};
// Same order as the enumerators of TxPlotReferenceIndividual; the four reference properties share
// this list.
const std::vector<std::string> kIndividualNames{"xpriDataView", "xpriChannel", "xpriAuto"};

}  // namespace

TxPlotAnnotation::TxPlotAnnotation(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                                   TxPlotNotify onRemove, TxPlotNotify onRename)
    : TxPlotManagerObject(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)) {
  SetObjectKind(xokAnnotation);
  TFont font;
  font.Name = "Arial";
  font.Color = clWhite;
  font_.Assign(font);
  // Hooked up after the default font is assigned, so that assignment does not reach DoChange
  // through this handler. The handler holds this object's address, so the object must stay where
  // it was built.
  font_.OnChange = [this] { DoChange(); };
}

const TClassInfo& TxPlotAnnotation::StaticClassInfo() {
  using A = TxPlotAnnotation;
  // Built once, on the first call. The name lists of Style and Reference follow the order of their
  // enumerators in the header, so a new enumerator needs its name at the same place. The polygon
  // corners and the data view are not registered here.
  static const TClassInfo info =
      TClassBuilder<A>("TxPlotAnnotation", &TxPlotObject::StaticClassInfo())
          .Enumeration("Style",
                       {"xpasText", "xpasLine", "xpasRectangle", "xpasLineX", "xpasLineY", "xpasImage",
                        "xpasTextRectangle", "xpasEllipse", "xpasTextBox", "xpasEllipse2", "xpasPolygon",
                        "xpasRectangle2"},
                       &A::Style, &A::SetStyle)
          .Default(xpasText)
          .Enumeration("Reference", {"xprtDataView", "xprtChannel", "xprtXChannelYDataView", "xprtXDataViewYChannel"},
                       &A::Reference, &A::SetReference)
          .Default(xprtDataView)
          .Enumeration("ReferencePositionX", kIndividualNames, &A::ReferencePositionX, &A::SetReferencePositionX)
          .Default(xpriAuto)
          .Enumeration("ReferencePositionY", kIndividualNames, &A::ReferencePositionY, &A::SetReferencePositionY)
          .Default(xpriAuto)
          .Enumeration("ReferenceSizeX", kIndividualNames, &A::ReferenceSizeX, &A::SetReferenceSizeX)
          .Default(xpriAuto)
          .Enumeration("ReferenceSizeY", kIndividualNames, &A::ReferenceSizeY, &A::SetReferenceSizeY)
          .Default(xpriAuto)
          .Float("X", &A::X, &A::SetX)
          .Float("Y", &A::Y, &A::SetY)
          .Float("X2", &A::X2, &A::SetX2)
          .Float("Y2", &A::Y2, &A::SetY2)
          .Float("Width", &A::Width, &A::SetWidth)
          .Float("Height", &A::Height, &A::SetHeight)
          .Integer("PenColor", &A::PenColor, &A::SetPenColor).Default(clWhite)
          .Enumeration("PenStyle", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"},
                       &A::PenStyle, &A::SetPenStyle)
          .Default(psSolid)
          .Integer("PenWidth", &A::PenWidth, &A::SetPenWidth).Default(1)
          .Integer("BrushColor", &A::BrushColor, &A::SetBrushColor).Default(clWhite)
          .Enumeration("BrushStyle",
                       {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross",
                        "bsDiagCross"},
                       &A::BrushStyle, &A::SetBrushStyle)
          .Default(bsSolid)
          .String("Text", &A::Text, &A::SetText)
          .Enumeration("TextRotation", {"ira000", "ira090", "ira180", "ira270"}, &A::TextRotation, &A::SetTextRotation)
          .Default(ira000)
          .Enumeration("TextHorzAlignment", kHorizontalNames, &A::TextHorzAlignment, &A::SetTextHorzAlignment)
          .Default(xahCenter)
          .Enumeration("TextVertAlignment", {"xavCenter", "xavTop", "xavBottom"}, &A::TextVertAlignment,
                       &A::SetTextVertAlignment)
          .Default(xavCenter)
          .Enumeration("TextLineAlignment", kHorizontalNames, &A::TextLineAlignment, &A::SetTextLineAlignment)
          .Default(xahCenter)
          .Float("TextHorzMargin", &A::TextHorzMargin, &A::SetTextHorzMargin)
          .Float("TextVertMargin", &A::TextVertMargin, &A::SetTextVertMargin)
          .Object("Font", &A::Font, &A::SetFont)
          .Integer("OuterMargin", &A::OuterMargin, &A::SetOuterMargin).Default(0)
          .Integer("ImageListIndex", &A::ImageListIndex, &A::SetImageListIndex).Default(0)
          .Integer("ImageIndex", &A::ImageIndex, &A::SetImageIndex).Default(0)
          .String("ChannelName", &A::ChannelName, &A::SetChannelName)
          .Boolean("UserCanMove", &A::UserCanMove, &A::SetUserCanMove).Default(0)
          .Boolean("UserCanSize", &A::UserCanSize, &A::SetUserCanSize).Default(0)
          .Boolean("SelectModeOnlyInteraction", &A::SelectModeOnlyInteraction, &A::SetSelectModeOnlyInteraction)
          .Default(1)
          .Boolean("ClipToAxes", &A::ClipToAxes, &A::SetClipToAxes).Default(0)
          .Boolean("ShowFocusRect", &A::ShowFocusRect, &A::SetShowFocusRect).Default(1)
          .Build();
  return info;
}

// ---- settings ----

void TxPlotAnnotation::StoreCoordinate(double value, double& field) {
  // An equal value raises nothing, which keeps a handler that writes the same coordinate back from
  // looping. The field is set before the two notices go out, so handlers already read the new
  // value.
  if (value == field) return;
  field = value;
  DoChange();
  if (Owner()) Owner()->DoAnnotationCoordinatesChange(this);
}

void TxPlotAnnotation::SetChannelName(const std::string& value) {
  if (value == channelName_) return;
  channelName_ = value;
  // Forgets the resolved channel; the next BoundChannel call looks up the new name.
  channel_ = nullptr;
  DoChange();
}

void TxPlotAnnotation::AddPoint(double x, double y) {
  points_.push_back({x, y});
  DoChange();
}

void TxPlotAnnotation::ClearPolygonPoints() {
  points_.clear();
  DoChange();
}

TxPlotChannelCustom* TxPlotAnnotation::BoundChannel() {
  // Only a successful lookup is kept. While no channel has this name each call searches again, so
  // a channel that is added later is still found.
  if (!channel_ && Owner()) channel_ = Owner()->ChannelByName(channelName_);
  return channel_;
}

// Drops the borrowed pointers before they dangle. channelName_ stays, so a later channel of the
// same name is bound again by BoundChannel.
void TxPlotAnnotation::ObjectRemoved(TxPlotObject* object) {
  if (object == dataView_) dataView_ = nullptr;
  if (object == channel_) channel_ = nullptr;
}

void TxPlotAnnotation::ObjectNameChanged(TxPlotObject* object) {
  // Follows a rename of the channel already resolved. The cached pointer remains valid, so the
  // name is written directly, without the reset that SetChannelName does.
  if (object && object == channel_) channelName_ = object->Name();
}

void TxPlotAnnotation::ObjectFocused(TxPlotObject* object) {
  // Gives up the focus when another object has gained it. Notices about this object itself, or
  // about one that has just lost the focus, are ignored.
  if (object && object != this && object->Focused()) SetFocused(false);
}

// ---- references and conversions ----

bool TxPlotAnnotation::XOnChannel(TxPlotReferenceIndividual kind) const {
  // An explicit choice wins; xpriAuto falls back on the common reference_. With
  // xprtXChannelYDataView and everything on auto, X lies on the channel and Y on the data view.
  if (kind != xpriAuto) return kind == xpriChannel;
  return reference_ == xprtChannel || reference_ == xprtXChannelYDataView;
}

bool TxPlotAnnotation::YOnChannel(TxPlotReferenceIndividual kind) const {
  if (kind != xpriAuto) return kind == xpriChannel;
  return reference_ == xprtChannel || reference_ == xprtXDataViewYChannel;
}

// Looks at all four coordinates whatever the style. A line has no use for its size, yet a size
// reference set to the channel still makes Draw require that channel. This and UsesDataView can
// both be true.
bool TxPlotAnnotation::UsesChannel() const {
  return XOnChannel(refPosX_) || YOnChannel(refPosY_) || XOnChannel(refSizeX_) || YOnChannel(refSizeY_);
}

bool TxPlotAnnotation::UsesDataView() const {
  return !XOnChannel(refPosX_) || !YOnChannel(refPosY_) || !XOnChannel(refSizeX_) || !YOnChannel(refSizeY_);
}

bool TxPlotAnnotation::Reversed() const { return Owner() ? Owner()->XYAxesReverse() : AxesReversed(); }

TRect TxPlotAnnotation::DataViewRect() const {
  if (!dataView_) return TRect{};
  return TRect{dataView_->Left(), dataView_->Top(), dataView_->Right(), dataView_->Bottom()};
}

// The pixel of a value on one of the channel's axes, or of a percentage of the data view along
// the screen direction that axis runs in (rows when `row`).
struct TxAnnotationMapper {
  // Either pointer may be null; the methods that need it then give 0.
  TxPlotDataView* view;
  TxPlotAxis* axis;
  bool row;
  int Pixel(bool onChannel, double value) const {
    if (onChannel) return axis ? axis->ValueToPixel(value) : 0;
    if (!view) return 0;
    return row ? view->PercentToYPixel(value) : view->PercentToXPixel(value);
  }
  int Size(bool onChannel, double size) const {
    // A length has no pixel of its own, so it is measured as the distance from the axis minimum.
    // On a linear axis from 10 with 2 pixels per unit, a size of 5 is |pixel(15) - pixel(10)| = 10
    // pixels. The absolute value covers axes whose pixels fall as values rise.
    if (onChannel) return axis ? std::abs(axis->ValueToPixel(size + axis->Min()) - axis->ValueToPixel(axis->Min())) : 0;
    return std::abs(Pixel(false, size) - Pixel(false, 0));
  }
  double Value(bool onChannel, int pixel) const {
    if (onChannel) return axis ? axis->PixelToValue(pixel) : 0;
    if (!view) return 0;
    return row ? view->YPixelToPercent(pixel) : view->XPixelToPercent(pixel);
  }
};

TxAnnotationMapper TxPlotAnnotation::MapperFor(bool forX) {
  TxPlotAxis* axis = nullptr;
  // The channel is looked up only if some coordinate needs it. The axis may be set although the
  // coordinate being converted is a percentage; the onChannel flag given to the mapper's methods
  // decides which is used.
  if (UsesChannel()) {
    TxPlotChannelCustom* channel = BoundChannel();
    // Only a channel with both its axes places anything.
    if (channel && channel->HasAxes())
      axis = forX ? static_cast<TxPlotAxis*>(channel->XAxis()) : static_cast<TxPlotAxis*>(channel->YAxis());
  }
  // X runs along columns and Y along rows, the other way round when the axes are exchanged.
  return TxAnnotationMapper{dataView_, axis, forX ? Reversed() : !Reversed()};
}

// Position and size have separate references, so each conversion passes its own: X may be an axis
// value while Width is a percentage.
int TxPlotAnnotation::PositionXToPixel(double value) { return MapperFor(true).Pixel(XOnChannel(refPosX_), value); }
int TxPlotAnnotation::PositionYToPixel(double value) { return MapperFor(false).Pixel(YOnChannel(refPosY_), value); }
int TxPlotAnnotation::SizeXToPixels(double size) { return MapperFor(true).Size(XOnChannel(refSizeX_), size); }
int TxPlotAnnotation::SizeYToPixels(double size) { return MapperFor(false).Size(YOnChannel(refSizeY_), size); }
double TxPlotAnnotation::PixelToPositionX(int pixel) { return MapperFor(true).Value(XOnChannel(refPosX_), pixel); }
double TxPlotAnnotation::PixelToPositionY(int pixel) { return MapperFor(false).Value(YOnChannel(refPosY_), pixel); }
// Gives the coordinate at a pixel in the units of the size, not a length. Only the difference of
// two results is a size: edges at 20 and 35 percent make a width of 15, as ApplyRect computes it.
double TxPlotAnnotation::PixelToSizeX(int pixel) { return MapperFor(true).Value(XOnChannel(refSizeX_), pixel); }
double TxPlotAnnotation::PixelToSizeY(int pixel) { return MapperFor(false).Value(YOnChannel(refSizeY_), pixel); }

// ---- drawing ----

bool TxPlotAnnotation::Resizable() const {
  if (!userCanSize_) return false;
  // Limited to the styles that ApplyRect can describe, by a centre and a size or by two corners. A
  // polygon gets grips from FinishBox too, but they do not resize it.
  switch (style_) {
    case xpasRectangle:
    case xpasTextRectangle:
    case xpasEllipse:
    case xpasEllipse2:
    case xpasRectangle2: return true;
    default: return false;
  }
}

void TxPlotAnnotation::Draw(TCanvas& canvas, TColor backgroundColor) {
  // Cleared first, so that each early return below leaves nothing for the mouse to hit at the
  // place of an older paint.
  painted_ = false;
  if (!Visible()) return;
  if (UsesDataView() && !dataView_) return;
  TxPlotChannelCustom* channel = UsesChannel() ? BoundChannel() : nullptr;
  if (UsesChannel() && !(channel && channel->HasAxes())) return;
  // DataView is needed for the shapes' bounds too.
  if (!dataView_) return;
  const bool swap = Reversed();
  const TRect dv = DataViewRect();

  const int xp = PositionXToPixel(x_);
  const int yp = PositionYToPixel(y_);
  const int x2p = PositionXToPixel(x2_);
  const int y2p = PositionYToPixel(y2_);
  // Half the size goes on each side of the point: a Width of 20 percent reaches 10 percent to the
  // left and 10 to the right of X.
  const int sx = SizeXToPixels(width_ / 2);
  const int sy = SizeYToPixels(height_ / 2);
  const TRect centred = OrientRect(swap, xp - sx, yp - sy, xp + sx, yp + sy);
  const TRect cornered = OrientRect(swap, xp, yp, x2p, y2p);

  // The clip is narrowed for this annotation only: the canvas state comes back at the end.
  const int saved = canvas.SaveDC();
  // The plot-wide setting applies only when the common reference is xprtChannel; individual
  // references to the channel do not switch it on. An annotation placed wholly on the data view
  // has no channel here and is not clipped, even with ClipToAxes set.
  const bool clip = clipToAxes_ || (reference_ == xprtChannel && Owner() && Owner()->ClipAnnotationsToAxes);
  if (clip && channel) {
    TxPlotAxis* xAxis = channel->XAxis();
    TxPlotAxis* yAxis = channel->YAxis();
    TRect r = OrientRect(swap, xAxis->ValueToPixel(xAxis->Min()), yAxis->ValueToPixel(yAxis->Min()),
                         xAxis->ValueToPixel(xAxis->Max()), yAxis->ValueToPixel(yAxis->Max()));
    // The right and bottom edges of a clip rectangle are exclusive, so they move out by one to
    // keep the last column and row drawable.
    ++r.Right;
    ++r.Bottom;
    canvas.IntersectClipRect(r);
  }
  canvas.Pen.Color = penColor_;
  canvas.Pen.Width = penWidth_;
  canvas.Pen.Style = penStyle_;
  const bool lineStyle = style_ == xpasLine || style_ == xpasLineX || style_ == xpasLineY;
  canvas.Brush.Color = lineStyle ? backgroundColor : brushColor_;
  canvas.Brush.Style = lineStyle ? bsSolid : brushStyle_;
  canvas.BkColor = backgroundColor;

  switch (style_) {
    case xpasText: DrawText(canvas, xp, yp, false); break;
    case xpasTextBox: DrawText(canvas, xp, yp, true); break;
    case xpasLine: {
      const TPoint a = OrientPoint(swap, xp, yp);
      const TPoint b = OrientPoint(swap, x2p, y2p);
      if (SegmentIntersectsRect(a, b, dv)) {
        canvas.MoveTo(a.X, a.Y);
        canvas.LineTo(b.X, b.Y);
      }
      break;
    }
    case xpasLineX:
      // With exchanged axes xp is a screen row, so the line of constant X runs horizontally.
      if (swap) {
        canvas.MoveTo(dv.Right, xp);
        canvas.LineTo(dv.Left, xp);
        // A thin line is hard to hit, so a band around it is: a line at row 120 is grabbed from
        // row 115 to 125.
        hitRect_ = TRect{dv.Left, xp - kLineGrab, dv.Right, xp + kLineGrab};
      } else {
        canvas.MoveTo(xp, dv.Top);
        canvas.LineTo(xp, dv.Bottom);
        hitRect_ = TRect{xp - kLineGrab, dv.Top, xp + kLineGrab, dv.Bottom};
      }
      painted_ = true;
      break;
    case xpasLineY:
      if (swap) {
        canvas.MoveTo(yp, dv.Top);
        canvas.LineTo(yp, dv.Bottom);
        hitRect_ = TRect{yp - kLineGrab, dv.Top, yp + kLineGrab, dv.Bottom};
      } else {
        canvas.MoveTo(dv.Right, yp);
        canvas.LineTo(dv.Left, yp);
        hitRect_ = TRect{dv.Left, yp - kLineGrab, dv.Right, yp + kLineGrab};
      }
      painted_ = true;
      break;
    case xpasRectangle:
    case xpasEllipse2:
    case xpasRectangle2:
    case xpasEllipse: {
      // The names do not tell the geometry: xpasRectangle and xpasEllipse2 are placed by centre
      // and size, xpasEllipse and xpasRectangle2 by the corners (X, Y) and (X2, Y2). DoMouseDrag
      // and ApplyRect make the same split and must change together with this line.
      const TRect box = style_ == xpasRectangle || style_ == xpasEllipse2 ? centred : cornered;
      // Leaves the switch, not the method, since RestoreDC must still run. painted_ stays false,
      // so a box outside the view cannot be hit.
      if (!Intersects(box, dv)) break;
      if (style_ == xpasRectangle || style_ == xpasRectangle2)
        canvas.Rectangle(box);
      else
        canvas.Ellipse(box);
      // Comes after the shape, because the grips invert what is already on the canvas.
      FinishBox(canvas, box);
      break;
    }
    case xpasTextRectangle:
      if (!Intersects(centred, dv)) break;
      canvas.Rectangle(centred);
      DrawTextRectangle(canvas, centred);
      FinishBox(canvas, centred);
      break;
    case xpasImage: DrawImage(canvas, xp, yp); break;
    case xpasPolygon: {
      if (points_.size() < 2) break;
      std::vector<TPoint> corners;
      // Starts inside out, so the first corner sets all four sides. Corners (10, 40) and (30, 20)
      // end as {10, 20, 30, 40}. The mouse hits this bounding box, not the polygon's outline.
      TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
      for (const TxPlotAnnotationPoint& p : points_) {
        const TPoint c = OrientPoint(swap, PositionXToPixel(p.X), PositionYToPixel(p.Y));
        corners.push_back(c);
        box = TRect{std::min(box.Left, c.X), std::min(box.Top, c.Y), std::max(box.Right, c.X),
                    std::max(box.Bottom, c.Y)};
      }
      canvas.Polygon(corners);
      FinishBox(canvas, box);
      break;
    }
  }
  canvas.RestoreDC(saved);
}

void TxPlotAnnotation::FinishBox(TCanvas& canvas, const TRect& box) {
  const TRect dv = DataViewRect();
  // Kept unclipped, because a resize starts from it; starting from the clipped hitRect_ would cut
  // a partly hidden box down to its visible part at the first drag.
  drawnRect_ = box;
  hitRect_ = Intersection(box, dv);
  handleTopLeft_ = Grip(box.Left, box.Top, dv);
  handleTopRight_ = Grip(box.Right, box.Top, dv);
  handleBottomLeft_ = Grip(box.Left, box.Bottom, dv);
  handleBottomRight_ = Grip(box.Right, box.Bottom, dv);
  painted_ = true;
  if (!(Focused() && showFocusRect_)) return;
  if (canvas.Pen.Style == psSolid) canvas.Brush.Color = canvas.Pen.Color;
  canvas.Brush.Style = bsSolid;
  // A dashed or clear pen would leave parts of the grip's border not inverted.
  canvas.Pen.Style = psSolid;
  // Each grip inverted: drawing the focus twice takes it away.
  canvas.Pen.Mode = pmNot;
  for (const TRect& grip : {handleTopLeft_, handleTopRight_, handleBottomLeft_, handleBottomRight_})
    if (grip.Right > grip.Left) canvas.Rectangle(grip);
  canvas.Pen.Mode = pmCopy;
}

void TxPlotAnnotation::DrawText(TCanvas& canvas, int xp, int yp, bool box) {
  canvas.Font = font_.Value();
  // Measured only after the font is set on the canvas, since the sizes depend on it.
  int tw = MaxLineWidth(canvas, text_);
  int th = TextBlockHeight(canvas, text_);
  const int mh = AnnotationPixel(canvas.TextWidth("A") * textHorzMargin_);
  const int mv = AnnotationPixel(canvas.TextHeight("A") * textVertMargin_);
  if (box) {
    tw += 2 * outerMargin_;
    th += 2 * outerMargin_;
  }
  // From here on xp is a screen column and yp a row. The text block's own extents are exchanged
  // separately, for a quarter turn of the text.
  if (Reversed()) std::swap(xp, yp);
  if (textRotation_ == ira090 || textRotation_ == ira270) std::swap(tw, th);
  // The right edge is left plus tw, not xp + tw / 2, so an odd size loses no pixel: tw = 15 at xp
  // = 100 gives 93 to 108.
  TRect r{xp - tw / 2, yp - th / 2, xp - tw / 2 + tw, yp - th / 2 + th};
  int dx = 0, dy = 0;
  // xahLeft puts the block's left edge mh pixels to the right of the point. With xp = 100, tw = 40
  // and mh = 7, the centred 80 to 120 moves by 27 to 107 to 147; xahRight gives 53 to 93.
  if (textHorzAlignment_ == xahLeft) dx = mh + tw / 2;
  if (textHorzAlignment_ == xahRight) dx = -(mh + tw / 2);
  if (textVertAlignment_ == xavTop) dy = mv + th / 2;
  if (textVertAlignment_ == xavBottom) dy = -(mv + th / 2);
  r = TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  TRect inner = r;
  if (box) {
    canvas.Rectangle(r);
    inner = TRect{r.Left + outerMargin_, r.Top + outerMargin_, r.Right - outerMargin_, r.Bottom - outerMargin_};
  }
  canvas.Brush.Style = bsClear;
  TRect used;
  DrawRotatedText(canvas, text_, inner, textRotation_, textLineAlignment_, Enabled(), font_.Color(), used);
  // Includes the outer margin, so a text box can be grabbed by its frame.
  hitRect_ = r;
  painted_ = true;
}

void TxPlotAnnotation::DrawTextRectangle(TCanvas& canvas, const TRect& box) {
  canvas.Font = font_.Value();
  const int mh = AnnotationPixel(canvas.TextWidth("0") * textHorzMargin_);
  const int mv = AnnotationPixel(canvas.TextHeight("A") * textVertMargin_);
  const bool turned = textRotation_ == ira090 || textRotation_ == ira270;
  int tw = MaxLineWidth(canvas, text_);
  int th = TextBlockHeight(canvas, text_);
  if (turned) std::swap(tw, th);
  // A centred direction keeps the full extent of the box; the others shrink to the text's measured
  // size.
  TRect r = box;
  // A box from 100 to 300 with mh = 6 and tw = 50 gives 106 to 156. Text larger than the box runs
  // past its edge, as nothing here limits it.
  if (textHorzAlignment_ == xahLeft) r = TRect{box.Left + mh, r.Top, box.Left + mh + tw, r.Bottom};
  if (textHorzAlignment_ == xahRight) r = TRect{box.Right - mh - tw, r.Top, box.Right - mh, r.Bottom};
  if (textVertAlignment_ == xavTop) r = TRect{r.Left, box.Top + mv, r.Right, box.Top + mv + th};
  if (textVertAlignment_ == xavBottom) r = TRect{r.Left, box.Bottom - mv - th, r.Right, box.Bottom - mv};
  canvas.Brush.Style = bsClear;
  TRect used;
  DrawRotatedText(canvas, text_, r, textRotation_, textLineAlignment_, Enabled(), font_.Color(), used);
}

void TxPlotAnnotation::DrawImage(TCanvas& canvas, int xp, int yp) {
  if (!Owner()) return;
  // Indexes other than 0 and 1, negative ones included, select list 2.
  const int listIndex = imageListIndex_ == 0 || imageListIndex_ == 1 ? imageListIndex_ : 2;
  const TCustomImageList& list = Owner()->ImageList(listIndex);
  // An image index outside the list draws nothing and leaves the annotation out of reach of the
  // mouse.
  if (imageIndex_ < 0 || imageIndex_ >= list.Count()) return;
  if (Reversed()) std::swap(xp, yp);
  const TRect r{xp - list.Width() / 2, yp - list.Height() / 2, xp - list.Width() / 2 + list.Width(),
                yp - list.Height() / 2 + list.Height()};
  list.Draw(canvas, r.Left, r.Top, imageIndex_, Enabled());
  hitRect_ = r;
  painted_ = true;
}

// ---- input ----

bool TxPlotAnnotation::HitTest(const TxPlotMouseData& data) const {
  // With SelectModeOnlyInteraction set, which is the default, the mouse passes through unless the
  // plot is in select mode. Without an owner there is no such mode, so nothing is hit.
  if (selectModeOnlyInteraction_ && !(Owner() && Owner()->SelectModeActive())) return false;
  if (!painted_) return false;
  // The grips are tested as well because they reach up to three pixels beyond the box.
  for (const TRect& r : {hitRect_, handleTopLeft_, handleTopRight_, handleBottomLeft_, handleBottomRight_})
    if (Contains(r, data.X, data.Y)) return true;
  return false;
}

int TxPlotAnnotation::GetCursor(int x, int y) {
  TxPlotManagerObject::GetCursor(x, y);
  // The resize cursors need the focus, as the grips are drawn and DoMouseDrag acts only then.
  // Opposite corners share a diagonal and so a cursor.
  if (Resizable() && Focused()) {
    if (Contains(handleTopLeft_, x, y) || Contains(handleBottomRight_, x, y)) return crSizeNWSE;
    if (Contains(handleTopRight_, x, y) || Contains(handleBottomLeft_, x, y)) return crSizeNESW;
  }
  return crHandPoint;
}

void TxPlotAnnotation::DoLeftMouseDown(const TxPlotMouseData& data) {
  if (!painted_) return;
  // Drag modes: 0 none, 1 move, 2 top left, 3 top right, 4 bottom left, 5 bottom right. In a box
  // so small that its grips overlap, the first match below wins.
  dragMode_ = 0;
  if (Resizable()) {
    if (Contains(handleTopLeft_, data.X, data.Y))
      dragMode_ = 2;
    else if (Contains(handleBottomRight_, data.X, data.Y))
      dragMode_ = 5;
    else if (Contains(handleTopRight_, data.X, data.Y))
      dragMode_ = 3;
    else if (Contains(handleBottomLeft_, data.X, data.Y))
      dragMode_ = 4;
  }
  // A grip takes precedence over moving. With neither allowed the mode stays 0, but dragging_ is
  // still set so that DoMouseUp can report a click.
  if (dragMode_ == 0 && userCanMove_) dragMode_ = 1;
  dragging_ = true;
  moved_ = false;
  dragStartRect_ = drawnRect_;
  dragStartX_ = x_;
  dragStartY_ = y_;
  dragStartX2_ = x2_;
  dragStartY2_ = y2_;
  dragStartMouse_ = TPoint{data.X, data.Y};
  // The screen point of (X, Y) at the press. Its distance from the mouse is kept during a move, so
  // the annotation does not jump to the pointer.
  dragStartAnchor_ = OrientPoint(Reversed(), PositionXToPixel(x_), PositionYToPixel(y_));
}

void TxPlotAnnotation::DoMouseDrag(const TxPlotMouseData& data) {
  if (!Focused() || !dragging_) return;
  const bool swap = Reversed();
  // With the anchor at column 200, grabbed at 205 and the mouse now at 215, the new anchor is 215
  // + 200 - 205 = 210. Working from the press and not from the previous event keeps rounding from
  // adding up.
  const int dx = data.X + dragStartAnchor_.X - dragStartMouse_.X;
  const int dy = data.Y + dragStartAnchor_.Y - dragStartMouse_.Y;
  const double nx = PixelToPositionX(swap ? dy : dx);
  const double ny = PixelToPositionY(swap ? dx : dy);
  if (dragMode_ == 1) {
    SetX(nx);
    SetY(ny);
    // Styles with two corners move the second one along, keeping its starting distance in
    // coordinate units.
    if (style_ == xpasEllipse || style_ == xpasRectangle2) {
      SetX2(nx + (dragStartX2_ - dragStartX_));
      SetY2(ny + (dragStartY2_ - dragStartY_));
    }
    moved_ = true;
    DoChange();
    if (Owner()) {
      Owner()->DoAnnotationMoveUser(this);
      Owner()->DoAnnotationCoordinatesChange(this);
    }
  } else if (dragMode_ >= 2 && dragMode_ <= 5) {
    const int mx = data.X - dragStartMouse_.X;
    const int my = data.Y - dragStartMouse_.Y;
    // Each event starts again from the rectangle at the press and shifts only the two edges that
    // meet at the grabbed corner.
    TRect r = dragStartRect_;
    if (dragMode_ == 2 || dragMode_ == 4) r.Left += mx;
    if (dragMode_ == 3 || dragMode_ == 5) r.Right += mx;
    if (dragMode_ == 2 || dragMode_ == 3) r.Top += my;
    if (dragMode_ == 4 || dragMode_ == 5) r.Bottom += my;
    ApplyRect(r);
    if (Owner()) Owner()->DoAnnotationResizeUser(this);
  }
  DoChange();
}

void TxPlotAnnotation::ApplyRect(const TRect& r) {
  const bool swap = Reversed();
  // The X edges and Y edges of the rectangle in coordinate order.
  const int x1 = swap ? r.Top : r.Left, x2 = swap ? r.Bottom : r.Right;
  const int y1 = swap ? r.Left : r.Top, y2 = swap ? r.Right : r.Bottom;
  // The fields are written directly, not through the setters, so that one notice follows when all
  // are consistent, instead of one for each half-updated state.
  if (style_ == xpasEllipse || style_ == xpasRectangle2) {
    x_ = PixelToPositionX(x1);
    y_ = PixelToPositionY(y1);
    x2_ = PixelToPositionX(x2);
    y2_ = PixelToPositionY(y2);
  } else {
    x_ = (PixelToPositionX(x1) + PixelToPositionX(x2)) / 2;
    y_ = (PixelToPositionY(y1) + PixelToPositionY(y2)) / 2;
    // The absolute value keeps the size from going negative when a corner is dragged past the
    // opposite one, or when values fall as pixels rise.
    width_ = std::fabs(PixelToSizeX(x2) - PixelToSizeX(x1));
    height_ = std::fabs(PixelToSizeY(y2) - PixelToSizeY(y1));
  }
  moved_ = true;
  DoChange();
  if (Owner()) Owner()->DoAnnotationCoordinatesChange(this);
}

void TxPlotAnnotation::DoMouseUp(const TxPlotMouseData& data) {
  if (!dragging_) return;
  dragging_ = false;
  // Depends on where the button is released, not on whether the annotation moved: a drag that ends
  // over it raises the click and then the finished event.
  if (HitTest(data) && Owner()) Owner()->DoObjectClick(this);
  if (moved_ && Owner()) Owner()->DoAnnotationCoordinatesChangeFinished(this);
  // Reset last, so handlers of the events above can still read DragMode, although Dragging is
  // already false.
  dragMode_ = 0;
}
