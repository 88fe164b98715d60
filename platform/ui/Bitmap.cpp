#include "Bitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "Exceptions.h"
#include "FileUtils.h"
#include "Streams.h"
#include "QtCanvas.h"
#include "UiExceptions.h"

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) {
  SetSize(width, height);
}

TBitmap::TBitmap(int width, int height, double pixelRatio) : ratio_(pixelRatio > 0 ? pixelRatio : 1) {
  SetSize(width, height);
}

TBitmap::~TBitmap() {
  EndPaint();
}

void TBitmap::EndPaint() const {
  if (canvas_) canvas_->EndPaint();
}

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width() && height == Height()) return;
  EndPaint();
  QImage next;
  if (width > 0 && height > 0) {
    // Whole image pixels covering every logical one.
    next = ratio_ == 1 ? QImage(width, height, QImage::Format_RGB32)
                       : QImage(static_cast<int>(std::ceil(width * ratio_)), static_cast<int>(std::ceil(height * ratio_)),
                                QImage::Format_RGB32);
    next.setDevicePixelRatio(ratio_);
    next.fill(Qt::white);
    if (!image_.isNull()) {
      QPainter p(&next);
      p.drawImage(0, 0, image_);
    }
  }
  image_ = next;
  width_ = image_.isNull() ? 0 : width;
  height_ = image_.isNull() ? 0 : height;
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TQtCanvas>(&image_);
  return *canvas_;
}

void TBitmap::Erase() {
  EndPaint();
  canvas_.reset();
  if (!image_.isNull()) image_.fill(Qt::white);
}

const QImage& TBitmap::Image() const {
  EndPaint();
  return image_;
}

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this) return;
  SetImage(source.Image());
}

void TBitmap::SetImage(const QImage& image) {
  EndPaint();
  image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
  ratio_ = image_.isNull() ? 1 : image_.devicePixelRatio();
  // SetSize makes ceil(size x ratio) pixels; this is its inverse (for ratios of 1 and more).
  width_ = image_.isNull() ? 0 : LogicalPixels(image_.width(), ratio_);
  height_ = image_.isNull() ? 0 : LogicalPixels(image_.height(), ratio_);
}

void TBitmap::LoadFromFile(const std::string& fileName) {
  // Read as any file stream reads (never waiting on a FIFO, never through another account's link
  // in a shared folder), then decoded from memory.
  TMemoryStream data;
  data.LoadFromFile(fileName);
  QImage loaded;
  if (!loaded.loadFromData(data.Memory(), static_cast<int>(data.Size()), "BMP"))
    throw EInvalidGraphic("Bitmap image is not valid: " + fileName);
  SetImage(loaded);
}

void TBitmap::SaveToFile(const std::string& fileName) const {
  const QImage rgb = Image().convertToFormat(QImage::Format_RGB888);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (rgb.isNull() || !buffer.open(QIODevice::WriteOnly) || !rgb.save(&buffer, "BMP"))
    throw EFCreateError("Cannot create file \"" + fileName + "\"");
  // Replaced in one step, so a failed save never loses the old file; the temporary file has a
  // name nobody can tell beforehand.
  WriteFileAtomic(fileName, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
