/*
 * Checks how result values are prepared for display and summarized, together with the tables and
 * row lookups the comparison uses. A value passes through unit conversion, rounding and single
 * precision before the statistics see it, and -1 marks an arching result without a crossing along
 * that whole path. Tests that use the program-wide unit choices reset them before and after; the
 * others work on local data.
 */
#include "Statistics.h"

#include <gtest/gtest.h>

#include "AnalysisEngine.h"
#include "AnalysisSetup.h"
#include "Comparison.h"
#include "Exceptions.h"
#include "ProgramState.h"
#include "Units.h"

namespace {

TEST(StatisticsTest, ResultValueIsConvertedThenRoundedThenSinglePrecision) {
  ResetProgramState();
  UseBaseDisplayUnitChoices();
  const ProgramDisplayUnits units;
  // 47.05 in single precision is 47.04999..., which would round down to 47.0.
  EXPECT_EQ(ResultDisplayValue(ResultRecOf(6), 47.05, 2, units), 47.1f);
  EXPECT_EQ(ResultDisplayValue(ResultRecOf(4), 1234.5, 2, units), 1235.0f);  // dimension: 0 places
  EXPECT_EQ(ResultDisplayValue(ResultRecOf(4), 1234.5, -1, units), -1);       // no arching crossing
  ResetProgramState();
}

struct StatCase {
  const char* name;
  int resultID;
  std::vector<double> values;
  StatisticsRow expected;
};

// The expected rows read ID, minimum, maximum, average, deviation. The deviation divides by n - 1:
// 1.2, 1.5 and 1.9 have squared differences of 0.2467 in total, halved 0.1233, root 0.35. For
// arching results -1 is skipped, so {-1, 4, 6} averages 5; if nothing else remains, minimum and
// maximum stay -1 while the average is 0.
TEST(StatisticsTest, ResultStatisticsTable) {
  const StatCase cases[] = {
      {"none", 1, {}, {1, 0, 0, 0, 0}},
      {"one value", 1, {2.5}, {1, 2.5, 2.5, 2.5, 0}},
      {"two equal values", 2, {3, 3}, {2, 3, 3, 3, 0}},
      {"sample deviation", 1, {1.2, 1.5, 1.9}, {1, 1.2, 1.9, 1.53, 0.35}},
      {"arching -1 left out", 5, {-1, 4, 6}, {5, 4, 6, 5, 1.41}},
      {"all arching -1", 4, {-1, -1}, {4, -1, -1, 0, 0}},
      {"-1 counts outside arching", 2, {-1, 1}, {2, -1, 1, 0, 1.41}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StatisticsRow r = ComputeResultStatistics(c.resultID, c.values, 2);
    EXPECT_EQ(r.ResultID, c.expected.ResultID);
    EXPECT_DOUBLE_EQ(r.Minimum, c.expected.Minimum);
    EXPECT_DOUBLE_EQ(r.Maximum, c.expected.Maximum);
    EXPECT_DOUBLE_EQ(r.Average, c.expected.Average);
    EXPECT_DOUBLE_EQ(r.StdDev, c.expected.StdDev);
  }
}

// Only entry 7 is scaled and rounded to one place, so a result that reads the wrong unit entry
// shows up at once: 1.23456 becomes 1234.6 through entry 7 but 1.235 through another one.
class ScaledUnits : public DisplayUnits {
public:
  double ToDisplay(int entry, double v) const override { return entry == 7 ? v * 1000 : v; }
  int DisplayPlaces(int entry) const override { return entry == 7 ? 1 : 3; }
};

TEST(StatisticsTest, StoredValueIsDisplayUnitRoundedOrMinusOneForArchingWithoutCrossing) {
  const ScaledUnits units;
  EXPECT_DOUBLE_EQ(ResultDisplayValue(ResultRecOf(2), 1.23456, 0, units), static_cast<float>(1234.6));
  EXPECT_DOUBLE_EQ(ResultDisplayValue(ResultRecOf(1), 0.123456, 0, units), static_cast<float>(0.123));
  for (int id : {4, 5, 6, 7}) EXPECT_EQ(ResultDisplayValue(ResultRecOf(id), 3.0, -1.0, units), -1) << id;
  // Only the arching results read ArchNormal.
  EXPECT_DOUBLE_EQ(ResultDisplayValue(ResultRecOf(8), 3.0, -1.0, units), 3.0);
}

// The group is the zero-based position divided by four: position 3 gives 0 and position 4 gives 1.
// The second argument becomes samporder less 8, so 9 gives 1 and 11 gives 3.
TEST(StatisticsTest, FourResultsShareAGroupAndDataSetsAreNumberedFromOne) {
  const ResultSetRow fourth = MakeResultSetRow(3, 9, 42, 4, 1.5);
  const ResultSetRow fifth = MakeResultSetRow(4, 11, 42, 17, 1.5);
  EXPECT_EQ(fourth.grouping, 0);
  EXPECT_EQ(fifth.grouping, 1);
  EXPECT_EQ(fourth.samporder, 1);
  EXPECT_EQ(fifth.samporder, 3);
  EXPECT_EQ(fifth.ResultName, "Maximum Bulk Density");
  EXPECT_EQ(fifth.Units, 10);
}

TEST(StatisticsTest, ResultTableAndChosenIds) {
  for (int id = 1; id <= kResultCount; ++id) EXPECT_EQ(ResultRecOf(id).ResultID, id);
  EXPECT_THROW(ResultRecOf(0), ERangeError);
  EXPECT_THROW(ResultRecOf(20), ERangeError);
  // The flags are indexed from 0 and the IDs from 1, so flags 0, 16 and 18 stand for results 1, 17
  // and 19.
  auto chosen = NoResultsChosen();
  chosen[0] = chosen[16] = chosen[18] = true;
  EXPECT_EQ(ChosenResultIDsOf(chosen), (std::vector<std::uint8_t>{1, 17, 19}));
}

TEST(StatisticsTest, MaximumWallLocusAlignsLociAtTheirLastStep) {
  // {shear, normal}; the longer locus decides the length, the shorter one is aligned at its end.
  const StressPoints a = {{1, 1}, {2, 2}, {3, 3}};
  const StressPoints b = {{5, 2.5}, {1, 3.5}};
  // The result starts with the last rows, so its order is the reverse of the input. The empty
  // locus has no effect, and each maximum keeps the normal stress of the point it came from.
  const StressPoints m = MaximumWallLocusFromEnd({a, {}, b});
  ASSERT_EQ(m.size(), 3u);
  EXPECT_DOUBLE_EQ(m[0].Y, 3);  // last rows: 3 > 1
  EXPECT_DOUBLE_EQ(m[1].Y, 5);  // rows before: 5 > 2
  EXPECT_DOUBLE_EQ(m[1].X, 2.5);
  EXPECT_DOUBLE_EQ(m[2].Y, 1);
  // The angle is that of shear over normal stress on the line: (1 * 2 + 0) / 2 = 1 gives 45
  // degrees. At stress 0 the quotient does not exist and the result is 0.
  EXPECT_DOUBLE_EQ(WallFrictionAngleAt(1, 0, 2), 45);
  EXPECT_DOUBLE_EQ(WallFrictionAngleAt(1, 5, 0), 0);
}

TEST(StatisticsTest, MissingDensityStepsRepeatTheRowFoundLast) {
  const std::vector<DensityStepRow> rows = {{1, 10, 500}, {3, 30, 700}};
  // Entry 0 holds step 1. Step 2 has no row and repeats 500 from step 1; step 4 repeats 700 from
  // step 3.
  const auto steps = DensityStepsByNumber(rows, 4);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_DOUBLE_EQ(steps[1].Density, 500);
  EXPECT_DOUBLE_EQ(steps[2].Density, 700);
  EXPECT_DOUBLE_EQ(steps[3].Density, 700);
  EXPECT_TRUE(DensityStepsByNumber(rows, 0).empty());
  EXPECT_THROW(DensityStepsByNumber(rows, 256), ERangeError);
}

}  // namespace
