/*
 * Checks how instrument readings travel between hexadecimal text and physical values. The helper
 * tests cover the plain conversions and what they return for malformed digits. The codec tests
 * build a payload from raw counts, decode it and compare the reading with a formula worked out in
 * the test from the same calibration. Decoding also writes to shared state, namely the
 * position-valid flag and the LVDT offset, so one frame can affect how the next is read. The
 * remaining tests cover set-point encoding and the shape of a whole packet.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "DataCodec.h"
#include "Exceptions.h"
#include "HexCodec.h"

namespace {

// The default position, 0x2000 or 8192 counts, lies inside the valid window, so decoding a default
// frame leaves the host's position flag true.
struct Counts {
  std::uint16_t load = 0x8000, torque = 0x1000, lvdt = 0x4000, temp = 0x6000, humid = 0x4000;
  std::uint32_t button = 0;
  std::uint16_t position = 0x2000;
  std::uint32_t torsion = 0;
};

// Order and width must match what the decoder cuts out: five words of 4 digits, 6 digits of button
// count, 4 of position and 6 of torsion, 36 characters in all.
std::string Payload(const Counts& c) {
  // Keeps the low 24 bits only: the first byte comes from bits 16 to 23, the word from the rest.
  auto hex6 = [](std::uint32_t v) { return ByteToHex((v >> 16) & 0xFF) + WordToHex(v & 0xFFFF); };
  return WordToHex(c.load) + WordToHex(c.torque) + WordToHex(c.lvdt) + WordToHex(c.temp) + WordToHex(c.humid) +
         hex6(c.button) + WordToHex(c.position) + hex6(c.torsion);
}

// The codec works on this very cal and host, so a test may change them after construction and read
// back what decoding wrote. They are declared before the codec because members are initialized in
// declaration order.
struct CodecFixture : ::testing::Test {
  Scratchpad cal;
  HostOffsets host;
  std::vector<std::string> log;
  DataCodec codec{cal, host, [this](const std::string& s) { log.push_back(s); }};
};

}  // namespace

TEST(HexCodec, HelpersAndTheirFallbacks) {
  EXPECT_EQ(ByteToHex(0xAB), "AB");
  EXPECT_EQ(WordToHex(0x0F1E), "0F1E");
  EXPECT_EQ(HexToByte("fe"), 0xFE);
  // Bad or empty text raises nothing; it gives the largest value of the width, 255 here and 65535
  // for a word.
  EXPECT_EQ(HexToByte("G1"), 255);
  EXPECT_EQ(HexToByte(""), 255);
  // Only the first four digits count, so the trailing 99 is ignored.
  EXPECT_EQ(HexToWord("abcd99"), 0xABCD);
  EXPECT_EQ(HexToWord("12 4"), 65535);
  EXPECT_EQ(HexToInt("FFFFFF"), 0xFFFFFF);
  // The result is wider than 32 bits, which keeps eight F digits at 4294967295 instead of turning
  // them into -1.
  EXPECT_EQ(HexToInt("FFFFFFFF"), 0xFFFFFFFFLL);
  EXPECT_EQ(HexToInt("-1"), -1);
  // Text is taken in pairs, and a pair that is not hexadecimal becomes one question mark: 41, 42,
  // 20, ZZ, 43 give A, B, space, ?, C.
  EXPECT_EQ(HexToText("414220ZZ43"), "AB ?C");
  EXPECT_EQ(TextToHex("AB "), "414220");
}

TEST(HexCodec, HexToSingle) {
  EXPECT_EQ(HexToSingle("3F800000"), 1.0f);
  EXPECT_EQ(HexToSingle("c0000000"), -2.0f);
  // Both infinities are refused along with a bad digit, a short text and an empty one.
  const char* nanCases[] = {"7F800000", "FF800000", "3F8G0000", "3F80", ""};
  for (const char* text : nanCases) {
    const float f = HexToSingle(text);
    // The bits are compared because a NaN is unequal even to itself.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(f), 0xFFC00000u) << text;
  }
  for (float v : {0.16226493f, -0.2483687f, 432000.0f, 3.718177e-05f})
    EXPECT_EQ(HexToSingle(SingleToHex(v)), v);
}

TEST(HexCodec, Checksums) {
  EXPECT_EQ(TextChecksum("AB"), 131);
  // The negated form is the two's complement of the low byte: 65 + 66 = 131 and 256 - 131 = 125. A
  // sum and its negated form match when they add up to 0 modulo 256.
  EXPECT_EQ(TextChecksum("AB", true), 125);
  EXPECT_TRUE(ChecksumOK(131, 125));
  EXPECT_FALSE(ChecksumOK(131, 126));
  // A hostile reply of high bytes sums far beyond 16 bits without failing.
  const std::string hostile(100000, '\xFF');
  // 25500000 modulo 256 is 96.
  EXPECT_EQ(TextChecksum(hostile), (100000u * 255u) & 0xFF);
}

TEST_F(CodecFixture, TorsionCountIsSigned24Bit) {
  // A scale of 1 and a travel factor of 1 leave the bare count visible. Counts from 800000 up are
  // negative: FFFFFF is 16777215 - 16777216 = -1. A bad digit decodes as 0.
  cal.TorsionCountScale = 1;
  codec.SetTrough({19.05f, 1.0f});
  const struct { const char* hex; float count; } cases[] = {
      {"FFFFFF", -1}, {"800000", -8388608}, {"7FFFFF", 8388607}, {"000000", 0}, {"00G000", 0}};
  for (auto c : cases) EXPECT_EQ(codec.DecodeTorsionalDistance(c.hex), c.count) << c.hex;
}

TEST_F(CodecFixture, TorsionalDistanceUsesScaleOffsetAndTravelFactor) {
  host.TorsionOffset = 0.5f;
  codec.SetTrough({7.6f, 351.86f});
  // 069780 is 432000 counts, one whole unit after scaling; the offset is added before the travel
  // factor, so the result is 1.5 x 351.86 = 527.79.
  EXPECT_NEAR(codec.DecodeTorsionalDistance("069780"), (432000.0f / 432000.0f + 0.5f) * 351.86f, 1e-3);
}

TEST_F(CodecFixture, FixedValuesOfTheEnvironmentAndButtonFields) {
  cal.TempScale = 123;  // whatever the calibration
  EXPECT_EQ(codec.DecodeTemperature("FFFF"), 575.0f);
  EXPECT_EQ(codec.DecodeTemperature("ffff"), 575.0f);
  EXPECT_EQ(codec.DecodeHumidity("0000"), 0.0f);
  EXPECT_EQ(codec.DecodeButtonCount("000000"), 0.0f);
  EXPECT_EQ(codec.DecodeButtonCount("00000A"), 10.0f);
  // A bad digit shows up as -1 seen as an unsigned 32-bit number, not as 0, so it differs from a
  // button that was not counted.
  EXPECT_EQ(codec.DecodeButtonCount("0000X0"), 4294967295.0f);
}

TEST_F(CodecFixture, EnvironmentCubicsWithDefaultCalibration) {
  // t = raw x TempScale + TempOff; 24576 counts give about 129.25 -> 80.0 degrees.
  const float t = 24576.0f * cal.TempScale + cal.TempOff;
  const double expect = 8.0052986653e-7 * t * t * t + 0.00073526583725 * t * t + 2.3875948566 * t - 246.91123951;
  EXPECT_NEAR(codec.DecodeTemperature("6000"), expect, 1e-3);
  const float h = 16384.0f * cal.HumidScale + cal.HumidOff;
  const double hexp = -1.9113526788 * h * h * h + 13.330930476 * h * h + 9.5582669969 * h - 21.629817211;
  EXPECT_NEAR(codec.DecodeHumidity("4000"), hexp, 1e-3);
}

TEST_F(CodecFixture, FrameFieldsInOrder) {
  host.BellOff = 1.5f;
  // Zero takes the load offset out of the expected load and also keeps decoding from adjusting
  // LVDTOff, which the distance check below reads.
  host.ALoadOff = 0;
  host.AxialDistValid = true;
  Counts c;
  InstrumentReading r;
  ASSERT_TRUE(codec.DecodeDataFrame(Payload(c), r));
  const float bell = 0x4000 * cal.BellScale + 1.5f;
  EXPECT_FLOAT_EQ(r.BellCorrection, bell);
  // The bellows correction is in counts, so it is subtracted from the load count before scaling.
  EXPECT_FLOAT_EQ(r.AxialLoad, (0x8000 - bell) * cal.ALoadScale);
  EXPECT_FLOAT_EQ(r.AxialDistance, 0x4000 * cal.LVDTScale + cal.LVDTOff);
  EXPECT_FLOAT_EQ(r.TorsionalLoad, 0x1000 * cal.TorqueScale);
  EXPECT_EQ(r.AxialDistADC, 0x2000);
  EXPECT_EQ(r.ButtonCount, 0);
  EXPECT_TRUE(host.AxialDistValid);
}

// The distance is judged by the flag as it stood before the frame, and the frame's own position
// count updates the flag for the next one. So the invalid frame still gives a distance, the valid
// one after it gives 65535, and only the third gives a distance again.
TEST_F(CodecFixture, LidPositionFollowsThePreviousFramesValidity) {
  Counts valid, invalid;
  invalid.position = 50;  // not above 100
  InstrumentReading r;
  host.AxialDistValid = true;
  ASSERT_TRUE(codec.DecodeDataFrame(Payload(invalid), r));
  EXPECT_NE(r.AxialDistance, 65535.0f);
  EXPECT_FALSE(host.AxialDistValid);
  ASSERT_TRUE(codec.DecodeDataFrame(Payload(valid), r));
  EXPECT_EQ(r.AxialDistance, 65535.0f);
  ASSERT_TRUE(codec.DecodeDataFrame(Payload(valid), r));
  EXPECT_NE(r.AxialDistance, 65535.0f);
}

TEST_F(CodecFixture, ValidityWindowOfThePositionCount) {
  // Raw count and offset are added and wrap at 65535, not 65536: 2000 + 64535 = 66535 gives 1000,
  // and 65534 + 1 gives 0. The wrapped value is valid from 101 to 58623, and it is returned even
  // when invalid.
  const struct { std::uint16_t raw, offset; bool valid; float v; } cases[] = {
      {100, 0, false, 100},   {101, 0, true, 101},       {58623, 0, true, 58623}, {58624, 0, false, 58624},
      {65534, 1, false, 0},   {2000, 65535 - 1000, true, 1000}};
  for (auto c : cases) {
    host.AxialOffset = c.offset;
    EXPECT_EQ(codec.DecodeAxialDistADC(WordToHex(c.raw)), c.v) << c.raw;
    EXPECT_EQ(host.AxialDistValid, c.valid) << c.raw;
  }
}

TEST_F(CodecFixture, LvdtOffsetAdjustedOnlyUnderLoadBelowTheTroughDepth) {
  host.AxialDistValid = true;
  const float rawLvdt = 10000;  // about 28.4 mm with the default calibration
  const std::string hex = WordToHex(static_cast<std::uint16_t>(rawLvdt));
  const float off = cal.LVDTOff;
  // Before start finding (ALoadOff 0) nothing changes however large the load.
  EXPECT_FLOAT_EQ(codec.DecodeLVDT(hex, 5000), rawLvdt * cal.LVDTScale + off);
  host.ALoadOff = 2.0f;
  EXPECT_FLOAT_EQ(codec.DecodeLVDT(hex, 99.9f), rawLvdt * cal.LVDTScale + off);
  EXPECT_EQ(cal.LVDTOff, off);
  EXPECT_TRUE(log.empty());

  // The load is now high enough and the lid reads deeper than the trough, so LVDTOff drops by the
  // excess, about 28.4 - 19.05 = 9.35, and the same count then decodes to the trough depth.
  const float d = codec.DecodeLVDT(hex, 150);
  EXPECT_NEAR(d, 19.05f, 1e-4);
  EXPECT_LT(cal.LVDTOff, off);
  ASSERT_EQ(log.size(), 1u);
  char expect[200];
  // The message gives the distance under the old offset, then the new offset.
  std::snprintf(expect, sizeof expect, "Load 150.00g found at %.2fmm. LVDTOff adjusted to %.2f",
                static_cast<double>(rawLvdt * cal.LVDTScale + off), static_cast<double>(cal.LVDTOff));
  EXPECT_EQ(log[0], expect);
}

TEST_F(CodecFixture, FrameWithForeignCharactersIsDroppedAndCounted) {
  Counts c;
  InstrumentReading r;
  r.AxialLoad = 42;
  host.AxialDistValid = true;
  // The faults sit in the last digit of the first field, the last digit of the last field and the
  // length. Even the late one must leave the reading and the flag untouched, so nothing may be
  // stored before the whole payload has been checked.
  for (std::string bad : {Payload(c).replace(3, 1, "G"), Payload(c).replace(35, 1, " "), Payload(c).substr(0, 35)})
    EXPECT_FALSE(codec.DecodeDataFrame(bad, r));
  EXPECT_EQ(codec.DroppedFrames(), 3u);
  EXPECT_EQ(r.AxialLoad, 42);
  EXPECT_TRUE(host.AxialDistValid);
}

TEST_F(CodecFixture, EncodeSpeedInThousandths) {
  // Thousandths are rounded and sent as 16 bits, negatives in two's complement: -5 gives 65536 -
  // 5000 = 60536, or EC78. Positive speeds use the full word up to 65.535, so 65.6 is out of
  // range.
  const struct { float v; const char* hex; } cases[] = {
      {-5.0f, "EC78"}, {0.0f, "0000"}, {0.0004f, "0000"}, {0.0005f, "0001"},
      {-1.0f, "FC18"}, {5.0f, "1388"}, {2.0f, "07D0"}, {65.535f, "FFFF"}};
  for (auto c : cases) EXPECT_EQ(codec.EncodeSpeed(c.v), c.hex) << c.v;
  EXPECT_THROW(codec.EncodeSpeed(65.6f), ERangeError);
  EXPECT_THROW(codec.EncodeSpeed(std::nanf("")), ERangeError);
}

TEST_F(CodecFixture, EncodeLoadSetpointIncludesTheBellowsReading) {
  InstrumentReading current;
  current.BellCorrection = 84.3f;
  host.ALoadOff = -3.0f;
  const float load = 1000;
  // Reverses the load decoding: take off the load offset, divide by the scale, add the bellows
  // counts back, then round to the nearest count.
  const long n = static_cast<long>(std::floor((load + 3.0f) / cal.ALoadScale + 84.3f + 0.5f));
  EXPECT_EQ(codec.EncodeLoadSetpoint(load, current), WordToHex(static_cast<std::uint16_t>(n)));
  EXPECT_EQ(host.LoadCmdBell, 84.3f);
  // A different bellows value makes it visible if a refused set-point were to overwrite
  // LoadCmdBell.
  current.BellCorrection = 1.0f;
  EXPECT_THROW(codec.EncodeLoadSetpoint(20000, current), ERangeError);
  EXPECT_THROW(codec.EncodeLoadSetpoint(-100, current), ERangeError);
  EXPECT_EQ(host.LoadCmdBell, 84.3f);  // unchanged by the refused set-points
}

TEST(DataFramePacket, ShapeAndStatusWord) {
  const std::string payload(36, '0');
  // One kind byte, 36 payload digits and a 4-digit status word make 41 characters; the cases below
  // are one character short, of another kind, and with a bad status digit.
  const std::string frame = std::string(1, kDataFrameKind) + payload + "0120";
  EXPECT_TRUE(IsDataFramePacket(frame));
  EXPECT_EQ(DataFrameStatusWord(frame), 0x120);
  EXPECT_FALSE(IsDataFramePacket(frame.substr(0, 40)));
  EXPECT_FALSE(IsDataFramePacket("\x81" + payload + "0120"));
  EXPECT_FALSE(IsDataFramePacket(std::string(1, kDataFrameKind) + payload + "01Z0"));
}
