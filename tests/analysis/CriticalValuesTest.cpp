/*
 * Exercises the closed formulas for arching, rathole and bin stress, and then the two calculations
 * built on them. CalcCriticalArching looks for the stress where the flow function meets the flow
 * factor line; CalcCriticalRathole repeats the bin stress until it settles and can also fill a
 * diameter profile over the height. Both take their curves as point lists and report through
 * AnalysisMessages, so an empty message object is part of the expected result of a normal run. The
 * reference curves are shared, which lets the same critical points turn up in several tests.
 */
#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "CriticalValues.h"
#include "Exceptions.h"
#include "HopperGeometry.h"

#include <limits>

namespace {

TEST(CriticalValuesTest, ClosedFormulas) {
  // The result is in mm: 2 * 1 kPa / (500 * 9.80665) = 0.40789 m for a conical hopper. Plane flow
  // has the factor 1 instead of 2 and gives half of it.
  EXPECT_REL(ArchingDimension(true, 1, 500), 407.88648519117135, 1e-12);
  EXPECT_REL(ArchingDimension(false, 1, 500), 203.94324259558567, 1e-12);
  // A density of zero gives 0 rather than a division error, as does the negative density for the
  // rathole below.
  EXPECT_EQ(ArchingDimension(true, 1, 0), 0);
  EXPECT_REL(RatholeDiameter(40, 2, 500), 1455.0603790238479, 1e-12);
  EXPECT_EQ(RatholeDiameter(40, 2, -1), 0);
  // With a stress ratio of 0.4 the limit stress is 500 * 9.80665 * 2 / (4 * 0.4 * tan 25) = 13.144
  // kPa. The height of 8 m reaches 1 - exp(-2.984) = 0.9494 of it, which is 12.479 kPa.
  EXPECT_REL(JanssenStress(500, 25, 2000, 8000), 12.479306558386536, 1e-12);
  EXPECT_EQ(JanssenStress(500, 25, 0, 8000), 0);
  // The wall angle is limited to 1..89 degrees.
  EXPECT_EQ(JanssenStress(500, 0, 2000, 8000), JanssenStress(500, 1, 2000, 8000));
  EXPECT_EQ(JanssenStress(500, 90, 2000, 8000), JanssenStress(500, 89, 2000, 8000));
}

TEST(CriticalValuesTest, ClosedFormulasRaiseOnResultsThatAreNoNumber) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The negative height turns the exponent positive and so large that exp overflows to infinity.
  EXPECT_THROW(JanssenStress(500, 25, 2000, -1e9), EMathError);  // negative bin height
  EXPECT_THROW(JanssenStress(500, 25, 1e-300, -8000), EMathError);
  EXPECT_THROW(JanssenStress(nan, 25, 2000, 8000), EMathError);
  // The density is positive and so passes the check for zero, but dividing by it overflows.
  EXPECT_THROW(RatholeDiameter(40, 2, 1e-310), EMathError);      // vanishing density
  EXPECT_THROW(RatholeDiameter(40, inf, 500), EMathError);
  EXPECT_THROW(ArchingDimension(true, nan, 500), EMathError);
  EXPECT_THROW(MaterialDepthAtStress({{1e-310, 5}}, 5), EMathError);
}

struct ArchingCase {
  const char* what;
  double zuriFactor;
  bool betweenPoints;
  double sigma1, sigmaC, density, deltaJ, archingDim;
};

TEST(CriticalValuesTest, CriticalArchingTable) {
  const ArchingCase cases[] = {
      {"fitted line", 1.4, false, 0.9692307692307692, 0.6923076923076923, 461.8099547511312, 49.54615384615385,
       305.73501976410546},
      {"between points", 1.4, true, 0.7241379310344829, 0.5172413793103449, 457.4847870182556, 49.91379310344828,
       230.58227747572204},
      {"fitted line above the flow factor line", 4, false, -1, 0, 0, 0, 0},
      {"between points, log iteration", 4, true, 10.50748994926934, 2.625940850067838, 545, 42, 982.6475079395292},
  };
  for (const auto& c : cases) {
    AnalysisMessages m;
    const auto v = CalcCriticalArching(ReferenceFlowFunction(), ReferenceDensities(), ReferenceEffectiveAngles(), 0.25,
                                       0.45, c.zuriFactor, 2, c.betweenPoints, m);
    SCOPED_TRACE(c.what);
    EXPECT_REL(v.Sigma1, c.sigma1, 1e-9);
    EXPECT_REL(v.SigmaC, c.sigmaC, 1e-9);
    EXPECT_REL(v.Density, c.density, 1e-9);
    EXPECT_REL(v.DeltaJ, c.deltaJ, 1e-9);
    EXPECT_REL(v.ArchingDim, c.archingDim, 1e-9);
    EXPECT_TRUE(m.Empty());
  }
}

