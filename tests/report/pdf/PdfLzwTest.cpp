// The LZW coder of the PDF images, checked against known code streams and against a decoder
// written here from the PDF filter's rules (early change 1), independent of the coder.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "pdf/RbLzw.h"
#include "Streams.h"

namespace {

std::string LzwEncode(const std::string& input) {
  TMemoryStream in, out;
  if (!input.empty()) in.WriteBuffer(input.data(), static_cast<std::int64_t>(input.size()));
  LZWEncode(in, out);
  return out.Bytes();
}


std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Reads codes MSB first; widths grow one code early as LZWDecode's EarlyChange 1 says.
struct Decoded {
  std::string Data;
  std::vector<int> Codes;
  int Clears = 0;
  bool Ended = false;
};

Decoded LzwDecode(const std::string& stream) {
  Decoded result;
  std::vector<std::string> table;
  auto reset = [&] {
    table.assign(258, std::string());
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = std::string(1, static_cast<char>(i));
  };
  reset();
  std::size_t bitPos = 0;
  int width = 9;
  std::string previous;
  bool havePrevious = false;
  while (bitPos + static_cast<std::size_t>(width) <= stream.size() * 8) {
    int code = 0;
    for (int i = 0; i < width; ++i, ++bitPos)
      code = (code << 1) | ((static_cast<unsigned char>(stream[bitPos / 8]) >> (7 - bitPos % 8)) & 1);
    result.Codes.push_back(code);
    if (code == 256) {
      ++result.Clears;
      reset();
      width = 9;
      havePrevious = false;
      continue;
    }
    if (code == 257) {
      result.Ended = true;
      break;
    }
    std::string entry;
    if (code < static_cast<int>(table.size())) {
      entry = table[static_cast<std::size_t>(code)];
    } else if (code == static_cast<int>(table.size()) && havePrevious) {
      entry = previous + previous[0];
    } else {
      ADD_FAILURE() << "code " << code << " not yet defined (table " << table.size() << ")";
      break;
    }
    if (havePrevious && table.size() < 4096) table.push_back(previous + entry[0]);
    result.Data += entry;
    previous = entry;
    havePrevious = true;
    const std::size_t next = table.size() + 1;  // early change
    width = next >= 2048 ? 12 : next >= 1024 ? 11 : next >= 512 ? 10 : 9;
  }
  return result;
}

}  // namespace

TEST(PdfLzw, KnownCodeStreams) {
  EXPECT_EQ(Hex(LzwEncode("")), "80 40 40");                       // clear, end: 18 bits
  EXPECT_EQ(Hex(LzwEncode("\x41\x41\x41\x41")), "80 10 60 44 18 08");  // 256 65 258 65 257
  EXPECT_EQ(LzwDecode(LzwEncode("AAAA")).Codes, (std::vector<int>{256, 65, 258, 65, 257}));
}

TEST(PdfLzw, LongRunOfOneByteUsesTheEntryCompletedInTheSamePass) {
  const std::string run(5000, '\x07');
  const std::string coded = LzwEncode(run);
  const Decoded decoded = LzwDecode(coded);
  EXPECT_TRUE(decoded.Ended);
  EXPECT_EQ(decoded.Data, run);
  // Each code covers one byte more than the last: about sqrt(2 * 5000) codes.
  EXPECT_LT(decoded.Codes.size(), 110u);
  // The second code is the entry learned by the first and completed on the spot (KwKwK).
  ASSERT_GE(decoded.Codes.size(), 3u);
  EXPECT_EQ(decoded.Codes[2], 258);
}

TEST(PdfLzw, FullTableResetsToNineBitsAndLearnsAgain) {
  std::mt19937 random(49);
  std::string noise(20000, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  const Decoded decoded = LzwDecode(LzwEncode(noise));
  EXPECT_TRUE(decoded.Ended);
  EXPECT_EQ(decoded.Data, noise);
  ASSERT_GE(decoded.Clears, 2);  // the first and at least one reset
  // After the first reset the codes start over below 512 and the entry 258 comes back.
  std::size_t second = 0;
  for (std::size_t i = 1; i < decoded.Codes.size(); ++i)
    if (decoded.Codes[i] == 256) {
      second = i;
      break;
    }
  // 3838 codes learn the entries 258 to 4095; the next code is the clear code.
  ASSERT_EQ(second, 3839u);
  bool sawSmall = true;
  for (std::size_t i = second + 1; i < second + 200 && i < decoded.Codes.size(); ++i)
    sawSmall = sawSmall && decoded.Codes[i] < 512;
  EXPECT_TRUE(sawSmall);
}

TEST(PdfLzw, RoundTripsVariedInput) {
  std::mt19937 random(7);
  std::vector<std::string> inputs{"A", "ABABABABABABAB", "TOBEORNOTTOBEORTOBEORNOT#"};
  std::string image;
  for (int i = 0; i < 60000; ++i) image.push_back(static_cast<char>((i / 97) % 7 * 30 + (random() % 3)));
  inputs.push_back(image);
  std::string bytes;
  for (int i = 0; i < 256 * 40; ++i) bytes.push_back(static_cast<char>(i & 0xFF));
  inputs.push_back(bytes);
  for (const std::string& input : inputs) {
    const Decoded decoded = LzwDecode(LzwEncode(input));
    EXPECT_TRUE(decoded.Ended) << input.size();
    EXPECT_EQ(decoded.Data, input) << input.size();
  }
}

TEST(PdfLzw, AppendsAtTheOutputPosition) {
  TMemoryStream in, out;
  in.WriteBuffer("AAAA", 4);
  out.WriteBuffer("xy", 2);
  LZWEncode(in, out);
  EXPECT_EQ(Hex(out.Bytes()), "78 79 80 10 60 44 18 08");
}
