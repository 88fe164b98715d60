#pragma once
// A 24-bit picture in memory with a canvas to draw on it. A new or enlarged bitmap is white.
#include <cmath>
#include <memory>
#include <string>

#include <QImage>

class TCanvas;
class TQtCanvas;

// The logical size of `pixels` device pixels that a size made at `ratio` (ceil(size x ratio), as
// TBitmap::SetSize makes them) stands for: exact for ratios of 1 and more.
inline int LogicalPixels(int pixels, double ratio) { return static_cast<int>(std::floor(pixels / ratio + 1e-9)); }

class TBitmap {
public:
  TBitmap();
  TBitmap(int width, int height);
  // A picture of `width` x `height` logical pixels held at `pixelRatio` image pixels to each
  // (a screen scaled 150 % or 200 %): drawing on its canvas and Width/Height count logical
  // pixels, Image() holds the finer pixels and carries the ratio.
  TBitmap(int width, int height, double pixelRatio);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Image pixels to each logical pixel (1 unless given).
  double PixelRatio() const { return ratio_; }
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }
  // Keeps the picture's top-left part (and the pixel ratio).
  void SetSize(int width, int height);
  bool Empty() const { return image_.isNull(); }

  TCanvas& Canvas();
  // Fills the picture white and drops its canvas: drawing starts again as on a new bitmap of
  // the same size (pen, brush and font at their defaults), without allocating a new one.
  void Erase();
  // The picture as it stands (drawing so far is included).
  const QImage& Image() const;
  void Assign(const TBitmap& source);
  // Takes the image and its pixel ratio; its logical size is its size divided by the ratio.
  void SetImage(const QImage& image);

  // BMP files. Load raises EFOpenError for a missing file and EInvalidGraphic for a file that
  // is not a readable bitmap; Save writes a temporary file and renames it (EFCreateError).
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;

private:
  void EndPaint() const;

  QImage image_;
  int width_ = 0;
  int height_ = 0;
  double ratio_ = 1;
  std::unique_ptr<TQtCanvas> canvas_;
};
