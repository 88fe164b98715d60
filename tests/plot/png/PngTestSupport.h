/*
 * Moves PNG bytes in and out of the codec object through memory streams and checks pictures
 * against Qt's own PNG decoder. Load and Save wrap the codec's stream calls, QtDecode gives an
 * independent reading of such bytes, and SameImage stops at the first pixel that differs. Nothing
 * is kept between calls.
 */
#pragma once
// Loading and comparing PNG pictures in the codec tests.
#include <QByteArray>
#include <QImage>
#include <gtest/gtest.h>

#include <string>

#include "PNGObject.h"
#include "Streams.h"

namespace pngtest {

inline void Load(TPNGObject& png, const std::string& bytes) {
  TMemoryStream m;
  m.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  // Writing leaves the position behind the last byte; without this the codec would start reading
  // at the end.
  m.SetPosition(0);
  png.LoadFromStream(m);
}

inline std::string Save(const TPNGObject& png) {
  TMemoryStream m;
  png.SaveToStream(m);
  return m.Bytes();
}

inline QImage QtDecode(const std::string& bytes) {
  QImage image;
  // Bytes Qt cannot decode leave a null image, which SameImage reports as size 0x0 against a real
  // picture.
  image.loadFromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "PNG");
  return image.convertToFormat(QImage::Format_ARGB32);
}

// Pixel-for-pixel comparison; fully transparent pixels compare by their alpha only.
inline ::testing::AssertionResult SameImage(const QImage& expectedIn, const QImage& actualIn, int tolerance = 0) {
  const QImage expected = expectedIn.convertToFormat(QImage::Format_ARGB32);
  const QImage actual = actualIn.convertToFormat(QImage::Format_ARGB32);
  if (expected.size() != actual.size())
    return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << ", expected "
                                         << expected.width() << "x" << expected.height();
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x) {
      const QRgb e = expected.pixel(x, y), a = actual.pixel(x, y);
      // Both alphas must be exactly 0: with tolerance 1, alpha 0 against 1 still has its colours
      // compared.
      const bool clear = qAlpha(e) == 0 && qAlpha(a) == 0;
      const auto off = [&](int u, int v) { return std::abs(u - v) > tolerance; };
      if (off(qAlpha(e), qAlpha(a)) ||
          (!clear && (off(qRed(e), qRed(a)) || off(qGreen(e), qGreen(a)) || off(qBlue(e), qBlue(a)))))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << a
                                             << ", expected " << e;
    }
  return ::testing::AssertionSuccess();
}

}  // namespace pngtest
