// The thickness and end space an axis asks of the layout, measured with fixed text metrics.
#include <gtest/gtest.h>

#include "FixedTextMetrics.h"
#include "PlotAxisSizes.h"

namespace {

// An axis with labels "0" to "100.0" and the given title, measured 8 by 14 per character.
TxAxisSizeInput Measured(bool horizontal, const std::string& title) {
  // The title's width is that of its widest line and its height covers its lines, so a two-line
  // title costs 28 in height.
  const FixedTextMetrics metrics;
  TxAxisSizeInput in;
  in.Horizontal = horizontal;
  in.WidestLabel = metrics.Width("100.0");
  in.MinLabelHeight = metrics.Height("0");
  in.LetterAHeight = metrics.Height("A");
  in.XYZHeight = metrics.Height("XYZ");
  in.TitleShow = true;
  in.TitleHeight = metrics.Height(title);
  in.TitleWidth = metrics.Width(title);
  return in;
}

// The widest line sets the width, so "cde" gives 3 * 8 = 24. A CR LF pair is one break, a lone CR
// or LF is one each, and empty text still counts as one line.
TEST(PlotAxisSizes, FixedMetricsMeasureLines) {
  const FixedTextMetrics metrics;
  EXPECT_EQ(metrics.Width("ab\r\ncde"), 24);
  EXPECT_EQ(metrics.Height("ab\r\ncde"), 28);
  EXPECT_EQ(metrics.Height("a\rb\nc"), 42);
  EXPECT_EQ(metrics.Height(""), 14);
}

TEST(PlotAxisSizes, ThicknessAddsTicksLabelsTitleAndMargins) {
  struct Case {
    const char* name;
    TxAxisSizeInput in;
    TxAxisSizes expected;
  };
  TxAxisSizeInput horizontal = Measured(true, "Time");
  // "Pressure" is the widest line at 8 * 8 = 64, which lies across the axis once the title is
  // rotated.
  TxAxisSizeInput vertical = Measured(false, "Pressure\r\nkPa");
  vertical.TitleRotated = true;
  TxAxisSizeInput turned = Measured(true, "Time");
  // A quarter turn swaps the label's sides: 40 now counts towards the thickness and 14 / 2 = 7
  // towards the end space.
  turned.LabelsRotation = ira090;
  TxAxisSizeInput turnedVertical = Measured(false, "Time");
  turnedVertical.LabelsRotation = ira270;
  turnedVertical.TitleShow = false;
  TxAxisSizeInput cartesian = Measured(true, "Time");
  // TitleShow stays true here, so the flag alone must remove the title's 18: 53 becomes 35.
  cartesian.Cartesian = true;
  TxAxisSizeInput bare = Measured(true, "Time");
  // Without labels, their margin and the end space go too. Only the two margins and the title
  // remain, 28 in all.
  bare.LabelsVisible = false;
  bare.ScaleLinesShow = false;
  TxAxisSizeInput negativeMajor = Measured(true, "Time");
  negativeMajor.TitleShow = false;
  // A negative length must not reduce the sum; the tick part is expected to be 3.
  negativeMajor.MajorLength = -3;
  // Each expected value lists Thickness, TickAndLabelThickness and EndSpace, written as sums of
  // their parts. The second holds one margin of 5 and no title.
  const Case cases[] = {
      // Title 14 * 0.25 + 14 = 17.5 -> 18; label margin 3.5 -> 4; label height 14; ticks 7.
      {"horizontal", horizontal, {5 + 5 + 7 + 4 + 14 + 18, 7 + 5 + 4 + 14, 40 / 2}},
      // Rotated two-line title: 28 * 0.25 + 64 = 71; labels 40 wide across.
      {"vertical", vertical, {5 + 5 + 7 + 4 + 40 + 71, 7 + 5 + 4 + 40, 14 / 2}},
      {"turned labels", turned, {5 + 5 + 7 + 4 + 40 + 18, 7 + 5 + 4 + 40, 14 / 2}},
      {"turned vertical labels", turnedVertical, {5 + 5 + 7 + 4 + 14, 7 + 5 + 4 + 14, 40 / 2}},
      {"cartesian: no title", cartesian, {5 + 5 + 7 + 4 + 14, 7 + 5 + 4 + 14, 40 / 2}},
      {"no labels, no ticks", bare, {5 + 5 + 18, 5, 0}},
      {"minor longer than major", negativeMajor, {5 + 5 + 3 + 4 + 14, 3 + 5 + 4 + 14, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TxAxisSizes sizes = AxisRequiredSizes(c.in);
    EXPECT_EQ(sizes.Thickness, c.expected.Thickness);
    EXPECT_EQ(sizes.TickAndLabelThickness, c.expected.TickAndLabelThickness);
    EXPECT_EQ(sizes.EndSpace, c.expected.EndSpace);
  }
}

}  // namespace
