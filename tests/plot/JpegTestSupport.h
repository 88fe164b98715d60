#pragma once
// Checks of written JPEG data shared by the codec and export tests.
#include <QImage>

#include <cstddef>
#include <cstdlib>

namespace jpegtest {

// The first start-of-frame marker of JPEG data (0xC0 baseline, 0xC2 progressive), 0 if none.
// `Bytes` is any container of bytes (std::string, std::vector<std::uint8_t>).
template <class Bytes>
int FrameMarker(const Bytes& data) {
  const auto byte = [&](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(data[i])); };
  for (std::size_t i = 2; i + 3 < data.size();) {
    if (byte(i) != 0xFF) return 0;
    const int marker = byte(i + 1);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return marker;
    i += 2 + static_cast<std::size_t>((byte(i + 2) << 8) | byte(i + 3));
  }
  return 0;
}

// The mean difference of the colour channels of two pictures of one size (0..255).
inline double MeanError(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * a.width() * a.height());
}

}  // namespace jpegtest
