// Decoding: every colour type, bit depth and interlace method against Qt's PNG reader, the
// chunk handling of the read loop and the refusal of damaged files.
#include <gtest/gtest.h>

#include <cmath>

#include "PngChunks.h"
#include "PngFixtureBuilder.h"
#include "PngHeader.h"
#include "PngImageData.h"
#include "PngTestSupport.h"
#include "UiTestEnvironment.h"

namespace {

using pngfixture::Chunk;
using pngfixture::Fixture;
using pngtest::Load;

// A fixed hash of position and component, so the same picture comes out on each run and in each
// call. The products wrap in unsigned arithmetic, which is well defined. The result can have up to
// 25 bits, far more than one sample holds, so the fixture has to cut it to the bit depth.
unsigned NoiseSample(int x, int y, int c) {
  unsigned v = unsigned(x) * 2654435761u ^ unsigned(y) * 40503u ^ unsigned(c) * 97u;
  v ^= v >> 13;
  return v * 2246822519u >> 7;
}

// Colour type and bit depth as the PNG header numbers them: 0 grey, 2 RGB, 3 palette, 4 grey with
// alpha, 6 RGB with alpha.
struct PngKind {
  int colorType;
  int depth;
};

// The second parameter is the interlace byte of the header, 0 for none and 1 for Adam7.
class DecodeEveryKind : public testing::TestWithParam<std::tuple<PngKind, int>> {};

TEST_P(DecodeEveryKind, MatchesQtPixelForPixel) {
  const auto [kind, interlace] = GetParam();
  Fixture f;
  // 13 x 11 is no multiple of 8 in either direction. A 1-bit row takes 2 bytes with 3 bits unused,
  // and the Adam7 passes end in partial tiles, which is where row length mistakes would show.
  f.width = 13;
  f.height = 11;
  f.colorType = kind.colorType;
  f.depth = kind.depth;
  f.interlace = interlace;
  f.sample = NoiseSample;
  // Two palette entries not opaque (per-pixel alpha), so palette alpha is compared too.
  if (kind.colorType == 3)
    f.before.push_back({"tRNS", std::string("\x80\x00\xFF\x40", 4).substr(0, std::min(4, 1 << kind.depth))});
  // In palette files the tRNS payload was cut to min(4, 1 << depth) bytes, so a 1-bit file with
  // its 2 possible entries gets 2 alpha values and not 4, which would be more than the palette can
  // hold.
  const std::string file = f.Build();
  TPNGObject png;
  Load(png, file);
  EXPECT_EQ(png.Width(), 13);
  EXPECT_EQ(png.Height(), 11);
  EXPECT_EQ(png.Interlacing, interlace ? ilAdam7 : ilNone);
  // Qt rounds 16-bit samples to 8 bits; the codec keeps the high byte.
  EXPECT_TRUE(pngtest::SameImage(pngtest::QtDecode(file), png.ToQImage(), kind.depth == 16 ? 1 : 0));
}

// The fifteen pairs of colour type and bit depth that the PNG standard allows. Other pairs belong
// to the refused files further down.
const PngKind kKinds[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {3, 1}, {3, 2}, {3, 4},
                       {3, 8}, {2, 8}, {2, 16}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

// Fifteen kinds with two interlace values make 30 tests. The generated names, such as
// type3_depth4_adam7, must differ from each other and use only letters, digits and underscores, or
// GoogleTest rejects them.
INSTANTIATE_TEST_SUITE_P(Png, DecodeEveryKind, testing::Combine(testing::ValuesIn(kKinds), testing::Values(0, 1)),
                         [](const auto& info) {
                           const PngKind k = std::get<0>(info.param);
                           return "type" + std::to_string(k.colorType) + "_depth" + std::to_string(k.depth) +
                                  (std::get<1>(info.param) ? "_adam7" : "_plain");
                         });

// The image buffer has no 2-bit form, so level k (0 to 3) is spread to 5 * k, which is 0, 5, 10 or
// 15 of the sixteen 4-bit greys. Each 4-bit step is worth 17, so k = 2 is held as 10 and shown as
// 170, which is also 85 * 2.
TEST(PngDecode, TwoBitGreyIsHeldAsFourBitsTheSameInterlacedOrNotAndSavedAsFourBitGrey) {
  Fixture f;
  f.colorType = 0;
  f.depth = 2;
  f.width = 9;
  f.height = 5;
  f.sample = [](int x, int y, int) { return unsigned(x + y) % 4; };
  TPNGObject plain, interlaced;
  Load(plain, f.Build());
  // The same fixture is built again as Adam7. Its passes take another path to the buffer and must
  // end in the same 4-bit values.
  f.interlace = 1;
  Load(interlaced, f.Build());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) {
      const unsigned k = unsigned(x + y) % 4;
      EXPECT_EQ(pngbits::Get(plain.PixelRow(y), x, 4), 5 * k);
      EXPECT_EQ(pngbits::Get(interlaced.PixelRow(y), x, 4), 5 * k);
      EXPECT_EQ(plain.Pixel(x, y), RGB(85 * k, 85 * k, 85 * k));
    }
  // The colour table has to span the full sixteen greys, with white at entry 15, or the value 5 *
  // k would show the wrong brightness.
  EXPECT_EQ(plain.HeaderChunk().Image().ColorTable[15].Red, 255);
  const std::string saved = pngtest::Save(plain);
  const auto chunks = pngfixture::ChunksOf(saved);
  // The IHDR payload starts with width and height at 4 bytes each, so byte 8 is the bit depth and
  // byte 9 the colour type.
  EXPECT_EQ(chunks[0].second[8], 4);  // bit depth
  EXPECT_EQ(chunks[0].second[9], 0);  // grey
  // By now f.interlace is 1, so the reference is the interlaced file. Only pixels are compared,
  // since the saved file differs in depth and layout.
  EXPECT_TRUE(pngtest::SameImage(pngtest::QtDecode(f.Build()), pngtest::QtDecode(saved)));
}

TEST(PngDecode, TwoBitGreyWithATransparentLevelHidesThatLevelOnlyAlsoWhenSaved) {
  // The transparent level must be spread like the pixels: level 2 becomes 10. Left at 2 it would
  // match no pixel, because only 0, 5, 10 and 15 occur. Level 0 maps to itself and would not
  // reveal that mistake, so all four levels are tried.
  for (unsigned level = 0; level < 4; ++level) {
    SCOPED_TRACE(level);
    Fixture f;
    f.colorType = 0;
    f.depth = 2;
    f.width = 8;
    f.height = 3;
    f.sample = [](int x, int y, int) { return unsigned(x + y) % 4; };
    // For grey the tRNS chunk is one 16-bit sample, high byte first, whatever the bit depth. The
    // braces build a string of exactly two characters, the first of them null.
    f.before = {{"tRNS", std::string{'\0', char(level)}}};
    TPNGObject png;
    Load(png, f.Build());
    EXPECT_EQ(png.TransparencyKind(), trBit);
    const QImage image = png.ToQImage();
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 8; ++x) {
        const unsigned k = unsigned(x + y) % 4;
        EXPECT_EQ(qAlpha(image.pixel(x, y)), k == level ? 0 : 255) << x << "," << y;
        // The colour is compared only where the pixel is visible; what a hidden pixel holds isn't
        // fixed here.
        if (k != level) { EXPECT_EQ(qRed(image.pixel(x, y)), int(85 * k)) << x << "," << y; }
      }
    // Saved as 4-bit grey, the transparent level is the 4-bit one, as Qt reads it.
    EXPECT_TRUE(pngtest::SameImage(image, pngtest::QtDecode(pngtest::Save(png))));
  }
}

