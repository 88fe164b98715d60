// The splay-tree coder: round trips, the exact first bits, the code lengths as a byte repeats,
// and the partial last byte.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "output/RbCompress.h"
#include "common/RbError.h"
#include "Streams.h"

namespace {

// Runs bytes through TRbCompress, whose code tree changes with the bytes it handles, so a decoder
// follows only if it starts from a fresh tree and takes the codes in the order they were written.
// The two helpers wrap one coder each over a memory stream; the tests use them for round trips and
// exact bytes, or drive a coder directly to watch code lengths and the read limit.
std::vector<std::uint8_t> Encode(const std::vector<std::uint8_t>& input) {
  TMemoryStream stream;
  {
    TRbCompress coder(stream, true);
    coder.Encode(input.data(), input.size());
    // Writes out the bits of a last, partly filled byte, so it must come before the stream's bytes
    // are taken.
    coder.Finish();
  }
  return {stream.Memory(), stream.Memory() + stream.Size()};
}

// The coded bytes hold no length or end mark, so the caller has to say how many bytes to decode.
std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& coded, std::size_t count) {
  TMemoryStream stream;
  stream.WriteBuffer(coded.data(), static_cast<std::int64_t>(coded.size()));
  stream.SetPosition(0);
  std::vector<std::uint8_t> out;
  TRbCompress coder(stream, false);
  for (std::size_t i = 0; i < count; ++i) out.push_back(coder.Decode());
  coder.Finish();
  EXPECT_EQ(stream.Position(), stream.Size()) << "decoding consumes exactly the coded bytes";
  return out;
}

TEST(RbCompress, RoundTripsEdgeAndRandomInputs) {
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(42);
  std::vector<std::vector<std::uint8_t>> inputs = {{}, {0}, {255}, {1}, {255, 255, 255, 0, 0}};
  std::vector<std::uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  inputs.push_back(all);
  inputs.push_back(std::vector<std::uint8_t>(5000, 255));
  std::vector<std::uint8_t> noise(20000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  inputs.push_back(noise);
  std::vector<std::uint8_t> skewed(20000);
  // About three quarters of the bytes are 7, so the tree is reshaped around one frequent value
  // while others still turn up.
  for (auto& b : skewed) b = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : 7);
  inputs.push_back(skewed);
  for (const auto& input : inputs) {
    EXPECT_EQ(Decode(Encode(input), input.size()), input) << "length " << input.size();
  }
}

TEST(RbCompress, FirstByteCodesFromTheInitialTree) {
  // Bits fill a byte from its low end: the seventh bit is the one set here, which is 0x40.
  EXPECT_EQ(Encode({1}), (std::vector<std::uint8_t>{0x40}));   // bits 0,0,0,0,0,0,1,0
  EXPECT_EQ(Encode({0}), (std::vector<std::uint8_t>{0x80}));   // bits 0,...,0,1
  EXPECT_EQ(Encode({254}), (std::vector<std::uint8_t>{0xFF}));  // eight one-bits
  // 255 sits one level deeper: nine zero bits, the partial second byte written as well.
  EXPECT_EQ(Encode({255}), (std::vector<std::uint8_t>{0x00, 0x00}));
}

TEST(RbCompress, RepeatedByteGetsShorterCodes) {
  TMemoryStream stream;
  TRbCompress coder(stream, true);
  std::vector<int> lengths;
  for (int i = 0; i < 12; ++i) {
    // The depth is taken before encoding, because coding 65 moves it up the tree and shortens its
    // next code.
    lengths.push_back(coder.Depth(65));
    coder.Encode(65);
  }
  EXPECT_EQ(lengths, (std::vector<int>{8, 4, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  coder.Finish();
  // 8 + 4 + 2 and nine codes of one bit make 23 bits, rounded up to 3 bytes.
  EXPECT_EQ(stream.Size(), 3);  // 23 bits
}

TEST(RbCompress, NoExtraByteOnAByteBoundary) {
  // The first code is exactly 8 bits, so Finish must not add an empty byte.
  EXPECT_EQ(Encode({1}).size(), 1u);
  EXPECT_EQ(Encode({1, 1, 1}).size(), 2u);  // 8 + 4 + 2 bits: a partial byte
}

TEST(RbCompress, DecodingStopsAtItsLimit) {
  const std::vector<std::uint8_t> coded = Encode({10, 20, 30, 40});
  TMemoryStream stream;
  stream.WriteBuffer(coded.data(), static_cast<std::int64_t>(coded.size()));
  stream.SetPosition(0);
  TRbCompress coder(stream, false, 1);
  EXPECT_EQ(coder.Decode(), 10);
  // The loop allows the limit to strike at any of the next four calls; the test does not fix which
  // one.
  EXPECT_THROW(
      {
        for (int i = 0; i < 4; ++i) coder.Decode();
      },
      ERbError);
}

}  // namespace
