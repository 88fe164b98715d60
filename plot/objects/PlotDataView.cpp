/*
 * Paints the plot's data rectangle with its grid and edges, converts between pixels and
 * percentages of its size, and turns mouse, wheel and key input into a zoom box or into calls on
 * the axes. InteractionMode is worked out afresh from the first toolbar and the view's own
 * options, and the input handlers branch on it. A press stores the start point and a button flag,
 * a drag moves the box corner or reaches the axes through ForAxes, and the release zooms or ends
 * the axis drag and clears the flags. Grid axes are kept by name and cached as pointers, so
 * removal and rename notifications must arrive here. FillBackground, Draw and DrawZoomBox are
 * separate steps that do not call each other.
 */
#include "PlotDataView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "Controls.h"
#include "PlotComponent.h"
#include "PlotGeometry.h"
#include "PlotShapes.h"
#include "Screen.h"

namespace {

constexpr int kEscape = 27;

// The grid lines of one axis across the data view rectangle.
void DrawAxisGridLines(TCanvas& canvas, const TxPlotAxis& axis, const TRect& rect, const TxGridLinePen& minor,
                       const TxGridLinePen& major, bool showMinors, bool showMajors) {
  // Widths, colors and styles each go in minor first, then major. Both pens have the same type, so
  // swapping them would still compile.
  axis.DrawGridLines(canvas, rect, minor.Width, major.Width, minor.Color, major.Color, minor.Style, major.Style,
                     showMinors, showMajors);
}

// Matches the whole name in any case, so "<All>" and "<all>" both count, but a name with blanks
// around it does not.
bool IsAll(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "<ALL>";
}

// Rounds to the nearest pixel, halves to even, kept within a million pixels (a NaN is 0).
int NearestPixel(double value) {
  // The NaN test has to come first: clamp lets a NaN through, and converting it to int is
  // undefined. Clamping before the cast likewise keeps huge values within int. With the default
  // rounding mode 2.5 gives 2 and 3.5 gives 4.
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(value, -1e6, 1e6)));
}

void ViewLine(TCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

}  // namespace

TxPlotDataView::TxPlotDataView(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                               TxPlotNotify onRemove, TxPlotNotify onRename)
    : TxPlotLayoutObject(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)) {
  SetObjectKind(xokDataView);
}

