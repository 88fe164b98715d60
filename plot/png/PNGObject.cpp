/*
 * Keeps a picture as a list of chunks whose first member, the header, holds the decoded pixels.
 * Loading, copying and the conversions from bitmaps and QImage empty that list and build it anew;
 * saving lets the chunks write themselves in list order. Pixel, palette and size access goes
 * through the header, so it has to be added first and its image prepared before a row is touched.
 * The two gamma maps belong to the current picture and fall back to identity whenever the list is
 * emptied. Colour samples lie in the buffer as blue, green, red, with alpha in a plane of its own.
 */
#include "PNGObject.h"

#include <cstring>

#include "Bitmap.h"
#include "BitmapGraphic.h"
#include "Picture.h"
#include "PngChunks.h"
#include "PngHeader.h"
#include "PngImageData.h"
#include "Streams.h"

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Entry i holds i, so values looked up in a fresh map come back unchanged.
void Identity(std::array<std::uint8_t, 256>& map) {
  for (int i = 0; i < 256; ++i) map[i] = static_cast<std::uint8_t>(i);
}

// A short read counts as failure, so callers need not tell a partial result from an ended stream.
bool ReadExactly(TStream& stream, void* buffer, std::int64_t count) {
  return stream.Read(buffer, count) == count;
}

}  // namespace

TPNGObject::TPNGObject() {
  Identity(DecodeGammaMap);
  Identity(EncodeGammaMap);
}

TPNGObject::~TPNGObject() = default;

void TPNGObject::Register() {
  TPicture::RegisterFileFormat("PNG", "Portable Network Graphics", [] { return std::make_unique<TPNGObject>(); });
}

namespace {
// The comma expression runs the registration during static initialisation; the constant exists
// just to give that call a place.
const bool kPngRegistered = (TPNGObject::Register(), true);
}

int TPNGObject::Width() const {
  return HasHeader() ? static_cast<int>(HeaderChunk().Width) : 0;
}

int TPNGObject::Height() const {
  return HasHeader() ? static_cast<int>(HeaderChunk().Height) : 0;
}

// The count is tested before item 0 is asked for. A header anywhere but in first place does not
// count.
bool TPNGObject::HasHeader() const {
  return chunks_.Count() > 0 && dynamic_cast<TChunkIHDR*>(chunks_.Item(0)) != nullptr;
}

// Code that prefers a zero or a silent return to the exception, such as Width, Pixel and SetPixel,
// asks HasHeader first.
TChunkIHDR& TPNGObject::HeaderChunk() {
  auto* header = dynamic_cast<TChunkIHDR*>(chunks_.Item(0));
  if (!header) throw EPNGHeaderNotPresent(pngmsg::HeaderNotPresent);
  return *header;
}

// The cast lets both versions share one lookup and one exception; the lookup itself changes
// nothing.
const TChunkIHDR& TPNGObject::HeaderChunk() const {
  return const_cast<TPNGObject*>(this)->HeaderChunk();
}

// Clearing the list also ends the header and its image, so chunk references and row pointers taken
// earlier are invalid afterwards.
void TPNGObject::RemoveAllChunks() {
  Identity(DecodeGammaMap);
  Identity(EncodeGammaMap);
  chunks_.Clear();
}

// Without a header both results are zero, where the other row methods would raise.
void TPNGObject::GetRowGeometry(std::size_t& rowBytes, int& pixelStride) const {
  if (!HasHeader()) {
    rowBytes = 0;
    pixelStride = 0;
    return;
  }
  rowBytes = HeaderChunk().RowByteCount(HeaderChunk().Width);
  pixelStride = HeaderChunk().PixelStride();
}

// Needs a header, and so does Transparent, which calls this. The alpha colour types count as
// partial whatever their pixels hold; the others depend on a tRNS chunk with a payload.
TPNGTransparencyKind TPNGObject::TransparencyKind() const {
  const TChunkIHDR& header = HeaderChunk();
  const TChunktRNS* trns = chunks_.FindChunk<TChunktRNS>();
  const bool present = trns && trns->PayloadSize() > 0;
  switch (header.ColorType) {
    case COLOR_GRAYSCALE:
    case COLOR_RGB: return present ? trBit : trNone;
    // A palette whose tRNS marks a single transparent entry can be treated like one transparent
    // colour; otherwise the entries need real blending.
    case COLOR_PALETTE: return !present ? trNone : trns->SingleTransparent ? trBit : trPartial;
    case COLOR_GRAYSCALEALPHA:
    case COLOR_RGBALPHA: return trPartial;
    default: return trNone;
  }
}