TEST(PngDecode, SixteenBitRgbKeepsTheLowBytesBesideTheHighBytes) {
  for (int interlace : {0, 1}) {
    Fixture f;
    f.depth = 16;
    f.width = 5;
    f.height = 4;
    f.interlace = interlace;
    // The high byte names the pixel and the low byte also names the component, so a swapped byte
    // or channel is noticed. For x = 2, y = 1, c = 1 the high byte is 33 and the low byte 64 + 8 +
    // 1 = 73, both expected at index 3 * 2 + 2 - 1 = 7. The largest values, 67 and 147, fit a
    // byte.
    f.sample = [](int x, int y, int c) { return unsigned((x * 16 + y) << 8 | (c * 64 + x * 4 + y)); };
    TPNGObject png;
    Load(png, f.Build());
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        for (int c = 0; c < 3; ++c) {
          // The image holds blue, green, red.
          EXPECT_EQ(png.PixelRow(y)[3 * x + 2 - c], x * 16 + y);
          // The low bytes lie in a buffer of their own with the same blue, green, red order, so
          // one index serves both rows.
          EXPECT_EQ(png.LowByteRow(y)[3 * x + 2 - c], c * 64 + x * 4 + y);
        }
  }
}

TEST(PngDecode, ImageDataOverSeveralIdatChunksIsOneStreamWithEachCrcChecked) {
  Fixture f;
  f.width = 40;
  f.height = 30;
  f.sample = NoiseSample;
  // The compressed stream is split over five chunks at arbitrary places, so the decoder must carry
  // its zlib state from one chunk to the next.
  f.idatPieces = 5;
  const std::string file = f.Build();
  TPNGObject png;
  Load(png, file);
  EXPECT_TRUE(pngtest::SameImage(pngtest::QtDecode(file), png.ToQImage()));

  // Damage the CRC of the third IDAT chunk.
  std::string bad = file;
  // The walk starts after the 8-byte signature. A chunk is length, name, payload and CRC, which is
  // 12 bytes plus the payload, so its CRC begins at at + 8 + payload size.
  std::size_t at = 8;
  int idat = 0;
  for (const auto& [name, payload] : pngfixture::ChunksOf(file)) {
    if (name == "IDAT" && ++idat == 3) bad[at + 8 + payload.size()] ^= 1;
    at += 12 + payload.size();
  }
  TPNGObject other;
  // The compressed bytes themselves are intact, so only the CRC check can refuse this file.
  // Picking the third chunk shows that the check isn't limited to the first or the last one.
  EXPECT_THROW(Load(other, bad), EPngInvalidCRC);
}

