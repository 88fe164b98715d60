// The PNG picture: pixels, resizing, drawing with transparency, copies and the picture
// registry.
#include <gtest/gtest.h>

#include <filesystem>

#include "Bitmap.h"
#include "BitmapGraphic.h"
#include "Canvas.h"
#include "Picture.h"
#include "PngChunks.h"
#include "PngFixtureBuilder.h"
#include "PngHeader.h"
#include "PngTestSupport.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

// An object without an image reads 0 at (0, 0) instead of raising, and so does a position beside a
// loaded image. Since 0 is also black, a caller can't tell the two apart by the value alone.
TEST(PngPicture, PixelsOutsideTheImageReadZeroAndIgnoreWrites) {
  TPNGObject png;
  EXPECT_EQ(png.Pixel(0, 0), 0);
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(qRgb(10, 20, 30));
  png.FromQImage(image);
  EXPECT_EQ(png.Pixel(2, 1), RGB(10, 20, 30));
  EXPECT_EQ(png.Pixel(-1, 0), 0);
  // The image is 3 wide, so x = -1 and x = 3 are the nearest columns outside it. Both writes must
  // be dropped without an exception; the third one is inside and proves that writing works.
  png.SetPixel(-1, 0, clRed);
  png.SetPixel(3, 0, clRed);
  png.SetPixel(1, 1, clRed);
  EXPECT_EQ(png.Pixel(1, 1), clRed);
  // The left neighbour of the written pixel, in the same row, must keep the fill colour.
  EXPECT_EQ(png.Pixel(0, 1), RGB(10, 20, 30));
}

// Resizing works in place on the image held, so an object that never received one raises the
// missing header error before the new size matters.
TEST(PngPicture, ResizeKeepsTheTopLeftAndAddsOpaqueZeroPixels) {
  TPNGObject png;
  EXPECT_THROW(png.Resize(5, 5), EPNGHeaderNotPresent);
  QImage image(2, 2, QImage::Format_ARGB32);
  image.fill(qRgba(200, 100, 50, 128));
  png.FromQImage(image);
  EXPECT_THROW(png.Resize(0, 10), EPNGInvalidNewSize);
  try {
    png.Resize(3, 0);
  } catch (const EPNGInvalidNewSize& e) {
    EXPECT_EQ(e.Message(), "The new size provided for image resizing is invalid.");
  }
  // Growing 2 x 2 to 4 x 3 adds two columns and one row. Pixel (1, 1), the old bottom right
  // corner, keeps its coordinates, its colour and its alpha of 128. The new area is checked at (3,
  // 2), in the added row, and at (2, 0), right of an old row, because the two are added in
  // different directions.
  png.Resize(4, 3);
  EXPECT_EQ(png.Width(), 4);
  EXPECT_EQ(png.Height(), 3);
  EXPECT_EQ(png.Pixel(1, 1), RGB(200, 100, 50));
  EXPECT_EQ(png.AlphaRow(1)[1], 128);
  EXPECT_EQ(png.Pixel(3, 2), 0);
  EXPECT_EQ(png.AlphaRow(2)[3], 255);
  EXPECT_EQ(png.AlphaRow(0)[2], 255);
  // Grey + alpha enlarged: the new area is opaque.
  pngfixture::Fixture f;
  // Colour type 4 has two samples for each pixel: c = 0 is the grey level (90 here) and c = 1 the
  // alpha (7 here).
  f.colorType = 4;
  f.width = 2;
  f.height = 2;
  f.sample = [](int, int, int c) { return c == 1 ? 7u : 90u; };
  TPNGObject grey;
  pngtest::Load(grey, f.Build());
  grey.Resize(3, 3);
  EXPECT_EQ(grey.AlphaRow(0)[0], 7);
  EXPECT_EQ(grey.AlphaRow(2)[2], 255);
  // Saving and reading with Qt shows that the alpha of the enlarged image also reaches the file:
  // 255 in the new corner (2, 2) and still 7 at the old pixel (1, 1).
  const QImage back = pngtest::QtDecode(pngtest::Save(grey));
  EXPECT_EQ(qAlpha(back.pixel(2, 2)), 255);
  EXPECT_EQ(qAlpha(back.pixel(1, 1)), 7);
}