// The table is a function-local static, built on the first call and shared afterwards. Building it
// calls the parent's StaticClassInfo, so the parent's table is ready whatever the order in which
// source files initialize.
const TClassInfo& TxPlotDataView::StaticClassInfo() {
  using V = TxPlotDataView;
  // Each list serves several properties: this one the wheel and mouse styles, the next one all six
  // line styles, so an edit here reaches all of them.
  const std::vector<std::string> controlStyles = {"xpacsXAxis", "xpacsYAxis", "xpacsBoth", "xpacsNone"};
  const std::vector<std::string> lineStyles = {"xpglsSolid", "xpglsDash", "xpglsDot"};
  static const TClassInfo info =
      TClassBuilder<V>("TxPlotDataView", &TxPlotLayoutObject::StaticClassInfo())
          .String("Title", &V::Title, &V::SetTitle)
          .Boolean("BackgroundTransparent", &V::BackgroundTransparent, &V::SetBackgroundTransparent).Default(1)
          .Integer("BackgroundColor", &V::BackgroundColor, &V::SetBackgroundColor).Default(0x808000)
          .Boolean("GridShow", &V::GridShow, &V::SetGridShow).Default(1)
          .Boolean("AxesControlEnabled", &V::AxesControlEnabled, &V::SetAxesControlEnabled).Default(0)
          .Enumeration("AxesControlWheelStyle", controlStyles, &V::AxesControlWheelStyle, &V::SetAxesControlWheelStyle)
          .Default(xpacsXAxis)
          .Enumeration("AxesControlMouseStyle", controlStyles, &V::AxesControlMouseStyle, &V::SetAxesControlMouseStyle)
          .Default(xpacsBoth)
          .String("GridYAxisName", &V::GridYAxisName, &V::SetGridYAxisName)
          .String("GridXAxisName", &V::GridXAxisName, &V::SetGridXAxisName)
          .Integer("GridLineColor", &V::GridLineColor, &V::SetGridLineColor).Default(0x008000)
          .Boolean("GridLineShowLeft", &V::GridLineShowLeft, &V::SetGridLineShowLeft).Default(1)
          .Boolean("GridLineShowTop", &V::GridLineShowTop, &V::SetGridLineShowTop).Default(1)
          .Boolean("GridLineShowRight", &V::GridLineShowRight, &V::SetGridLineShowRight).Default(1)
          .Boolean("GridLineShowBottom", &V::GridLineShowBottom, &V::SetGridLineShowBottom).Default(1)
          .Boolean("GridLineShowXMajors", &V::GridLineShowXMajors, &V::SetGridLineShowXMajors).Default(1)
          .Boolean("GridLineShowXMinors", &V::GridLineShowXMinors, &V::SetGridLineShowXMinors).Default(0)
          .Boolean("GridLineShowYMajors", &V::GridLineShowYMajors, &V::SetGridLineShowYMajors).Default(1)
          .Boolean("GridLineShowYMinors", &V::GridLineShowYMinors, &V::SetGridLineShowYMinors).Default(0)
          .Enumeration("GridLineMajorStyle", lineStyles, &V::GridLineMajorStyle, &V::SetGridLineMajorStyle)
          .Default(xpglsSolid)
          .Enumeration("GridLineMinorStyle", lineStyles, &V::GridLineMinorStyle, &V::SetGridLineMinorStyle)
          .Default(xpglsSolid)
          .Boolean("GridLineXMajorCustom", &V::GridLineXMajorCustom, &V::SetGridLineXMajorCustom).Default(0)
          .Integer("GridLineXMajorColor", &V::GridLineXMajorColor, &V::SetGridLineXMajorColor).Default(0x008000)
          .Integer("GridLineXMajorWidth", &V::GridLineXMajorWidth, &V::SetGridLineXMajorWidth).Default(0)
          .Enumeration("GridLineXMajorStyle", lineStyles, &V::GridLineXMajorStyle, &V::SetGridLineXMajorStyle)
          .Default(xpglsSolid)
          .Boolean("GridLineXMinorCustom", &V::GridLineXMinorCustom, &V::SetGridLineXMinorCustom).Default(0)
          .Integer("GridLineXMinorColor", &V::GridLineXMinorColor, &V::SetGridLineXMinorColor).Default(0x008000)
          .Integer("GridLineXMinorWidth", &V::GridLineXMinorWidth, &V::SetGridLineXMinorWidth).Default(0)
          .Enumeration("GridLineXMinorStyle", lineStyles, &V::GridLineXMinorStyle, &V::SetGridLineXMinorStyle)
          .Default(xpglsSolid)
          .Boolean("GridLineYMajorCustom", &V::GridLineYMajorCustom, &V::SetGridLineYMajorCustom).Default(0)
          .Integer("GridLineYMajorColor", &V::GridLineYMajorColor, &V::SetGridLineYMajorColor).Default(0x008000)
          .Integer("GridLineYMajorWidth", &V::GridLineYMajorWidth, &V::SetGridLineYMajorWidth).Default(0)
          .Enumeration("GridLineYMajorStyle", lineStyles, &V::GridLineYMajorStyle, &V::SetGridLineYMajorStyle)
          .Default(xpglsSolid)
          .Boolean("GridLineYMinorCustom", &V::GridLineYMinorCustom, &V::SetGridLineYMinorCustom).Default(0)
          .Integer("GridLineYMinorColor", &V::GridLineYMinorColor, &V::SetGridLineYMinorColor).Default(0x008000)
          .Integer("GridLineYMinorWidth", &V::GridLineYMinorWidth, &V::SetGridLineYMinorWidth).Default(0)
          .Enumeration("GridLineYMinorStyle", lineStyles, &V::GridLineYMinorStyle, &V::SetGridLineYMinorStyle)
          .Default(xpglsSolid)
          .Boolean("AxesControlAllowInSelectMode", &V::AxesControlAllowInSelectMode,
                   &V::SetAxesControlAllowInSelectMode)
          .Default(0)
          .Build();
  return info;
}

// ---- grid axes ----

void TxPlotDataView::SetGridXAxisName(const std::string& value) {
  if (value == gridXAxisName_) return;
  gridXAxisName_ = value;
  // The cached axis is dropped before DoChange, so that anything reacting to the change looks the
  // axis up under the new name.
  gridXAxis_ = nullptr;
  DoChange();
}

