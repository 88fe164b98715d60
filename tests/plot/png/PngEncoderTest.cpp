// Encoding: chunk layout, filter choice, IDAT chunking, checked deflate, and files that Qt's
// reader and pngfix accept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Bitmap.h"
#include "Canvas.h"
#include "PngChunks.h"
#include "PngFixtureBuilder.h"
#include "PngHeader.h"
#include "PngTestSupport.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;
using pngfixture::ChunksOf;

// Red follows the column, green the row and blue both, so swapped channels or axes change the
// picture. It has no state, so a second call gives an equal image to compare with.
QImage Gradient(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 5) & 0xFF, (y * 9) & 0xFF, ((x ^ y) * 3) & 0xFF));
  return image;
}

// Pseudo-random colours that deflate can hardly shrink, from a fixed start value, so each call
// with the same size gives the same image. The shift leaves the 24 colour bits; RGB32 ignores the
// missing alpha.
QImage EncoderNoise(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  std::uint32_t s = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      s = s * 1664525u + 1013904223u;
      image.setPixel(x, y, s >> 8);
    }
  return image;
}

// The filter byte of every row of a non-interlaced image.
std::vector<int> FilterBytes(const std::string& file) {
  // The payloads of all IDAT chunks are joined before inflating, because they form one zlib stream
  // and a chunk border can fall anywhere in it.
  std::string data;
  std::string header;
  for (const auto& [name, payload] : ChunksOf(file)) {
    if (name == "IHDR") header = payload;
    if (name == "IDAT") data += payload;
  }
  const std::string raw = pngfixture::Inflate(data);
  TPNGObject png;
  pngtest::Load(png, file);
  // The row length comes from loading the file, so the helper works for each colour type and
  // depth.
  std::size_t rowBytes = 0;
  int stride = 0;
  png.GetRowGeometry(rowBytes, stride);
  std::vector<int> filters;
  // Each row is stored as one filter byte and rowBytes of data. A 100 pixel RGB row takes 301
  // bytes, so the filter bytes lie at 0, 301, 602 and so on. Interlaced data has rows of varying
  // length and would not fit this step.
  for (std::size_t at = 0; at < raw.size(); at += rowBytes + 1) filters.push_back(static_cast<unsigned char>(raw[at]));
  return filters;
}

TEST(PngEncode, BitmapWithDefaultsGivesHeaderOneIdatAndSubOnEveryRow) {
  TBitmap bitmap;
  bitmap.SetImage(Gradient(100, 50));
  TPNGObject png;
  png.AssignBitmap(bitmap);
  const std::string file = pngtest::Save(png);
  EXPECT_EQ(file.substr(0, 8), pngfixture::kSignature);
  const auto chunks = ChunksOf(file);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].first, "IHDR");
  // After width and height come bit depth 8, colour type 2 (RGB) and zeros for compression, filter
  // method and interlacing.
  EXPECT_EQ(chunks[0].second, pngfixture::Be32(100) + pngfixture::Be32(50) + std::string("\x08\x02\x00\x00\x00", 5));
  EXPECT_EQ(chunks[1].first, "IDAT");
  EXPECT_EQ(chunks[2].first, "IEND");
  // Filter type 1 is Sub, and the image has 50 rows.
  EXPECT_EQ(FilterBytes(file), std::vector<int>(50, 1));
  EXPECT_TRUE(pngtest::SameImage(Gradient(100, 50), pngtest::QtDecode(file)));
}

TEST(PngEncode, FilterSets) {
  TPNGObject png;
  // The last two arguments say that the bitmap has no transparent colour.
  png.AssignBitmapImage(Gradient(30, 12), false, 0);
  png.RowFilters = TPNGObject::RowFilterBit(rfNone);
  EXPECT_EQ(FilterBytes(pngtest::Save(png)), std::vector<int>(12, 0));
  png.RowFilters = TPNGObject::RowFilterBit(rfUp);
  EXPECT_EQ(FilterBytes(pngtest::Save(png)), std::vector<int>(12, 2));
  // An empty set isn't an error: the rows are written with filter 0, just as if only None were
  // enabled.
  png.RowFilters = 0;
  EXPECT_EQ(FilterBytes(pngtest::Save(png)), std::vector<int>(12, 0));
}

