/*
 * Parses and rebuilds the payloads of the palette, gamma, transparency and metadata chunks. On
 * reading, the base class first fills and checks the payload, and the override then turns it into
 * fields or into state of the owning picture. The chunks share that picture's gamma maps and
 * colour table: the gamma chunk fills the maps, and palette colours pass through them as they are
 * read, so a gamma chunk has to come earlier in the file to affect the palette. The transparency
 * chunk needs the header's colour type to know what its bytes mean.
 */
#include "PngChunks.h"

#include <cmath>
#include <cstring>

#include "PNGObject.h"
#include "PngHeader.h"
#include "Streams.h"
#include "ZlibBlock.h"

// --- PLTE ----------------------------------------------------------------------------------

TRGBQuad TChunkPLTE::PaletteEntry(int index) const {
  // EntryCount is the limit, not the size of the colour table, so an index can be refused although
  // the table has a slot for it.
  if (index < 0 || index >= EntryCount) throw EPngError(pngmsg::NoSuchPaletteEntry);
  return OwnerImage().HeaderChunk().Image().ColorTable[static_cast<std::size_t>(index)];
}

void TChunkPLTE::CopyFrom(const TChunk& source) {
  // The class check comes first, so a mismatch throws before the name or payload is changed.
  const auto& other = SameClass<TChunkPLTE>(source);
  TChunk::CopyFrom(source);
  EntryCount = other.EntryCount;
}

bool TChunkPLTE::ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) {
  TChunk::ReadPayload(stream, name, size);
  // 768 bytes are 256 entries of three bytes. A payload of 9 bytes gives three entries, while 10
  // bytes are refused.
  if (PayloadSize() % 3 != 0 || PayloadSize() > 768) throw EPNGInvalidPalette(pngmsg::InvalidPalette);
  EntryCount = static_cast<int>(PayloadSize() / 3);
  const auto& map = OwnerImage().DecodeGammaMap;
  std::vector<TPaletteEntry> palette(static_cast<std::size_t>(EntryCount));
  const std::uint8_t* p = Payload().data();
  for (int i = 0; i < EntryCount; ++i)
    palette[i] = {map[p[3 * i]], map[p[3 * i + 1]], map[p[3 * i + 2]], 0};
  // The colour table gets the mapped colours, while the payload keeps the bytes as they were in
  // the file.
  OwnerImage().SetPalette(palette);
  return true;
}

bool TChunkPLTE::WritePayload(TStream& stream) {
  const auto& table = OwnerImage().HeaderChunk().Image().ColorTable;
  const auto& map = OwnerImage().EncodeGammaMap;
  // EntryCount is a public field, so it is clamped: 300 writes 256 entries and a negative count
  // writes none.
  const int count = std::clamp(EntryCount, 0, 256);
  ResizePayload(static_cast<std::size_t>(count) * 3);
  std::uint8_t* p = Payload().data();
  for (int i = 0; i < count; ++i) {
    p[3 * i] = map[table[i].Red];
    p[3 * i + 1] = map[table[i].Green];
    p[3 * i + 2] = map[table[i].Blue];
  }
  return TChunk::WritePayload(stream);
}

// --- gAMA ----------------------------------------------------------------------------------

TChunkgAMA::TChunkgAMA(TPNGObject& owner) : TChunk(owner) {
  SetChunkName("gAMA");
  SetGamma(1);
}

std::uint32_t TChunkgAMA::Gamma() {
  // Get32 reads four bytes unchecked, so the payload is brought to that size first.
  if (PayloadSize() != 4) SetGamma(1);
  return pngbe::Get32(Payload().data());
}

void TChunkgAMA::SetGamma(std::uint32_t value) {
  ResizePayload(4);
  pngbe::Put32(Payload().data(), value);
}

void TChunkgAMA::CopyFrom(const TChunk& source) {
  SameClass<TChunkgAMA>(source);
  TChunk::CopyFrom(source);
}

