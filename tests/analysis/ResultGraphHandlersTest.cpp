/*
 * Checks what the result graphs draw and which tabs and columns the hopper flow page shows. Rows
 * in base units go through a metric unit converter into a recording plot, where the tests read
 * back points, titles and visibility by channel. Drawing clears the channels it reuses, so several
 * tests start from old contents or draw twice on one plot. The layout tests need no plot, as they
 * compare plain flags.
 */
#include "ResultGraphHandlers.h"

#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "RecordingAnalysisPlot.h"

namespace {

// Stresses in pascals, dimensions in metres, with their captions.
class MetricUnits : public DisplayUnits {
public:
  // A stress of 4 becomes 4000 and a dimension of 400 becomes 0.4. Other entries, such as angles,
  // pass through unchanged.
  double ToDisplay(int entry, double base) const override {
    if (entry == kUnitNormalStress) return base * 1000;
    if (entry == kUnitDimension) return base / 1000;
    return base;
  }
  int DisplayPlaces(int) const override { return 3; }
  std::string Caption(int entry) const override { return entry == kUnitDimension ? "m" : "Pa"; }
};

// The first column is the X stress, the second the unconfined strength, the third the strength
// with time and the seventh the arching diameter. The strengths do not lie on one straight line,
// so a fitted line differs from joined points.
const std::vector<LocusCurveRow> kRows = {{2, 1.0, 1.5, 700, 45, 30, 400, 600},
                                          {4, 1.4, 2.1, 720, 42, 30, 560, 840},
                                          {6, 1.7, 2.6, 740, 40, 30, 680, 1040}};

std::array<StraightLine, 7> Lines() { return ZuriFunctionLines(1.4, 2, 1000, 0.2, 0); }

// Test type 1 brings the time points and their line, while the default type in the next test
// leaves them out.
TEST(ResultGraphHandlersTest, FlowFunctionGraphOfUnconfinedStrength) {
  RecordingAnalysisPlot plot;
  FlowFunctionGraphOptions o;
  o.TestType = 1;
  o.StandardIndexTicked = true;
  DrawFlowFunctionGraph(plot, kRows, o, MetricUnits(), Lines());
  EXPECT_EQ(plot.Labels.at(0), "Vuzi Function Graph");
  EXPECT_EQ(plot.YTitles.at(0), "Unconfined Failure Strength (Pa)");
  ASSERT_EQ(plot.Of(kChannelZuriPoints).size(), 3u);
  EXPECT_EQ(plot.Of(kChannelZuriPoints)[1].X, 4000);
  EXPECT_EQ(plot.Of(kChannelZuriPoints)[1].Y, 1400);
  ASSERT_EQ(plot.Of(kChannelTimeZuriPoints).size(), 3u);
  EXPECT_EQ(plot.Of(kChannelTimeZuriPoints)[2].Y, 2600);
  // Fitted lines from X 0 to the last point; shown, points not joined.
  ASSERT_EQ(plot.Of(kChannelZuriLine).size(), 2u);
  EXPECT_EQ(plot.Of(kChannelZuriLine)[0].X, 0);
  EXPECT_EQ(plot.Of(kChannelZuriLine)[1].X, 6000);
  EXPECT_EQ(plot.Of(kChannelTimeZuriLine).size(), 2u);
  EXPECT_TRUE(plot.Visible.at(kChannelZuriLine) && plot.Visible.at(kChannelTimeZuriLine));
  EXPECT_FALSE(plot.TraceVisible.at(kChannelZuriPoints));
  // Standard lines shown, the lines 0..6 drawn again after the clearing.
  for (int channel = 3; channel <= 6; ++channel) {
    EXPECT_TRUE(plot.Visible.at(channel) && plot.VisibleInLegend.at(channel)) << channel;
    EXPECT_EQ(plot.Of(channel).size(), 2u) << channel;
  }
  // The first line follows Y = X / 1.4, the factor passed in Lines(), and ends at the right edge
  // of the plot.
  EXPECT_EQ(plot.Of(0)[1].Y, plot.XMax / 1.4);
}

// Plotting the diameter clears the standard lines and does not draw them again, even though their
// box is ticked, because they belong to the strength graph. With BetweenPoints the points are
// joined and the fitted line is hidden.
TEST(ResultGraphHandlersTest, FlowFunctionGraphOfArchingDiameterBetweenPoints) {
  RecordingAnalysisPlot plot;
  plot.AddXY(0, 1, 1);  // an old flow factor line
  FlowFunctionGraphOptions o;
  o.Choice = 1;
  o.BetweenPoints = true;
  o.StandardIndexTicked = true;
  DrawFlowFunctionGraph(plot, kRows, o, MetricUnits(), Lines());
  EXPECT_EQ(plot.Labels.at(0), "Normalized Vuzi Function Graph");
  EXPECT_EQ(plot.YTitles.at(0), "Potential Arching Diameter (m)");
  EXPECT_EQ(plot.Of(kChannelZuriPoints)[0].Y, 0.4);
  EXPECT_TRUE(plot.Of(kChannelTimeZuriPoints).empty());  // a flow function test
  EXPECT_FALSE(plot.Visible.at(kChannelZuriLine));
  EXPECT_TRUE(plot.TraceVisible.at(kChannelZuriPoints));
  for (int channel = 0; channel <= 6; ++channel) EXPECT_TRUE(plot.Of(channel).empty()) << channel;
  EXPECT_FALSE(plot.Visible.at(3));

  // One locus: one point and no line.
  RecordingAnalysisPlot single;
  // A line needs two points, so a single row must leave the line channel empty.
  DrawFlowFunctionGraph(single, {kRows[0]}, {}, MetricUnits(), Lines());
  EXPECT_EQ(single.Of(kChannelZuriPoints).size(), 1u);
  EXPECT_TRUE(single.Of(kChannelZuriLine).empty());
}

TEST(ResultGraphHandlersTest, StandardIndexLinesAndLociChannels) {
  struct Case {
    bool ticked;
    int choice;
    bool shown;
  };
  // The lines show only when the box is ticked and the choice is 0.
  for (const Case c : {Case{true, 0, true}, Case{false, 0, false}, Case{true, 1, false}}) {
    RecordingAnalysisPlot plot;
    ShowStandardIndexLines(plot, c.ticked, c.choice);
    for (int channel = 3; channel <= 6; ++channel) EXPECT_EQ(plot.Visible.at(channel), c.shown);
    // Channel 2 must not be touched at all, so the plot has no visibility entry for it.
    EXPECT_EQ(plot.Visible.count(2), 0u);
  }
  RecordingAnalysisPlot plot;
  for (int channel = 0; channel <= 7; ++channel) plot.AddXY(channel, 1, 1);
  ClearLociChannels(plot);
  for (int channel = 0; channel <= 6; ++channel) EXPECT_TRUE(plot.Of(channel).empty());
  // Clearing stops at channel 6, so channel 7 keeps its point.
  EXPECT_EQ(plot.Of(7).size(), 1u);
}

// The first number of a row is the locus, drawn on the channel one below it: locus 1 on channel 0,
// locus 9 on channel 8. Points keep the order of the rows, so stress 8 comes before 4.
TEST(ResultGraphHandlersTest, WallAngleGraphOverStressOrDepth) {
  const std::vector<WallAngleRow> rows = {{1, 8, 0.5, 30, 1200}, {1, 4, 0.5, 33, 600}, {9, 8, 0, 31, 1200}};
  RecordingAnalysisPlot plot;
  DrawWallAngleGraph(plot, 0, rows, MetricUnits());
  EXPECT_EQ(plot.Labels.at(0), "Friction Angle Graph");
  EXPECT_EQ(plot.XTitles.at(0), "Normal Stress (Pa)");
  EXPECT_EQ(plot.YTitles.at(0), "Effective Angle of Internal Friction (°)");
  ASSERT_EQ(plot.Of(0).size(), 2u);
  EXPECT_EQ(plot.Of(0)[1].X, 4000);
  EXPECT_EQ(plot.Of(8).size(), 1u);  // the maximum wall locus
  EXPECT_EQ(plot.YAxisSpan.at(0), 90);

  // Draws on the same plot on purpose: if the old points stayed, index 1 would still hold 4000
  // instead of the depth 600 / 1000 = 0.6.
  DrawWallAngleGraph(plot, 1, rows, MetricUnits());
  EXPECT_EQ(plot.Labels.at(0), "Gravity Chute Function Graph");
  EXPECT_EQ(plot.XTitles.at(0), "Sarnix Depth (m)");
  EXPECT_EQ(plot.YTitles.at(0), "Gravity Chute Angle (°)");
  EXPECT_EQ(plot.Of(0)[1].X, 0.6);
  EXPECT_EQ(plot.Of(8)[0].Y, 31);
}

// A page belonging to the other flow kind changes to its counterpart two places away: 2 becomes 0
// for mass flow, and 1 becomes 3 for core flow. Page 1 under mass flow and page 3 under core flow
// stay.
TEST(ResultGraphHandlersTest, MassAndCoreFlowLayout) {
  struct Case {
    bool mass;
    int page;
    bool hg1, hr1;
    HopperFlowLayout expected;
  };
  const Case cases[] = {
      {true, 2, true, true, {true, true, false, false, true, false, false, 0}},
      {false, 1, true, false, {false, false, true, false, false, true, true, 3}},
      {false, 3, false, true, {false, false, false, true, false, true, true, 3}},
      {true, 1, false, false, {false, false, false, false, true, false, false, 1}},
  };
  for (const Case& c : cases) {
    // Joins page and flow kind into one number, so 12 means page 2 with mass flow.
    SCOPED_TRACE(c.page + 10 * c.mass);
    const HopperFlowLayout l = HopperFlowLayoutFor(c.mass, c.page, c.hg1, true, c.hr1, false);
    EXPECT_EQ(l.MassGraphTab, c.expected.MassGraphTab);
    EXPECT_EQ(l.MassResultsTab, c.expected.MassResultsTab);
    EXPECT_EQ(l.CoreGraphTab, c.expected.CoreGraphTab);
    EXPECT_EQ(l.CoreResultsTab, c.expected.CoreResultsTab);
    EXPECT_EQ(l.ArchingColumns, c.expected.ArchingColumns);
    EXPECT_EQ(l.RatholeColumns, c.expected.RatholeColumns);
    EXPECT_EQ(l.WallFileBox, c.expected.WallFileBox);
    EXPECT_EQ(l.ActivePage, c.expected.ActivePage);
  }
  // The mass-flow graph tab needs its box enabled too.
  EXPECT_FALSE(HopperFlowLayoutFor(true, 0, true, false, false, false).MassGraphTab);
}

}  // namespace
