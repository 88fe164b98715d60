/*
 * Translates between the 13 bytes of the IHDR chunk and the header fields, and builds the
 * bitmap-like image those fields call for. Reading fills the fields, checks them, tells the owner
 * whether the picture is interlaced and then calls PrepareImage, which replaces the image with a
 * zeroed one. Copying also sets the fields first and prepares the image before bringing the pixels
 * over. The row length and pixel stride are computed from the current fields, so they change as
 * soon as colour type or bit depth does.
 */
#include "PngHeader.h"

#include "PNGObject.h"
#include "Streams.h"

namespace {

// The fixed 256-colour palette a palette image starts with until its PLTE chunk is read:
// a 6 x 6 x 6 colour cube followed by a grey ramp.
std::vector<TPaletteEntry> HalftonePalette() {
  std::vector<TPaletteEntry> p;
  // Six levels in steps of 51 cover 0 to 255 exactly and give 216 entries, with blue changing
  // fastest.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        p.push_back({static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51),
                     static_cast<std::uint8_t>(b * 51), 0});
  // Fills the remaining 40 places with greys from 8 to 8 + 39 * 6 = 242.
  for (int i = 0; p.size() < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(8 + i * 6);
    p.push_back({v, v, v, 0});
  }
  return p;
}

}  // namespace

TChunkIHDR::TChunkIHDR(TPNGObject& owner) : TChunk(owner) {
  SetChunkName("IHDR");
}

// A depth of 2 is widened to 4, since the image has no 2-bit format. 16-bit samples keep one byte
// here and their low bytes in a separate plane. Alpha is not counted because it has its own plane,
// so 16-bit RGBA gives 24.
int TChunkIHDR::DibBitsFor(int colorType, int bitDepth) {
  switch (colorType) {
    case COLOR_GRAYSCALE:
      return bitDepth == 1 || bitDepth == 4 || bitDepth == 8 ? bitDepth : bitDepth == 2 ? 4 : bitDepth == 16 ? 8 : 0;
    case COLOR_PALETTE:
      return bitDepth == 1 || bitDepth == 4 || bitDepth == 8 ? bitDepth : bitDepth == 2 ? 4 : 0;
    case COLOR_GRAYSCALEALPHA:
      return bitDepth == 8 || bitDepth == 16 ? 8 : 0;
    case COLOR_RGB:
    case COLOR_RGBALPHA:
      return bitDepth == 8 || bitDepth == 16 ? 24 : 0;
    default:
      return 0;
  }
}

void TChunkIHDR::CopyFrom(const TChunk& source) {
  const auto& other = SameClass<TChunkIHDR>(source);
  TChunk::CopyFrom(source);
  Width = other.Width;
  Height = other.Height;
  BitDepth = other.BitDepth;
  ColorType = other.ColorType;
  CompressionMethod = other.CompressionMethod;
  FilterMethod = other.FilterMethod;
  InterlaceMethod = other.InterlaceMethod;
  // Needs the fields copied above, as it sizes the buffers from them. It also installs default
  // colours, which the source's table and palette then replace.
  PrepareImage();
  image_.Bits = other.image_.Bits;
  if (!image_.Alpha.empty() && other.image_.Alpha.size() == image_.Alpha.size()) image_.Alpha = other.image_.Alpha;
  image_.ColorTable = other.image_.ColorTable;
  image_.ColorsUsed = other.image_.ColorsUsed;
  image_.Palette = other.image_.Palette;
}

bool TChunkIHDR::ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) {
  TChunk::ReadPayload(stream, name, size);
  // Two 4-byte sizes and five single bytes make 13. A longer payload is accepted and its extra
  // bytes are ignored.
  if (PayloadSize() < 13) throw EPngInvalidIHDR(pngmsg::InvalidIHDR);
  const std::uint8_t* p = Payload().data();
  Width = pngbe::Get32(p);
  Height = pngbe::Get32(p + 4);
  BitDepth = p[8];
  ColorType = p[9];
  CompressionMethod = p[10];
  FilterMethod = p[11];
  InterlaceMethod = p[12];
  if (Width > 65535 || Height > 65535) throw EPNGSizeExceeds(pngmsg::SizeExceeds);
  if (CompressionMethod != 0) throw EPNGUnknownCompression(pngmsg::UnknownCompression);
  if (InterlaceMethod > 1) throw EPNGUnknownInterlace(pngmsg::UnknownInterlace);
  // Refused before any image buffer exists: nothing could be decoded into it.
  if (Width == 0 || Height == 0 || DibBitsFor(ColorType, BitDepth) == 0) throw EPngInvalidIHDR(pngmsg::InvalidIHDR);
  // The interlace setting lives on in the picture; WritePayload derives the header byte from it
  // again.
  OwnerImage().Interlacing = InterlaceMethod == 1 ? ilAdam7 : ilNone;
  PrepareImage();
  return true;
}