void TxPlotDataView::SetGridYAxisName(const std::string& value) {
  if (value == gridYAxisName_) return;
  gridYAxisName_ = value;
  gridYAxis_ = nullptr;
  DoChange();
}

// The axis is looked up on first use and then cached. A failed lookup leaves the pointer null and
// is tried again on the next call, so the name may be set before its axis exists.
TxPlotAxis* TxPlotDataView::GridXAxis() {
  if (!gridXAxis_ && Owner()) gridXAxis_ = Owner()->XAxisByName(gridXAxisName_);
  return gridXAxis_;
}

TxPlotAxis* TxPlotDataView::GridYAxis() {
  if (!gridYAxis_ && Owner()) gridYAxis_ = Owner()->YAxisByName(gridYAxisName_);
  return gridYAxis_;
}

// Clears only the pointer, which would otherwise dangle. The name stays, so an axis added later
// under the same name can be found again.
void TxPlotDataView::ObjectRemoved(TxPlotObject* object) {
  if (object == gridXAxis_) gridXAxis_ = nullptr;
  if (object == gridYAxis_) gridYAxis_ = nullptr;
}

// The stored name follows a rename only when the renamed object is the cached axis; objects are
// compared by address, not by their former name.
void TxPlotDataView::ObjectNameChanged(TxPlotObject* object) {
  if (!object) return;
  if (object == gridXAxis_) gridXAxisName_ = object->Name();
  if (object == gridYAxis_) gridYAxisName_ = object->Name();
}

void TxPlotDataView::ObjectFocused(TxPlotObject* object) {
  // Gives up the focus once another object holds it. Without the test against this, the view would
  // drop its own focus as soon as it got it.
  if (object && object != this && object->Focused()) SetFocused(false);
}

// ---- mode ----

TxPlotInteractionMode TxPlotDataView::InteractionMode() const {
  TxPlotComponent* plot = Owner();
  const bool toolBar = plot && plot->ToolBarCount() > 0;
  // Without a toolbar the data view behaves as in select mode.
  const bool select = !toolBar || plot->ToolBar(0)->SelectActive();
  const bool zoomBox = toolBar && plot->ToolBar(0)->ZoomBoxActive();
  // Select mode comes first and hides the other modes unless axesControlAllowInSelectMode_ is set.
  // With that flag and no toolbar, the result is xpimAxesControl if axis control is enabled and
  // xpimNone if not.
  if (select && !axesControlAllowInSelectMode_) return xpimSelect;
  if (zoomBox) return xpimZoomBox;
  if (axesControlEnabled_) return xpimAxesControl;
  return xpimNone;
}

// ---- drawing ----

void TxPlotDataView::FillBackground(TCanvas& canvas) {
  // Draw does not fill the background, so this has to run before it; run afterwards, it would
  // paint over the grid.
  if (backgroundTransparent_) return;
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = backgroundColor_;
  canvas.FillRect(GetRect());
}

