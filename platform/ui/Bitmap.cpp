#include "Bitmap.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <cstdio>

#include "Exceptions.h"
#include "QtCanvas.h"
#include "UiExceptions.h"

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) {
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
    next = QImage(width, height, QImage::Format_RGB32);
    next.fill(Qt::white);
    if (!image_.isNull()) {
      QPainter p(&next);
      p.drawImage(0, 0, image_);
    }
  }
  image_ = next;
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
}

void TBitmap::LoadFromFile(const std::string& fileName) {
  const QString name = QString::fromStdString(fileName);
  if (!QFileInfo::exists(name)) throw EFOpenError("Cannot open file \"" + fileName + "\". No such file");
  QImage loaded;
  if (!loaded.load(name, "BMP")) throw EInvalidGraphic("Bitmap image is not valid: " + fileName);
  SetImage(loaded);
}

void TBitmap::SaveToFile(const std::string& fileName) const {
  const QString name = QString::fromStdString(fileName);
  const QString temp = name + ".tmp";
  const QImage rgb = Image().convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull() || !rgb.save(temp, "BMP")) {
    QFile::remove(temp);
    throw EFCreateError("Cannot create file \"" + fileName + "\"");
  }
  // rename() replaces an existing file in one step, so a failed save never loses the old one.
  if (std::rename(temp.toLocal8Bit().constData(), name.toLocal8Bit().constData()) != 0) {
    QFile::remove(temp);
    throw EFCreateError("Cannot create file \"" + fileName + "\"");
  }
}
