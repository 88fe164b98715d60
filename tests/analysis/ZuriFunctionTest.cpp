/*
 * Tests the flow function mathematics and the lines drawn from it. Points or loci rows become a
 * fitted line, an index at a given stress, or the curves for a slot, and the drawing functions
 * turn slope and intercept into two plot points reaching to the end of the X axis. A recording
 * plot stands in for the chart, so the tests can read back what each channel received.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AnalysisTestSupport.h"
#include "RecordingAnalysisPlot.h"
#include "ZuriFunction.h"

namespace {

TEST(ZuriFunctionTest, FlowIndexTable) {
  const StressPoints ff = ReferenceFlowFunction();
  struct Case {
    const char* what;
    StressPoints points;
    bool between;
    double stress, expected;
  } cases[] = {
      {"over all points", ff, false, 5, 0.34},
      {"between points", ff, true, 5, 0.35},
      {"one point", {{1, 2}}, false, 5, 0},
      {"stress 0", ff, false, 0, 0},
      {"negative stress", ff, true, -1, 0},
      {"fit raises: 0", {{1, 2}, {1, 4}}, false, 5, 0},
      {"never below 0", {{0.4, 2}, {0.1, 4}}, false, 20, 0},
  };
  for (const auto& c : cases) EXPECT_REL(ZuriIndex(c.points, c.between, c.stress), c.expected, 1e-12) << c.what;
}

// A falling fit and a failing fit both end as a horizontal line at the mean: strengths 2 and 1
// give 1.5. A caller thus gets a usable line in either case.
TEST(ZuriFunctionTest, FitFallsBackToTheMeanStrength) {
  const StraightLine fit = FitZuriFunction(ReferenceFlowFunction());
  EXPECT_REL(fit.Slope, 0.25, 1e-12);
  EXPECT_REL(fit.Intercept, 0.45, 1e-12);
  const StraightLine falling = FitZuriFunction({{2, 1}, {1, 3}});
  EXPECT_EQ(falling.Slope, 0);
  EXPECT_EQ(falling.Intercept, 1.5);
  const StraightLine flat = FitZuriFunction({{2, 1}, {2, 3}});  // the fit raises
  EXPECT_EQ(flat.Slope, 0);
  EXPECT_EQ(flat.Intercept, 2);
}

TEST(ZuriFunctionTest, SlotCurvesFromLociRows) {
  const std::vector<LocusCurveRow> rows{{2, 0.9, 1.1, 480, 48, 38}, {4, 1.5, 1.8, 510, 45, 36}};
  const SlotCurves flow = BuildSlotCurves(rows, 0);
  EXPECT_TRUE(flow.TimeZuriFunction.empty());
  // Two rows give three density points, because a point at stress 0 is put in front. The strength
  // and angle curves start directly with the first row, so their indexes are one lower.
  ASSERT_EQ(flow.Density.size(), 3u);
  EXPECT_EQ(flow.Density[0].X, 0);
  EXPECT_EQ(flow.Density[2].Y, 510);
  EXPECT_EQ(flow.ZuriFunction[1].Y, 1.5);
  EXPECT_EQ(flow.ZuriFunction[1].X, 4);
  EXPECT_EQ(flow.EffectiveAngle[0].Y, 48);
  EXPECT_EQ(flow.LocusAngle[1].Y, 36);
  // Test type 1 fills the time curve from the third column; type 0 above leaves it empty although
  // the rows hold values there.
  const SlotCurves time = BuildSlotCurves(rows, 1);
  ASSERT_EQ(time.TimeZuriFunction.size(), 2u);
  EXPECT_EQ(time.TimeZuriFunction[0].Y, 1.1);
}

TEST(ZuriFunctionTest, ReferenceLinesEndAtTheXAxisEnd) {
  RecordingAnalysisPlot plot;
  plot.XMax = 20;
  DrawZuriFunctionLines(plot, ZuriFunctionLines(2, 2, 1, 0.2, 0));
  // The first slope is the reciprocal of the flow factor, 1 / 2. The next two come from the
  // arguments, and the last four, 1, 0.5, 0.25 and 0.1, are fixed.
  const double slopes[] = {0.5, 2, 0.2, 1, 0.5, 0.25, 0.1};
  const double intercepts[] = {0, 1, 0, 0, 0, 0, 0};
  for (int channel = 0; channel < 7; ++channel) {
    ASSERT_EQ(plot.Of(channel).size(), 2u);
    EXPECT_EQ(plot.Of(channel)[0].X, 0);
    EXPECT_EQ(plot.Of(channel)[0].Y, intercepts[channel]);
    EXPECT_EQ(plot.Of(channel)[1].X, 20);
    EXPECT_DOUBLE_EQ(plot.Of(channel)[1].Y, intercepts[channel] + 20 * slopes[channel]);
  }
  // A flow factor of 0 lays the flow factor line flat; drawing again replaces the points.
  DrawZuriFunctionLines(plot, ZuriFunctionLines(0, 2, 1, 0.2, 0));
  ASSERT_EQ(plot.Of(0).size(), 2u);
  EXPECT_EQ(plot.Of(0)[1].Y, 0);
}

TEST(ZuriFunctionTest, ALineEndThatIsNotANumberIsHandedOnAsAnEmptyPoint) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The two ends are judged separately. A NaN slope spoils the far end alone, since the start at X
  // 0 is just the intercept; an infinite intercept spoils both.
  struct Case {
    const char* what;
    double xMax, slope, intercept;
    bool startEmpty, endEmpty;
  };
  const Case cases[] = {
      {"finite", 20, 2, 1, false, false},
      {"slope NaN", 20, nan, 1, false, true},
      {"intercept +inf", 20, 2, inf, true, true},
      {"axis end -inf", -inf, 2, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingAnalysisPlot plot;
    plot.XMax = c.xMax;
    AddPlotLine(plot, 0, c.slope, c.intercept);
    ASSERT_EQ(plot.Of(0).size(), 2u);
    EXPECT_EQ(plot.Of(0)[0].Empty, c.startEmpty);
    EXPECT_EQ(plot.Of(0)[1].Empty, c.endEmpty);
    // Even a point marked empty must carry finite coordinates, so no NaN or infinity reaches the
    // plot.
    for (const auto& p : plot.Of(0)) EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
  }
}

}  // namespace