// The 0 given without a tRNS chunk is also the value of black, so ask TransparencyKind whether the
// colour means anything.
TColor TPNGObject::TransparentColor() const {
  const TChunktRNS* trns = chunks_.FindChunk<TChunktRNS>();
  return trns ? trns->GetTransparentColor() : 0;
}

const std::vector<TPaletteEntry>& TPNGObject::Palette() const {
  return HeaderChunk().Image().Palette;
}

// The colour table is what Pixel reads, the kept palette is what SetPixel searches, so both are
// set together. A palette shorter than the table leaves the later table entries as they were.
void TPNGObject::SetPalette(const std::vector<TPaletteEntry>& palette) {
  TPngImageBuffer& image = HeaderChunk().Image();
  if (!image.HasColorTable) return;
  for (std::size_t i = 0; i < palette.size() && i < 256; ++i)
    image.ColorTable[i] = {palette[i].Blue, palette[i].Green, palette[i].Red, 0};
  image.Palette = palette;
}

std::vector<TPaletteEntry> TPNGObject::GreyRamp(int bits) const {
  const int n = 1 << bits;
  std::vector<TPaletteEntry> ramp(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Spreads the indexes over 0 to 255 with rounding: for 2 bits n is 4 and the levels are 0, 85,
    // 170 and 255. The test for n == 1 avoids dividing by zero when bits is 0.
    const int level = n == 1 ? 0 : (i * 255 + (n - 1) / 2) / (n - 1);
    const std::uint8_t g = DecodeGammaMap[static_cast<std::size_t>(level)];
    ramp[i] = {g, g, g, 0};
  }
  return ramp;
}

// The pointer leads straight into the decoded image, so writes take effect at once. It must be
// fetched again after Resize, which replaces the buffer.
std::uint8_t* TPNGObject::PixelRow(int y) {
  return HeaderChunk().Image().Row(y);
}

std::uint8_t* TPNGObject::AlphaRow(int y) {
  return HeaderChunk().Image().AlphaRow(y);
}

std::uint8_t* TPNGObject::LowByteRow(int y) {
  return HeaderChunk().Image().LowRow(y);
}

TColor TPNGObject::Pixel(int x, int y) const {
  if (!HasHeader()) return 0;
  const TChunkIHDR& header = HeaderChunk();
  const TPngImageBuffer& image = header.Image();
  if (x < 0 || y < 0 || x >= image.Width || y >= image.Height) return 0;
  const std::uint8_t* row = image.Row(y);
  switch (header.ColorType) {
    case COLOR_PALETTE: {
      const auto& q = image.ColorTable[pngbits::Get(row, x, image.BitCount)];
      return RGB(q.Red, q.Green, q.Blue);
    }
    case COLOR_GRAYSCALE: {
      const unsigned sample = pngbits::Get(row, x, image.BitCount);
      // Widens the sample to a byte before the decode map. With 4 bits the factor is 17, so sample
      // 5 gives 85; with 8 bits it is 257 and the mask leaves the sample itself. One bit is
      // handled apart, as set or clear.
      const std::uint8_t g = image.BitCount == 1 ? DecodeGammaMap[sample ? 255 : 0]
                                                 : DecodeGammaMap[(sample * ((1u << image.BitCount) + 1)) & 0xFF];
      return RGB(g, g, g);
    }
    case COLOR_GRAYSCALEALPHA: return RGB(row[x], row[x], row[x]);
    default: return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  }
}

void TPNGObject::SetPixel(int x, int y, TColor color) {
  if (!HasHeader()) return;
  TChunkIHDR& header = HeaderChunk();
  TPngImageBuffer& image = header.Image();
  if (x < 0 || y < 0 || x >= image.Width || y >= image.Height) return;
  // A TColor carries red in its lowest byte, the reverse of the buffer's order.
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  std::uint8_t* row = image.Row(y);
  switch (header.ColorType) {
    case COLOR_PALETTE:
    case COLOR_GRAYSCALE: {
      // The nearest entry of the image's palette.
      unsigned best = 0;
      long bestDistance = -1;
      // The second bound keeps the index within what BitCount bits can store. Distance is the sum
      // of squared channel differences, -1 marks that nothing has been compared yet, and a tie
      // keeps the lower index.
      for (std::size_t i = 0; i < image.Palette.size() && i < (std::size_t(1) << image.BitCount); ++i) {
        const auto& e = image.Palette[i];
        const long d = long(e.Red - r) * (e.Red - r) + long(e.Green - g) * (e.Green - g) + long(e.Blue - b) * (e.Blue - b);
        if (bestDistance < 0 || d < bestDistance) {
          bestDistance = d;
          best = static_cast<unsigned>(i);
        }
      }
      pngbits::Put(row, x, image.BitCount, best);
      break;
    }
    // One grey byte per pixel, taken from the red part alone; the pixel's alpha stays as it was.
    case COLOR_GRAYSCALEALPHA: row[x] = static_cast<std::uint8_t>(r); break;
    default:
      row[3 * x] = static_cast<std::uint8_t>(b);
      row[3 * x + 1] = static_cast<std::uint8_t>(g);
      row[3 * x + 2] = static_cast<std::uint8_t>(r);
      break;
  }
}

