/*
 * Holds a picture as JPEG bytes, as pixels or as both, and makes the missing form when it is first
 * asked for. Loading keeps the bytes and reads just their header; AssignImage keeps the pixels and
 * marks the bytes stale. The const methods fill in the other form through mutable members, while
 * the size is set at once on either path.
 */
#include "JPEGImage.h"

#include "Bitmap.h"
#include "BitmapGraphic.h"
#include "Canvas.h"
#include "JpegCodec.h"
#include "Picture.h"
#include "Streams.h"
#include "UiExceptions.h"

void TJPEGImage::Register() {
  for (const char* extension : {"JPG", "JPEG"})
    TPicture::RegisterFileFormat(extension, "JPEG Image File", [] { return std::make_unique<TJPEGImage>(); });
}

namespace {
// Registered whenever the JPEG picture is part of the program.
const bool kJpegRegistered = (TJPEGImage::Register(), true);
}  // namespace

void TJPEGImage::SetWidth(int) {
  throw EInvalidGraphic("Cannot change the size of a JPEG image");
}

void TJPEGImage::SetHeight(int) {
  throw EInvalidGraphic("Cannot change the size of a JPEG image");
}

void TJPEGImage::AssignImage(const QImage& image) {
  image_ = image.convertToFormat(QImage::Format_RGB32);
  width_ = image_.width();
  height_ = image_.height();
  data_.clear();
  // A null image isn't marked stale, so Compress never hands it to EncodeJpeg, which would raise.
  dataStale_ = !image_.isNull();
}

void TJPEGImage::AssignBitmap(const TBitmap& bitmap) {
  AssignImage(bitmap.Image());
}

// Settings changed after the coding take effect only with the next assigned picture, and loaded
// data is saved unchanged. If the coder raises, the data stays stale and the next call tries
// again.
void TJPEGImage::Compress() const {
  if (!dataStale_) return;
  data_ = EncodeJpeg(image_, {CompressionQuality, ProgressiveEncoding, Performance == jpBestQuality});
  dataStale_ = false;
}

const std::vector<std::uint8_t>& TJPEGImage::Data() const {
  Compress();
  return data_;
}

QImage TJPEGImage::ToQImage() const {
  // Damage behind a readable header shows up here, as an exception from DecodeJpeg.
  if (image_.isNull() && !data_.empty()) image_ = DecodeJpeg(data_);
  return image_;
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect) const {
  if (Empty()) return;
  TBitmap bitmap;
  bitmap.SetImage(ToQImage());
  canvas.StretchDraw(rect, bitmap);
}

void TJPEGImage::LoadFromStream(TStream& stream) {
  const std::int64_t size = std::max<std::int64_t>(stream.Size() - stream.Position(), 0);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  if (size > 0) stream.ReadBuffer(data.data(), size);
  int width = 0, height = 0;
  // Raises for anything without a readable JPEG header, so it must run before the members below
  // are touched.
  ReadJpegSize(data, width, height);
  data_ = std::move(data);
  // Drops the previous picture's pixels, which ToQImage would otherwise go on returning.
  image_ = QImage();
  dataStale_ = false;
  width_ = width;
  height_ = height;
}

void TJPEGImage::SaveToStream(TStream& stream) const {
  const std::vector<std::uint8_t>& data = Data();
  if (!data.empty()) stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
}

void TJPEGImage::Assign(const TGraphic* source) {
  if (auto* other = dynamic_cast<const TJPEGImage*>(source)) {
    if (other == this) return;
    CompressionQuality = other->CompressionQuality;
    ProgressiveEncoding = other->ProgressiveEncoding;
    Performance = other->Performance;
    PixelFormat = other->PixelFormat;
    data_ = other->data_;
    image_ = other->image_;
    // The stale flag travels with both forms, so a copy made before coding does its own coding
    // later, with the copied settings.
    dataStale_ = other->dataStale_;
    width_ = other->width_;
    height_ = other->height_;
    return;
  }
  if (auto* bitmap = dynamic_cast<const TBitmapGraphic*>(source)) {
    AssignBitmap(bitmap->Bitmap());
    return;
  }
  TGraphic::Assign(source);
}

bool TJPEGImage::AssignTo(TGraphic& dest) const {
  if (auto* bitmap = dynamic_cast<TBitmapGraphic*>(&dest)) {
    bitmap->Bitmap().SetImage(ToQImage());
    return true;
  }
  return false;
}

void TJPEGImage::Clear() {
  data_.clear();
  image_ = QImage();
  dataStale_ = false;
  width_ = height_ = 0;
}
