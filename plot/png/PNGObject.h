#pragma once
// The PNG picture: a TGraphic that owns the chunk list of a PNG file and the in-memory image
// its header holds. It reads and writes PNG streams, draws itself opaque, with one transparent
// colour or with per-pixel alpha, converts to and from bitmaps, QImage and the clipboard, and
// gives pixel and row access. Registered with TPicture as "PNG".
#include <array>
#include <cstdint>
#include <vector>

#include <QImage>

#include "Color.h"
#include "Graphic.h"
#include "PngChunk.h"
#include "PngImageBuffer.h"

class TBitmap;
class TChunkIHDR;

enum TRowFilter { rfNone = 0, rfSub = 1, rfUp = 2, rfAverage = 3, rfPaeth = 4 };
using TRowFilters = unsigned;  // bit i set: filter type i enabled
enum TInterlaceMethod { ilNone = 0, ilAdam7 = 1 };
enum TPNGTransparencyKind { trNone, trBit, trPartial };

class TPNGObject : public TGraphic {
public:
  TPNGObject();
  ~TPNGObject() override;

  static constexpr TRowFilters RowFilterBit(TRowFilter f) { return 1u << f; }
  // Registers "PNG" ("Portable Network Graphics") with TPicture; done once at start-up too.
  static void Register();

  TPNGList& Chunks() { return chunks_; }
  const TPNGList& Chunks() const { return chunks_; }

  TRowFilters RowFilters = RowFilterBit(rfSub);
  // zlib level 0..9; a level outside that range makes saving raise EPNGZLIBError.
  int DeflateLevel = 7;
  TInterlaceMethod Interlacing = ilNone;
  int IdatDataLimit() const { return idatDataLimit_; }
  // Values below 65535 store 65535.
  void SetIdatDataLimit(int limit) { idatDataLimit_ = std::max(limit, 65535); }
  std::array<std::uint8_t, 256> DecodeGammaMap{};
  std::array<std::uint8_t, 256> EncodeGammaMap{};
  // Largest in-memory image (pixels, alpha and low-byte planes) a header may ask for; above
  // it loading raises EPNGOutMemory before anything is allocated.
  std::size_t ImageMemoryLimit = std::size_t(256) << 20;

  // TGraphic
  int Width() const override;
  int Height() const override;
  void SetWidth(int width) override { Resize(width, Height()); }
  void SetHeight(int height) override { Resize(Width(), height); }
  bool Empty() const override { return chunks_.Count() == 0; }
  bool Transparent() const override { return TransparencyKind() != trNone; }
  void Draw(TCanvas& canvas, const TRect& rect) const override;
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  void Assign(const TGraphic* source) override;
  bool AssignTo(TGraphic& dest) const override;
  void Clear() override { RemoveAllChunks(); }
  std::string ClassName() const override { return "TPNGObject"; }

  bool HasHeader() const;
  // EPNGHeaderNotPresent without a header.
  TChunkIHDR& HeaderChunk();
  const TChunkIHDR& HeaderChunk() const;
  void RemoveAllChunks();
  void GetRowGeometry(std::size_t& rowBytes, int& pixelStride) const;
  TPNGTransparencyKind TransparencyKind() const;
  TColor TransparentColor() const;

  const std::vector<TPaletteEntry>& Palette() const;
  // Copies the entries into the colour table (nothing without one) and keeps them.
  void SetPalette(const std::vector<TPaletteEntry>& palette);
  // A grey palette of 2^bits entries through the decode map.
  std::vector<TPaletteEntry> GreyRamp(int bits) const;

  std::uint8_t* PixelRow(int y);
  std::uint8_t* AlphaRow(int y);
  std::uint8_t* LowByteRow(int y);
  // 0 outside the image; writes outside it are ignored.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);
  // EPNGInvalidNewSize below 1 x 1; the image stays top-left aligned, new pixels are zero and
  // opaque.
  void Resize(int newWidth, int newHeight);

  void CopyPicture(const TPNGObject& source);
  // A picture of the image: colour type 3 for indexed images (with their colour table),
  // otherwise colour type 2, bit depth 8. With `transparent` the colour is made transparent.
  void AssignBitmapImage(const QImage& image, bool transparent, TColor color);
  void AssignBitmap(const TBitmap& bitmap) { AssignBitmapImage(bitmapImage(bitmap), false, 0); }
  // The bitmap gets this picture's size and the picture drawn at (0, 0) on white.
  void AssignToBitmap(TBitmap& bitmap) const;

  // The picture as displayed: RGB32, or ARGB32 (not premultiplied) when it is transparent.
  QImage ToQImage() const;
  // Colour type 6 when the image has an alpha channel, otherwise 2; bit depth 8.
  void FromQImage(const QImage& image);
  void SaveToClipboard() const;
  void LoadFromClipboard();

  // Fills the enabled filters' outputs for one raw row, keeps the row as the next row's
  // previous one in out[0] and returns the filter type to write.
  int ChooseEncodeFilter(const std::uint8_t* raw, std::array<std::vector<std::uint8_t>, 5>& out, std::size_t n,
                         int stride) const;

private:
  static QImage bitmapImage(const TBitmap& bitmap);
  // The displayed colour of image pixel (x, y), as 0x00RRGGBB.
  std::uint32_t DisplayRgb(const TPngImageBuffer& image, int x, int y) const;
  void DrawBlended(TCanvas& canvas, const TRect& rect) const;

  TPNGList chunks_;
  int idatDataLimit_ = 65535;
};
