#pragma once
// The image data chunk (IDAT). Reading it decodes the compressed image, which may continue in
// the IDAT chunks that follow, into the header's image; writing it encodes the image into as
// many IDAT chunks as the compressed data needs.
#include "PngChunk.h"

class TChunkIHDR;

class TChunkIDAT : public TChunk {
public:
  explicit TChunkIDAT(TPNGObject& owner) : TChunk(owner) { SetChunkName("IDAT"); }
  std::string TypeName() const override { return "IDAT"; }

  // Inflates across consecutive IDAT chunks (each one's CRC checked), unfilters the rows
  // (Adam7 when the picture is interlaced) and converts them into the image. Data that ends
  // with the file leaves the remaining rows zero and sets Truncated.
  bool ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) override;
  // Filters every row by the picture's RowFilters and deflates at its DeflateLevel into IDAT
  // chunks of IdatDataLimit bytes; a zlib failure raises EPNGZLIBError.
  bool WritePayload(TStream& stream) override;

  bool Truncated() const { return truncated_; }

private:
  bool truncated_ = false;
};

// The row filters of the format, shared by the decoder and the encoder.
namespace pngfilter {
inline std::uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p;
  const int pb = p > b ? p - b : b - p;
  const int pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  if (pb <= pc) return static_cast<std::uint8_t>(b);
  return static_cast<std::uint8_t>(c);
}
// Undoes filter `type` on `row` (n bytes) in place; an unknown type leaves the row as it is.
void Unfilter(int type, std::uint8_t* row, const std::uint8_t* previous, std::size_t n, int stride);

// The seven passes: column start, row start, column step, row step.
struct Adam7Pass {
  int ColumnStart, RowStart, ColumnStep, RowStep;
};
inline constexpr Adam7Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
inline int PassWidth(int width, const Adam7Pass& p) {
  return width <= p.ColumnStart ? 0 : (width - p.ColumnStart + p.ColumnStep - 1) / p.ColumnStep;
}
}  // namespace pngfilter
