/*
 * Checks the step tables that BuildStepTable makes from a TestSettings value for flow function,
 * time-consolidated, bulk density and wall friction tests. Each test takes the Standard settings,
 * changes a few fields, builds the table and compares loads, actions, times and step numbers with
 * worked values. The results also depend on the global lid and trough indices, which SetUp chooses
 * before each test and a test may change before it builds. Row indices and step numbers are
 * different things: numbers can skip places kept free for tangent steps, while the rows stay
 * contiguous.
 */
#include "StepTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Accessories.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "ProgramState.h"
#include "SequencerTestSupport.h"
#include "Units.h"

namespace {

// Fixes the display units, lid and trough for each test, since load and stress convert through the
// chosen lid and displacement times through the trough.
class StepTableTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseBaseDisplayUnits();
    LidIndex = 1;     // 6-inch vane lid: 5000 g is 4.819 kPa
    TroughIndex = 1;  // 6-inch trough, 398.98 mm per revolution
  }
  void TearDown() override { ResetProgramState(); }

  static TestSettings Standard() {
    TestSettings s;
    s.TestType = ttZuriFunction;
    s.ConditionCount = 5;
    s.StressCount = 3;
    s.OptionsSet = toTangent;
    s.MaxStress = 4.819f;
    s.ConditionTime = 54000;
    s.ConditionStress = 0.33f;
    s.TorsionSpeed = 1;
    return s;
  }

  // Matches the action exactly, which picks the first row of each locus, so the result has one
  // load per locus in table order.
  static std::vector<double> ConsolidationLoads(const StepTable& t) {
    std::vector<double> loads;
    for (const StepRow& r : t.Rows)
      if (r.Action == acCriticalConsolidation) loads.push_back(r.LoadStpt);
    return loads;
  }

  static void ExpectLoads(const std::vector<double>& actual, const std::vector<double>& expected, double tol) {
    // The size check has to come first: on a mismatch it leaves this helper before the loop can
    // index past the end. It does not end the calling test.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tol) << "index " << i;
  }

  ScopedFormatSettings pinned;
};

// Times shrink in proportion to the speed and lose their fraction: at 2.0 the 15 becomes 7, and at
// 1.5 the 10 becomes 6.
TEST_F(StepTableTest, StepTimesFromTheTorsionSpeed) {
  struct Case {
    float speed;
    StepTimes times;
  } cases[] = {
      {1.0f, {50, 15, 10, 90}}, {2.0f, {25, 7, 5, 45}}, {5.0f, {10, 3, 2, 18}}, {1.5f, {33, 10, 6, 60}},
  };
  for (const Case& c : cases) EXPECT_EQ(ComputeStepTimes(c.speed), c.times) << c.speed;
  EXPECT_THROW(ComputeStepTimes(0.03f), ERangeError);  // 9 / 0.03 x 10 = 3000 blocks
  // Speed 0 has to be refused with the same error, as no finite step time exists for it.
  EXPECT_THROW(ComputeStepTimes(0.0f), ERangeError);
}

