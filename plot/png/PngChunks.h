#pragma once
// The ancillary and small critical chunk classes: IEND, PLTE, gAMA, tRNS, pHYs, tIME, tEXt
// and zTXt. Each parses its payload after the base class has read and checked it, and
// rebuilds the payload from its fields before writing.
#include <array>
#include <cstdint>
#include <string>

#include "Color.h"
#include "PngChunk.h"
#include "PngImageBuffer.h"

class TChunkIEND : public TChunk {
public:
  explicit TChunkIEND(TPNGObject& owner) : TChunk(owner) { SetChunkName("IEND"); }
  std::string TypeName() const override { return "IEND"; }
};

class TChunkPLTE : public TChunk {
public:
  explicit TChunkPLTE(TPNGObject& owner) : TChunk(owner) { SetChunkName("PLTE"); }
  std::string TypeName() const override { return "PLTE"; }

  int EntryCount = 0;
  // The colour-table entry; EPngError "There is no such palette entry." from EntryCount on.
  TRGBQuad PaletteEntry(int index) const;

  void CopyFrom(const TChunk& source) override;
  // EPNGInvalidPalette for a length that is not a multiple of 3 or above 768 bytes.
  bool ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) override;
  // The first EntryCount colour-table entries as red, green, blue (through the encode map).
  bool WritePayload(TStream& stream) override;
};

class TChunkgAMA : public TChunk {
public:
  explicit TChunkgAMA(TPNGObject& owner);
  std::string TypeName() const override { return "gAMA"; }

  // The payload as a big-endian number (a payload of another size is made 4 bytes: 1).
  std::uint32_t Gamma();
  void SetGamma(std::uint32_t value);

  void CopyFrom(const TChunk& source) override;
  // Builds the picture's decode and encode maps from a non-zero value.
  bool ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) override;
};

class TChunktRNS : public TChunk {
public:
  explicit TChunktRNS(TPNGObject& owner) : TChunk(owner) { SetChunkName("tRNS"); AlphaTable.fill(255); }
  std::string TypeName() const override { return "tRNS"; }

  std::array<std::uint8_t, 256> AlphaTable{};
  bool SingleTransparent = false;

  // Grey and RGB images: the colour as 16-bit samples. Palette images: every entry before the
  // colour's index is opaque and the index is transparent; a colour that is not in the
  // colour table empties the payload (the picture then writes no tRNS chunk).
  void SetTransparentColor(TColor color);
  TColor GetTransparentColor() const;

  void CopyFrom(const TChunk& source) override;
  // EPNGInvalidPalette for a payload above 256 bytes.
  bool ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) override;
  bool WritePayload(TStream& stream) override;
};

class TChunkpHYs : public TChunk {
public:
  explicit TChunkpHYs(TPNGObject& owner) : TChunk(owner) { SetChunkName("pHYs"); }
  std::string TypeName() const override { return "pHYs"; }
  std::uint32_t PPUnitX = 0, PPUnitY = 0;
  std::uint8_t Unit = 0;
  void CopyFrom(const TChunk& source) override;
  bool ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) override;
  bool WritePayload(TStream& stream) override;
};

class TChunktIME : public TChunk {
public:
  explicit TChunktIME(TPNGObject& owner) : TChunk(owner) { SetChunkName("tIME"); }
  std::string TypeName() const override { return "tIME"; }
  std::uint16_t Year = 0;
  std::uint8_t Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  void CopyFrom(const TChunk& source) override;
  bool ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) override;
  bool WritePayload(TStream& stream) override;
};

class TChunktEXt : public TChunk {
public:
  explicit TChunktEXt(TPNGObject& owner) : TChunk(owner) { SetChunkName("tEXt"); }
  std::string TypeName() const override { return "tEXt"; }
  std::string Keyword;
  std::string Text;
  void CopyFrom(const TChunk& source) override;
  bool ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) override;
  bool WritePayload(TStream& stream) override;
};

class TChunkzTXt : public TChunktEXt {
public:
  explicit TChunkzTXt(TPNGObject& owner) : TChunktEXt(owner) { SetChunkName("zTXt"); }
  std::string TypeName() const override { return "zTXt"; }
  // The text is held uncompressed; a text that cannot be inflated reads as empty.
  bool ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) override;
  // Returns false (and writes nothing) when the text cannot be compressed.
  bool WritePayload(TStream& stream) override;
};