bool TChunkgAMA::ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) {
  TChunk::ReadPayload(stream, name, size);
  // A gamma chunk that does not hold exactly one value says nothing: the picture keeps its
  // plain maps, as other readers do.
  if (PayloadSize() != 4) return true;
  const std::uint32_t value = Gamma();
  // Zero would put a division by zero into the exponent, so the maps stay as they were.
  if (value == 0) return true;
  auto& decode = OwnerImage().DecodeGammaMap;
  auto& encode = OwnerImage().EncodeGammaMap;
  // The value is the gamma times 100000. 45455 gives an exponent of about 1 and a nearly unchanged
  // map; 100000 gives 1/2.2, which lifts sample 64 to 136.
  const double exponent = 1.0 / (value / 100000.0 * 2.2);
  for (int i = 0; i < 256; ++i) {
    const double g = std::nearbyint(std::pow(i / 255.0, exponent) * 255.0);  // ties to even
    const auto v = static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0));
    decode[i] = v;
    // Where several samples decode to the same v, the largest i wins because the loop runs upward.
    encode[v] = static_cast<std::uint8_t>(i);
  }
  return true;
}

// --- tRNS ----------------------------------------------------------------------------------

void TChunktRNS::SetTransparentColor(TColor color) {
  AlphaTable.fill(0);
  SingleTransparent = true;
  // Red is the low byte of the colour, then green, then blue: 0x0000FF is pure red.
  const std::uint8_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  TChunkIHDR& header = OwnerImage().HeaderChunk();
  switch (header.ColorType) {
    case COLOR_GRAYSCALE:
      ResizePayload(2);
      // The sample is stored as 16 bits, high byte first, so r lands in byte 1, where
      // GetTransparentColor looks for it.
      pngbe::Put16(Payload().data(), r);
      break;
    case COLOR_RGB:
      ResizePayload(6);
      pngbe::Put16(Payload().data(), r);
      pngbe::Put16(Payload().data() + 2, g);
      pngbe::Put16(Payload().data() + 4, b);
      break;
    case COLOR_PALETTE: {
      const auto& image = header.Image();
      const int used = std::min(image.ColorsUsed, 256);
      // When the table holds the colour more than once, the first entry is taken.
      int i = 0;
      while (i < used && !(image.ColorTable[i].Blue == b && image.ColorTable[i].Green == g &&
                           image.ColorTable[i].Red == r))
        ++i;
      if (i == used) {
        // The colour is not in the table: no entry is transparent and no tRNS is written.
        AlphaTable.fill(255);
        SingleTransparent = false;
        ResizePayload(0);
        break;
      }
      for (int k = 0; k < i; ++k) AlphaTable[k] = 255;
      // The payload ends at the transparent entry: index 3 gives the four bytes 255, 255, 255, 0.
      ResizePayload(static_cast<std::size_t>(i) + 1);
      std::memcpy(Payload().data(), AlphaTable.data(), PayloadSize());
      break;
    }
    default:
      break;
  }
  // For these types AlphaTable holds the sample bytes, not alphas. It has to mirror the payload
  // because WritePayload copies it back over the payload.
  if (header.ColorType == COLOR_GRAYSCALE || header.ColorType == COLOR_RGB)
    std::memcpy(AlphaTable.data(), Payload().data(), PayloadSize());
}

TColor TChunktRNS::GetTransparentColor() const {
  const TChunkIHDR& header = OwnerImage().HeaderChunk();
  const auto& map = OwnerImage().DecodeGammaMap;
  switch (header.ColorType) {
    case COLOR_GRAYSCALE: {
      // The low byte of the grey sample is an index into the colour table, not a brightness.
      const auto& q = header.Image().ColorTable[AlphaTable[1]];
      return RGB(q.Red, q.Red, q.Red);
    }
    case COLOR_RGB:
      return RGB(map[AlphaTable[1]], map[AlphaTable[3]], map[AlphaTable[5]]);
    case COLOR_PALETTE: {
      // Just the entries the payload covers are searched. Partly transparent ones are passed over,
      // and black is returned when no entry is 0.
      const std::size_t n = std::min<std::size_t>(PayloadSize(), 256);
      for (std::size_t i = 0; i < n; ++i)
        if (AlphaTable[i] == 0) {
          const auto& q = header.Image().ColorTable[i];
          return RGB(q.Red, q.Green, q.Blue);
        }
      return 0;
    }
    default:
      return 0;
  }
}