TEST_F(StepTableTest, StandardZuriFunctionTest) {
  const StepTable t = BuildStepTable(Standard());
  ASSERT_EQ(t.Rows.size(), 35u);
  EXPECT_EQ(t.Rows.back().StepNumber, 45);
  // Without even spacing the loads form a geometric series: four equal factors of about 2.02 lead
  // from 300 to 5000, as in 300 x 2.02 = 606.
  ExpectLoads(ConsolidationLoads(t), {300, 606.2, 1224.7, 2474.6, 5000}, 0.05);

  // Each locus: steps 1-6 and 9 of its block of nine; 7 and 8 stay free for the tangent steps.
  const int offsets[] = {1, 2, 3, 4, 5, 6, 9};
  // Actions are sums of bits. The 32 on the sixth row comes from the tangent option; without it
  // that row is plain 1.
  const int actions[] = {16, 2, 2, 1, 2, 1 + 32, 2};
  for (int locus = 1; locus <= 5; ++locus) {
    // Rows are contiguous, seven to a locus, so locus 2 starts at index 7 although its first step
    // number is 10.
    const double load = t.Rows[(locus - 1) * 7].LoadStpt;
    const double stress = LoadToStress(static_cast<float>(load));
    for (int k = 0; k < 7; ++k) {
      const StepRow& r = t.Rows[(locus - 1) * 7 + k];
      SCOPED_TRACE(testing::Message() << "locus " << locus << " row " << k);
      EXPECT_EQ(r.StepNumber, (locus - 1) * 9 + offsets[k]);
      EXPECT_EQ(r.LocusNo, locus);
      EXPECT_EQ(r.Action, actions[k]);
      // Every row of a locus carries the stress of that locus's consolidation load, whatever its
      // own load is.
      EXPECT_DOUBLE_EQ(r.ConditionStpt, stress);
      // The consolidation row turns at twice the set speed and takes the shortest step time.
      EXPECT_EQ(r.TorsionSpeed, k == 0 ? 2.0 : 1.0);
      EXPECT_EQ(r.StepTime, k == 0 ? 10 : (actions[k] & acShearSteadyState) ? 50 : 15);
    }
    // Shear loads one and two thirds of the consolidation load.
    EXPECT_NEAR(t.Rows[(locus - 1) * 7 + 2].LoadStpt, load / 3, 1e-9);
    EXPECT_NEAR(t.Rows[(locus - 1) * 7 + 4].LoadStpt, 2 * load / 3, 1e-9);
  }
  EXPECT_NEAR(t.Rows.back().StressStpt, 4.819, 1e-4);
  EXPECT_EQ(t.ConditionTime, 54000);
}

TEST_F(StepTableTest, EvenSpacing) {
  TestSettings s = Standard();
  s.OptionsSet = toEvenSpacing;
  ExpectLoads(ConsolidationLoads(BuildStepTable(s)), {1000, 2000, 3000, 4000, 5000}, 1e-9);

  // Eight loci from a lowest load of 1000 g, above 5000 / 8: the steps start at the lowest load.
  s.ConditionCount = 8;
  // With a StressCount of 10 the lowest load is 1000 g, where the standard count of 3 gives 300 g.
  // 5000 / 8 would be 625 g, too low, so seven equal steps of 571.4 g span 1000 to 5000.
  s.StressCount = 10;
  std::vector<double> expected;
  for (int k = 0; k < 8; ++k) expected.push_back(1000 + k * 4000.0 / 7);
  ExpectLoads(ConsolidationLoads(BuildStepTable(s)), expected, 1e-9);
}