// The four source pixels carry alpha 255, 0, 128 and 64, so one drawing covers the opaque, the
// invisible and two blended cases. Each pixel must fill a 2 x 2 block without any smoothing
// between neighbours.
TEST(PngPicture, AlphaDrawingAtTwiceTheSizeRepeatsEachPixelAndBlendsExactly) {
  QImage image(2, 2, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(255, 0, 0, 255));
  image.setPixel(1, 0, qRgba(0, 0, 255, 0));
  image.setPixel(0, 1, qRgba(0, 0, 0, 128));
  image.setPixel(1, 1, qRgba(0, 200, 0, 64));
  TPNGObject png;
  png.FromQImage(image);
  EXPECT_EQ(png.TransparencyKind(), trPartial);
  TBitmap target(6, 6);
  target.Canvas().Brush.Color = RGB(100, 100, 100);
  target.Canvas().FillRect({0, 0, 6, 6});
  // Right and bottom of the rectangle are exclusive: {1, 1, 5, 5} covers 1 to 4 in both directions
  // and leaves a border of one pixel in the 6 x 6 target.
  png.Draw(target.Canvas(), {1, 1, 5, 5});
  TCanvas& c = target.Canvas();
  // The expected blend is (alpha * source + (255 - alpha) * target + 255) / 256, cut to an
  // integer. Adding 255 keeps the ends exact: alpha 255 over 100 gives 65280 / 256 = 255 for a
  // source of 255, and alpha 0 gives 25755 / 256 = 100.
  const int half = (128 * 0 + 127 * 100 + 255) / 256;  // 50
  // For alpha 64, green is (12800 + 19100 + 255) / 256 = 125, while red and blue, 0 in the source,
  // give (19100 + 255) / 256 = 75. Another rounding rule would shift these values by one.
  const int g = (64 * 200 + 191 * 100 + 255) / 256;
  const int other = (191 * 100 + 255) / 256;
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      EXPECT_EQ(c.Pixels(1 + dx, 1 + dy), clRed);
      EXPECT_EQ(c.Pixels(3 + dx, 1 + dy), RGB(100, 100, 100));
      EXPECT_EQ(c.Pixels(1 + dx, 3 + dy), RGB(half, half, half));
      EXPECT_EQ(c.Pixels(3 + dx, 3 + dy), RGB(other, g, other));
    }
  // The corners lie outside the rectangle and must still show the grey background.
  EXPECT_EQ(c.Pixels(0, 0), RGB(100, 100, 100));
  EXPECT_EQ(c.Pixels(5, 5), RGB(100, 100, 100));
}

TEST(PngPicture, MaskedDrawingLeavesTheTransparentColour) {
  pngfixture::Fixture f;
  f.colorType = 2;
  f.width = 3;
  f.height = 1;
  f.sample = [](int x, int, int c) { return x == 1 ? 7u : unsigned(40 * (c + 1)); };
  // For RGB the tRNS chunk holds one colour as three 16-bit samples, high byte first, here 7, 7,
  // 7. The length 6 is given because the literal contains null characters, at which a plain
  // conversion would stop.
  f.before = {{"tRNS", std::string("\0\7\0\7\0\7", 6)}};
  TPNGObject png;
  pngtest::Load(png, f.Build());
  EXPECT_EQ(png.TransparencyKind(), trBit);
  EXPECT_EQ(png.TransparentColor(), RGB(7, 7, 7));
  TBitmap target(3, 1);
  png.Draw(target.Canvas(), {0, 0, 3, 1});
  EXPECT_EQ(target.Canvas().Pixels(0, 0), RGB(40, 80, 120));
  // The middle pixel has the transparent colour in all three samples, so it isn't drawn and the
  // white of the new bitmap stays.
  EXPECT_EQ(target.Canvas().Pixels(1, 0), clWhite);
}

TEST(PngPicture, OpaqueDrawingStretchesIntoTheRectangle) {
  QImage image(2, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(0, 0, 0));
  image.setPixel(1, 0, qRgb(0, 0, 255));
  TPNGObject png;
  png.FromQImage(image);
  TBitmap target(10, 4);
  // The rectangle is 6 wide for 2 source pixels, so each covers 3 columns: x = 2 to 4 is black and
  // x = 5 to 7 is blue. The checks at 4 and 5 sit on both sides of the change, and x = 8 is the
  // first column outside.
  png.Draw(target.Canvas(), {2, 1, 8, 3});
  EXPECT_EQ(target.Canvas().Pixels(2, 1), clBlack);
  EXPECT_EQ(target.Canvas().Pixels(4, 2), clBlack);
  EXPECT_EQ(target.Canvas().Pixels(5, 2), clBlue);
  EXPECT_EQ(target.Canvas().Pixels(7, 1), clBlue);
  EXPECT_EQ(target.Canvas().Pixels(8, 1), clWhite);
}