// The new image is built aside and moved in at the end, so a refused size or a failed allocation
// leaves the old picture whole. The header's size changes last, together with the buffer.
void TPNGObject::Resize(int newWidth, int newHeight) {
  if (newWidth < 1 || newHeight < 1) throw EPNGInvalidNewSize(pngmsg::InvalidNewSize);
  TChunkIHDR& header = HeaderChunk();
  TPngImageBuffer& old = header.Image();
  TPngImageBuffer next = old;
  next.Width = newWidth;
  next.Height = newHeight;
  next.RowBytes = TPngImageBuffer::RowBytesFor(old.BitCount, newWidth);
  const std::size_t pixels = std::size_t(next.RowBytes) * newHeight;
  // The alpha plane takes one byte per pixel and the low-byte plane as much as the pixels. At the
  // default limit of 268,435,456 bytes, a 24-bit picture of 10000 x 10000 is refused, as its
  // pixels alone need 300,000,000.
  const std::size_t total = pixels + (old.Alpha.empty() ? 0 : std::size_t(newWidth) * newHeight) +
                            (old.LowBytes.empty() ? 0 : pixels);
  if (total > ImageMemoryLimit) throw EPNGOutMemory(pngmsg::OutMemory);
  next.Bits.assign(pixels, 0);
  const int rows = std::min(newHeight, old.Height);
  const std::size_t rowCopy = static_cast<std::size_t>(std::min(next.RowBytes, old.RowBytes));
  for (int y = 0; y < rows; ++y) std::memcpy(next.Row(y), old.Row(y), rowCopy);
  if (!old.Alpha.empty()) {
    // Filled with 255 first, so pixels outside the old area are opaque.
    next.Alpha.assign(std::size_t(newWidth) * newHeight, 255);
    const std::size_t n = static_cast<std::size_t>(std::min(newWidth, old.Width));
    for (int y = 0; y < rows; ++y) std::memcpy(next.AlphaRow(y), old.AlphaRow(y), n);
  }
  if (!old.LowBytes.empty()) {
    next.LowBytes.assign(pixels, 0);
    for (int y = 0; y < rows; ++y) std::memcpy(next.LowRow(y), old.LowRow(y), rowCopy);
  }
  old = std::move(next);
  header.Width = static_cast<std::uint32_t>(newWidth);
  header.Height = static_cast<std::uint32_t>(newHeight);
}

void TPNGObject::CopyPicture(const TPNGObject& source) {
  // Emptying this list would otherwise destroy the very chunks about to be copied.
  if (&source == this) return;
  Interlacing = source.Interlacing;
  SetIdatDataLimit(source.IdatDataLimit());
  DeflateLevel = source.DeflateLevel;
  RowFilters = source.RowFilters;
  RemoveAllChunks();
  // The image holds decoded values: keep the maps that turn them back into the file's.
  DecodeGammaMap = source.DecodeGammaMap;
  EncodeGammaMap = source.EncodeGammaMap;
  for (const auto& chunk : source.chunks_) {
    // Each copy is created for this picture by chunk name, then takes over the source chunk's
    // content; list order is kept, so the header stays first.
    std::unique_ptr<TChunk> copy = CreateChunkForName(*this, chunk->ChunkName());
    TChunk* added = chunks_.Add(std::move(copy));
    added->CopyFrom(*chunk);
  }
}

