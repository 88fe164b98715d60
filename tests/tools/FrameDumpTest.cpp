/*
 * Encodes a physical reading into an instrument frame, feeds it to the CSV converter in the line
 * forms it may arrive in, and checks the rows, the counts and the messages on the error stream.
 * Calibration text is tested the same way round: a scratchpad is encoded, read back and compared,
 * with a wrong checksum as the refused case. The conversions use a default Scratchpad and also
 * depend on the global TroughIndex, which the last test changes and sets back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "CalibrationBlock.h"
#include "FrameDump.h"
#include "HexCodec.h"
#include "FrameEncoder.h"
#include "ProgramState.h"

TEST(FrameDump, DecodesFramesAndSkipsBadLines) {
  PhysicalReading r;
  r.LidMm = 25;
  r.AxialPosition = 5000;
  // The frame is one start character, 40 hexadecimal characters and an ending; substr(1, 40) takes
  // the bare digits and substr(0, 41) keeps the start character.
  const std::string frame = EncodeDataFrame(CountsFromPhysical(r, Scratchpad{}, BridgeZeros{}), 0x0120);
  const std::string body = frame.substr(1, 40);
  std::istringstream in(body + "\r\n" + frame.substr(0, 41) + "\n\nnot a frame\n" + body.substr(0, 39) + "G\n");
  std::ostringstream csv, err;
  EXPECT_EQ(FramesToCsv(in, Scratchpad{}, csv, err).Skipped, 2);
  std::istringstream rows(csv.str());
  std::string header, first, second;
  std::getline(rows, header);
  std::getline(rows, first);
  std::getline(rows, second);
  EXPECT_EQ(header.substr(0, 23), "AxialLoad,AxialDistance");
  EXPECT_NE(first.find(",65535,"), std::string::npos);  // the lid position is known from the second frame on
  // Cuts off the first column; stod then reads AxialDistance and stops at the next comma.
  const std::string lid = second.substr(second.find(',') + 1);
  EXPECT_NEAR(std::stod(lid), 25.0, 0.001);
  EXPECT_EQ(second.substr(second.size() - 5), ",0120");
  EXPECT_EQ(err.str(), "line 4: not a data frame (40 hexadecimal characters expected)\n"
                       "line 5: not a data frame (40 hexadecimal characters expected)\n"
                       "2 lines skipped\n");
}

// The forms the frames come in: each gives its frames, and the last line on the error stream
// says how many lines were skipped or that there were no frames.
TEST(FrameDump, InputForms) {
  PhysicalReading r;
  r.LidMm = 25;
  r.AxialPosition = 5000;
  const std::string frame = EncodeDataFrame(CountsFromPhysical(r, Scratchpad{}, BridgeZeros{}), 0x0120);
  const std::string body = frame.substr(1, 40);
  struct Case {
    const char* name;
    std::string input;
    int frames, skipped;
    const char* last;
  };
  // Blank lines are neither frames nor skipped, so input made only of them ends with "no frames"
  // like empty input. A last line without an ending still counts, which makes the LF case three
  // frames. In the simulator's form <80> and <0D> are literal text around the digits, not bytes.
  const Case cases[] = {
      {"CR LF lines", body + "\r\n" + body + "\r\n", 2, 0, "0 lines skipped"},
      {"LF lines", body + "\n" + body + "\n" + body, 3, 0, "0 lines skipped"},
      {"CR alone, as the instrument sends", frame + "\r" + frame + "\r" + frame + "\r", 3, 0, "0 lines skipped"},
      {"the simulator's printed frames", "<80>" + body + "<0D>\n<80>" + body + "<0D>\n", 2, 0, "0 lines skipped"},
      {"a bad line among CR-ended frames", frame + "\rnot a frame\r" + frame + "\r", 2, 1, "1 line skipped"},
      {"empty", "", 0, 0, "no frames"},
      {"blank lines only", "\r\n\n\r", 0, 0, "no frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.input);
    std::ostringstream csv, err;
    const FrameDumpCounts counts = FramesToCsv(in, Scratchpad{}, csv, err);
    EXPECT_EQ(counts.Frames, c.frames);
    EXPECT_EQ(counts.Skipped, c.skipped);
    std::string text = err.str(), last;
    std::istringstream lines(text);
    // Keeps the last line, as messages about single lines may come before the summary.
    for (std::string l; std::getline(lines, l);) last = l;
    EXPECT_EQ(last, c.last) << text;
  }
}

// Values are written with full single precision; the position count and the button count as
// integers.
TEST(FrameDump, NumbersInFullAndCountsAsIntegers) {
  PhysicalReading r;
  r.LidMm = 25;
  r.AxialPosition = 5000;
  const std::string frame = EncodeDataFrame(CountsFromPhysical(r, Scratchpad{}, BridgeZeros{}), 0x0120);
  std::istringstream in(frame + "\r" + frame + "\r");
  std::ostringstream csv, err;
  ASSERT_EQ(FramesToCsv(in, Scratchpad{}, csv, err).Frames, 2);
  std::istringstream rows(csv.str());
  std::string header, first, second;
  std::getline(rows, header);
  std::getline(rows, first);
  std::getline(rows, second);
  std::vector<std::string> cells;
  std::istringstream split(second);
  for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
  ASSERT_EQ(cells.size(), 10u);
  // Columns 6 and 8, counted from 0, are the two counts: a decimal point or an exponent in them
  // would fail here.
  for (std::size_t i : {6u, 8u}) EXPECT_EQ(cells[i].find_first_not_of("-0123456789"), std::string::npos) << cells[i];
  // Every float reads back to the very value decoded.
  for (std::size_t i = 0; i < 6; ++i) {
    // Nine significant digits are enough to tell any two floats apart, so text that comes out
    // unchanged after stof and %.9g has lost nothing of the value.
    const float v = std::stof(cells[i]);
    char again[32];
    std::snprintf(again, sizeof again, "%.9g", static_cast<double>(v));
    EXPECT_EQ(cells[i], again);
  }
}

// A folder or a missing file as input says so and names it.
TEST(FrameDump, FoldersAndMissingFilesAreRefused) {
  const std::string folder = ::testing::TempDir();
  // On Linux opening a folder as a file stream can succeed and fail only at the first read, so the
  // folder is a case of its own beside the missing file.
  for (const std::string& name : {folder, folder + "/no-such-frames.txt"}) {
    std::ifstream file;
    std::ostringstream err;
    EXPECT_FALSE(OpenInputFile(name, file, err));
    EXPECT_NE(err.str().find("Cannot read " + name), std::string::npos) << err.str();
  }
}

TEST(FrameDump, CalibrationFromCopyFileOrReply) {
  Scratchpad sent;
  sent.LVDTOff = 30.0f;
  // The block is 510 characters of data followed by two checksum digits, which is why the refused
  // case below keeps the first 510 and puts other digits after them.
  const std::string block = EncodeScratchpad(sent);
  Scratchpad a, b, c;
  EXPECT_TRUE(ReadCalibrationText(block + "\r\n00000\r\n", a));
  EXPECT_EQ(a.LVDTOff, 30.0f);
  EXPECT_TRUE(ReadCalibrationText(BuildScratchpadReply(block) + "\r", b));
  EXPECT_EQ(b.LVDTOff, 30.0f);
  EXPECT_FALSE(ReadCalibrationText(block.substr(0, 510) + "00", c));
  // A refused text leaves the caller's scratchpad at the value it had.
  EXPECT_EQ(c.LVDTOff, Scratchpad{}.LVDTOff);
}

// A copy file is accepted whenever its block is: characters outside 0-9A-F (as a block read
// from the instrument may hold) do not matter while the block's checksum holds.
TEST(FrameDump, CopyFileWithAnyBlockDigits) {
  Scratchpad sent;
  sent.LVDTOff = 30.0f;
  const std::string valid = EncodeScratchpad(sent);
  std::string text = valid.substr(0, 510);
  text[0] = 'Z';
  text[1] = '?';
  // The checksum byte is the negated sum modulo 256, so that sum and byte add up to 0: for a sum
  // of 0x35 the byte is 0xCB, and together they give 0x100.
  const std::string block = text + ByteToHex(static_cast<std::uint8_t>(-TextChecksum(text) & 0xFF));
  Scratchpad direct;
  // Shows first that the block decodes by itself, so a failure further down lies in how the copy
  // file's text is read.
  ASSERT_TRUE(DecodeScratchpad(block, direct));
  Scratchpad pad;
  EXPECT_TRUE(ReadCalibrationText(block + "\r\n00000\r\n", pad));
  EXPECT_EQ(pad.LVDTOff, 30.0f);
  // A block whose checksum fails stays refused.
  Scratchpad refused;
  EXPECT_FALSE(ReadCalibrationText(text + "00\r\n00000\r\n", refused));
}

TEST(FrameDump, TravelOfARevolutionFollowsTheSelectedTrough) {
  PhysicalReading r;
  r.AxialPosition = 5000;
  // A count equal to the calibration's scale is one whole turn, so the travel column shows the
  // travel per revolution directly. Unlike the lid position, it is already known in the first row,
  // and one frame is enough.
  r.TorsionCount = static_cast<std::int32_t>(Scratchpad{}.TorsionCountScale);  // one revolution
  const std::string body = EncodeDataFrame(CountsFromPhysical(r, Scratchpad{}, BridgeZeros{}), 0).substr(1, 40);
  const struct { std::uint8_t trough; double mm; } cases[] = {{1, 398.98}, {2, 351.86}};
  for (const auto& c : cases) {
    // FramesToCsv takes the trough from this global, not from an argument, so it must be set
    // before the call.
    TroughIndex = c.trough;
    std::istringstream in(body + "\n");
    std::ostringstream csv, err;
    ASSERT_EQ(FramesToCsv(in, Scratchpad{}, csv, err).Skipped, 0);
    std::string header, row, cell;
    std::istringstream rows(csv.str());
    std::getline(rows, header);
    std::getline(rows, row);
    std::istringstream cells(row);
    for (int i = 0; i < 4; ++i) std::getline(cells, cell, ',');  // the fourth: torsional travel
    EXPECT_NEAR(std::stod(cell), c.mm, 0.01) << int(c.trough);
  }
  // Tests in one process share the global, so trough 1 is selected again for those that follow.
  TroughIndex = 1;
}