// A copy between PNG objects keeps chunks and encoder settings, while the way through a bitmap
// keeps only the pixels.
TEST(PngPicture, CopiesAndBitmapConversions) {
  pngfixture::Fixture f;
  f.colorType = 3;
  f.depth = 4;
  f.width = 6;
  f.height = 5;
  f.before = {{"gAMA", pngfixture::Be32(45455)}, {"zzZz", "kept"}};
  TPNGObject png;
  pngtest::Load(png, f.Build());
  png.DeflateLevel = 3;
  png.RowFilters = 31;
  TPNGObject copy;
  copy.Assign(&png);
  EXPECT_EQ(copy.DeflateLevel, 3);
  EXPECT_EQ(copy.RowFilters, 31u);
  ASSERT_EQ(copy.Chunks().Count(), png.Chunks().Count());
  // Item 3 is the unknown chunk, after IHDR, PLTE and gAMA. Its payload must be copied although no
  // class interprets it.
  EXPECT_EQ(copy.Chunks().Item(3)->Payload(), std::vector<std::uint8_t>({'k', 'e', 'p', 't'}));
  EXPECT_TRUE(pngtest::SameImage(png.ToQImage(), copy.ToQImage()));
  // Equal bytes, not just equal pixels: this holds only if the copy takes over the chunks, their
  // order, the compression level and the filter set.
  EXPECT_EQ(pngtest::Save(copy), pngtest::Save(png));

  TBitmapGraphic bitmap;
  bitmap.Assign(&png);
  EXPECT_EQ(bitmap.Width(), 6);
  EXPECT_TRUE(pngtest::SameImage(png.ToQImage(), bitmap.Bitmap().Image()));
  TPNGObject fromBitmap;
  fromBitmap.Assign(&bitmap);
  // The source was a 4-bit palette image, but the bitmap hands over plain colours, so the new
  // header says RGB with 8 bits.
  EXPECT_EQ(fromBitmap.HeaderChunk().ColorType, COLOR_RGB);
  EXPECT_EQ(fromBitmap.HeaderChunk().BitDepth, 8);
  EXPECT_TRUE(pngtest::SameImage(png.ToQImage(), fromBitmap.ToQImage()));
  // Assigning null clears the object and does not raise.
  fromBitmap.Assign(nullptr);
  EXPECT_TRUE(fromBitmap.Empty());
}

TEST(PngPicture, ClipboardCarriesTheImage) {
  QImage image(5, 4, QImage::Format_RGB32);
  image.fill(qRgb(30, 60, 90));
  // One odd pixel in the last corner makes a flipped or shifted image show up, which a uniform
  // fill would hide.
  image.setPixel(4, 3, qRgb(255, 0, 0));
  TPNGObject png;
  png.FromQImage(image);
  png.SaveToClipboard();
  TPNGObject pasted;
  pasted.LoadFromClipboard();
  EXPECT_EQ(pasted.HeaderChunk().ColorType, COLOR_RGB);
  EXPECT_TRUE(pngtest::SameImage(image, pasted.ToQImage()));
}

TEST(PngPicture, LoadsThroughThePictureRegistryByExtension) {
  const fs::path dir = testsupport::MakePrivateTempFolder("sarnix-png-picture");
  fs::create_directories(dir);
  // The registry is asked for the lower case extension, while the file below is named a.PNG, so
  // loading must find the format whatever the case.
  const auto format = TPicture::FindFormat("png");
  ASSERT_TRUE(format.has_value());
  EXPECT_EQ(format->Description, "Portable Network Graphics");
  TPNGObject png;
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(qRgb(1, 2, 3));
  png.FromQImage(image);
  png.SaveToFile((dir / "a.PNG").string());
  TPicture picture;
  picture.LoadFromFile((dir / "a.PNG").string());
  auto* loaded = dynamic_cast<TPNGObject*>(picture.Graphic());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Pixel(3, 2), RGB(1, 2, 3));
  // A damaged PNG is refused and the picture keeps what it held.
  std::string bytes = pngtest::Save(png);
  // Bytes 0 to 15 are the signature, the length and the name of IHDR, and 16 to 19 the width, so
  // byte 20 is the top byte of the height. The flipped bit turns 3 into 16777219; the CRC error
  // expected below means that the CRC is checked before the size.
  bytes[20] ^= 1;
  TMemoryStream m;
  m.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  m.SaveToFile((dir / "bad.png").string());
  EXPECT_THROW(picture.LoadFromFile((dir / "bad.png").string()), EPngInvalidCRC);
  // The same pointer as before, not just an equal image: the failed load must not replace the
  // graphic held.
  EXPECT_EQ(picture.Graphic(), loaded);
  fs::remove_all(dir);
}

}  // namespace