// ChooseEncodeFilter is called directly, so that its choice can be checked on rows small enough to
// work out by hand.
TEST(PngEncode, ChooseFilterTakesTheMostRepeatsTheLowestOnATieAndNoneWhenNothingScores) {
  TPNGObject png;
  const std::size_t n = 12;
  // Slot 0 has two roles: it goes in as the previous row and comes out as the raw row. Slots 1 to
  // 4 receive the outputs of Sub, Up, Average and Paeth.
  std::array<std::vector<std::uint8_t>, 5> out;
  for (auto& o : out) o.assign(n, 0);
  auto choose = [&](TRowFilters set, const std::vector<std::uint8_t>& raw, const std::vector<std::uint8_t>& previous) {
    png.RowFilters = set;
    // Each call overwrites slot 0, so the previous row has to be set again before each one.
    out[0] = previous;
    return png.ChooseEncodeFilter(raw.data(), out, n, 3);
  };
  const TRowFilters subPaeth = TPNGObject::RowFilterBit(rfSub) | TPNGObject::RowFilterBit(rfPaeth);
  // Distinct rising steps: neither the Sub nor the Paeth output repeats a byte of its two
  // predecessors, so nothing scores and None is chosen although it is not enabled.
  const std::vector<std::uint8_t> steps{1, 2, 4, 8, 16, 32, 64, 128, 3, 11, 33, 99};
  // With zeros above, Paeth always predicts the left neighbour, so its output equals that of Sub.
  // This is what makes the tie below exact.
  const std::vector<std::uint8_t> zero(n, 0);
  EXPECT_EQ(choose(subPaeth, steps, zero), 0);
  // Checks the premise of the case above on the real output: the score counts bytes equal to one
  // of the two before them, and the Sub row has none, starting 1, 2, 4, 7, 14, 28.
  for (std::size_t k = 2; k < n; ++k) {
    ASSERT_NE(out[rfSub][k], out[rfSub][k - 1]);
    ASSERT_NE(out[rfSub][k], out[rfSub][k - 2]);
  }
  // The raw row became the next previous row.
  EXPECT_EQ(out[0], steps);
  // A flat colour: Sub gives zeros after the first pixel; Paeth ties with it -> Sub (lower).
  const std::vector<std::uint8_t> flat{10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30};
  EXPECT_EQ(choose(subPaeth, flat, zero), rfSub);
  // Same row below itself: Up gives all zeros and wins over Sub.
  EXPECT_EQ(choose(TPNGObject::RowFilterBit(rfSub) | TPNGObject::RowFilterBit(rfUp), steps, steps), rfUp);
  // A single filter is chosen without scoring.
  EXPECT_EQ(choose(TPNGObject::RowFilterBit(rfAverage), steps, zero), rfAverage);
}

TEST(PngEncode, IdatChunksHoldTheLimitExceptTheLastAndTheLimitIsAtLeast65535) {
  TPNGObject png;
  // A smaller limit is raised to 65535 and not refused.
  png.SetIdatDataLimit(1000);
  EXPECT_EQ(png.IdatDataLimit(), 65535);
  png.AssignBitmapImage(EncoderNoise(220, 212), false, 0);
  png.RowFilters = TPNGObject::RowFilterBit(rfNone);
  // Level 0 stores the data uncompressed, which makes the size of the stream predictable.
  png.DeflateLevel = 0;
  const std::string file = pngtest::Save(png);
  std::vector<std::size_t> sizes;
  for (const auto& [name, payload] : ChunksOf(file))
    if (name == "IDAT") sizes.push_back(payload.size());
  // 220 * 3 + 1 = 661 bytes per row, 212 rows, stored: 140132 bytes plus block headers.
  ASSERT_EQ(sizes.size(), 3u);
  // 65535 is no multiple of the 661-byte row, so the chunk borders cut rows in two. Chunks are
  // filled by byte count, not by whole rows.
  EXPECT_EQ(sizes[0], 65535u);
  EXPECT_EQ(sizes[1], 65535u);
  // Two full chunks take 131070 bytes, which leaves 9062 of the 140132 and the few bytes of zlib
  // and block headers. The bounds leave room for how zlib divides its blocks.
  EXPECT_GT(sizes[2], 8000u);
  EXPECT_LT(sizes[2], 10000u);
  EXPECT_TRUE(pngtest::SameImage(EncoderNoise(220, 212), pngtest::QtDecode(file)));
  // A limit above the minimum is used as given: 100000 bytes in the first chunk and the rest,
  // about 40000, in the second.
  png.SetIdatDataLimit(100000);
  sizes.clear();
  for (const auto& [name, payload] : ChunksOf(pngtest::Save(png)))
    if (name == "IDAT") sizes.push_back(payload.size());
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0], 100000u);
}

