/*
 * Adapts a bitmap to the graphic interface, passing BMP data between streams and the held bitmap
 * through Qt's image reader and writer. Both directions go through a buffer in memory.
 */
#include "BitmapGraphic.h"

#include <QBuffer>
#include <QByteArray>

#include "Canvas.h"
#include "Streams.h"
#include "UiExceptions.h"

void TBitmapGraphic::Draw(TCanvas& canvas, const TRect& rect) const {
  if (Empty()) return;
  canvas.StretchDraw(rect, bitmap_);
}

void TBitmapGraphic::LoadFromStream(TStream& stream) {
  // Everything from the current position to the stream's end is taken as the picture; nothing left
  // gives an empty array, which fails to decode.
  const std::int64_t size = stream.Size() - stream.Position();
  QByteArray bytes(static_cast<qsizetype>(std::max<std::int64_t>(size, 0)), '\0');
  if (size > 0) stream.ReadBuffer(bytes.data(), size);
  QImage image;
  // Decoding into a local image keeps the old bitmap when the data is bad, though the stream has
  // already moved on.
  if (!image.loadFromData(bytes, "BMP")) throw EInvalidGraphic("Bitmap image is not valid");
  bitmap_.SetImage(image);
}

void TBitmapGraphic::SaveToStream(TStream& stream) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QImage rgb = bitmap_.Image().convertToFormat(QImage::Format_RGB888);
  // An empty bitmap has no image to save, so it throws before anything is written to the stream.
  if (rgb.isNull() || !rgb.save(&buffer, "BMP")) throw EInvalidGraphic("Bitmap image is not valid");
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TBitmapGraphic::Assign(const TGraphic* source) {
  if (auto* other = dynamic_cast<const TBitmapGraphic*>(source)) {
    bitmap_.Assign(other->bitmap_);
    return;
  }
  TGraphic::Assign(source);
}

bool TBitmapGraphic::AssignTo(TGraphic& dest) const {
  if (auto* other = dynamic_cast<TBitmapGraphic*>(&dest)) {
    other->bitmap_.Assign(bitmap_);
    return true;
  }
  return false;
}