TEST(CriticalValuesTest, FittedLineThatDoesNotMeetTheFlowFactorLine) {
  // K is the reciprocal of the factor, 0.25 for 4 and 0.5 for 2. A Sigma1 of -1 means the flow
  // function stays above the flow factor line, 0 that it is below it from the start; callers have
  // to tell the two apart.
  struct Case {
    double slope, intercept, zuriFactor, sigma1;
  } cases[] = {
      {0.5, 0.2, 4, -1},   // intercept >= 0 and K <= slope
      {0.25, 0, 4, -1},    // both equal: the -1 case
      {0.2, -0.1, 2, 0},   // intercept <= 0 and K >= slope
      {0.2, 0, 2, 0},
  };
  for (const auto& c : cases) {
    AnalysisMessages m;
    const auto v = CalcCriticalArching(ReferenceFlowFunction(), ReferenceDensities(), ReferenceEffectiveAngles(),
                                       c.slope, c.intercept, c.zuriFactor, 2, false, m);
    EXPECT_EQ(v.Sigma1, c.sigma1) << c.slope << " " << c.intercept;
    EXPECT_EQ(v.ArchingDim, 0);
    EXPECT_EQ(v.SigmaC, 0);
  }
}

TEST(CriticalValuesTest, CrossingBeyondTheLastPointTakesTheLogIteration) {
  AnalysisMessages m;
  // Line 0.1 sigma + 2 meets 0.25 sigma at 13.3, beyond the last point (8).
  const auto v = CalcCriticalArching(ReferenceFlowFunction(), ReferenceDensities(), ReferenceEffectiveAngles(), 0.1,
                                     2, 4, 2, false, m);
  EXPECT_REL(v.Sigma1, 10.50748994926934, 1e-9);
  // SigmaC is read from the fitted line, 0.1 * 10.507 + 2 = 3.05, and not from the flow factor
  // line, which would give 10.507 / 4 = 2.63.
  EXPECT_REL(v.SigmaC, 0.1 * v.Sigma1 + 2, 1e-12);
}

TEST(CriticalValuesTest, ZeroFlowFactorAndZeroDensityWarn) {
  AnalysisMessages m;
  const auto v = CalcCriticalArching(ReferenceFlowFunction(), ReferenceDensities(), ReferenceEffectiveAngles(), 0.25,
                                     0.45, 0, 2, false, m);
  EXPECT_EQ(v.Sigma1, 0);
  EXPECT_EQ(m.AnalysisWarningText, "The Vuzi Factor is zero, therefore the Critical values cannot be calculated.");

  AnalysisMessages m2;
  // StressPoint lists Y before X, so these are zero densities at the stresses 0.3 and 8. Only the
  // arching dimension needs the density; Sigma1 is still found.
  const StressPoints noDensity{{0, 0.3}, {0, 8}};
  const auto w = CalcCriticalArching(ReferenceFlowFunction(), noDensity, ReferenceEffectiveAngles(), 0.25, 0.45, 1.4,
                                     2, false, m2);
  EXPECT_GT(w.Sigma1, 0);
  EXPECT_EQ(w.ArchingDim, 0);
  EXPECT_EQ(m2.AnalysisWarningText, "Critical Density is zero.");
}

TEST(CriticalValuesTest, RatholeWithProfile) {
  AnalysisMessages m;
  StressPoints profile;
  // The empty wall locus makes the calculation use a wall angle of 25 degrees, and the last flag
  // asks for the profile.
  const auto v = CalcCriticalRathole(ReferenceFlowFunction(), ReferenceDensities(), ReferenceEffectiveAngles(), {},
                                     ReferenceLocusAngles(), profile, 0.25, 0.45, 2000, 8000, false, true, m);
  EXPECT_REL(v.Sigma1, 13.724743257233817, 1e-6);
  EXPECT_REL(v.Density, 549.9000762991235, 1e-6);
  // Sigma1 lies beyond the last curve point at 8 kPa, so DeltaJ and SigmaC keep their last values,
  // 42 and 2.4.
  EXPECT_EQ(v.DeltaJ, 42);
  EXPECT_REL(v.SigmaC, 2.4, 1e-9);
  EXPECT_REL(v.RatholeDim, 1263.190256174519, 1e-6);
  const double heights[] = {8000, 7200, 6400, 5600, 4800, 4000, 3200, 2400, 1600, 800};
  // The diameters first grow slightly, up to 1272.3 at 6400 mm, and only then shrink with the
  // height, so the profile must not be taken as sorted by diameter.
  const double diameters[] = {1263.190256174519,  1264.459803237518,  1272.3240939810055, 1236.3793600912736,
                              1187.9650898183638, 1122.2967074879436, 1033.1778949042928, 913.0679713001209,
                              778.5739653580803,  602.460681947218};
  ASSERT_EQ(profile.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_REL(profile[i].Y, heights[i], 1e-9) << i;
    EXPECT_REL(profile[i].X, diameters[i], 1e-6) << i;
  }
  EXPECT_TRUE(m.Empty());
}

