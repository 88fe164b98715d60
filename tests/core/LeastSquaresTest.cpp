/*
 * Checks the straight-line fit against hand-worked lines, against the textbook formula on x values
 * near a million, and on input that has no line. FromXY turns readable (x, y) pairs into the
 * points the fit takes, and FitLine collects its three output arguments into one value, so the
 * tests can compare slope, intercept and r2 together. An empty set must give zeros, while points
 * sharing one x or one y must raise an exception with a fixed text.
 */
#include "LeastSquares.h"

#include <gtest/gtest.h>

#include <random>

#include "Exceptions.h"

namespace {

// A StressPoint takes y first and x second, so the pair is swapped here; without that the expected
// slopes would belong to the inverse line.
StressPoints FromXY(std::initializer_list<std::pair<double, double>> xy) {
  StressPoints points;
  for (auto [x, y] : xy) points.push_back(StressPoint{y, x});
  return points;
}

// The -1 start values let the empty-input test tell a zero written by the fit from a result left
// untouched.
struct Fit {
  double slope = -1, intercept = -1, r2 = -1;
};

Fit FitLine(const StressPoints& points, bool throughOrigin) {
  Fit f;
  NormalizedLinearFit(points, f.slope, f.intercept, f.r2, throughOrigin);
  return f;
}

// r2 is a percentage. In the last row the means are 1.5 and 0.5, Sxy = -1, Sxx = 5 and Syy = 1, so
// slope = -1/5, intercept = 0.5 + 0.3 and r2 = 100 x 1/5 = 20. The through-origin flag leaves the
// positive intercept 0.5 alone but replaces the intercept -1.5 by 0.
TEST(LeastSquaresTest, WorkedExamples) {
  struct Case {
    StressPoints points;
    bool throughOrigin;
    double slope, intercept, r2;
  } cases[] = {
      {FromXY({{1, 2}, {2, 4}, {3, 6}}), false, 2, 0, 100},
      {FromXY({{1, 1}, {2, 1.5}, {3, 2}}), false, 0.5, 0.5, 100},
      {FromXY({{1, 1}, {2, 1.5}, {3, 2}}), true, 0.5, 0.5, 100},
      {FromXY({{1, 0.5}, {2, 2.5}, {3, 4.5}}), false, 2, -1.5, 100},
      // Refit through the origin from the scaled sums: (1.25 / 1.25) x 4.5 / 3.
      {FromXY({{1, 0.5}, {2, 2.5}, {3, 4.5}}), true, 1.5, 0, 100},
      {FromXY({{0, 1}, {1, 0}, {2, 1}, {3, 0}}), false, -0.2, 0.8, 20},
  };
  for (const Case& c : cases) {
    const Fit f = FitLine(c.points, c.throughOrigin);
    EXPECT_NEAR(c.slope, f.slope, 1e-12);
    EXPECT_NEAR(c.intercept, f.intercept, 1e-12);
    EXPECT_NEAR(c.r2, f.r2, 1e-9);
  }
}

TEST(LeastSquaresTest, MatchesTheClosedFormOnLargeOffsets) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> noise(-0.5, 0.5);
  StressPoints points;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int i = 0; i < 50; ++i) {
    const double x = 1e6 + i * 10.0;
    const double y = 3e4 - 0.75 * x + noise(random);
    points.push_back(StressPoint{y, x});
    // Sums run over x - 1e6, which stays within 0 to 490, so the reference keeps its digits; the
    // intercept below is then moved back by slope x 1e6.
    sx += x - 1e6, sy += y, sxx += (x - 1e6) * (x - 1e6), sxy += (x - 1e6) * y;
  }
  const double n = 50;
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double intercept = (sy - slope * sx) / n - slope * 1e6;
  const Fit f = FitLine(points, false);
  EXPECT_NEAR(slope, f.slope, 1e-9);
  // A slope error of 1e-9 grows to 1e-3 at x = 1e6, hence the wider tolerance.
  EXPECT_NEAR(intercept, f.intercept, 1e-3);
  EXPECT_GT(f.r2, 99.9);
}

TEST(LeastSquaresTest, DegenerateInput) {
  const Fit empty = FitLine({}, true);
  EXPECT_EQ(0, empty.slope);
  EXPECT_EQ(0, empty.intercept);
  EXPECT_EQ(0, empty.r2);

  struct Case {
    StressPoints points;
    const char* message;
  } cases[] = {
      {FromXY({{1, 2}}), "All x-axis values are equal"},
      {FromXY({{1, 2}, {1, 3}}), "All x-axis values are equal"},
      {FromXY({{1, 2}, {1, 2}}), "All x-axis values are equal"},  // x is tested first
      {FromXY({{1, 2}, {3, 2}}), "All y-axis values are equal"},
  };
  for (const Case& c : cases) {
    try {
      FitLine(c.points, false);
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const Exception& e) {
      EXPECT_STREQ(c.message, e.what());
    }
  }
}

}  // namespace
