#pragma once
// The frame that reports, bands and printable controls draw around themselves: filled bars
// along the chosen sides, Width points thick (-1: one device pixel).
#include <functional>

#include "Color.h"
#include "Geometry.h"
#include "Graphics.h"
#include "Persistent.h"

class TCanvas;
class TRbExportFilter;

class TRbFrame : public TPersistent {
public:
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TColor Color() const { return color_; }
  bool DrawTop() const { return top_; }
  bool DrawBottom() const { return bottom_; }
  bool DrawLeft() const { return left_; }
  bool DrawRight() const { return right_; }
  TPenStyle Style() const { return style_; }
  int Width() const { return width_; }
  void SetColor(TColor value) { Change(color_, value); }
  void SetDrawTop(bool value) { Change(top_, value); }
  void SetDrawBottom(bool value) { Change(bottom_, value); }
  void SetDrawLeft(bool value) { Change(left_, value); }
  void SetDrawRight(bool value) { Change(right_, value); }
  void SetStyle(TPenStyle value) { Change(style_, value); }
  void SetWidth(int value) { Change(width_, value); }

  bool HasSides() const { return top_ || bottom_ || left_ || right_; }
  // Width 1, the frame's style and colour.
  void PreparePen(TPen& pen) const;
  // Fills the bars of the set sides inside r; the scales are canvas pixels per tenth of a
  // millimetre. Leaves the canvas brush solid in the frame colour and the pen prepared.
  void DrawFrame(TCanvas& canvas, const TRect& r, double scaleX, double scaleY) const;
  // Hands the same bars to an export filter, each as a filled rectangle (device units) without
  // outline; an error of the filter is ignored, as the frame is decoration.
  void ExportFrame(TRbExportFilter& filter, const TRect& r, double scaleX, double scaleY) const;

  // Repaints the framed control after any property changed.
  std::function<void()> RepaintFramedControl;

private:
  template <typename T>
  void Change(T& field, T value) {
    field = value;
    if (RepaintFramedControl) RepaintFramedControl();
  }

  TColor color_ = clBlack;
  bool top_ = false, bottom_ = false, left_ = false, right_ = false;
  TPenStyle style_ = psSolid;
  int width_ = 1;
};
