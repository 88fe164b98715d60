#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "Exceptions.h"
#include "HopperGeometry.h"

namespace {

TEST(HopperGeometryTest, HopperHalfAngleTable) {
  struct Case {
    double delta, wall, conical, plane;
  } cases[] = {
      {50, 20, 26.13292709686519, 34.42588342910465},
      {40, 15, 33.694315470279065, 41.63674014505032},
      {60, 25, 20.113612580757824, 27.976029979484156},
      {30, 20, 28.41991110009083, 34.67076072356953},
      {15, 10, 0, 54.24910357655491},  // conical: the arccos argument exceeds 1
      {45, 50, 0, 0},                  // wall angle above the effective angle; plane limited at 0
  };
  for (const auto& c : cases) {
    EXPECT_REL(HopperHalfAngle(true, c.delta, c.wall), c.conical, 1e-9) << c.delta << "/" << c.wall;
    EXPECT_REL(HopperHalfAngle(false, c.delta, c.wall), c.plane, 1e-9) << c.delta << "/" << c.wall;
  }
  // Limits of the inputs.
  EXPECT_EQ(HopperHalfAngle(false, 95, 10), HopperHalfAngle(false, 89, 10));
  EXPECT_EQ(HopperHalfAngle(false, 0, 10), HopperHalfAngle(false, 1, 10));
  EXPECT_EQ(HopperHalfAngle(false, 40, -5), HopperHalfAngle(false, 40, 0));
  EXPECT_LE(HopperHalfAngle(false, 1, 0), 90);
}

TEST(HopperGeometryTest, EffectiveWallAngle) {
  EXPECT_REL(EffectiveWallAngle(5, 45, 0.35, 0.1), 20.48036915833779, 1e-9);
  // A negative wall slope counts as a horizontal locus at the cohesion.
  EXPECT_REL(EffectiveWallAngle(5, 45, -0.2, 0.1), 1.146316504051718, 1e-9);
  EXPECT_EQ(EffectiveWallAngle(5, 45, -0.2, 0.1), EffectiveWallAngle(5, 45, 0, 0.1));
  // The effective angle is limited to 1..89.
  EXPECT_EQ(EffectiveWallAngle(5, 95, 0.35, 0.1), EffectiveWallAngle(5, 89, 0.35, 0.1));
  EXPECT_EQ(EffectiveWallAngle(5, -3, 0.01, 0), EffectiveWallAngle(5, 1, 0.01, 0));
  EXPECT_REL(EffectiveWallAngle(5, 1, 0.01, 0), 0.5729386976834859, 1e-9);
}

TEST(HopperGeometryTest, EffectiveWallAngleRaisesWhereTheLocusMissesTheCircle) {
  EXPECT_THROW(EffectiveWallAngle(5, 45, 0.2, 10), EInvalidOp);  // locus far above the circle
  EXPECT_THROW(EffectiveWallAngle(0, 45, 0.2, 0), EMathError);   // meeting point at sigma 0
}

TEST(HopperGeometryTest, MaterialDepthAtStress) {
  const StressPoints densities{{500, 1}, {600, 5}};
  EXPECT_REL(MaterialDepthAtStress(densities, 5), 849.7635108149403, 1e-12);
  // Beyond the last point: the same depth as at the last point.
  EXPECT_EQ(MaterialDepthAtStress(densities, 50), MaterialDepthAtStress(densities, 5));
  EXPECT_REL(MaterialDepthAtStress(densities, 3), 3 * 1e6 / (9.80665 * 550), 1e-12);
  EXPECT_EQ(MaterialDepthAtStress({{0, 1}, {0, 5}}, 3), 0);
  EXPECT_THROW(MaterialDepthAtStress({}, 3), ERangeError);
}

}  // namespace
