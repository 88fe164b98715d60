#pragma once
// A 24-bit picture in memory with a canvas to draw on it. A new or enlarged bitmap is white.
#include <memory>
#include <string>

#include <QImage>

class TCanvas;
class TQtCanvas;

class TBitmap {
public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }
  // Keeps the picture's top-left part.
  void SetSize(int width, int height);
  bool Empty() const { return image_.isNull(); }

  TCanvas& Canvas();
  // Fills the picture white and drops its canvas: drawing starts again as on a new bitmap of
  // the same size (pen, brush and font at their defaults), without allocating a new one.
  void Erase();
  // The picture as it stands (drawing so far is included).
  const QImage& Image() const;
  void Assign(const TBitmap& source);
  void SetImage(const QImage& image);

  // BMP files. Load raises EFOpenError for a missing file and EInvalidGraphic for a file that
  // is not a readable bitmap; Save writes a temporary file and renames it (EFCreateError).
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;

private:
  void EndPaint() const;

  QImage image_;
  std::unique_ptr<TQtCanvas> canvas_;
};
