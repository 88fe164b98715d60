// Results of finished steps, the stick-slip walk, the steady-state detector, the loads of
// time-consolidation and tangent steps and the remaining time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Accessories.h"
#include "Clock.h"
#include "SequencerTestSupport.h"
#include "StepResults.h"

namespace {

class StepResults : public ::testing::Test {
protected:
  void SetUp() override { UseBaseDisplayUnits(); }
  void TearDown() override { ResetProgramState(); }

  InstrumentLogSink Sink() {
    return [this](const std::string& line) { log.push_back(line); };
  }
  bool Logged(const std::string& prefix) const {
    for (const auto& l : log)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }

  // Shearing rows of step 1, one every 0.02 s, with the given torques.
  static std::vector<RawRow> Rows(const std::vector<float>& torques, int step = 1) {
    std::vector<RawRow> rows;
    for (std::size_t i = 0; i < torques.size(); ++i) {
      RawRow r;
      r.StepNumber = step;
      r.Time = 0.02 * static_cast<double>(i + 1);
      r.TorsionalLoad = torques[i];
      r.AxialLoad = 1000;
      r.AxialDistance = 20;
      r.Temperature = 22.5f;
      r.Humidity = 45.04f;
      r.Shearing = true;
      rows.push_back(r);
    }
    return rows;
  }

