/*
 * Changes a selection of the program's global variables and checks that ResetProgramState puts
 * their start-up values back. It also pins the valid index range of the graph table and a few
 * entries of the file name tables. The variables are shared by the whole process, so each test
 * that changes them ends with them reset.
 */
#include "ProgramState.h"

#include <gtest/gtest.h>

#include "Exceptions.h"

namespace {

TEST(ProgramStateTest, ResetRestoresStartUpValues) {
  DataSaved = false;
  LidIndex = 5;
  TroughIndex = 2;
  // Makes the list one longer than before, so the later comparison checks the restored length as
  // well as the zeros.
  SlotSampleIDs.push_back(77);
  SlotZuriFunction[3].push_back(StressPoint{1, 2});
  CurrentReading.AxialLoad = 12;
  AnalysisErrorText = "x";
  Graphs[4].AutoScale = true;
  BetweenPointsFlags[3] = true;

  ResetProgramState();
  EXPECT_TRUE(DataSaved);
  EXPECT_FALSE(ShuttingDown);
  EXPECT_EQ(1, LidIndex);
  EXPECT_EQ(1, TroughIndex);
  EXPECT_EQ(std::vector<int>(kSlotCount, 0), SlotSampleIDs);
  EXPECT_EQ(static_cast<std::size_t>(kSlotCount), SlotTestTypes.size());
  EXPECT_EQ(static_cast<std::size_t>(kSlotCount), SlotZuriFunction.size());
  EXPECT_TRUE(SlotZuriFunction[3].empty());
  EXPECT_EQ(0, CurrentReading.AxialLoad);
  EXPECT_TRUE(AnalysisErrorText.empty());
  EXPECT_FALSE(Graphs[4].AutoScale);
  EXPECT_FALSE(BetweenPointsFlags[3]);
}

TEST(ProgramStateTest, GraphTableIsIndexedByTagOneToTen) {
  Graphs[1].Channels = {1, 2};
  Graphs[10].AutoScale = true;
  EXPECT_EQ(2u, Graphs[1].Channels.size());
  // Index 0 must raise even though the table is used like an array: the tags start at 1.
  EXPECT_THROW(Graphs[0], ERangeError);
  EXPECT_THROW(Graphs[11], ERangeError);
  ResetProgramState();
}

TEST(ProgramStateTest, FileTables) {
  EXPECT_STREQ("ADTG", FileKindExts[1]);
  EXPECT_STREQ("RAW", FileKindExts[4]);
  EXPECT_STREQ("Copy Data", FileOperationNames[2]);
}

}  // namespace