void TChunktRNS::CopyFrom(const TChunk& source) {
  TChunk::CopyFrom(source);
  // Name and payload are taken from a chunk of whatever class, the parsed fields only from another
  // tRNS.
  if (auto* other = dynamic_cast<const TChunktRNS*>(&source)) {
    AlphaTable = other->AlphaTable;
    SingleTransparent = other->SingleTransparent;
  }
}

bool TChunktRNS::ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) {
  TChunk::ReadPayload(stream, name, size);
  // 256 is also the size of AlphaTable, so this check bounds the copy below.
  if (PayloadSize() > 256) throw EPNGInvalidPalette(pngmsg::InvalidPalette);
  // Palette entries beyond a short payload stay opaque.
  AlphaTable.fill(255);
  std::memcpy(AlphaTable.data(), Payload().data(), PayloadSize());
  const TChunkIHDR& header = OwnerImage().HeaderChunk();
  const int colorType = header.ColorType;
  if (colorType == COLOR_GRAYSCALE && header.BitDepth == 2 && PayloadSize() >= 2) {
    // 2-bit grey is held (and written again) as 4-bit grey, level k as 5k; the transparent
    // level moves with it.
    const unsigned level = pngbe::Get16(Payload().data());
    // Level 2 becomes 10. A level above 3 does not fit in 2 bits and is left as read.
    if (level <= 3) {
      pngbe::Put16(Payload().data(), static_cast<std::uint16_t>(level * 5));
      std::memcpy(AlphaTable.data(), Payload().data(), 2);
    }
  }
  if (colorType == COLOR_GRAYSCALE || colorType == COLOR_RGB) {
    SingleTransparent = true;
  } else if (colorType == COLOR_PALETTE) {
    // Exactly one entry below 255 sets the flag: 255, 0, 255 does, 0, 0 does not.
    int transparent = 0;
    for (std::size_t i = 0; i < PayloadSize(); ++i)
      if (AlphaTable[i] != 255) ++transparent;
    SingleTransparent = transparent == 1;
  }
  return true;
}

bool TChunktRNS::WritePayload(TStream& stream) {
  // An empty table (a transparent colour missing from the palette) is not written.
  if (PayloadSize() == 0) return true;
  // AlphaTable is the source of the bytes and the payload only says how many are written, so a
  // change to an entry reaches the file only within that length.
  if (PayloadSize() <= 256) std::memcpy(Payload().data(), AlphaTable.data(), PayloadSize());
  return TChunk::WritePayload(stream);
}

// --- pHYs, tIME ----------------------------------------------------------------------------

void TChunkpHYs::CopyFrom(const TChunk& source) {
  TChunk::CopyFrom(source);
  if (auto* other = dynamic_cast<const TChunkpHYs*>(&source)) {
    PPUnitX = other->PPUnitX;
    PPUnitY = other->PPUnitY;
    Unit = other->Unit;
  }
}

bool TChunkpHYs::ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) {
  TChunk::ReadPayload(stream, name, size);
  // A payload of another length leaves the fields as they were.
  if (PayloadSize() == 9) {
    PPUnitX = pngbe::Get32(Payload().data());
    PPUnitY = pngbe::Get32(Payload().data() + 4);
    Unit = Payload()[8];
  }
  return true;
}

bool TChunkpHYs::WritePayload(TStream& stream) {
  // The size is fixed here whatever was read, since the fields are the source of the bytes.
  ResizePayload(9);
  pngbe::Put32(Payload().data(), PPUnitX);
  pngbe::Put32(Payload().data() + 4, PPUnitY);
  Payload()[8] = Unit;
  return TChunk::WritePayload(stream);
}