void TxPlotDataView::DrawGrid(TCanvas& canvas, TColor backgroundColor) {
  if (!gridShow_) return;
  canvas.Brush.Color = backgroundColor;
  TxPlotComponent* plot = Owner();
  const TRect rect = GetRect();
  // The plain pens share one color and width 0 and differ only in style. A custom pen replaces the
  // plain one as a whole, with its own color, width and style.
  const TxGridLinePen plainMajor{gridLineColor_, 0, gridLineMajorStyle_};
  const TxGridLinePen plainMinor{gridLineColor_, 0, gridLineMinorStyle_};

  const TxGridLinePen& xMajor = xMajorCustom_ ? xMajor_ : plainMajor;
  const TxGridLinePen& xMinor = xMinorCustom_ ? xMinor_ : plainMinor;
  // The test for all axes comes before GridXAxis, so "<All>" is not looked up as an axis name
  // here. A name that matches no axis draws no lines for that direction.
  if (IsAll(gridXAxisName_)) {
    for (int i = 0; plot && i < plot->XAxisCount(); ++i)
      DrawAxisGridLines(canvas, *plot->XAxis(i), rect, xMinor, xMajor, gridLineShowXMinors_, gridLineShowXMajors_);
  } else if (TxPlotAxis* axis = GridXAxis()) {
    DrawAxisGridLines(canvas, *axis, rect, xMinor, xMajor, gridLineShowXMinors_, gridLineShowXMajors_);
  }

  const TxGridLinePen& yMajor = yMajorCustom_ ? yMajor_ : plainMajor;
  const TxGridLinePen& yMinor = yMinorCustom_ ? yMinor_ : plainMinor;
  if (IsAll(gridYAxisName_)) {
    for (int i = 0; plot && i < plot->YAxisCount(); ++i)
      DrawAxisGridLines(canvas, *plot->YAxis(i), rect, yMinor, yMajor, gridLineShowYMinors_, gridLineShowYMajors_);
  } else if (TxPlotAxis* axis = GridYAxis()) {
    DrawAxisGridLines(canvas, *axis, rect, yMinor, yMajor, gridLineShowYMinors_, gridLineShowYMajors_);
  }

  // The pen is set again because the axes have been drawing on the same canvas. The edges use the
  // plain grid color even where custom pens are on.
  canvas.Pen.Color = gridLineColor_;
  canvas.Pen.Style = psSolid;
  canvas.Pen.Width = 0;
  if (gridLineShowLeft_) ViewLine(canvas, rect.Left, rect.Top, rect.Left, rect.Bottom);
  if (gridLineShowRight_) ViewLine(canvas, rect.Right, rect.Top, rect.Right, rect.Bottom);
  if (gridLineShowTop_) ViewLine(canvas, rect.Left, rect.Top, rect.Right, rect.Top);
  // The bottom line goes one pixel beyond Right to cover the corner where it meets the right edge,
  // as a line drawn with LineTo leaves out its end point.
  if (gridLineShowBottom_) ViewLine(canvas, rect.Left, rect.Bottom, rect.Right + 1, rect.Bottom);
}

void TxPlotDataView::Draw(TCanvas& canvas, TColor backgroundColor) {
  DrawGrid(canvas, backgroundColor);
  if (!Focused()) return;
  const TRect rect = GetRect();
  // With the focus, the four edges are first painted over in the background color, so the grid's
  // edge lines do not mix with the focus rectangle drawn on the same pixels.
  canvas.Pen.Color = backgroundColor;
  canvas.Pen.Style = psSolid;
  canvas.Pen.Width = 1;
  canvas.Brush.Style = bsClear;
  ViewLine(canvas, rect.Left, rect.Top, rect.Left, rect.Bottom);
  ViewLine(canvas, rect.Right, rect.Top, rect.Right, rect.Bottom);
  ViewLine(canvas, rect.Left, rect.Top, rect.Right, rect.Top);
  ViewLine(canvas, rect.Left, rect.Bottom, rect.Right + 1, rect.Bottom);
  canvas.Font.Color = clWhite;
  // The rectangle's right and bottom are exclusive, hence the extra pixel to reach the edge lines.
  DrawFocusRectangle(canvas, TRect{rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1});
}

void TxPlotDataView::DrawZoomBox(TCanvas& canvas) {
  // The box exists only between the start of a drag and its release or Escape; outside that time
  // nothing is drawn.
  if (!boxActive_) return;
  canvas.Font.Color = clWhite;
  DrawFocusRectangle(canvas, MakeRect(startX_, startY_, currentX_, currentY_));
}

// ---- zoom box and conversions ----

void TxPlotDataView::ZoomToBox(const TRect& rect) {
  TxPlotComponent* plot = Owner();
  if (!plot) return;
  // The handler gets a copy, so it can adjust the box or cancel without touching the caller's
  // rectangle. The axes are set only after it returns.
  TRect zoom = rect;
  bool cancel = false;
  if (plot->OnBeforeZoomBox) plot->OnBeforeZoomBox(zoom, cancel);
  if (cancel) return;
  // Every axis is zoomed directly and not through ForAxes, so MasterUIInput plays no part here.
  for (int i = 0; i < plot->XAxisCount(); ++i) plot->XAxis(i)->SetRangeFromPixels(zoom);
  for (int i = 0; i < plot->YAxisCount(); ++i) plot->YAxis(i)->SetRangeFromPixels(zoom);
}

double TxPlotDataView::XPixelToPercent(int x) const {
  // A data view of no width has no percentages: everything lies at 0.
  if (Width() == 0) return 0;
  // The cast makes the division floating point. With Left 50 and Width 200, pixel 100 gives 50 /
  // 200 * 100 = 25.
  return static_cast<double>(x - Left()) / Width() * 100;
}