  VirtualClock clock;
  ScopedDefaultClock scopedClock{clock};
  std::vector<std::string> log;
  StickSlipState stickSlip;
};

TEST_F(StepResults, SetpointLoadToStressAndFillDensity) {
  EXPECT_FLOAT_EQ(SetpointLoadToStress(1000, 33156), 0.032f);
  // 6-inch trough with the 6-inch vane lid: 223944 + 33156 + 1074 + 5641 mm3.
  const float volume = Troughs[1].Volume + Lids[1].LidVolume + Lids[1].LidFillVolume + Troughs[1].ExtraVolume;
  EXPECT_FLOAT_EQ(volume, 263815);
  EXPECT_NEAR(FillDensityOf(263.815f, volume), 1000, 1e-3);
  EXPECT_EQ(FillDensityOf(100, 0), 0);
}

TEST_F(StepResults, PeakIsTheLargestTorqueOfTheStepsShearingRows) {
  struct Case {
    std::vector<float> torques;
    float shear;
  };
  for (const Case& c : {Case{{2, 5, 4}, 5}, Case{{-2, -5, -4}, 0}}) {
    std::vector<RawRow> rows = Rows(c.torques);
    // Rows of another step and rows that are not shearing do not count.
    RawRow other = rows[0];
    other.StepNumber = 2;
    other.TorsionalLoad = 99;
    rows.push_back(other);
    rows[0].Shearing = rows[0].TorsionalLoad > 0 ? true : rows[0].Shearing;
    const StepResult r = ComputeStepResult(rows, {1, false, false, 500, 50}, stickSlip, Sink());
    EXPECT_FLOAT_EQ(r.ShearStress, TorqueToStress(c.shear));
    EXPECT_FLOAT_EQ(r.Temperature, 22.5f);
    EXPECT_FLOAT_EQ(r.Humidity, 45.0f);
    // Density from the mean lid position; the normal stress adds the lid's weight of material.
    const double volume = 20.0 * Troughs[1].Area + Lids[1].LidVolume + Troughs[1].ExtraVolume;
    EXPECT_NEAR(r.Density, 500 / volume * 1e6, 0.06);
    EXPECT_FLOAT_EQ(r.NormalStress, LoadToStress(1000) + SetpointLoadToStress(r.Density, Lids[1].LidVolume));
  }
}

TEST_F(StepResults, NoShearingRowsGiveZeros) {
  std::vector<RawRow> rows = Rows({1, 2, 3});
  for (auto& r : rows) r.Shearing = false;
  const StepResult r = ComputeStepResult(rows, {1, true, false, 500, 50}, stickSlip, Sink());
  EXPECT_EQ(r.NormalStress, 0);
  EXPECT_EQ(r.ShearStress, 0);
  EXPECT_EQ(r.Density, 0);
}

TEST_F(StepResults, HoldStepAddsHalfTheTroughOfMaterial) {
  const std::vector<RawRow> rows = Rows({0, 0});
  const StepResult r = ComputeStepResult(rows, {1, true, true, 500, 50}, stickSlip, Sink());
  EXPECT_FLOAT_EQ(r.NormalStress, LoadToStress(1000) + SetpointLoadToStress(
                                                          r.Density, (Troughs[1].Volume + Troughs[1].ExtraVolume) / 2));
}

TEST_F(StepResults, SteadyValueOfOneHundredRowsUsesAllOfThem) {
  std::vector<float> torques;
  for (int i = 0; i < 100; ++i) torques.push_back(i % 2 ? 11.0f : 9.0f);
  const StepResult r = ComputeStepResult(Rows(torques), {1, true, false, 500, 50}, stickSlip, Sink());
  EXPECT_FLOAT_EQ(r.ShearStress, TorqueToStress(10));
  EXPECT_TRUE(Logged("Normal Mean = 10.0000"));
  EXPECT_TRUE(Logged("NOT StickSlip"));
}

// Saw-tooth torque: rises to 10 in 0.1 s, drops to 8 in 0.02 s, five times, then flat at 9.
std::vector<float> SawTooth(const std::vector<float>& peaks) {
  std::vector<float> t;
  for (float p : peaks) {
    for (float v = 8; v < p; v += 0.5f) t.push_back(v);
    t.push_back(p);
  }
  t.push_back(8);
  t.push_back(9);
  t.push_back(9);
  return t;
}

TEST_F(StepResults, StickSlipWalkFindsThePeaks) {
  float mean = 0, stand = 0;
  const std::vector<RawRow> rows = Rows(SawTooth({10, 10, 10, 10, 10}));
  DetectStickSlip(rows, mean, stand, rows.front().Time, rows.back().Time, 10, 50, Sink());
  EXPECT_FLOAT_EQ(mean, 10);
  EXPECT_FLOAT_EQ(stand, 0);
  EXPECT_TRUE(Logged("relative maximum points = 5"));

  // A peak that widens the spread is dropped at the end.
  log.clear();
  const std::vector<RawRow> wide = Rows(SawTooth({12, 13, 12, 13, 20}));
  DetectStickSlip(wide, mean, stand, wide.front().Time, wide.back().Time, 20, 50, Sink());
  EXPECT_FLOAT_EQ(mean, 12.5f);
  EXPECT_NEAR(stand, std::sqrt(1.0 / 3.0), 1e-5);

  // Too few peaks: the largest torque is the mean.
  log.clear();
  const std::vector<RawRow> smooth = Rows({1, 2, 3, 4, 5});
  DetectStickSlip(smooth, mean, stand, 0, 1, 5, 50, Sink());
  EXPECT_FLOAT_EQ(mean, 5);
  EXPECT_TRUE(Logged("Too Few Points, 0"));

  // A step time of 0 cannot scale the drop: logged, values stay 0.
  log.clear();
  DetectStickSlip(rows, mean, stand, 0, 10, 10, 0, Sink());
  EXPECT_EQ(mean, 0);
  EXPECT_TRUE(Logged("StickSlip Error: "));
}

TEST_F(StepResults, EqualPeaksAreNotStickSlipAndTheFourthStickSlipStepConfirms) {
  const StepResult r = ComputeStepResult(Rows(SawTooth({10, 10, 10, 10, 10})), {1, true, false, 500, 50}, stickSlip, Sink());
  EXPECT_TRUE(Logged("NOT StickSlip"));
  EXPECT_NE(r.ShearStress, TorqueToStress(10));
  EXPECT_EQ(stickSlip.StickSlipCount, 0);

  // Peaks 12/13 over a deep saw-tooth: their spread is far below the torque's.
  const std::vector<RawRow> slipping = Rows(SawTooth({12, 13, 12, 13, 12, 13}));
  for (int step = 1; step <= 4; ++step) ComputeStepResult(slipping, {1, true, false, 500, 50}, stickSlip, Sink());
  EXPECT_EQ(stickSlip.StickSlipCount, 3);
  EXPECT_TRUE(stickSlip.StickSlipConfirmed);
  // Confirmed: even a smooth step takes the stick-slip mean.
  log.clear();
  ComputeStepResult(Rows({5, 5, 5, 5}), {1, true, false, 500, 50}, stickSlip, Sink());
  EXPECT_TRUE(Logged("StickSlip"));
  EXPECT_FALSE(Logged("NOT StickSlip"));
}

// Feeds whole blocks of 20 ticks with constant torque and load.
int BlocksUntilReached(SteadyStateDetector& d, const std::vector<double>& means, double load, int maxBlocks,
                       int peakStepTime, std::uint8_t& ssTime) {
  int tick = 0;
  for (std::size_t b = 0; b < means.size(); ++b)
    for (int i = 0; i < 20; ++i) {
      ++tick;
      // A little spread so the block's standard deviation is above 0.
      const float torque = static_cast<float>(means[b] + (i % 2 ? 0.01 : -0.01));
      if (d.Reached(torque, static_cast<float>(load), tick * 50.0, 1000, maxBlocks, peakStepTime, ssTime, {}))
        return static_cast<int>(b) + 1;
    }
  return 0;
}

TEST_F(StepResults, SteadyStateBlocks) {
  struct Case {
    std::vector<double> means;
    double load;
    int reachedAt;
  };
  const Case cases[] = {
      {{10, 10, 10, 10, 10.05}, 1000, 5},
      {{10, 10, 10, 10, 10.2}, 1000, 0},
      {{10, 10, 10, 10, 10.05}, 1006, 0},  // load not within 5 g of the set-point
      {{10, 10, 10, 10, 10.2, 10.2, 10.2, 10.2}, 1000, 7},  // 10.15 vs 10.2 at block 7
  };
  for (const Case& c : cases) {
    SteadyStateDetector d;
    std::uint8_t ssTime = 50;
    EXPECT_EQ(BlocksUntilReached(d, c.means, c.load, 45, 5, ssTime), c.reachedAt);
    if (c.reachedAt) {
      EXPECT_EQ(ssTime, c.reachedAt);
    }
  }
  // Never steady: ends at the 46th block with the limit as the step time.
  SteadyStateDetector d;
  std::vector<double> rising;
  for (int b = 0; b < 60; ++b) rising.push_back(10 + b);
  std::uint8_t ssTime = 50;
  EXPECT_EQ(BlocksUntilReached(d, rising, 1000, 45, 5, ssTime), 46);
  EXPECT_EQ(ssTime, 45);
  // Not before PeakStepTime blocks.
  SteadyStateDetector late;
  EXPECT_EQ(BlocksUntilReached(late, std::vector<double>(20, 10), 1000, 45, 15, ssTime), 15);
}

std::vector<StressRow> Locus(double cohesionA, double slopeB, const std::vector<double>& normals, double ssNormal) {
  std::vector<StressRow> rows;
  for (double n : normals) {
    StressRow r;
    r.StepType = stPeak;
    r.NormalStress = static_cast<float>(n);
    r.ShearStress = static_cast<float>(cohesionA + slopeB * n);
    rows.push_back(r);
  }
  StressRow ss;
  ss.StepType = stSteadyState;
  ss.NormalStress = static_cast<float>(ssNormal);
  ss.ShearStress = static_cast<float>(cohesionA + slopeB * ssNormal);
  rows.push_back(ss);
  return rows;
}

// Peaks whose fitted line has slope 0: (1, 1), (2, 2), (3, 1).
std::vector<StressRow> FlatLocus() {
  std::vector<StressRow> rows = Locus(1, 0, {1, 2, 3}, 2);
  rows[1].ShearStress = 2;
  return rows;
}

TEST_F(StepResults, TimeConsolidationLoadFromTheMohrCircle) {
  // Locus tau = 1 + tan(30) sigma, steady-state point on it at sigma = 6.
  const double b = std::tan(M_PI / 6);
  const float load = TimeConsolidationLoad(Locus(0.5, b, {0.5, 1, 1.5}, 1.5), 777, Sink());
  // The circle through a point on the locus that touches the locus touches it there: centre
  // at sigma + tau tan(phi), radius tau / cos(phi).
  const double tau = 0.5 + b * 1.5;
  const double sigma1 = 1.5 + tau * b + tau / std::cos(M_PI / 6);
  EXPECT_NEAR(load, StressToLoad(static_cast<float>(sigma1)), 1.0);
  EXPECT_TRUE(Logged("Time Cons Load = "));
  // Capped at 5000 g; a flat locus gives the step's own set-point.
  EXPECT_EQ(TimeConsolidationLoad(Locus(1, b, {2, 3, 4}, 20), 777, Sink()), 5000);
  EXPECT_EQ(TimeConsolidationLoad(FlatLocus(), 777, Sink()), 777);
  EXPECT_ANY_THROW(TimeConsolidationLoad(Locus(1, b, {2}, 6), 777, Sink()));
}

TEST_F(StepResults, TangentLoadAcceptsALoadBelowTheSmallestPeak) {
  const double b = std::tan(M_PI / 6);
  // The unconfined circle of tau = 1 + tan(30) sigma has its centre at sqrt(3) and touches
  // the locus at sigma_t = sqrt(3) / 2, below every peak a test measures.
  const double sigmaT = std::sqrt(3.0) / 2;
  const float expected = StressToLoad(static_cast<float>(sigmaT));
  ASSERT_GE(expected, 100);
  EXPECT_NEAR(TangentLoad(Locus(1, b, {2, 3, 4}, 6), Sink()), expected, 1.0);
  EXPECT_TRUE(Logged("Tangent = 0.8660 kPa"));
  // A smallest peak at or below the tangent point: no tangent steps.
  EXPECT_EQ(TangentLoad(Locus(1, b, {0.5, 2, 3}, 6), Sink()), 0);
  EXPECT_EQ(TangentLoad(Locus(1, b, {sigmaT, 2, 3}, 6), Sink()), 0);
  // A flat locus: 100 g, never a load between 0 and 100 g.
  EXPECT_EQ(TangentLoad(FlatLocus(), Sink()), 100);
  EXPECT_ANY_THROW(TangentLoad(Locus(1, b, {3}, 6), Sink()));
}

TEST_F(StepResults, RemainingSeconds) {
  const std::vector<StepRow> table = {
      {1, 0, 0, 0, 0, 15, 1, acCriticalConsolidation},
      {2, 1, 0, 0, 0, 10, 1, acShearPeak},
      {3, 1, 0, 0, 0, 50, 1, acShearSteadyState},
      {4, 0, 0, 0, 0, 100, 0, acHold},
  };
  struct Case {
    int step, repeat, seconds;
  };
  for (const Case& c : {Case{1, 1, 20 * 10 + 20 + 50 + 110}, Case{1, 4, 20 * 7 + 180}, Case{2, 1, 20 + 50 + 110},
                        Case{4, 1, 110}, Case{9, 1, 0}})
    EXPECT_EQ(RemainingTestSeconds(table, c.step, c.repeat), c.seconds) << c.step << "/" << c.repeat;
}

}  // namespace
