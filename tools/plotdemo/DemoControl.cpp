/*
 * Paints a sample panel from its current size and published properties, working from back to
 * front: background, title, gradient, plot area, then the value bar. Nothing is cached between
 * paints, so a changed property needs no more than a repaint request. Positions are measured from
 * the edges, which lets the plot area and the bar follow the size of the control. The class
 * information built here makes the same properties available by name.
 */
#include "DemoControl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "PlotShapes.h"
#include "PlotText.h"

const TClassInfo& TxDemoControl::StaticClassInfo() {
  // Built once, at the first call. The default of 60 repeats the initial value of value_ in the
  // class, so the two must change together.
  static const TClassInfo info =
      TClassBuilder<TxDemoControl>("TxDemoControl", &TxWinComponent::StaticClassInfo())
          .Integer("BackGroundColor", &TxDemoControl::BackGroundColor,
                   [](TxDemoControl& c, int v) { c.SetBackGroundColor(v); })
          .Default(clBtnFace)
          .Enumeration("BorderStyle", {"xbsNone", "xbsRaised", "xbsLowered"}, &TxDemoControl::BorderStyle,
                       [](TxDemoControl& c, TxBevelStyle v) { c.SetBorderStyle(v); })
          .Default(xbsNone)
          .Object("Font", &TxDemoControl::Font, &TxDemoControl::SetFont)
          .String("Caption", &TxDemoControl::Caption, &TxDemoControl::SetCaption)
          .Integer("Value", &TxDemoControl::Value, &TxDemoControl::SetValue)
          .Default(60)
          .Factory([](TComponent* owner) { return new TxDemoControl(owner); })
          .Build();
  return info;
}

TxDemoControl::TxDemoControl(TComponent* owner, QWidget* parent) : TxCustomComponent(owner, parent) {
  TFont f;
  f.Name = "Arial";
  f.SetSize(10);
  f.Color = clNavy;
  font_.Assign(f);
  // Hooked up after the first assignment, so construction requests no repaint. SetFont has no
  // request of its own and relies on this hook.
  font_.OnChange = [this] { RequestRepaint(); };
}

void TxDemoControl::SetFont(TPersistentFont* font) {
  if (font) font_.Assign(*font);
}

void TxDemoControl::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  RequestRepaint();
}

TRect TxDemoControl::BarRect() const {
  const int left = 12, right = width() - 12;
  // The clamp is for drawing and leaves value_ as it is. At width 480 and Value 60 the length is
  // 456 * 60 / 100 = 273, so the bar runs from 12 to 285; a Value of 150 draws a full bar.
  const int length = (right - left) * std::clamp(value_, 0, 100) / 100;
  return {left, height() - 30, left + length, height() - 14};
}

void TxDemoControl::PaintToCanvas(TCanvas& canvas) {
  DrawBackground(canvas, BackGroundColor());
  const int w = width(), h = height();

  canvas.Font = font_.Value();
  canvas.Font.Style = fsBold;
  TRect title{8, 6, w - 8, 30};
  DrawFlaggedText(canvas, caption_, title, xtfCenter | xtfVCenter | xtfSingleLine, Enabled(), font_.Color());

  // A gradient band under the title.
  PaintGradient(canvas, {8, 32, w - 8, 44}, xfdLeftRight, clYellow, clRed);

  // Plot area with a grid, a sine trace and markers.
  const TRect area{12, 52, w - 12, h - 40};
  canvas.Brush = TBrush{clWhite, bsSolid};
  canvas.Pen = TPen{clBlack, 1, psSolid, pmCopy};
  canvas.Rectangle(area);
  canvas.Pen = TPen{clSilver, 1, psDot, pmCopy};
  for (int i = 1; i < 4; ++i) {
    const int gx = area.Left + area.Width() * i / 4;
    const int gy = area.Top + area.Height() * i / 4;
    canvas.MoveTo(gx, area.Top + 1);
    canvas.LineTo(gx, area.Bottom - 1);
    canvas.MoveTo(area.Left + 1, gy);
    canvas.LineTo(area.Right - 1, gy);
  }
  std::vector<TPoint> trace;
  // One step per four pixels, but at least two, as a very narrow control would otherwise divide by
  // zero below. Width 480 gives an area of 456, so 114 steps and 115 points.
  const int steps = std::max(2, area.Width() / 4);
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const int x = area.Left + 2 + static_cast<int>(t * (area.Width() - 5));
    // Subtracted because y grows downwards. The 8 pixels taken off the amplitude leave room for
    // the markers: at height 320 the trace stays between 60 and 272 in an area from 52 to 280.
    const int y = area.Top + area.Height() / 2 -
                  static_cast<int>(std::sin(t * 2 * 3.14159265358979) * (area.Height() / 2 - 8));
    trace.push_back({x, y});
  }
  canvas.Pen = TPen{clBlue, 2, psSolid, pmCopy};
  canvas.Polyline(trace);
  canvas.Pen = TPen{clMaroon, 1, psSolid, pmCopy};
  canvas.Brush = TBrush{clRed, bsSolid};
  // 115 points give a stride of 14 and nine markers. Below eight points the division yields 0, and
  // without the minimum of 1 the loop would never end.
  for (std::size_t i = 0; i < trace.size(); i += std::max<std::size_t>(1, trace.size() / 8))
    canvas.Ellipse(trace[i].X - 4, trace[i].Y - 4, trace[i].X + 5, trace[i].Y + 5);

  // The value bar in a sunken well.
  const TRect well{10, h - 32, w - 10, h - 12};
  canvas.Brush = TBrush{clWhite, bsSolid};
  canvas.FillRect(well);
  DrawBevel(canvas, well, 0);
  canvas.Brush = TBrush{clGreen, bsSolid};
  // Drawn after the well, which is two pixels larger on each side, so that the bevel stays visible
  // around a full bar.
  canvas.FillRect(BarRect());
}
