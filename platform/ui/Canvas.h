#pragma once
// A drawing surface with the classic device semantics:
// - LineTo draws from the pen position up to, but not including, the end point;
// - Rectangle, Ellipse, FillRect and the other shapes cover Left..Right-1 and Top..Bottom-1;
// - text is placed by the top-left corner of its cell;
// - the pen, brush and font are read at each call;
// - drawing is never antialiased.
// Backends implement the protected primitives; the text layout of DrawText is shared.
#include <optional>
#include <string>
#include <vector>

#include "Color.h"
#include "Geometry.h"
#include "Graphics.h"
#include "TextMeasurer.h"

class TBitmap;
class QImage;

// Result of Pixels for a point outside the surface or on a surface that cannot be read.
constexpr TColor CLR_INVALID = -1;

// DrawText flags.
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_EXPANDTABS = 0x40;
constexpr unsigned DT_TABSTOP = 0x80;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_EXTERNALLEADING = 0x200;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;
constexpr unsigned DT_INTERNAL = 0x1000;
constexpr unsigned DT_EDITCONTROL = 0x2000;
constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
constexpr unsigned DT_MODIFYSTRING = 0x10000;
constexpr unsigned DT_RTLREADING = 0x20000;
constexpr unsigned DT_WORD_ELLIPSIS = 0x40000;
constexpr unsigned DT_HIDEPREFIX = 0x100000;
constexpr unsigned DT_PREFIXONLY = 0x200000;

// TextRect options.
constexpr unsigned tfNone = 0;

class TCanvas {
public:
  TCanvas();
  virtual ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;
  TFont Font;
  // Text cells, hatch gaps and styled-pen gaps are filled when BkMode is bkOpaque and the
  // brush is not clear, with BkColor, or with the brush colour while BkColor is clNone.
  TBkMode BkMode = bkOpaque;
  TColor BkColor = clNone;
  TPoint PenPos;

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  // Fills with the brush; no outline.
  void FillRect(const TRect& r);
  // One-pixel frame in the brush colour.
  void FrameRect(const TRect& r);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  // Counter-clockwise from the ray towards (x3, y3) to the ray towards (x4, y4).
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
  void Polygon(const std::vector<TPoint>& points);
  // Each segment excludes its end point; the pen position is not moved.
  void Polyline(const std::vector<TPoint>& points);

  void TextOut(int x, int y, const std::string& text);
  // Text at (x, y), clipped to `r`; an opaque background fills the whole of `r`.
  void TextRect(const TRect& r, int x, int y, const std::string& text);
  // Lays text out in `rect` by the DT_ flags and returns the text height (with DT_VCENTER or
  // DT_BOTTOM: the offset from rect.Top to the bottom of the text). With DT_CALCRECT nothing
  // is drawn and rect.Right and rect.Bottom are set to bound the text.
  int DrawText(const std::string& text, TRect& rect, unsigned flags);
  int TextWidth(const std::string& text) const { return TextExtent(text).cx; }
  int TextHeight(const std::string& text) const { return TextExtent(text).cy; }
  TSize TextExtent(const std::string& text) const;

  void Draw(int x, int y, const TBitmap& bitmap);
  void StretchDraw(const TRect& r, const TBitmap& bitmap);
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);

  TColor Pixels(int x, int y) const { return DoGetPixel(x, y); }
  void SetPixel(int x, int y, TColor color) { DoSetPixel(x, y, color); }

  // The clip rectangle; drawing outside it has no effect.
  void SetClipRect(const TRect& r);
  void IntersectClipRect(const TRect& r);
  void ResetClip();
  std::optional<TRect> ClipRect() const { return clip_; }

  // Metrics for TextExtent and DrawText: the backend's own unless one is set here.
  void SetTextMeasurer(const TTextMeasurer* measurer) { measurer_ = measurer; }
  const TTextMeasurer& Measurer() const;

  bool OpaqueBackground() const;
  TColor BackgroundColor() const;

  // The image behind the canvas, when there is one (bitmap canvases).
  virtual const QImage* BackingImage() const { return nullptr; }

protected:
  enum class ArcKind { Arc, Pie };

  virtual void DoLine(TPoint from, TPoint to) = 0;
  virtual void DoRectangle(const TRect& r) = 0;
  virtual void DoFillRect(const TRect& r, TColor color) = 0;
  virtual void DoFrameRect(const TRect& r) = 0;
  virtual void DoEllipse(const TRect& r) = 0;
  virtual void DoArc(ArcKind kind, const TRect& box, TPoint start, TPoint end) = 0;
  virtual void DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) = 0;
  virtual void DoPolygon(const std::vector<TPoint>& points) = 0;
  virtual void DoPolyline(const std::vector<TPoint>& points) = 0;
  // Text cell at (x, y); `opaqueRect`, when given, is filled with the background first.
  virtual void DoTextOut(int x, int y, const std::string& text, const TRect* opaqueRect) = 0;
  virtual void DoDrawBitmap(const TRect& dest, const TBitmap& bitmap) = 0;
  virtual void DoCopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) = 0;
  virtual TColor DoGetPixel(int x, int y) const = 0;
  virtual void DoSetPixel(int x, int y, TColor color) = 0;
  virtual void DoSetClip(const std::optional<TRect>& clip) = 0;
  virtual const TTextMeasurer& DefaultMeasurer() const = 0;

private:
  const TTextMeasurer* measurer_ = nullptr;
  std::optional<TRect> clip_;
};