TEST(CriticalValuesTest, RatholeTraceAndLimitToTheBin) {
  AnalysisMessages m;
  StressPoints profile;
  const auto v = CalcCriticalRathole(ReferenceFlowFunction(), ReferenceDensities(), ReferenceEffectiveAngles(), {},
                                     ReferenceLocusAngles(), profile, 0.25, 0.45, 500, 8000, false, false, m);
  EXPECT_EQ(v.RatholeDim, 500);  // larger than the bin: the bin diameter
  EXPECT_TRUE(profile.empty());
  // Each pass starts from the stress the one before it found: 545 * 9.80665 * 0.5 / (1.6 * tan 25)
  // gives 3.5817 kPa at the end of #1, which returns as L in #2.
  const std::string start = "#1: L= 8.0000 D= 545.0000 W= 25.0000 1= 3.5817|| #2: L= 3.5817 D= ";
  EXPECT_EQ(v.Trace.substr(0, start.size()), start);
  EXPECT_NE(v.Trace.find("||  F= "), std::string::npos);
  EXPECT_NE(v.Trace.find("||  O= "), std::string::npos);
  EXPECT_EQ(v.Trace.substr(v.Trace.size() - 3), "|| ");
}

TEST(CriticalValuesTest, RatholeWarnings) {
  AnalysisMessages m;
  StressPoints profile;
  // A flow function of a single point is too short; the call warns and returns zeros instead of
  // throwing.
  const auto v = CalcCriticalRathole({{1, 1}}, ReferenceDensities(), ReferenceEffectiveAngles(), {},
                                     ReferenceLocusAngles(), profile, 0.25, 0.45, 2000, 8000, false, true, m);
  EXPECT_EQ(v.Sigma1, 0);
  EXPECT_EQ(m.AnalysisWarningText, "\rThere is insufficient data to calculate the Rathole critical values.");

  // A wall locus whose highest normal stress is 0 warns on every height pass.
  AnalysisMessages m2;
  // Y comes first here too: the shear stresses are 0.5 and 0.3, the normal stresses -1 and 0.
  const StressPoints wall{{0.5, -1}, {0.3, 0}};
  CalcCriticalRathole(ReferenceFlowFunction(), ReferenceDensities(), ReferenceEffectiveAngles(), wall,
                      ReferenceLocusAngles(), profile, 0.25, 0.45, 2000, 8000, false, true, m2);
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += "\rHighest Normal Stress is zero.";
  EXPECT_EQ(m2.AnalysisWarningText, expected);
}

TEST(CriticalValuesTest, RatholeTakesTheWallAngleAtTheLargestNormalStress) {
  // Wall steps run at falling stress; tau = 0.5 sigma + 2 gives 36.87 degrees at 8 kPa and
  // 68.2 degrees at 1 kPa. Above 8 kPa the angle at 8 kPa holds, whatever the order.
  const StressPoints falling{{6, 8}, {4.5, 5}, {3, 2}, {2.5, 1}};
  const StressPoints rising(falling.rbegin(), falling.rend());
  StressPoints profile;
  AnalysisMessages m;
  const auto a = CalcCriticalRathole(ReferenceFlowFunction(), ReferenceDensities(), ReferenceEffectiveAngles(), falling,
                                     ReferenceLocusAngles(), profile, 0.25, 0.45, 2000, 8000, false, false, m);
  const auto b = CalcCriticalRathole(ReferenceFlowFunction(), ReferenceDensities(), ReferenceEffectiveAngles(), rising,
                                     ReferenceLocusAngles(), profile, 0.25, 0.45, 2000, 8000, false, false, m);
  // Equal traces show that every pass took the same wall angle, which equal diameters alone would
  // not prove.
  EXPECT_EQ(a.Trace, b.Trace);
  EXPECT_EQ(a.RatholeDim, b.RatholeDim);
  EXPECT_NE(a.Trace.find("#2: L= " ), std::string::npos);
  EXPECT_NE(a.Trace.find("W= 36.8699"), std::string::npos) << a.Trace;
  EXPECT_EQ(a.Trace.find("W= 68."), std::string::npos) << a.Trace;
  EXPECT_TRUE(m.Empty());
}

TEST(CriticalValuesTest, RatholeWallLocusFailuresPassOn) {
  AnalysisMessages m;
  StressPoints profile;
  // A single wall point cannot define a line, and this failure leaves the call as an exception
  // instead of becoming a warning.
  EXPECT_THROW(CalcCriticalRathole(ReferenceFlowFunction(), ReferenceDensities(), ReferenceEffectiveAngles(),
                                   {{1, 2}}, ReferenceLocusAngles(), profile, 0.25, 0.45, 2000, 8000, false, false, m),
               Exception);
}

}  // namespace
