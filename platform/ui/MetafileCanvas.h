#pragma once
// A canvas that records its drawing into a TMetafile as enhanced-metafile records: the
// header (bounds, frame, sizes, counts, a 96-dpi reference device, creator and description
// in UTF-16), pen, brush and font objects created, selected and deleted as the canvas's own
// change, background mode and colour, text colour and alignment, EXTTEXTOUTW, lines,
// polylines, polygons, rectangles, ellipses, round rectangles, arcs, pies, pixels, clip
// regions (rectangles, and ellipses as row spans) and reset, focus rectangles as inverted
// pixels, bitmaps as STRETCHDIBITS, the map mode and the end-of-file record.
// The metafile is complete when the canvas is closed or destroyed. Text is measured with the
// installed fonts at 96 pixels per inch.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"
#include "EmfFormat.h"

class TMetafile;

class TMetafileCanvas : public TCanvas {
public:
  // The metafile's width and height, when set, are its frame; otherwise the drawing's bounds.
  TMetafileCanvas(TMetafile& metafile, const std::string& createdBy, const std::string& description);
  ~TMetafileCanvas() override;

  // Writes the end-of-file record and hands the records to the metafile; later drawing is
  // ignored.
  void Close();

protected:
  void DoLine(TPoint from, TPoint to) override;
  void DoRectangle(const TRect& r) override;
  void DoFillRect(const TRect& r, TColor color) override;
  void DoFrameRect(const TRect& r) override;
  void DoEllipse(const TRect& r) override;
  void DoArc(ArcKind kind, const TRect& box, TPoint start, TPoint end) override;
  void DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) override;
  void DoPolygon(const std::vector<TPoint>& points) override;
  void DoPolyline(const std::vector<TPoint>& points) override;
  void DoTextOut(int x, int y, const std::string& text, const TRect* opaqueRect) override;
  void DoDrawBitmap(const TRect& dest, const TBitmap& bitmap) override;
  void DoCopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) override;
  TColor DoGetPixel(int x, int y) const override;
  void DoSetPixel(int x, int y, TColor color) override;
  void DoSetClip(const TClipRegion& clip) override;
  void DoFocusRect(const TRect& rect) override;
  const TTextMeasurer& DefaultMeasurer() const override;

private:
  // Brings the recorded pen, brush, background and raster mode up to the canvas's.
  void SyncShape(bool pen, bool brush);
  void SyncPen();
  void SelectBrush(const TBrush& brush);
  void SyncFont();
  void SyncBackground();
  // The advance of each of the text's `units` UTF-16 units for the advance array of a text
  // record, adding up to `width`.
  std::vector<int> CharacterAdvances(const std::string& text, std::uint32_t units, int width);
  std::uint32_t NewHandle();
  void ReplaceObject(std::uint32_t& current, std::uint32_t next);
  void Include(int x, int y);
  void Include(const TRect& r);
  void WritePoints(std::uint32_t type16, std::uint32_t type32, const std::vector<TPoint>& points);
  void WriteImage(const TRect& dest, const QImage& image);
  void WriteBlt(const TRect& r, std::uint32_t rop);
  // Writes the pixels set since the last drawing: one image (alpha-blended, the unset pixels
  // transparent) when they fill their rectangle well, else a pixel record each.
  void FlushPixels();
  bool Open() const { return !closed_; }

  TMetafile& metafile_;
  std::string createdBy_;
  std::string description_;
  std::vector<std::uint8_t> bytes_;
  emf::RecordWriter out_;
  bool closed_ = false;

  // What the recorded device has selected.
  bool penKnown_ = false;
  TPen pen_;
  bool brushKnown_ = false;
  TBrush brush_;
  bool fontKnown_ = false;
  TFont font_;
  std::uint32_t penHandle_ = 0, brushHandle_ = 0, fontHandle_ = 0;
  std::vector<std::uint32_t> freeHandles_;
  std::uint32_t handleCount_ = 1;  // handle 0 is the metafile itself
  int rop_ = -1;
  std::uint32_t bkMode_ = 0;
  TColor bkColor_ = -1;
  TColor textColor_ = -1;
  bool stretchModeSet_ = false;
  TPoint position_{0, 0};
  bool positionKnown_ = false;
  struct PendingPixel {
    int X, Y;
    std::uint32_t Rgb;
  };
  static constexpr int kPixelRowGap = 4;       // rows a group may skip
  static constexpr int kPixelGroupSize = 512;  // widest and highest group
  std::vector<PendingPixel> pixels_;
  TRect pixelBounds_{};

  int boundsLeft_ = 0, boundsTop_ = 0, boundsRight_ = -1, boundsBottom_ = -1;
  mutable std::unique_ptr<TTextMeasurer> measurer_;
};
