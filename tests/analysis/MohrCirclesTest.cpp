/*
 * Checks how a consolidation stress point and a straight yield locus become Mohr circle values,
 * and how those values are drawn. One table drives the calculation, a zero slope exercises the
 * error path, and a recording plot captures the drawn points. Values are calculated in base units
 * and scaled only while drawing.
 */
#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "Exceptions.h"
#include "MohrCircles.h"
#include "RecordingAnalysisPlot.h"

namespace {

// Yield locus through (1, 0.9), (2, 1.4), (3, 1.9): tau = 0.5 sigma + 0.4.
TEST(MohrCirclesTest, ConstructionTable) {
  // The stress point lists shear before normal stress. For the tangent row the locus gives 0.5 *
  // 3.5 + 0.4 = 2.15, so the centre is 3.5 + 0.5 * 2.15 = 4.575. In each row sigma1 is centre plus
  // radius, and deltaJ is the arcsine of radius / centre.
  struct Case {
    const char* what;
    StressPoint consolidation;
    double cohesionT, sigma1, sigmaC, sigmaCT, deltaJ, centre, radius;
  } cases[] = {
      {"below the locus", {2.0, 3.5}, 0, 5.702165791641919, 1.294427190999916, 0, 32.962820211800846,
       3.6928860617811323, 2.0092797298607863},
      {"on the locus (tangent point)", {2.15, 3.5}, 0, 6.97877296798646, 1.294427190999916, 0, 31.69617705367266,
       4.575, 2.4037730424922654},
      {"with a time locus", {2.0, 3.5}, 0.6, 5.702165791641919, 1.294427190999916, 1.9416407864998733,
       32.962820211800846, 3.6928860617811323, 2.0092797298607863},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnalysisMessages m;
    const auto v = CalcMohrCircles(1, c.consolidation, 0.5, 0.4, c.cohesionT, m);
    EXPECT_REL(v.Sigma1, c.sigma1, 1e-6);  // near tangency the root amplifies rounding
    EXPECT_REL(v.SigmaC, c.sigmaC, 1e-12);
    if (c.sigmaCT == 0) EXPECT_EQ(v.SigmaCT, 0);
    else EXPECT_REL(v.SigmaCT, c.sigmaCT, 1e-12);
    // The time strength scales with the cohesion: 1.2944 * 0.6 / 0.4 = 1.9416.
    EXPECT_REL(v.DeltaJ, c.deltaJ, 1e-6);
    EXPECT_REL(v.Centre, c.centre, 1e-6);
    EXPECT_REL(v.Radius, c.radius, 1e-6);
    // The unconfined strength in its textbook form 2 c (1 + sin phi) / cos phi.
    const double phi = std::atan(0.5);
    EXPECT_REL(v.SigmaC, 2 * 0.4 * (1 + std::sin(phi)) / std::cos(phi), 1e-12);
    EXPECT_TRUE(m.Empty());
  }
}

TEST(MohrCirclesTest, ZeroSlopeWarnsAndRecordsTheError) {
  AnalysisMessages m;
  EXPECT_THROW(CalcMohrCircles(3, {1, 2}, 0, 1, 0, m), EZeroDivide);
  EXPECT_EQ(m.AnalysisWarningText, "\rThe locus #3 has a zero slope.");
  // The error text must be recorded before the exception leaves the call, so the caller finds both
  // texts.
  EXPECT_EQ(m.AnalysisErrorText, "Error calculating Mohr Circles for locus #3.\r");
}

TEST(MohrCirclesTest, DrawsThreeCirclesOf37PointsInDisplayUnits) {
  struct Kilo : DisplayUnits {
    double ToDisplay(int entry, double v) const override { return entry == kUnitNormalStress ? v * 1000 : v; }
    int DisplayPlaces(int) const override { return 0; }
  } units;
  RecordingAnalysisPlot plot;
  MohrCircleValues v;
  v.Centre = 3;
  v.Radius = 2;
  v.SigmaC = 1;
  v.SigmaCT = 0.5;
  DrawMohrCircles(plot, units, 2, v);
  const auto& consolidation = plot.Of(7 + 3);
  // 37 points span 0 to 180 degrees in steps of 5, running from centre + radius (5) down to centre
  // - radius (1).
  ASSERT_EQ(consolidation.size(), 37u);
  EXPECT_REL(consolidation.front().X, 5000, 1e-12);
  EXPECT_NEAR(consolidation[18].X, 3000, 1e-9);  // 90 degrees
  EXPECT_REL(consolidation[18].Y, 2000, 1e-12);
  EXPECT_REL(consolidation.back().X, 1000, 1e-12);
  ASSERT_EQ(plot.Of(7 + 2).size(), 37u);
  EXPECT_REL(plot.Of(7 + 2).front().X, 1000, 1e-12);  // through the origin and SigmaC
  EXPECT_NEAR(plot.Of(7 + 2).back().X, 0, 1e-9);
  ASSERT_EQ(plot.Of(7 + 6).size(), 37u);
  EXPECT_REL(plot.Of(7 + 6).front().X, 500, 1e-12);
}

}  // namespace