double TxPlotDataView::YPixelToPercent(int y) const {
  if (Height() == 0) return 0;
  // Percentages grow upwards while pixels grow downwards, hence the 1 minus. With Top 10 and
  // Height 100, pixel 35 gives (1 - 0.25) * 100 = 75.
  return (1 - static_cast<double>(y - Top()) / Height()) * 100;
}

int TxPlotDataView::PercentToXPixel(double percent) const { return NearestPixel(Width() * percent / 100 + Left()); }

int TxPlotDataView::PercentToYPixel(double percent) const {
  // The inverse of YPixelToPercent: with Top 10 and Height 100, 75 percent gives 100 * 25 / 100 +
  // 10 = 35. A view of no height gives Top for any finite percentage.
  return NearestPixel(Height() * (100 - percent) / 100 + Top());
}

// ---- input ----

void TxPlotDataView::Invalidate() {
  if (OnInvalidate) OnInvalidate(this);
}

// The template is defined in this source file, so its callers have to stay here too; elsewhere the
// compiler could not instantiate it.
template <class Call>
void TxPlotDataView::ForAxes(bool xAxes, bool yAxes, const Call& call) {
  TxPlotComponent* plot = Owner();
  if (!plot) return;
  // An axis with MasterUIInput hands the input on to every other axis of its kind; the first
  // such axis alone gets it then, so that each axis takes every step once.
  const auto deliver = [&](int count, const auto& axisAt) {
    // X and Y axes are treated apart: a master among the X axes does not keep the input from the Y
    // axes. If the second of three X axes is the master, it alone is called.
    for (int i = 0; i < count; ++i)
      if (axisAt(i)->MasterUIInput()) {
        call(*axisAt(i));
        return;
      }
    for (int i = 0; i < count; ++i) call(*axisAt(i));
  };
  if (xAxes) deliver(plot->XAxisCount(), [&](int i) { return plot->XAxis(i); });
  if (yAxes) deliver(plot->YAxisCount(), [&](int i) { return plot->YAxis(i); });
}

void TxPlotDataView::DoLeftMouseDown(const TxPlotMouseData& data) {
  // Each left press forgets the axis choice of the previous drag, so Shift can pick a new
  // direction.
  axisChoiceMade_ = false;
  // Set in every mode, since DoMouseUp ignores a release without a button flag and would then
  // report no click in select mode.
  leftDown_ = true;
  switch (InteractionMode()) {
    case xpimZoomBox:
      if (Owner()) Owner()->DisableAllTracking();
      // Both corners start at the press, so a click without a drag leaves an empty box, which
      // DoMouseUp does not zoom to.
      startX_ = currentX_ = data.X;
      startY_ = currentY_ = data.Y;
      boxActive_ = true;
      Invalidate();
      break;
    case xpimAxesControl:
      startX_ = data.X;
      startY_ = data.Y;
      ForAxes(true, true, [&](TxPlotAxis& axis) { axis.DoLeftMouseDown(data); });
      break;
    default: break;
  }
}

void TxPlotDataView::DoRightMouseDown(const TxPlotMouseData& data) {
  // Outside axis control a right press sets no flag, so the drag and release handlers ignore it
  // unless the left button is down.
  if (InteractionMode() != xpimAxesControl) return;
  rightDown_ = true;
  startX_ = currentX_ = data.X;
  startY_ = currentY_ = data.Y;
}