void TChunktIME::CopyFrom(const TChunk& source) {
  TChunk::CopyFrom(source);
  if (auto* other = dynamic_cast<const TChunktIME*>(&source)) {
    Year = other->Year;
    Month = other->Month;
    Day = other->Day;
    Hour = other->Hour;
    Minute = other->Minute;
    Second = other->Second;
  }
}

bool TChunktIME::ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) {
  TChunk::ReadPayload(stream, name, size);
  // The year takes two bytes, high byte first, and the rest one byte each: 0x07 0xE8 is 2024.
  if (PayloadSize() == 7) {
    const std::uint8_t* p = Payload().data();
    Year = pngbe::Get16(p);
    Month = p[2];
    Day = p[3];
    Hour = p[4];
    Minute = p[5];
    Second = p[6];
  }
  return true;
}

bool TChunktIME::WritePayload(TStream& stream) {
  // Resizing comes before the pointer is taken, since it can move the bytes.
  ResizePayload(7);
  std::uint8_t* p = Payload().data();
  pngbe::Put16(p, Year);
  p[2] = Month;
  p[3] = Day;
  p[4] = Hour;
  p[5] = Minute;
  p[6] = Second;
  return TChunk::WritePayload(stream);
}

// --- tEXt, zTXt ----------------------------------------------------------------------------

void TChunktEXt::CopyFrom(const TChunk& source) {
  TChunk::CopyFrom(source);
  if (auto* other = dynamic_cast<const TChunktEXt*>(&source)) {
    Keyword = other->Keyword;
    Text = other->Text;
  }
}

bool TChunktEXt::ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) {
  TChunk::ReadPayload(stream, name, size);
  if (PayloadSize() >= 3) {
    const std::string all(Payload().begin(), Payload().end());
    // The first zero byte splits the payload: Title, 0, Hi gives keyword Title and text Hi.
    // Without a zero the whole payload becomes the keyword and the text is empty.
    const std::size_t zero = all.find('\0');
    Keyword = all.substr(0, zero);
    Text = zero == std::string::npos ? std::string() : all.substr(zero + 1);
  }
  return true;
}

bool TChunktEXt::WritePayload(TStream& stream) {
  std::vector<std::uint8_t>& payload = Payload();
  payload.assign(Keyword.begin(), Keyword.end());
  // The separator is written even for an empty text, so that the keyword still has its end mark.
  payload.push_back(0);
  payload.insert(payload.end(), Text.begin(), Text.end());
  return TChunk::WritePayload(stream);
}

bool TChunkzTXt::ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) {
  TChunktEXt::ReadPayload(stream, name, size);
  if (PayloadSize() >= 4) {
    const std::string all(Payload().begin(), Payload().end());
    const std::size_t zero = all.find('\0');
    Keyword = all.substr(0, zero);
    // The inherited parse has put the compressed bytes into Text; clearing it makes a failed
    // inflation read as empty.
    Text.clear();
    // One method byte follows the separator, and only method 0 is inflated. For keyword Title the
    // separator is byte 5, the method byte 6 and the data starts at byte 7. The bounds test also
    // keeps the length passed to Inflate from wrapping below zero.
    if (zero != std::string::npos && zero + 1 < all.size() && all[zero + 1] == 0) {
      std::string inflated;
      std::string error;
      if (zlibblock::Inflate(Payload().data() + zero + 2, PayloadSize() - zero - 2, inflated, error))
        Text = inflated;
    }
  }
  return true;
}

bool TChunkzTXt::WritePayload(TStream& stream) {
  // This changes the field itself: after writing, an empty text has become one space.
  if (Text.empty()) Text.push_back(' ');
  std::string compressed;
  std::string error;
  if (!zlibblock::Deflate(reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size(),
                          OwnerImage().DeflateLevel, compressed, error))
    return false;
  std::vector<std::uint8_t>& payload = Payload();
  payload.assign(Keyword.begin(), Keyword.end());
  payload.push_back(0);
  payload.push_back(0);  // compression method 0
  payload.insert(payload.end(), compressed.begin(), compressed.end());
  // The call goes straight to TChunk, because TChunktEXt::WritePayload would replace the
  // compressed payload with the plain text.
  return TChunk::WritePayload(stream);
}
