#pragma once
// The in-memory image of a PNG picture, laid out like a device-independent bitmap: pixel rows
// bottom-up, each padded to 4 bytes, 24-bit pixels in blue, green, red order, up to 256
// colour-table entries; besides it an alpha plane (one byte per pixel, rows top-down) and a
// low-byte plane (the low bytes of 16-bit samples, laid out exactly like the pixel rows).
#include <array>
#include <cstdint>
#include <vector>

struct TRGBQuad {
  std::uint8_t Blue = 0, Green = 0, Red = 0, Reserved = 0;
  bool operator==(const TRGBQuad&) const = default;
};

struct TPaletteEntry {
  std::uint8_t Red = 0, Green = 0, Blue = 0, Flags = 0;
  bool operator==(const TPaletteEntry&) const = default;
};

struct TPngImageBuffer {
  int Width = 0;
  int Height = 0;
  int BitCount = 0;  // 1, 4, 8 or 24
  bool HasColorTable = false;
  int RowBytes = 0;  // ((BitCount * Width + 31) / 32) * 4
  std::vector<std::uint8_t> Bits;
  std::array<TRGBQuad, 256> ColorTable{};
  int ColorsUsed = 0;
  std::vector<std::uint8_t> Alpha;
  std::vector<std::uint8_t> LowBytes;
  // The image's palette (with a colour table only).
  std::vector<TPaletteEntry> Palette;

  static int RowBytesFor(int bitCount, int width) { return ((bitCount * width + 31) / 32) * 4; }
  // Image row y counted from the top.
  std::uint8_t* Row(int y) { return Bits.data() + static_cast<std::size_t>(Height - 1 - y) * RowBytes; }
  const std::uint8_t* Row(int y) const { return Bits.data() + static_cast<std::size_t>(Height - 1 - y) * RowBytes; }
  std::uint8_t* AlphaRow(int y) { return Alpha.empty() ? nullptr : Alpha.data() + static_cast<std::size_t>(y) * Width; }
  const std::uint8_t* AlphaRow(int y) const {
    return Alpha.empty() ? nullptr : Alpha.data() + static_cast<std::size_t>(y) * Width;
  }
  std::uint8_t* LowRow(int y) {
    return LowBytes.empty() ? nullptr : LowBytes.data() + static_cast<std::size_t>(Height - 1 - y) * RowBytes;
  }
  const std::uint8_t* LowRow(int y) const {
    return LowBytes.empty() ? nullptr : LowBytes.data() + static_cast<std::size_t>(Height - 1 - y) * RowBytes;
  }
};

// Packed samples of 1, 2, 4 or 8 bits, high bits first.
namespace pngbits {
inline unsigned Get(const std::uint8_t* row, int index, int bits) {
  if (bits == 8) return row[index];
  const int bit = index * bits;
  const int shift = 8 - bits - (bit & 7);
  return (row[bit >> 3] >> shift) & ((1u << bits) - 1);
}
inline void Put(std::uint8_t* row, int index, int bits, unsigned value) {
  if (bits == 8) {
    row[index] = static_cast<std::uint8_t>(value);
    return;
  }
  const int bit = index * bits;
  const int shift = 8 - bits - (bit & 7);
  const unsigned mask = ((1u << bits) - 1) << shift;
  row[bit >> 3] = static_cast<std::uint8_t>((row[bit >> 3] & ~mask) | ((value << shift) & mask));
}
}  // namespace pngbits