bool TChunkIHDR::WritePayload(TStream& stream) {
  if (BitDepth == 2) BitDepth = 4;
  InterlaceMethod = OwnerImage().Interlacing == ilAdam7 ? 1 : 0;
  ResizePayload(13);
  std::uint8_t* p = Payload().data();
  pngbe::Put32(p, Width);
  pngbe::Put32(p + 4, Height);
  p[8] = BitDepth;
  p[9] = ColorType;
  p[10] = CompressionMethod;
  p[11] = FilterMethod;
  p[12] = InterlaceMethod;
  return TChunk::WritePayload(stream);
}

void TChunkIHDR::PrepareImage() {
  // The old image is dropped first, so a failure below leaves an empty image rather than one that
  // disagrees with the fields.
  image_ = TPngImageBuffer{};
  const int bits = DibBitsFor(ColorType, BitDepth);
  if (bits == 0) throw EPngInvalidIHDR(pngmsg::InvalidIHDR);
  const int width = static_cast<int>(Width);
  const int height = static_cast<int>(Height);
  const std::size_t rowBytes = static_cast<std::size_t>(TPngImageBuffer::RowBytesFor(bits, width));
  const bool alpha = ColorType == COLOR_GRAYSCALEALPHA || ColorType == COLOR_RGBALPHA;
  const bool low = BitDepth == 16;
  const std::size_t pixels = rowBytes * height;
  // Counts the pixel rows, one alpha byte per pixel and a second plane the size of the rows for
  // 16-bit samples. A 10 x 10 RGBA picture at 16 bits has 32-byte rows and needs 320 + 100 + 320 =
  // 740 bytes.
  const std::size_t total = pixels + (alpha ? std::size_t(width) * height : 0) + (low ? pixels : 0);
  if (total > OwnerImage().ImageMemoryLimit) throw EPNGOutMemory(pngmsg::OutMemory);

  image_.Width = width;
  image_.Height = height;
  image_.BitCount = bits;
  image_.HasColorTable = bits <= 8;
  image_.RowBytes = static_cast<int>(rowBytes);
  if (alpha) image_.Alpha.assign(std::size_t(width) * height, 0);
  if (low) image_.LowBytes.assign(pixels, 0);
  if (image_.HasColorTable) {
    std::vector<TPaletteEntry> palette;
    if (ColorType == COLOR_PALETTE) {
      palette = HalftonePalette();
    } else {
      palette = OwnerImage().GreyRamp(BitDepth == 16 ? 8 : BitDepth);
    }
    // Brings the palette to exactly one entry for each value a sample can take, so no sample can
    // index beyond it. A 1-bit palette picture keeps the first two halftone colours; a list that
    // is too short is filled with black.
    palette.resize(std::size_t(1) << bits);
    image_.ColorsUsed = 1 << bits;
    image_.Palette = palette;
    for (std::size_t i = 0; i < palette.size(); ++i)
      image_.ColorTable[i] = {palette[i].Blue, palette[i].Green, palette[i].Red, 0};
  }
  image_.Bits.assign(pixels, 0);
}

// Length in the file, without the filter byte and without the 4-byte padding of image rows: 5 RGB
// pixels at 8 bits take 15 bytes here but 16 in the image. Packed samples round up, so 5 pixels of
// 2 bits take 2 bytes.
std::size_t TChunkIHDR::RowByteCount(std::uint32_t pixels) const {
  const std::size_t n = pixels;
  switch (ColorType) {
    case COLOR_GRAYSCALE:
    case COLOR_PALETTE: return (n * BitDepth + 7) / 8;
    case COLOR_RGB: return n * BitDepth * 3 / 8;
    case COLOR_GRAYSCALEALPHA: return n * BitDepth * 2 / 8;
    case COLOR_RGBALPHA: return n * BitDepth * 4 / 8;
    default: return 0;
  }
}

// Bytes per whole pixel, but at least 1, so packed samples are filtered against the previous byte.
// For grey with alpha, 8 / 4 = 2 and 16 / 4 = 4; for RGBA, 8 / 2 = 4 and 16 / 2 = 8.
int TChunkIHDR::PixelStride() const {
  switch (ColorType) {
    case COLOR_GRAYSCALE: return BitDepth == 16 ? 2 : 1;
    case COLOR_PALETTE: return 1;
    case COLOR_RGB: return BitDepth * 3 / 8;
    case COLOR_GRAYSCALEALPHA: return BitDepth / 4;
    case COLOR_RGBALPHA: return BitDepth / 2;
    default: return 1;
  }
}
