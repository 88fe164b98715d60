/*
 * Lets tests check a result within a tolerance scaled to the expected value, and supplies fixed
 * reference curves that share the X values 2, 4, 6 and 8.
 */
#pragma once
// Comparison of analysis results with reference values at an explicit relative tolerance.
#include <gtest/gtest.h>

#include <cmath>

#include "StressPoint.h"

inline ::testing::AssertionResult NearRel(double actual, double expected, double relative) {
  // The floor keeps the tolerance above zero when 0 is expected: at relative 0.01, the result may
  // then be off by 1e-14.
  const double allowed = relative * std::max(std::fabs(expected), 1e-12);
  // A NaN result compares false here and so fails.
  if (std::fabs(actual - expected) <= allowed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " differs from " << expected << " by more than "
                                       << relative << " relative";
}

#define EXPECT_REL(actual, expected, relative) EXPECT_TRUE(NearRel((actual), (expected), (relative)))

// Point lists are written {Y, X}.
inline StressPoints ReferenceFlowFunction() { return {{0.9, 2}, {1.5, 4}, {2.0, 6}, {2.4, 8}}; }
// Only this curve has an extra point, at X = 0.3.
inline StressPoints ReferenceDensities() { return {{450, 0.3}, {480, 2}, {510, 4}, {530, 6}, {545, 8}}; }
inline StressPoints ReferenceEffectiveAngles() { return {{48, 2}, {45, 4}, {43, 6}, {42, 8}}; }
inline StressPoints ReferenceLocusAngles() { return {{38, 2}, {36, 4}, {35, 6}, {34, 8}}; }
