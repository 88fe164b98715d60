#include <gtest/gtest.h>

#include <sstream>

#include "CalibrationBlock.h"
#include "FrameDump.h"
#include "FrameEncoder.h"
#include "ProgramState.h"

TEST(FrameDump, DecodesFramesAndSkipsBadLines) {
  PhysicalReading r;
  r.LidMm = 25;
  r.AxialPosition = 5000;
  const std::string frame = EncodeDataFrame(CountsFromPhysical(r, Scratchpad{}, BridgeZeros{}), 0x0120);
  const std::string body = frame.substr(1, 40);
  std::istringstream in(body + "\r\n" + frame.substr(0, 41) + "\n\nnot a frame\n" + body.substr(0, 39) + "G\n");
  std::ostringstream csv, err;
  EXPECT_EQ(FramesToCsv(in, Scratchpad{}, csv, err), 2);
  std::istringstream rows(csv.str());
  std::string header, first, second;
  std::getline(rows, header);
  std::getline(rows, first);
  std::getline(rows, second);
  EXPECT_EQ(header.substr(0, 23), "AxialLoad,AxialDistance");
  EXPECT_NE(first.find(",65535,"), std::string::npos);  // the lid position is known from the second frame on
  const std::string lid = second.substr(second.find(',') + 1);
  EXPECT_NEAR(std::stod(lid), 25.0, 0.001);
  EXPECT_EQ(second.substr(second.size() - 5), ",0120");
  EXPECT_EQ(err.str(), "line 4: not a data frame (40 hexadecimal characters expected)\n"
                       "line 5: not a data frame (40 hexadecimal characters expected)\n");
}

TEST(FrameDump, CalibrationFromCopyFileOrReply) {
  Scratchpad sent;
  sent.LVDTOff = 30.0f;
  const std::string block = EncodeScratchpad(sent);
  Scratchpad a, b, c;
  EXPECT_TRUE(ReadCalibrationText(block + "\r\n00000\r\n", a));
  EXPECT_EQ(a.LVDTOff, 30.0f);
  EXPECT_TRUE(ReadCalibrationText(BuildScratchpadReply(block) + "\r", b));
  EXPECT_EQ(b.LVDTOff, 30.0f);
  EXPECT_FALSE(ReadCalibrationText(block.substr(0, 510) + "00", c));
  EXPECT_EQ(c.LVDTOff, Scratchpad{}.LVDTOff);
}

TEST(FrameDump, TravelOfARevolutionFollowsTheSelectedTrough) {
  PhysicalReading r;
  r.AxialPosition = 5000;
  r.TorsionCount = static_cast<std::int32_t>(Scratchpad{}.TorsionCountScale);  // one revolution
  const std::string body = EncodeDataFrame(CountsFromPhysical(r, Scratchpad{}, BridgeZeros{}), 0).substr(1, 40);
  const struct { std::uint8_t trough; double mm; } cases[] = {{1, 398.98}, {2, 351.86}};
  for (const auto& c : cases) {
    TroughIndex = c.trough;
    std::istringstream in(body + "\n");
    std::ostringstream csv, err;
    ASSERT_EQ(FramesToCsv(in, Scratchpad{}, csv, err), 0);
    std::string header, row, cell;
    std::istringstream rows(csv.str());
    std::getline(rows, header);
    std::getline(rows, row);
    std::istringstream cells(row);
    for (int i = 0; i < 4; ++i) std::getline(cells, cell, ',');  // the fourth: torsional travel
    EXPECT_NEAR(std::stod(cell), c.mm, 0.01) << int(c.trough);
  }
  TroughIndex = 1;
}