TEST_F(StepTableTest, RowShapeFollowsTheOptions) {
  struct Case {
    const char* name;
    std::uint8_t type, stresses, options, options2;
    std::vector<int> locusActions;  // the actions of the first locus
    // Divided by the five loci this gives the step numbers each locus uses up. Repeat with tangent
    // has 8 rows but 60 / 5 = 12 numbers, so four stay free; separate samples has 7 rows and 35 /
    // 5 = 7, so none do.
    int lastStepNumber;
  } cases[] = {
      {"two stresses shear once", ttZuriFunction, 2, 0, 0, {16, 2, 2, 1, 2}, 25},
      {"skip the repeat consolidation", ttZuriFunction, 3, 0, 1, {16, 2, 2, 1, 2, 1}, 30},
      {"repeat each measurement", ttZuriFunction, 3, toRepeat, 0, {16, 2, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2}, 60},
      {"repeat with tangent", ttZuriFunction, 2, toRepeat | toTangent, 0, {16, 2, 2, 33, 2, 2, 33, 2}, 60},
      {"separate samples", ttZuriFunction, 3, toSeparateSamples, 0, {16, 2, 2, 1, 2, 1, 2 + 64}, 35},
      {"time consolidated", ttTimeZuriFunction, 3, 0, 0, {16, 2, 2, 1, 2, 1, 2, 4, 6}, 45},
      {"time consolidated, separate samples", ttTimeZuriFunction, 3, toSeparateSamples, 0,
       {16, 2, 2, 1, 2, 1, 2, 4, 6 + 64}, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSettings s = Standard();
    s.TestType = c.type;
    s.StressCount = c.stresses;
    s.OptionsSet = c.options;
    s.OptionsSet2 = c.options2;
    const StepTable t = BuildStepTable(s);
    std::vector<int> first;
    for (const StepRow& r : t.Rows)
      if (r.LocusNo == 1) first.push_back(r.Action);
    EXPECT_EQ(first, c.locusActions);
    EXPECT_EQ(t.Rows.back().StepNumber, c.lastStepNumber);
  }
}

TEST_F(StepTableTest, TwoStressesShearAtOneThird) {
  TestSettings s = Standard();
  s.StressCount = 2;
  s.OptionsSet = toEvenSpacing;
  const StepTable t = BuildStepTable(s);
  // The first evenly spaced consolidation load is 5000 / 5 = 1000 g, and the single shear load is
  // a third of it, not a half.
  EXPECT_NEAR(t.Rows[2].LoadStpt, 1000.0 / 3, 1e-9);
  EXPECT_FLOAT_EQ(static_cast<float>(t.Rows[2].StressStpt), LoadToStress(1000.0f / 3));
}

TEST_F(StepTableTest, TimeConsolidationRows) {
  TestSettings s = Standard();
  s.TestType = ttTimeZuriFunction;
  s.OptionsSet = toEvenSpacing;
  s.ConditionTime = 5400.4f;
  s.ConditionStress = 0.5f;
  const StepTable t = BuildStepTable(s);
  // Without the tangent option no numbers are skipped, and the two time-consolidation rows follow
  // the seven usual ones at indices 7 and 8.
  const StepRow& hold = t.Rows[7];
  EXPECT_EQ(hold.Action, acTimeConsolidation);
  // Twice the 1000 g consolidation load of the first locus. The time of 5400.4 s loses its
  // fraction.
  EXPECT_EQ(hold.LoadStpt, 2000);
  EXPECT_EQ(hold.TorsionSpeed, 0);
  EXPECT_EQ(hold.StepTime, 5400);
  EXPECT_FLOAT_EQ(static_cast<float>(hold.StressStpt), LoadToStress(2000));
  const StepRow& peak = t.Rows[8];
  EXPECT_EQ(peak.Action, 6);
  // ConditionStress acts as a fraction of the consolidation load here: 0.5 x 1000 g.
  EXPECT_EQ(peak.LoadStpt, 500);
  EXPECT_EQ(peak.StepTime, 15);
  EXPECT_FLOAT_EQ(static_cast<float>(peak.ConditionStpt), LoadToStress(1000));
}

TEST_F(StepTableTest, BulkDensityCurve) {
  TestSettings s = Standard();
  s.TestType = ttBulkDensity;
  s.StressCount = 5;
  const StepTable t = BuildStepTable(s);
  ASSERT_EQ(t.Rows.size(), 5u);
  // Geometric again: four factors of the square root of 5, about 2.236, lead from 200 to 5000.
  const double loads[] = {200, 447.2, 1000, 2236.1, 5000};
  for (int j = 0; j < 5; ++j) {
    const StepRow& r = t.Rows[j];
    EXPECT_EQ(r.StepNumber, j + 1);
    EXPECT_EQ(r.LocusNo, 0);
    EXPECT_EQ(r.ConditionStpt, 0);
    EXPECT_NEAR(r.LoadStpt, loads[j], 0.05);
    EXPECT_EQ(r.StepTime, 10);
    EXPECT_EQ(r.TorsionSpeed, 0);
    EXPECT_EQ(r.Action, acHold);
  }
}

TEST_F(StepTableTest, WallFrictionWithDoublingProgression) {
  // Replaces the lid chosen in SetUp and has to be set before the table is built.
  LidIndex = 2;  // 6-inch wall friction lid
  TestSettings s = Standard();
  s.TestType = ttWallFriction;
  s.ConditionCount = 4;
  s.StressCount = 4;
  s.OptionsSet = toSeparateSamples;
  s.ConditionStress = 0.5f;
  const StepTable t = BuildStepTable(s);

  // Hold rows, one steady-state row at the maximum, locus 1 from the maximum down.
  ASSERT_EQ(t.Rows.size(), 4u + 1 + 4 + 3 * 5);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(t.Rows[j].Action, acHold);
  EXPECT_EQ(t.Rows[4].Action, acShearSteadyState);
  EXPECT_EQ(t.Rows[4].LoadStpt, 5000);
  EXPECT_EQ(t.Rows[4].LocusNo, 0);
  EXPECT_EQ(t.Rows[4].StepTime, 50);
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(t.Rows[5 + j].LocusNo, 1);
    EXPECT_EQ(t.Rows[5 + j].Action, acShearPeak);
    EXPECT_DOUBLE_EQ(t.Rows[5 + j].LoadStpt, (4 - j) * 1250.0);
  }

  // Displacements are totals of 1, 2 and 4 revolutions, but each time covers only the added part.
  // At 1 revolution an hour the last step goes from 2 to 4 revolutions and so takes 7200 s.
  const double displacements[] = {398.98, 797.96, 1595.92};
  const int seconds[] = {3600, 3600, 7200};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The 4 hold rows, the steady-state row and the 4 rows of locus 1 come first, hence 9; each
    // later locus is one displacement row and four peaks.
    const StepRow& d = t.Rows[9 + i * 5];
    EXPECT_EQ(d.LocusNo, 2 + i);
    EXPECT_EQ(d.Action, acWallDisplacement);
    EXPECT_NEAR(d.ConditionStpt, displacements[i], 1e-3);
    EXPECT_EQ(d.StepTime, seconds[i]);
    // Half of the 5000 g maximum, from the ConditionStress of 0.5.
    EXPECT_EQ(d.LoadStpt, 2500);
    for (int j = 1; j <= 4; ++j) {
      const StepRow& p = t.Rows[9 + i * 5 + j];
      EXPECT_EQ(p.Action, acShearPeak | acSeparateSample);
      EXPECT_DOUBLE_EQ(p.LoadStpt, (5 - j) * 1250.0);
      EXPECT_EQ(p.ConditionStpt, d.ConditionStpt);
    }
  }
  // This is the time of the last and longest displacement, not the sum of 14400 s.
  EXPECT_NEAR(t.ConditionTime, 7200, 0.01);
  EXPECT_EQ(t.Rows.back().StepNumber, 24);
}

