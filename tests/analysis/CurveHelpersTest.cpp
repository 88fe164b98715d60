#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "CurveHelpers.h"
#include "Exceptions.h"

namespace {

TEST(CurveHelpersTest, LineThroughPoints) {
  const StraightLine line = LineThroughPoints({1, 2}, {3, 4});
  EXPECT_DOUBLE_EQ(line.Slope, 1);
  EXPECT_DOUBLE_EQ(line.Intercept, -1);
  // Equal X: horizontal through the first point.
  const StraightLine flat = LineThroughPoints({5, 2}, {7, 2});
  EXPECT_EQ(flat.Slope, 0);
  EXPECT_EQ(flat.Intercept, 5);
}

TEST(CurveHelpersTest, FitLogCurveLeavesOutPointsAtOrBelowZero) {
  // Y = 2 ln X + 1 at X = e and e^2; the points at 0 and -1 would break the logarithm.
  const double e = std::exp(1.0);
  const LogFit fit = FitLogCurve({{7, 0}, {3, e}, {9, -1}, {5, e * e}});
  EXPECT_REL(fit.A, 2, 1e-12);
  EXPECT_REL(fit.B, 1, 1e-12);
  const LogFit none = FitLogCurve({{1, 0}, {2, -3}});
  EXPECT_EQ(none.A, 0);
  EXPECT_EQ(none.B, 0);
}

TEST(CurveHelpersTest, LogFitFailuresPassOn) {
  // One usable point: all ln X equal; also for X <= 0, since the fit comes first.
  EXPECT_THROW(ExtrapolateLogFit({{1, 2}, {1, 0}}, -1), Exception);
  try {
    FitLogCurve({{1, 2}, {1, 4}});
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "All y-axis values are equal");
  }
}

TEST(CurveHelpersTest, ExtrapolateLogFit) {
  const StressPoints ff = ReferenceFlowFunction();
  EXPECT_EQ(ExtrapolateLogFit(ff, 0), 0);
  EXPECT_EQ(ExtrapolateLogFit(ff, -5), 0);
  EXPECT_REL(ExtrapolateLogFit(ff, 10), 2.572914933637713, 1e-12);
  EXPECT_EQ(ExtrapolateLogFit(ff, 8), 2.4);  // the fit lies below the last point there
}

TEST(CurveHelpersTest, InterpolateCurveTable) {
  const StressPoints ff = ReferenceFlowFunction();
  struct Case {
    double x, expected;
  } cases[] = {
      {3, 1.2},                 // inside a segment
      {4, 1.5},                 // on a point
      {1, 0.6},                 // below the first point: first segment extended
      {0, 0.3},
      {-2, 0},                  // extension below 0 gives 0
      {8, 2.4},                 // at the last X: log extrapolation, never below the last Y
      {10, 2.572914933637713},  // beyond: log extrapolation
  };
  for (const auto& c : cases) EXPECT_REL(InterpolateCurve(ff, c.x), c.expected, 1e-12) << "x=" << c.x;
}

TEST(CurveHelpersTest, InterpolateCurveEqualXAndFirstOfEqualLargestX) {
  // Two consecutive points with X 2: the first in list order is the base, its segment is flat.
  const StressPoints points{{1, 1}, {3, 2}, {5, 2}, {9, 4}};
  EXPECT_EQ(InterpolateCurve(points, 2), 3);
  EXPECT_EQ(InterpolateCurve(points, 2.5), 3);
}

TEST(CurveHelpersTest, InterpolateCurveOfNothingIsARangeError) {
  EXPECT_THROW(InterpolateCurve({}, 1), ERangeError);
  EXPECT_THROW(CriticalPointByLogFit({}, 1), ERangeError);
}

TEST(CurveHelpersTest, CriticalPointByLogFit) {
  const StressPoints ff = ReferenceFlowFunction();
  EXPECT_REL(CriticalPointByLogFit(ff, 0.25), 10.50748994926934, 1e-9);
  EXPECT_EQ(CriticalPointByLogFit(ff, 1), 0);  // ends below the last point
  EXPECT_THROW(CriticalPointByLogFit(ff, 0), EMathError);
}

TEST(CurveHelpersTest, CriticalPointByLogFitStopsAfterTenEvaluations) {
  // Y = 10 ln X - 12.5 against K = 1 lies almost tangent to the line, so the iteration
  // X = 10 ln X - 12.5 creeps down from 1000 and still moves by more than 0.01 at the tenth
  // evaluation.
  const StressPoints curve{{-12.5, 1}, {10 * std::log(2.0) - 12.5, 2}};
  double x = 1000;
  for (int i = 0; i < 10; ++i) x = 10 * std::log(x) - 12.5;
  ASSERT_GT(std::fabs(x - (10 * std::log(x) - 12.5)), 0.01);
  EXPECT_REL(CriticalPointByLogFit(curve, 1), x, 1e-9);
  EXPECT_REL(x, 14.0538, 1e-4);
}

TEST(CurveHelpersTest, CriticalPointBetweenPointsTable) {
  const StressPoints ff = ReferenceFlowFunction();
  struct Case {
    const char* what;
    StressPoints points;
    double k, expected;
  } cases[] = {
      {"crossing inside the points", ff, 1 / 1.4, 0.7241379310344829},
      {"no crossing: log iteration", ff, 0.25, 10.50748994926934},
      {"no crossing, iteration ends short: 0", {{3, 10}, {2, 20}}, 0.05, 0},
      {"below the line at 0, above at the first point", {{1, 2}, {3, 4}}, 0.25, 4.0 / 3.0},
      {"a point on the line counts as crossing", {{2.5, 2}, {2, 4}, {1.5, 6}}, 0.5, 4},
      {"fewer than two points", {{1, 1}}, 0.5, 0},
  };
  for (const auto& c : cases) EXPECT_REL(CriticalPointBetweenPoints(c.points, c.k), c.expected, 1e-9) << c.what;
}

TEST(CurveHelpersTest, CriticalPointBetweenPointsCountsSegmentsInAByte) {
  StressPoints points;
  for (int i = 1; i <= 258; ++i) points.push_back({10.0 * i + 1, double(i)});
  EXPECT_THROW(CriticalPointBetweenPoints(points, 0.5), ERangeError);
  points.pop_back();  // 257 points: 256 segments are fine
  EXPECT_NO_THROW(CriticalPointBetweenPoints(points, 0.5));
}

}  // namespace