void TxPlotDataView::DoMouseDrag(const TxPlotMouseData& data) {
  if (!leftDown_ && !rightDown_) return;
  // An active box is served before the mode is asked, because a box begun with the right button
  // runs in axis control mode and would otherwise drag the axes.
  if (boxActive_) {
    if (!data.DblClickActive) {
      currentX_ = data.X;
      currentY_ = data.Y;
      Invalidate();
    }
    return;
  }
  if (InteractionMode() != xpimAxesControl) return;
  if (rightDown_) {
    // A right drag beyond 5 pixels becomes a zoom box and opens no menu on release.
    if (std::abs(startX_ - data.X) > 5 || std::abs(startY_ - data.Y) > 5) {
      currentX_ = data.X;
      currentY_ = data.Y;
      boxActive_ = true;
      ClearPopupPending();
      if (Owner()) Owner()->DisableAllTracking();
      Invalidate();
    }
    return;
  }
  const bool shift = ShiftState() & xpsShift;
  switch (axesControlMouseStyle_) {
    case xpacsXAxis:
      // For this style and the next the choice is made again on every move, so pressing or
      // releasing Shift during the drag switches the axes at once.
      axisChoiceMade_ = true;
      chooseXAxes_ = !shift;
      break;
    case xpacsYAxis:
      axisChoiceMade_ = true;
      chooseXAxes_ = shift;
      break;
    case xpacsBoth:
      // Without Shift no choice is made and both kinds of axes move. With Shift, the first move
      // beyond 3 pixels fixes the direction until the next left press. If both distances pass the
      // limit in one move, such as 8 across and 4 down, the second test wins and the Y axes are
      // chosen.
      if (!axisChoiceMade_ && shift) {
        if (std::abs(data.X - startX_) > 3) {
          axisChoiceMade_ = true;
          chooseXAxes_ = true;
        }
        if (std::abs(data.Y - startY_) > 3) {
          axisChoiceMade_ = true;
          chooseXAxes_ = false;
        }
      }
      break;
    case xpacsNone: return;
  }
  // As long as no choice is made both flags are false, so the call below reaches X and Y axes
  // alike.
  const bool xOnly = axisChoiceMade_ && chooseXAxes_;
  const bool yOnly = axisChoiceMade_ && !chooseXAxes_;
  ForAxes(!yOnly, !xOnly, [&](TxPlotAxis& axis) { axis.DoMouseDrag(data); });
}

void TxPlotDataView::DoMouseUp(const TxPlotMouseData& data) {
  if (!leftDown_ && !rightDown_) return;
  if (boxActive_) {
    // Only a box dragged down and to the right zooms.
    if (!data.DblClickActive && startX_ < currentX_ && startY_ < currentY_) {
      ZoomToBox(TRect{startX_, startY_, currentX_, currentY_});
      Invalidate();
    }
  } else if (InteractionMode() == xpimAxesControl) {
    // The release goes to both kinds of axes even if the drag moved only one, because the press
    // was also given to both.
    ForAxes(true, true, [&](TxPlotAxis& axis) { axis.DoMouseUp(data); });
  }
  if (HitTest(data) && Owner()) Owner()->DoObjectClick(this);
  // The flags are cleared last, since the box test above still needs them; the repaint that
  // follows then shows no box.
  leftDown_ = rightDown_ = boxActive_ = false;
  Invalidate();
}

bool TxPlotDataView::DoMouseWheel(int wheelDelta, std::uint8_t shift, int x, int y) {
  // False tells the caller that the wheel was not used here; true is returned once the step has
  // been handed to the axes.
  if (InteractionMode() != xpimAxesControl) return false;
  const bool shiftHeld = shift & xpsShift;
  bool xAxes = true, yAxes = true;
  switch (axesControlWheelStyle_) {
    case xpacsXAxis:
      // Shift swaps the direction: with xpacsXAxis the wheel acts on the X axes, and with Shift
      // held on the Y axes alone. In xpacsBoth Shift changes nothing in this choice.
      xAxes = !shiftHeld;
      yAxes = shiftHeld;
      break;
    case xpacsYAxis:
      xAxes = shiftHeld;
      yAxes = !shiftHeld;
      break;
    case xpacsBoth: break;
    case xpacsNone: return false;
  }
  ForAxes(xAxes, yAxes, [&](TxPlotAxis& axis) { axis.DoMouseWheel(wheelDelta, shift, x, y); });
  return true;
}

int TxPlotDataView::GetCursor(int x, int y) {
  // The data view is always its own hit object.
  TxPlotLayoutObject::GetCursor(x, y);
  switch (InteractionMode()) {
    case xpimZoomBox: return crDrag;
    case xpimAxesControl: return crHandPoint;
    default: return 0;
  }
}

void TxPlotDataView::KeyDown(int key, std::uint8_t shift, TxPopupMenu& menu) {
  TxPlotLayoutObject::KeyDown(key, shift, menu);
  if (key != kEscape) return;
  // Escape drops the box without zooming. The button flags stay set until the release, which still
  // goes through DoMouseUp.
  boxActive_ = false;
  Invalidate();
}

void TxPlotDataView::BuildPopupMenu(TxPopupMenu& menu) {
  TxPlotLayoutObject::BuildPopupMenu(menu);
  AddEditMenuItem(menu);
}