// The former picture is gone as soon as loading starts, also when the stream turns out to be
// invalid.
void TPNGObject::LoadFromStream(TStream& stream) {
  RemoveAllChunks();
  Interlacing = ilNone;
  std::uint8_t signature[8];
  if (!ReadExactly(stream, signature, 8) || std::memcmp(signature, kSignature, 8) != 0)
    throw EPNGInvalidFileHeader(pngmsg::InvalidFileHeader);
  bool imageRead = false;
  for (;;) {
    std::uint8_t head[8];
    const std::int64_t got = stream.Read(head, 4);
    // The end of the stream is an error here, because a complete file leaves the loop at IEND.
    if (got <= 0) throw EPngUnexpectedEnd(pngmsg::UnexpectedEnd);
    if (got < 4 || !ReadExactly(stream, head + 4, 4)) throw EPngUnexpectedEnd(pngmsg::UnexpectedEnd);
    const std::uint32_t length = pngbe::Get32(head);
    const std::string name(reinterpret_cast<const char*>(head + 4), 4);
    if (chunks_.Count() == 0 && name != "IHDR") throw EPNGIHDRNotFirst(pngmsg::IHDRNotFirst);
    if (name == "cHRM" || (name == "IDAT" && imageRead)) {
      // Skips the payload and the four checksum bytes after it: a cHRM chunk of length 32 moves
      // the stream on by 36.
      stream.Seek(static_cast<std::int64_t>(length) + 4, soCurrent);
      continue;
    }
    TChunk* chunk = chunks_.Add(CreateChunkForName(*this, name));
    // Bit 0x20 of the first name letter is set for lower case, which marks a chunk that may be
    // ignored: tEXt passes, an unknown name with a capital first letter is refused. The typeid
    // test singles out chunks without a class of their own, where dynamic_cast would match the
    // derived ones too.
    if (typeid(*chunk) == typeid(TChunk) && head[4] != 0 && (head[4] & 0x20) == 0)
      throw EPNGUnknownCriticalChunk(pngmsg::UnknownCriticalChunk);
    chunk->ReadPayload(stream, name, length);
    if (auto* idat = dynamic_cast<TChunkIDAT*>(chunk)) {
      imageRead = true;
      // Image data that ends with the file: the rows read so far are the picture.
      if (idat->Truncated()) return;
    }
    if (name == "IEND") break;
  }
  if (!imageRead) throw EPNGNoImageData(pngmsg::NoImageData);
}

// An empty picture writes just the signature. When a chunk fails, the bytes written before it
// remain in the stream.
void TPNGObject::SaveToStream(TStream& stream) const {
  stream.WriteBuffer(kSignature, 8);
  for (const auto& chunk : chunks_) {
    if (!chunk->WritePayload(stream))
      throw EPNGZLIBError(pngmsg::CompressError + std::string("the ") + chunk->ChunkName() + " chunk");
  }
}

// A null source empties the picture; kinds of graphic not handled here are left to the base class.
void TPNGObject::Assign(const TGraphic* source) {
  if (!source) {
    RemoveAllChunks();
    return;
  }
  if (auto* png = dynamic_cast<const TPNGObject*>(source)) {
    CopyPicture(*png);
    return;
  }
  if (auto* bmp = dynamic_cast<const TBitmapGraphic*>(source)) {
    AssignBitmap(bmp->Bitmap());
    return;
  }
  TGraphic::Assign(source);
}

// False means that dest is of a kind this class cannot fill, and it is left untouched.
bool TPNGObject::AssignTo(TGraphic& dest) const {
  if (auto* png = dynamic_cast<TPNGObject*>(&dest)) {
    png->CopyPicture(*this);
    return true;
  }
  if (auto* bmp = dynamic_cast<TBitmapGraphic*>(&dest)) {
    AssignToBitmap(bmp->Bitmap());
    return true;
  }
  return false;
}

// Kept out of the header, where TBitmap is merely declared.
QImage TPNGObject::bitmapImage(const TBitmap& bitmap) {
  return bitmap.Image();
}