TEST(PngEncode, EveryFilterSetLevelAndAdam7DecodesInQtAsTheImage) {
  // Both sides are odd, so the Adam7 passes have uneven sizes.
  const QImage image = Gradient(37, 23);
  // Seven sets from no filter to all five (31 has the five lowest bits set), with ten levels and
  // two interlace methods: 140 files.
  const std::vector<TRowFilters> sets{0,
                                      TPNGObject::RowFilterBit(rfSub),
                                      TPNGObject::RowFilterBit(rfUp),
                                      TPNGObject::RowFilterBit(rfAverage),
                                      TPNGObject::RowFilterBit(rfPaeth),
                                      TPNGObject::RowFilterBit(rfSub) | TPNGObject::RowFilterBit(rfPaeth),
                                      31};
  for (TInterlaceMethod interlace : {ilNone, ilAdam7})
    for (TRowFilters set : sets)
      for (int level = 0; level <= 9; ++level) {
        SCOPED_TRACE(testing::Message() << "filters " << set << " level " << level << " interlace " << interlace);
        TPNGObject png;
        png.AssignBitmapImage(image, false, 0);
        png.RowFilters = set;
        png.DeflateLevel = level;
        png.Interlacing = interlace;
        const std::string file = pngtest::Save(png);
        // Qt is the independent judge. The codec reading its own file below would not notice an
        // error that encoder and decoder share.
        EXPECT_TRUE(pngtest::SameImage(image, pngtest::QtDecode(file)));
        TPNGObject back;
        pngtest::Load(back, file);
        EXPECT_TRUE(pngtest::SameImage(image, back.ToQImage()));
      }
}

TEST(PngEncode, DecodedPicturesOfEveryKindEncodeToTheSameImage) {
  for (int type : {0, 2, 3, 4, 6})
    for (int depth : {1, 2, 4, 8, 16})
      for (int interlace : {0, 1}) {
        // DibBitsFor gives 0 for a pair that can't be held, such as RGB with 4 bits, so the plain
        // loops over types and depths can pass over those.
        if (TChunkIHDR::DibBitsFor(type, depth) == 0) continue;
        SCOPED_TRACE(testing::Message() << "type " << type << " depth " << depth << " interlace " << interlace);
        pngfixture::Fixture f;
        f.width = 11;
        f.height = 7;
        f.colorType = type;
        f.depth = depth;
        f.interlace = interlace;
        // 16-bit samples keep only their high byte when written.
        f.sample = [depth](int x, int y, int c) { return unsigned(x * 37 + y * 11 + c * 71) << (depth == 16 ? 8 : 0); };
        const std::string file = f.Build();
        TPNGObject png;
        pngtest::Load(png, file);
        const std::string saved = pngtest::Save(png);
        // Pixels and not bytes are compared, since the encoder may choose another depth than the
        // source had; 2-bit grey, for one, is written with 4 bits.
        EXPECT_TRUE(pngtest::SameImage(pngtest::QtDecode(file), pngtest::QtDecode(saved)));
      }
}

TEST(PngEncode, DeflateFailureRaisesAndLeavesTheFileAsItWas) {
  const fs::path file = testsupport::ProgramTempPath("sarnix-png-level.png");
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the encoder touches it.
  std::ofstream(file) << "old content";
  TPNGObject png;
  png.AssignBitmapImage(Gradient(10, 10), false, 0);
  // zlib accepts the levels -1 to 9, and these two are the nearest values outside.
  for (int level : {-2, 10}) {
    png.DeflateLevel = level;
    EXPECT_THROW(png.SaveToFile(file.string()), EPNGZLIBError);
  }
  std::ifstream in(file);
  // The extra parentheses keep the line from being read as the declaration of a function.
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "old content");
  // The same object saves normally once the level is valid, so the failures left its image intact.
  png.DeflateLevel = 9;
  png.SaveToFile(file.string());
  EXPECT_TRUE(pngtest::SameImage(Gradient(10, 10), QImage(QString::fromStdString(file.string()))));
  fs::remove(file);
}