TEST_F(StepTableTest, WallFrictionWithEvenSpacing) {
  TestSettings s = Standard();
  s.TestType = ttWallFriction;
  s.ConditionCount = 3;
  s.StressCount = 2;
  s.OptionsSet = toEvenSpacing;
  s.SpacingValue = 100;
  s.TorsionSpeed = 2;
  const StepTable t = BuildStepTable(s);
  std::vector<double> displacements;
  std::vector<int> times;
  for (const StepRow& r : t.Rows)
    if (r.Action == acWallDisplacement) {
      displacements.push_back(r.ConditionStpt);
      times.push_back(r.StepTime);
    }
  // Three conditions give two displacements, since the first locus is measured before any. The
  // spacing of 100 mm is added each time, so both steps take equally long.
  EXPECT_EQ(displacements, (std::vector<double>{100, 200}));
  // 100 mm at 2 rev/hr of 398.98 mm: 451.1 s.
  EXPECT_EQ(times, (std::vector<int>{451, 451}));
}

TEST_F(StepTableTest, MaximumLoadIsLimited) {
  struct Case {
    float maxStress;
    std::uint8_t options;
    double maxLoad;
  } cases[] = {
      {9.0f, toCustomMaxStress, 5000},    // above the largest load
      {1.0f, toCustomMaxStress, 2500},    // a custom maximum below 2500 g is raised
      {3.5f, toCustomMaxStress | toEvenSpacing, 3631},  // 35.6 N on 10175 mm²
  };
  for (const Case& c : cases) {
    TestSettings s = Standard();
    s.MaxStress = c.maxStress;
    s.OptionsSet = c.options;
    // The last consolidation load is the maximum itself, so it shows the limit directly. The exact
    // comparison also demands whole grams: 3.5 kPa works out at about 3631.5 g and has to give
    // 3631.
    EXPECT_EQ(ConsolidationLoads(BuildStepTable(s)).back(), c.maxLoad) << c.maxStress;
  }
}

TEST_F(StepTableTest, CountsBelowTwoAreRefused) {
  TestSettings s = Standard();
  s.ConditionCount = 1;
  EXPECT_THROW(BuildStepTable(s), ERangeError);
  // Starting again from the standard settings restores a valid ConditionCount, so the second
  // refusal can only come from the StressCount of the bulk density test.
  s = Standard();
  s.TestType = ttBulkDensity;
  s.StressCount = 1;
  EXPECT_THROW(BuildStepTable(s), ERangeError);
}

}  // namespace
