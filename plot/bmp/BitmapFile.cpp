/*
 * Builds a complete 24-bit bitmap file in memory and then writes it in one call. EncodeBitmapFile
 * lays out two headers of fixed size followed by the pixel rows, and SaveBitmapFile passes those
 * bytes to the atomic writer, so encoding is finished before the file is touched.
 */
#include "BitmapFile.h"

#include <QImage>
#include <string_view>

#include "FileUtils.h"

namespace {

// Low byte first, as the bitmap format requires, whatever the machine's byte order.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> EncodeBitmapFile(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const auto width = static_cast<std::size_t>(image.width());
  const auto height = static_cast<std::size_t>(image.height());
  // Rounds a row up to a multiple of four: 5 pixels are 15 bytes, stored as 16.
  const std::size_t stride = (width * 3 + 3) & ~std::size_t(3);
  const std::size_t headers = 14 + 40;
  // The zero fill supplies the row padding and the header fields not set below.
  std::vector<std::uint8_t> out(headers + stride * height, 0);
  // File header.
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<std::uint32_t>(out.size()));
  Put32(out, 10, headers);
  // Information header: positive height = bottom-up rows, one plane, 24 bits, BI_RGB.
  Put32(out, 14, 40);
  Put32(out, 18, static_cast<std::uint32_t>(width));
  Put32(out, 22, static_cast<std::uint32_t>(height));
  Put16(out, 26, 1);
  Put16(out, 28, 24);
  Put32(out, 30, 0);
  Put32(out, 34, static_cast<std::uint32_t>(stride * height));
  Put32(out, 38, 3780);  // 96 pixels per inch in pixels per metre
  Put32(out, 42, 3780);
  for (std::size_t y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(y)));
    // Image row 0 goes to the last row of the file.
    std::uint8_t* dest = out.data() + headers + (height - 1 - y) * stride;
    for (std::size_t x = 0; x < width; ++x) {
      *dest++ = static_cast<std::uint8_t>(qBlue(row[x]));
      *dest++ = static_cast<std::uint8_t>(qGreen(row[x]));
      *dest++ = static_cast<std::uint8_t>(qRed(row[x]));
    }
  }
  return out;
}

void SaveBitmapFile(const QImage& image, const std::string& fileName) {
  const std::vector<std::uint8_t> bytes = EncodeBitmapFile(image);
  WriteFileAtomic(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