// Entry i has the colour (i, 255 - i, i * 7 cut to a byte), so the red value names the entry. The
// 32 pixels count through the indices row by row and start again at 0 when there are fewer colours
// than pixels.
QImage Indexed(int colors) {
  QImage image(8, 4, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (int i = 0; i < colors; ++i) table.push_back(qRgb(i, 255 - i, (i * 7) & 0xFF));
  image.setColorTable(table);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) image.setPixel(x, y, unsigned(x + y * 8) % unsigned(colors));
  return image;
}

TEST(PngEncode, PaletteBitmapWithTransparentColour) {
  TPNGObject png;
  // The transparent colour is entry 5 of the table: (5, 250, 35).
  png.AssignBitmapImage(Indexed(256), true, RGB(5, 250, 35));
  auto chunks = ChunksOf(pngtest::Save(png));
  std::vector<std::string> names;
  for (const auto& c : chunks) names.push_back(c.first);
  EXPECT_EQ(names, (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}));
  EXPECT_EQ(chunks[1].second.size(), 768u);
  // One alpha value for each entry up to the transparent one. PNG treats the entries after the end
  // of the chunk as opaque, so the other 250 aren't written.
  EXPECT_EQ(chunks[2].second, std::string("\xFF\xFF\xFF\xFF\xFF\x00", 6));
  EXPECT_EQ(png.TransparencyKind(), trBit);
  EXPECT_EQ(png.TransparentColor(), RGB(5, 250, 35));
  const QImage decoded = pngtest::QtDecode(pngtest::Save(png));
  // Pixel (5, 0) uses entry 5 and is hidden; its neighbour with entry 6 lies beyond the end of the
  // tRNS chunk and must be opaque.
  EXPECT_EQ(qAlpha(decoded.pixel(5, 0)), 0);
  EXPECT_EQ(qAlpha(decoded.pixel(6, 0)), 255);

  // A colour missing from a full table: no tRNS chunk, nothing written past the table.
  png.AssignBitmapImage(Indexed(256), true, RGB(1, 2, 3));
  // Entry 1 is (1, 254, 7), so the colour asked for isn't in the table, and with 256 entries there
  // is no room to add it. The tRNS chunk of the previous assignment must be gone as well.
  names.clear();
  for (const auto& c : ChunksOf(pngtest::Save(png))) names.push_back(c.first);
  EXPECT_EQ(names, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
  EXPECT_EQ(png.TransparencyKind(), trNone);
}

TEST(PngEncode, PngfixAcceptsTheEncodersFiles) {
  // A missing tool fails the test and doesn't skip it, so a machine without pngfix can't pass
  // unnoticed.
  if (std::system("command -v pngfix >/dev/null 2>&1") != 0) FAIL() << "pngfix (libpng-tools, tools/install-deps.sh) is not installed";
  const fs::path dir = testsupport::MakePrivateTempFolder("sarnix-pngfix");
  fs::create_directories(dir);
  int n = 0;
  for (TInterlaceMethod interlace : {ilNone, ilAdam7})
    for (TRowFilters set : {TPNGObject::RowFilterBit(rfSub), 31u}) {
      TPNGObject png;
      png.AssignBitmapImage(EncoderNoise(70, 40), false, 0);
      png.Interlacing = interlace;
      png.RowFilters = set;
      png.DeflateLevel = 9;
      const std::string name = (dir / ("f" + std::to_string(n++) + ".png")).string();
      png.SaveToFile(name);
      // pngfix checks the file apart from Qt and the codec; an exit status of 0 means that it
      // found nothing to object to.
      EXPECT_EQ(std::system(("pngfix --quiet " + name).c_str()), 0) << name;
    }
  TPNGObject palette;
  // (3, 252, 21) is entry 3 of the table, so this file also brings a PLTE and a tRNS chunk before
  // the checker, which the RGB files above don't have.
  palette.AssignBitmapImage(Indexed(16), true, RGB(3, 252, 21));
  palette.SaveToFile((dir / "palette.png").string());
  EXPECT_EQ(std::system(("pngfix --quiet " + (dir / "palette.png").string()).c_str()), 0);
  fs::remove_all(dir);
}

}  // namespace
