#pragma once
// The JPEG picture: a TGraphic holding compressed JPEG data and, while it is known, the
// picture it codes. A bitmap given to it is compressed with the current settings when the data
// is first needed (saving, Data); loaded data is checked and decoded when it is drawn.
// Registered with TPicture as "JPG" and "JPEG".
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "Graphic.h"

class TBitmap;

enum TJPEGPerformance { jpBestQuality, jpBestSpeed };
enum TJPEGPixelFormat { jf24Bit, jf8Bit };

class TJPEGImage : public TGraphic {
public:
  TJPEGImage() = default;

  // Registers "JPG" and "JPEG" ("JPEG Image File") with TPicture.
  static void Register();

  // 1..100 (the coder takes values outside as the nearest end); default 90.
  int CompressionQuality = 90;
  bool ProgressiveEncoding = false;
  // Best quality codes with the accurate integer DCT, best speed with the fast one.
  TJPEGPerformance Performance = jpBestQuality;
  // Only 24-bit colour is coded.
  TJPEGPixelFormat PixelFormat = jf24Bit;

  // TGraphic
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // EInvalidGraphic: a JPEG picture's size follows its data.
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  bool Empty() const override { return width_ == 0 || height_ == 0; }
  void Draw(TCanvas& canvas, const TRect& rect) const override;
  // Takes the rest of the stream; EInvalidGraphic (picture unchanged) when it is not JPEG.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  void Assign(const TGraphic* source) override;
  bool AssignTo(TGraphic& dest) const override;
  void Clear() override;
  std::string ClassName() const override { return "TJPEGImage"; }

  // The picture to code from now on (the export path).
  void AssignImage(const QImage& image);
  void AssignBitmap(const TBitmap& bitmap);
  // Codes the held picture with the current settings when the data is out of date.
  void Compress() const;
  const std::vector<std::uint8_t>& Data() const;
  // The decoded picture, RGB32.
  QImage ToQImage() const;

private:
  mutable std::vector<std::uint8_t> data_;
  mutable QImage image_;
  mutable bool dataStale_ = false;
  int width_ = 0;
  int height_ = 0;
};
