#pragma once
// The header chunk (IHDR): the seven header fields and the in-memory image they describe.
#include <cstdint>

#include "PngChunk.h"
#include "PngImageBuffer.h"

enum TPngColorType : std::uint8_t {
  COLOR_GRAYSCALE = 0,
  COLOR_RGB = 2,
  COLOR_PALETTE = 3,
  COLOR_GRAYSCALEALPHA = 4,
  COLOR_RGBALPHA = 6
};

class TChunkIHDR : public TChunk {
public:
  explicit TChunkIHDR(TPNGObject& owner);
  std::string TypeName() const override { return "IHDR"; }

  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint8_t BitDepth = 0;
  std::uint8_t ColorType = 0;
  std::uint8_t CompressionMethod = 0;
  std::uint8_t FilterMethod = 0;
  std::uint8_t InterlaceMethod = 0;

  TPngImageBuffer& Image() { return image_; }
  const TPngImageBuffer& Image() const { return image_; }

  void CopyFrom(const TChunk& source) override;
  // Checks the fields: EPngInvalidIHDR for a short payload, a zero size or a colour type and
  // bit depth this codec does not decode, EPNGSizeExceeds above 65535 pixels,
  // EPNGUnknownCompression, EPNGUnknownInterlace; then prepares the image.
  bool ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) override;
  // A 2-bit depth is written (and kept from then on) as 4: the image holds 4 bits per pixel.
  bool WritePayload(TStream& stream) override;

  // Builds the image for the header fields; EPNGOutMemory when its buffers would exceed the
  // picture's ImageMemoryLimit (checked before anything is allocated).
  void PrepareImage();
  // Bits per pixel of the image for the header's colour type and bit depth, 0 when the pair
  // is not decodable.
  static int DibBitsFor(int colorType, int bitDepth);

  // The unfiltered length of a row of `pixels` pixels and the filters' byte distance.
  std::size_t RowByteCount(std::uint32_t pixels) const;
  int PixelStride() const;

private:
  TPngImageBuffer image_;
};
