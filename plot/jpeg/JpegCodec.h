#pragma once
// JPEG coding on the IJG 6b interface (libjpeg62): 24-bit RGB in and out, the data held in
// memory. Coding errors raise EInvalidGraphic with the library's message; nothing is printed.
#include <cstdint>
#include <vector>

#include <QImage>

struct TJpegEncodeOptions {
  int Quality = 90;          // 1..100
  bool Progressive = false;  // jpeg_simple_progression, else baseline
  bool BestQuality = true;   // the accurate integer DCT; false: the fast one
};

std::vector<std::uint8_t> EncodeJpeg(const QImage& image, const TJpegEncodeOptions& options);

// Width and height from the header (EInvalidGraphic when the data is not a JPEG stream).
void ReadJpegSize(const std::vector<std::uint8_t>& data, int& width, int& height);
// The picture as RGB32.
QImage DecodeJpeg(const std::vector<std::uint8_t>& data);