// Chunk names in the order the object holds them, which the tests compare with the order in the
// file.
std::vector<std::string> PngNames(const TPNGObject& png) {
  std::vector<std::string> names;
  for (const auto& c : png.Chunks()) names.push_back(c->ChunkName());
  return names;
}

TEST(PngDecode, LateIdatAndChrmAreSkippedUnknownAncillaryKeptInPlace) {
  Fixture f;
  // The lower case first letter of abCd marks a chunk as ancillary, so a reader that doesn't know
  // it may go on. The cHRM chunk has the regular 32 bytes, so it isn't skipped because of its
  // size.
  f.before = {{"cHRM", std::string(32, '\1')}, {"abCd", "raw payload"}};
  // The second IDAT comes after another chunk and holds no zlib data; feeding it to the decoder
  // would fail the load. The length 10 keeps the null between keyword and text.
  f.after = {{"tEXt", std::string("Title\0Plot", 10)}, {"IDAT", "not image data"}};
  const std::string file = f.Build();
  TPNGObject png;
  Load(png, file);
  EXPECT_EQ(PngNames(png), (std::vector<std::string>{"IHDR", "abCd", "IDAT", "tEXt", "IEND"}));
  auto* text = png.Chunks().FindChunk<TChunktEXt>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Keyword, "Title");
  EXPECT_EQ(text->Text, "Plot");
  // Saved back with the unknown chunk byte for byte at the same place.
  const auto saved = pngfixture::ChunksOf(pngtest::Save(png));
  // The entries are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(saved.size(), 5u);
  EXPECT_EQ(saved[1], (std::pair<std::string, std::string>{"abCd", "raw payload"}));
  EXPECT_EQ(saved[3].first, "tEXt");
}

