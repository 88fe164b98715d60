// Drawing of PNG pictures onto a canvas and their conversions to QImage, bitmaps and the
// clipboard.
#include <QClipboard>
#include <QGuiApplication>

#include "Bitmap.h"
#include "Canvas.h"
#include "PNGObject.h"
#include "PngChunks.h"
#include "PngHeader.h"

// Result is 0x00RRGGBB with the top byte left 0, so callers supply the alpha and can compare it
// directly with a transparent colour in the same layout. Images of up to 8 bits look the sample up
// in the colour table. 24-bit rows hold blue first, so the bytes 10 20 30 (hex) give 0x302010.
std::uint32_t TPNGObject::DisplayRgb(const TPngImageBuffer& image, int x, int y) const {
  const std::uint8_t* row = image.Row(y);
  if (image.HasColorTable) {
    const auto& q = image.ColorTable[pngbits::Get(row, x, image.BitCount)];
    return (std::uint32_t(q.Red) << 16) | (std::uint32_t(q.Green) << 8) | q.Blue;
  }
  const std::uint8_t* p = row + 3 * x;
  return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

// Without a header the result is a null QImage. Otherwise each pixel joins the colour from
// DisplayRgb with an alpha chosen by the transparency kind. Opaque pictures use Format_RGB32,
// which has no meaningful alpha, and the rest use ARGB32 with colours not premultiplied.
QImage TPNGObject::ToQImage() const {
  if (!HasHeader()) return {};
  const TChunkIHDR& header = HeaderChunk();
  const TPngImageBuffer& image = header.Image();
  const TPNGTransparencyKind kind = TransparencyKind();
  QImage out(image.Width, image.Height, kind == trNone ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  const TColor transparent = kind == trBit ? TransparentColor() : 0;
  // TColor keeps red in its low byte, so red and blue change places to match DisplayRgb: 0x0000FF
  // (red) becomes 0xFF0000.
  const std::uint32_t transparentRgb =
      (std::uint32_t(transparent & 0xFF) << 16) | (transparent & 0xFF00) | ((transparent >> 16) & 0xFF);
  const TChunktRNS* trns = chunks_.FindChunk<TChunktRNS>();
  for (int y = 0; y < image.Height; ++y) {
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    const std::uint8_t* alpha = image.AlphaRow(y);
    for (int x = 0; x < image.Width; ++x) {
      const std::uint32_t rgb = DisplayRgb(image, x, y);
      std::uint32_t a = 255;
      if (kind == trBit) {
        a = rgb == transparentRgb ? 0 : 255;
      } else if (kind == trPartial) {
        // The alpha plane goes first. Without one, the tRNS table is indexed by the raw sample
        // rather than by its colour, so two palette entries of equal colour can differ in alpha.
        // With neither, the pixel is opaque.
        a = alpha ? alpha[x] : trns ? trns->AlphaTable[pngbits::Get(image.Row(y), x, image.BitCount)] : 255;
      }
      dst[x] = (a << 24) | rgb;
    }
  }
  return out;
}

// Opaque pictures go through one StretchDraw. The others need the pixels already on the canvas and
// take the blending path, which relies on the header check made here.
void TPNGObject::Draw(TCanvas& canvas, const TRect& rect) const {
  if (Empty() || !HasHeader()) return;
  if (TransparencyKind() == trNone) {
    TBitmap bitmap;
    bitmap.SetImage(ToQImage());
    canvas.StretchDraw(rect, bitmap);
    return;
  }
  DrawBlended(canvas, rect);
}

// Masked and alpha drawing: the destination area is read back, every pixel blended with the
// source pixel it scales from (nearest neighbour), and the result drawn in its place.
void TPNGObject::DrawBlended(TCanvas& canvas, const TRect& rect) const {
  if (rect.Left == rect.Right || rect.Top == rect.Bottom) return;
  // Ordering the edges makes w and h positive, which the size check, the work bitmap and the scale
  // factors below depend on.
  const TRect r{std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom), std::max(rect.Left, rect.Right),
                std::max(rect.Top, rect.Bottom)};
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  if (std::size_t(w) * h * 4 > ImageMemoryLimit) throw EPNGOutMemory(pngmsg::OutMemory);
  const TChunkIHDR& header = HeaderChunk();
  const TPngImageBuffer& image = header.Image();
  const TPNGTransparencyKind kind = TransparencyKind();
  const TChunktRNS* trns = chunks_.FindChunk<TChunktRNS>();
  const TChunkPLTE* plte = chunks_.FindChunk<TChunkPLTE>();
  const TColor transparent = TransparentColor();
  const std::uint32_t transparentRgb =
      (std::uint32_t(transparent & 0xFF) << 16) | (transparent & 0xFF00) | ((transparent >> 16) & 0xFF);

  TBitmap work(w, h);
  // The current canvas content is the background of the blend, so it must be copied before any
  // pixel is computed.
  work.Canvas().CopyRect({0, 0, w, h}, canvas, r);
  QImage dest = work.Image().convertToFormat(QImage::Format_RGB32);
  const bool same = w == image.Width && h == image.Height;
  // Destination pixels per source pixel. A 2-pixel row drawn 4 wide has fx = 2, so columns 0 to 3
  // read source columns 0, 0, 1, 1. The min below keeps a rounded quotient inside the last row or
  // column.
  const double fx = double(w) / image.Width, fy = double(h) / image.Height;
  for (int j = 0; j < h; ++j) {
    const int sy = same ? j : std::min(static_cast<int>(j / fy), image.Height - 1);
    const std::uint8_t* srow = image.Row(sy);
    const std::uint8_t* alpha = image.AlphaRow(sy);
    auto* drow = reinterpret_cast<QRgb*>(dest.scanLine(j));
    for (int i = 0; i < w; ++i) {
      const int sx = same ? i : std::min(static_cast<int>(i / fx), image.Width - 1);
      std::uint32_t a;
      std::uint32_t src;
      if (kind == trBit) {
        src = DisplayRgb(image, sx, sy);
        // Bit transparency is all or nothing: a pixel whose displayed colour equals the
        // transparent one is dropped, whatever its palette index.
        a = src == transparentRgb ? 0 : 255;
      } else if (header.ColorType == COLOR_PALETTE) {
        const unsigned index = pngbits::Get(srow, sx, image.BitCount);
        a = trns ? trns->AlphaTable[index] : 255;
        // Colours here come from the PLTE chunk and not from the image's colour table, so a
        // palette picture without that chunk cannot be blended.
        if (!plte) throw EPngError(pngmsg::NoSuchPaletteEntry);
        const TRGBQuad q = plte->PaletteEntry(static_cast<int>(index));
        src = (std::uint32_t(q.Red) << 16) | (std::uint32_t(q.Green) << 8) | q.Blue;
      } else if (header.ColorType == COLOR_GRAYSCALEALPHA) {
        a = alpha[sx];
        // Multiplying by 0x010101 repeats the grey byte in all three channels: 0x80 becomes
        // 0x808080.
        src = std::uint32_t(srow[sx]) * 0x010101u;
      } else {
        a = alpha ? alpha[sx] : 255;
        src = DisplayRgb(image, sx, sy);
      }
      // Leaving the pixel alone keeps the background that was read back.
      if (a == 0) continue;
      if (a == 255) {
        drow[i] = 0xFF000000u | src;
        continue;
      }
      const std::uint32_t d = drow[i];
      // Adding 255 before the shift makes up for dividing by 256 instead of 255, so blending two
      // equal values returns that value. With a = 128, s = 200 and c = 100 the sum is 38555 and
      // the result 150.
      auto blend = [a](std::uint32_t s, std::uint32_t c) { return (a * s + (255 - a) * c + 255) >> 8; };
      const std::uint32_t rr = blend((src >> 16) & 0xFF, (d >> 16) & 0xFF);
      const std::uint32_t gg = blend((src >> 8) & 0xFF, (d >> 8) & 0xFF);
      const std::uint32_t bb = blend(src & 0xFF, d & 0xFF);
      drow[i] = 0xFF000000u | (rr << 16) | (gg << 8) | bb;
    }
  }
  work.SetImage(dest);
  canvas.StretchDraw(r, work);
}

void TPNGObject::AssignToBitmap(TBitmap& bitmap) const {
  if (!HasHeader()) return;
  const TChunkIHDR& header = HeaderChunk();
  // Accepts partial transparency, the packed depths, and 8 or 16 bits of grey, RGB or palette.
  // Anything else raises an exception before the bitmap is touched.
  const bool known = TransparencyKind() == trPartial || header.BitDepth == 1 || header.BitDepth == 2 ||
                     header.BitDepth == 4 ||
                     ((header.BitDepth == 8 || header.BitDepth == 16) &&
                      (header.ColorType == COLOR_GRAYSCALE || header.ColorType == COLOR_RGB ||
                       header.ColorType == COLOR_PALETTE));
  if (!known) throw Exception("");
  // The old picture is dropped before the new size is set, and Draw then fills the bitmap at 1:1
  // scale.
  bitmap.SetImage(QImage());
  bitmap.SetSize(Width(), Height());
  Draw(bitmap.Canvas(), TRect{0, 0, Width(), Height()});
}

void TPNGObject::SaveToClipboard() const {
  TBitmap bitmap;
  AssignToBitmap(bitmap);
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(bitmap.Image());
}

void TPNGObject::LoadFromClipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QImage image = clipboard ? clipboard->image() : QImage();
  // A clipboard that is absent or holds no picture leaves this object unchanged.
  if (image.isNull()) return;
  AssignBitmapImage(image, false, 0);
}