void TPNGObject::AssignBitmapImage(const QImage& source, bool transparent, TColor color) {
  const bool indexed = source.format() == QImage::Format_Indexed8 || source.format() == QImage::Format_Mono ||
                       source.format() == QImage::Format_MonoLSB;
  // PNG packs the leftmost pixel into the highest bit, as Format_Mono does, so the LSB form is
  // reordered. Formats without a colour index all become 32-bit, giving the copy loop one layout
  // to read.
  const QImage image = !indexed                                  ? source.convertToFormat(QImage::Format_RGB32)
                       : source.format() == QImage::Format_MonoLSB ? source.convertToFormat(QImage::Format_Mono)
                                                                   : source;
  RemoveAllChunks();
  auto* header = static_cast<TChunkIHDR*>(chunks_.Add(std::make_unique<TChunkIHDR>(*this)));
  header->Width = static_cast<std::uint32_t>(image.width());
  header->Height = static_cast<std::uint32_t>(image.height());
  const int bits = indexed ? image.depth() : 24;
  header->ColorType = indexed ? COLOR_PALETTE : COLOR_RGB;
  header->BitDepth = static_cast<std::uint8_t>(indexed ? bits : 8);
  header->CompressionMethod = 0;
  header->FilterMethod = 0;
  header->InterlaceMethod = 0;
  try {
    // A header without a usable image must not stay behind, so a failure leaves the picture empty
    // before the exception goes on.
    header->PrepareImage();
  } catch (...) {
    RemoveAllChunks();
    throw;
  }
  TPngImageBuffer& buffer = header->Image();
  for (int y = 0; y < image.height(); ++y) {
    std::uint8_t* row = buffer.Row(y);
    if (indexed) {
      // Copies the bytes that hold pixels and leaves out QImage's line padding: 10 pixels of 1 bit
      // take (10 + 7) / 8 = 2 bytes.
      std::memcpy(row, image.constScanLine(y), static_cast<std::size_t>((image.width() * bits + 7) / 8));
    } else {
      const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        row[3 * x] = static_cast<std::uint8_t>(qBlue(src[x]));
        row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(src[x]));
        row[3 * x + 2] = static_cast<std::uint8_t>(qRed(src[x]));
      }
    }
  }
  TChunkPLTE* plte = nullptr;
  if (indexed) {
    const QList<QRgb> colors = image.colorTable();
    // The palette has its full 2 or 256 entries even when the image brings fewer colours; the rest
    // become black, so each possible index has a colour.
    std::vector<TPaletteEntry> palette(std::size_t(1) << bits);
    for (std::size_t i = 0; i < palette.size(); ++i) {
      const QRgb c = i < static_cast<std::size_t>(colors.size()) ? colors[static_cast<qsizetype>(i)] : 0;
      palette[i] = {static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                    static_cast<std::uint8_t>(qBlue(c)), 0};
      buffer.ColorTable[i] = {palette[i].Blue, palette[i].Green, palette[i].Red, 0};
    }
    buffer.Palette = palette;
    plte = static_cast<TChunkPLTE*>(chunks_.Add(std::make_unique<TChunkPLTE>(*this)));
    plte->EntryCount = 1 << bits;
  }
  if (transparent) {
    // List order is file order, and PNG wants tRNS after the palette and before the image data.
    auto* trns = static_cast<TChunktRNS*>(chunks_.Add(std::make_unique<TChunktRNS>(*this)));
    trns->SetTransparentColor(color);
  }
  chunks_.Add(std::make_unique<TChunkIDAT>(*this));
  // Has to come last, since loading stops at this chunk.
  chunks_.Add(std::make_unique<TChunkIEND>(*this));
}

void TPNGObject::FromQImage(const QImage& source) {
  // Without alpha the bitmap route serves, which also keeps an indexed image indexed.
  if (!source.hasAlphaChannel()) {
    AssignBitmapImage(source, false, 0);
    return;
  }
  // This format is not premultiplied, so colour and alpha can be split into their planes without
  // any arithmetic.
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  RemoveAllChunks();
  auto* header = static_cast<TChunkIHDR*>(chunks_.Add(std::make_unique<TChunkIHDR>(*this)));
  header->Width = static_cast<std::uint32_t>(image.width());
  header->Height = static_cast<std::uint32_t>(image.height());
  header->ColorType = COLOR_RGBALPHA;
  header->BitDepth = 8;
  try {
    // Has to follow the size, colour type and depth set above, and precede the row access below.
    // On failure the picture is emptied, as in AssignBitmapImage.
    header->PrepareImage();
  } catch (...) {
    RemoveAllChunks();
    throw;
  }
  TPngImageBuffer& buffer = header->Image();
  for (int y = 0; y < image.height(); ++y) {
    std::uint8_t* row = buffer.Row(y);
    std::uint8_t* alpha = buffer.AlphaRow(y);
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      row[3 * x] = static_cast<std::uint8_t>(qBlue(src[x]));
      row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(src[x]));
      row[3 * x + 2] = static_cast<std::uint8_t>(qRed(src[x]));
      alpha[x] = static_cast<std::uint8_t>(qAlpha(src[x]));
    }
  }
  chunks_.Add(std::make_unique<TChunkIDAT>(*this));
  chunks_.Add(std::make_unique<TChunkIEND>(*this));
}