// Each case breaks one rule in a file that is otherwise well formed, so the message tells which
// check refused it. The error texts are compared whole, except for zlib failures.
TEST(PngDecode, RefusedFilesRaiseTheirClassWithItsMessage) {
  Fixture good;
  const std::string header = pngfixture::kSignature + Chunk("IHDR", good.Header());
  struct Case {
    const char* what;
    std::string file;
    const char* message;
  };
  Fixture critical;
  // An upper case first letter marks a critical chunk: a reader that doesn't know it must not show
  // the image.
  critical.before = {{"ABCD", "x"}};
  Fixture widthOk, widthBad;
  // 65535 x 1 at one bit is tiny in memory, so the width limit is met without meeting the memory
  // limit. The same file one pixel wider must be refused.
  widthOk.width = 65535;
  widthOk.height = 1;
  widthOk.colorType = 0;
  widthOk.depth = 1;
  widthBad = widthOk;
  widthBad.width = 65536;
  Fixture plte769, plte10, trns257;
  plte769.colorType = plte10.colorType = trns257.colorType = 3;
  // A palette has at most 256 entries of 3 bytes, which is 768, so 769 is one byte too many. The
  // 10 bytes below are short enough but no multiple of 3.
  plte769.plte = std::string(769, '\0');
  plte10.plte = std::string(10, '\0');
  // One alpha value more than the 256 entries a palette can have.
  trns257.before = {{"tRNS", std::string(257, '\x80')}};
  Fixture depth3, type5, rgb4;
  // Grey knows 1, 2, 4, 8 and 16 bits but not 3, type 5 doesn't exist, and RGB needs 8 or 16 bits.
  depth3.colorType = 0;
  depth3.depth = 3;
  type5.colorType = 5;
  rgb4.depth = 4;
  Fixture compression, interlace;
  std::string badCrc = good.Build();
  // Signature, then length and name, then the 13 bytes of IHDR: index 29 is the first byte of its
  // CRC.
  badCrc[8 + 8 + 13] ^= 0x40;

  // Overwrites one IHDR byte before the chunk is built, so the CRC fits the changed header and the
  // field itself must be refused. Offset 10 is the compression method and offset 12 the interlace
  // method.
  auto withHeader = [](Fixture f, int offset, char value) {
    std::string h = f.Header();
    h[offset] = value;
    return pngfixture::kSignature + Chunk("IHDR", h) + Chunk("IDAT", pngfixture::Compress(f.RawImage())) +
           Chunk("IEND", "");
  };

  const std::vector<Case> cases{
      {"signature", "\x89PNG\r\n\x1a\r" + good.Build().substr(8), pngmsg::InvalidFileHeader},
      {"no chunks", pngfixture::kSignature, pngmsg::UnexpectedEnd},
      {"IHDR not first", pngfixture::kSignature + Chunk("tEXt", "a\0b") + Chunk("IHDR", good.Header()),
       pngmsg::IHDRNotFirst},
      {"short IHDR", pngfixture::kSignature + Chunk("IHDR", good.Header().substr(0, 12)), pngmsg::InvalidIHDR},
      {"width 65536", widthBad.Build(), pngmsg::SizeExceeds},
      {"compression", withHeader(compression, 10, 1), pngmsg::UnknownCompression},
      {"interlace", withHeader(interlace, 12, 2), pngmsg::UnknownInterlace},
      {"critical chunk", critical.Build(), pngmsg::UnknownCriticalChunk},
      {"CRC", badCrc, pngmsg::InvalidCRC},
      {"PLTE 769", plte769.Build(), pngmsg::InvalidPalette},
      {"PLTE 10", plte10.Build(), pngmsg::InvalidPalette},
      {"tRNS 257", trns257.Build(), pngmsg::InvalidPalette},
      {"no IDAT", header + Chunk("IEND", ""), pngmsg::NoImageData},
      {"grey depth 3", depth3.Build(), pngmsg::InvalidIHDR},
      {"colour type 5", type5.Build(), pngmsg::InvalidIHDR},
      {"RGB depth 4", rgb4.Build(), pngmsg::InvalidIHDR},
      {"corrupt data", header + Chunk("IDAT", "\x78\x9c\xff\xff\xff\xff") + Chunk("IEND", ""),
       nullptr},
      // A stream that asks for a preset dictionary ends the load instead of asking again.
      {"preset dictionary", header + Chunk("IDAT", std::string("\x78\xbb\0\0\0\1\x63\x60", 8)) + Chunk("IEND", ""),
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case, so that nothing left by an earlier refusal can affect the next
    // load.
    TPNGObject png;
    try {
      Load(png, c.file);
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      // A null message stands for a zlib failure. Its text goes on with details after the prefix,
      // so only the start is compared: rfind with position 0 finds the prefix at the front or not
      // at all.
      if (c.message)
        EXPECT_EQ(e.Message(), c.message);
      else
        EXPECT_EQ(e.Message().rfind(pngmsg::ZLIBError, 0), 0u) << e.Message();
    }
  }
  // The accepted side of the width limit: 65535 must load, where 65536 was refused above.
  TPNGObject png;
  EXPECT_NO_THROW(Load(png, widthOk.Build()));
  EXPECT_EQ(png.Width(), 65535);
}

TEST(PngDecode, ExceptionClassesAreDistinct) {
  Fixture depth3;
  depth3.colorType = 0;
  depth3.depth = 3;
  TPNGObject png;
  EXPECT_THROW(Load(png, depth3.Build()), EPngInvalidIHDR);
  // Refused with the header: no image buffer was made.
  ASSERT_EQ(png.Chunks().Count(), 1);
  EXPECT_TRUE(png.HeaderChunk().Image().Bits.empty());
  Fixture critical;
  critical.before = {{"ABCD", "x"}};
  // The object that failed before is used again. The list checked below holds a single IHDR, so a
  // new load first drops the chunks of the previous one.
  EXPECT_THROW(Load(png, critical.Build()), EPNGUnknownCriticalChunk);
  // The chunks read so far, the failing one included, stay.
  EXPECT_EQ(PngNames(png), (std::vector<std::string>{"IHDR", "ABCD"}));
}

// At 8 bytes per pixel this image would need about 34 GB, though both sides are within the 65535
// limit. The limit therefore has to be compared with the computed size, in arithmetic wider than
// 32 bits, before any buffer is made.
TEST(PngDecode, ImagesAboveTheMemoryLimitAreRefusedBeforeAllocating) {
  Fixture f;
  f.width = 65535;
  f.height = 65535;
  f.colorType = 6;
  f.depth = 16;
  // Only the header matters: the refusal comes when it is read.
  const std::string file = pngfixture::kSignature + Chunk("IHDR", f.Header()) + Chunk("IEND", "");
  TPNGObject png;
  EXPECT_THROW(Load(png, file), EPNGOutMemory);
  Fixture small;
  small.width = 100;
  small.height = 100;
  // 100 RGB pixels take 300 bytes, already a multiple of 4, so the image needs exactly 30000
  // bytes. A limit of 29999 refuses it and 30000 admits it: the limit itself is still allowed.
  png.ImageMemoryLimit = 100 * 100 * 3 - 1;
  EXPECT_THROW(Load(png, small.Build()), EPNGOutMemory);
  png.ImageMemoryLimit = 100 * 100 * 3;
  EXPECT_NO_THROW(Load(png, small.Build()));
}

TEST(PngDecode, FilterByteFiveLeavesTheRowAsItIs) {
  Fixture f;
  // PNG defines the filter types 0 to 4. A row marked 5 is taken as unfiltered and doesn't end the
  // load.
  f.filterByte = 5;
  f.width = 4;
  f.height = 2;
  TPNGObject png;
  Load(png, f.Build());
  EXPECT_EQ(png.Pixel(1, 1), RGB(f.sample(1, 1, 0), f.sample(1, 1, 1), f.sample(1, 1, 2)));
}

TEST(PngDecode, DataEndingWithTheFileLeavesTheRemainingRowsBlack) {
  Fixture f;
  f.width = 64;
  f.height = 64;
  // The samples run from 200 to 249 and are never 0, so a pixel of 0 can only be one that was not
  // decoded.
  f.sample = [](int x, int y, int c) { return unsigned(200 + (x + y + c) % 50); };
  const std::string file = f.Build();
  const auto chunks = pngfixture::ChunksOf(file);
  // Position of the first IDAT chunk, counted from its length field: the signature plus 12 bytes
  // and the payload of each chunk before it.
  std::size_t idatAt = 8;
  for (const auto& [name, payload] : chunks) {
    if (name == "IDAT") break;
    idatAt += 12 + payload.size();
  }
  // Cut the file in the middle of the compressed data.
  const std::size_t idatSize = chunks[1].second.size();
  TPNGObject png;
  // What remains is the IDAT length, its name and half of its data, without CRC and without IEND.
  // A file that simply stops is accepted with the rows it had, unlike the two cases of the next
  // test, where more input follows.
  EXPECT_NO_THROW(Load(png, file.substr(0, idatAt + 8 + idatSize / 2)));
  EXPECT_NE(png.Pixel(0, 0), 0);
  EXPECT_EQ(png.Pixel(63, 63), 0);
}

TEST(PngDecode, StreamEndWithRowsMissingAndInputLeftEndsTheLoad) {
  Fixture f;
  f.width = 16;
  f.height = 16;
  Fixture half = f;
  // The header will announce 16 rows while the compressed stream holds 8 and ends properly.
  half.height = 8;
  // A complete zlib stream of half the rows followed by more bytes in the same chunk.
  const std::string data = pngfixture::Compress(half.RawImage()) + std::string(40, '\x55');
  TPNGObject png;
  // zlib reports the end of the stream with 8 rows still to fill and 40 bytes unread. The load
  // must raise here and not wait for rows that can't come.
  EXPECT_THROW(Load(png, f.BuildWithData(data)), EPNGMissingMultipleIDAT);
  // Rows missing and the data continued into a chunk that is not IDAT.
  std::string file = pngfixture::kSignature + Chunk("IHDR", f.Header());
  const std::string full = pngfixture::Compress(f.RawImage());
  // Half of the stream, then a text chunk: image data may only continue in a directly following
  // IDAT, so the missing rows are an error even though the file goes on.
  file += Chunk("IDAT", full.substr(0, full.size() / 2)) + Chunk("tEXt", "a\0b") + Chunk("IEND", "");
  EXPECT_THROW(Load(png, file), EPNGMissingMultipleIDAT);
}

TEST(PngDecode, GammaMaps) {
  auto load = [](std::uint32_t gamma) {
    Fixture f;
    f.before = {{"gAMA", pngfixture::Be32(gamma)}};
    auto png = std::make_unique<TPNGObject>();
    Load(*png, f.Build());
    return png;
  };
  // Both ends stay fixed for any exponent, since 0 and 1 raised to a power are unchanged. The
  // tested values lie far apart to show that.
  for (std::uint32_t gamma : {1u, 45455u, 100000u, 220000u}) {
    auto png = load(gamma);
    EXPECT_EQ(png->DecodeGammaMap[0], 0);
    EXPECT_EQ(png->DecodeGammaMap[255], 255);
  }
  // 45455 means a gamma of 0.45455, and times the display exponent 2.2 that is almost exactly 1.
  // The maps are thus nearly the identity, and a difference of 1 is left for rounding.
  auto standard = load(45455);
  for (int i = 0; i < 256; ++i) {
    EXPECT_LE(std::abs(standard->DecodeGammaMap[i] - i), 1) << i;
    EXPECT_LE(std::abs(standard->EncodeGammaMap[i] - i), 1) << i;
  }
  // A gamma of 0 would lead to a division by zero in the exponent, so the map has to remain the
  // identity.
  auto zero = load(0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(zero->DecodeGammaMap[i], i);
  // gamma 1.0 (100000): exponent 1 / 2.2, a brightening map.
  auto linear = load(100000);
  // Worked out, 128 / 255 = 0.502, raised to 1 / 2.2 gives 0.731, and times 255 that rounds to
  // 186.
  EXPECT_EQ(linear->DecodeGammaMap[128], static_cast<int>(std::nearbyint(std::pow(128 / 255.0, 1 / 2.2) * 255)));
}

TEST(PngDecode, AGammaChunkOfTheWrongSizeIsIgnored) {
  Fixture plain;
  TPNGObject expected;
  Load(expected, plain.Build());
  // A gAMA payload is a 4-byte number. Empty, one byte short and one byte long are tried, and each
  // must leave the identity map and the picture unchanged.
  for (const std::string& payload : {std::string(), std::string("\0\1\x86", 3), std::string(5, '\1')}) {
    SCOPED_TRACE(payload.size());
    Fixture f;
    f.before = {{"gAMA", payload}};
    TPNGObject png;
    Load(png, f.Build());
    for (int i = 0; i < 256; ++i) ASSERT_EQ(png.DecodeGammaMap[i], i) << i;
    EXPECT_TRUE(pngtest::SameImage(expected.ToQImage(), png.ToQImage()));
  }
}

TEST(PngDecode, CompressedTextLongerThanOnePassIsReadWhole) {
  // A run of equal characters shrinks to a few bytes, so the text comes out far longer than its
  // payload and its size can't be guessed from the chunk.
  const std::string text(1000, 'x');
  Fixture f;
  // The payload is the keyword, a null, the compression method 0 and then the zlib data: 7 + 1 + 1
  // = 9 bytes before the compressed part. The lengths are given because of the nulls inside.
  f.before = {{"zTXt", std::string("Comment\0\0", 9) + pngfixture::Compress(text)},
              {"zTXt", std::string("Broken\0\0garbage", 15)}};
  TPNGObject png;
  Load(png, f.Build());
  std::vector<std::string> texts;
  for (const auto& c : png.Chunks())
    if (auto* z = dynamic_cast<TChunkzTXt*>(c.get())) texts.push_back(z->Keyword + ":" + z->Text);
  // The chunk with unreadable data doesn't fail the load; it keeps its keyword and has an empty
  // text.
  EXPECT_EQ(texts, (std::vector<std::string>{"Comment:" + text, "Broken:"}));
  // Written back compressed, read back the same.
  TPNGObject again;
  Load(again, pngtest::Save(png));
  // FindChunk gives the first chunk of the class, which is the readable one.
  EXPECT_EQ(again.Chunks().FindChunk<TChunkzTXt>()->Text, text);
}

// The results agree with counting the entries whose alpha is below 255: exactly one gives trBit,
// whatever its value, and none or several give trPartial. Without a tRNS chunk the answer is
// trNone.
TEST(PngDecode, PaletteTransparencyKinds) {
  auto kindFor = [](const std::string& trns) {
    Fixture f;
    f.colorType = 3;
    f.depth = 4;
    if (!trns.empty()) f.before = {{"tRNS", trns}};
    TPNGObject png;
    Load(png, f.Build());
    return png.TransparencyKind();
  };
  EXPECT_EQ(kindFor(""), trNone);
  EXPECT_EQ(kindFor(std::string("\xFF\x00\xFF", 3)), trBit);
  EXPECT_EQ(kindFor(std::string("\xFF\x80\xFF", 3)), trBit);
  EXPECT_EQ(kindFor(std::string("\x00\x80\xFF", 3)), trPartial);
  // Here the chunk exists although its entries are opaque, and the answer is still trPartial and
  // not trNone.
  EXPECT_EQ(kindFor(std::string("\xFF\xFF", 2)), trPartial);
}

TEST(PngDecode, ChunkRegistryAndPaletteEntryRange) {
  TPNGObject png;
  EXPECT_NE(dynamic_cast<TChunkzTXt*>(CreateChunkForName(png, "zTXt").get()), nullptr);
  // Names are matched with their case, as PNG encodes chunk properties in it. An unknown name gets
  // the base class, which remembers the name so that the chunk can be written back.
  auto plain = CreateChunkForName(png, "ztxt");
  // typeid compares the exact class; a dynamic_cast to TChunk would also succeed for a derived
  // one.
  EXPECT_EQ(typeid(*plain), typeid(TChunk));
  EXPECT_EQ(plain->ChunkName(), "ztxt");
  Fixture f;
  f.colorType = 3;
  f.depth = 2;
  // 9 bytes are 3 entries, one fewer than 2-bit pixels can address, so the valid indices end at 2
  // and not at 3.
  f.plte = std::string(9, '\x10');
  Load(png, f.Build());
  auto* plte = png.Chunks().FindChunk<TChunkPLTE>();
  EXPECT_EQ(plte->EntryCount, 3);
  EXPECT_EQ(plte->PaletteEntry(2).Red, 0x10);
  EXPECT_THROW(plte->PaletteEntry(3), EPngError);
  TChunkIHDR header(png);
  // Copying between chunks of different classes raises, since a palette has no header fields to
  // give.
  EXPECT_THROW(header.CopyFrom(*plte), EPngError);
}

}  // namespace
