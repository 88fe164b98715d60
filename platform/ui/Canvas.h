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

#include "CanvasGeometry.h"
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

// Tab stops of DT_EXPANDTABS: every this many average character widths from the line's start.
constexpr int kTabStopChars = 8;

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
  // Counter-clockwise from the ray towards (x3, y3) to the ray towards (x4, y4), both taken
  // from the centre of the box; each end is the pixel of the ellipse's outline that its ray
  // meets.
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
  // is drawn and rect.Right and rect.Bottom are set to bound the text. DT_EXPANDTABS moves the
  // text after a tab to the next stop (every kTabStopChars average character widths from the
  // line's start; a tab at a stop moves a whole step).
  int DrawText(const std::string& text, TRect& rect, unsigned flags);
  int TextWidth(const std::string& text) const { return TextExtent(text).cx; }
  int TextHeight(const std::string& text) const { return TextExtent(text).cy; }
  TSize TextExtent(const std::string& text) const;

  void Draw(int x, int y, const TBitmap& bitmap);
  void StretchDraw(const TRect& r, const TBitmap& bitmap);
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);

  TColor Pixels(int x, int y) const { return DoGetPixel(x, y); }
  void SetPixel(int x, int y, TColor color) { DoSetPixel(x, y, color); }

  // A 3-D edge (EDGE_*/BDR_* kinds, BF_* sides; see EdgeStrips) in solid system colours,
  // whatever the pen and brush. With BF_ADJUST `rect` becomes the rectangle inside the edge.
  void DrawEdge(TRect& rect, unsigned edge, unsigned flags);
  // The dotted focus frame of `rect`, drawn by inverting pixels: drawing it twice removes it.
  void DrawFocusRect(const TRect& rect);

  // Saves pen, brush, font, background, pen position and clip region; returns the save level
  // (1 for the first save). RestoreDC brings back the state of `level` (negative levels count
  // back from the last save: -1 is the last) and drops it and the later saves; false (and
  // nothing changed) when there is no such level.
  int SaveDC();
  bool RestoreDC(int level = -1);

  // The clip region; drawing outside it has no effect.
  void SetClipRect(const TRect& r);
  void IntersectClipRect(const TRect& r);
  // Narrows the clip to the ellipse bounded by `box` (pixels whose centres lie inside).
  void IntersectClipEllipse(const TRect& box);
  void ResetClip();
  // The bounding rectangle of the clip region; nullopt when nothing is clipped.
  std::optional<TRect> ClipRect() const { return clip_.Bounds(); }
  const TClipRegion& ClipRegion() const { return clip_; }
  // Whether a pixel drawn at (x, y) would show: inside the clip region and the device.
  bool PtVisible(int x, int y) const;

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
  virtual void DoSetClip(const TClipRegion& clip) = 0;
  // The strips of EdgeStrips filled solid; backends may record the edge as one call instead.
  virtual void DoDrawEdge(const TRect& rect, unsigned edge, unsigned flags);
  // Inverts the pixels of FocusRectPixels.
  virtual void DoFocusRect(const TRect& rect) = 0;
  // The pixels the device has (nullopt: unbounded, as for a recording).
  virtual std::optional<TRect> DeviceRect() const { return std::nullopt; }
  virtual const TTextMeasurer& DefaultMeasurer() const = 0;

private:
  struct SavedState {
    TPen Pen;
    TBrush Brush;
    TFont Font;
    TBkMode BkMode;
    TColor BkColor;
    TPoint PenPos;
    TClipRegion Clip;
  };

  const TTextMeasurer* measurer_ = nullptr;
  TClipRegion clip_;
  std::vector<SavedState> saved_;
};
