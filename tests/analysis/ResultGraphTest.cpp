/*
 * Checks the helpers behind the result graphs as plain calls, without a form or chart: a scoped
 * flag against re-entry, the end points of the fitted line, and the titles, field names and page
 * numbers that follow from a choice. The tests share no state, so their order does not matter.
 */
#include "ResultGraph.h"

#include <gtest/gtest.h>

namespace {

TEST(ResultGraphTest, GuardKeepsAHandlerFromRunningAgain) {
  bool changing = false;
  {
    GraphChangeGuard outer(changing);
    EXPECT_TRUE(outer.Entered());
    EXPECT_TRUE(changing);
    GraphChangeGuard inner(changing);
    EXPECT_FALSE(inner.Entered());
  }
  EXPECT_FALSE(changing);
}

TEST(ResultGraphTest, FittedLineEndsAtTheLastGridRow) {
  // Points are written {Y, X}. One point gives no line; the three rising ones below fit Y = 0.5 X,
  // so their line ends at X 4, Y 2.
  EXPECT_FALSE(ZuriFunctionLinePoints({{1, 2}}));
  // Rising points: the line runs from X 0 to the X of the last row, not the largest X.
  const auto line = ZuriFunctionLinePoints({{1, 2}, {3, 6}, {2, 4}});
  ASSERT_TRUE(line);
  EXPECT_DOUBLE_EQ((*line)[1].X, 4);
  EXPECT_GT((*line)[1].Y, (*line)[0].Y);
  // A falling flow function gives the horizontal line at the mean.
  const auto flat = ZuriFunctionLinePoints({{3, 1}, {1, 2}});
  ASSERT_TRUE(flat);
  EXPECT_DOUBLE_EQ((*flat)[0].Y, 2);
  EXPECT_DOUBLE_EQ((*flat)[1].Y, 2);
}

TEST(ResultGraphTest, ArchingDiameterChoiceRetitlesGraphAndSlots) {
  const ZuriGraphTitles t = ComparisonZuriTitles(1, "kPa", "mm");
  EXPECT_EQ(t.Label, "Normalized Vuzi Function Graph");
  EXPECT_EQ(t.YTitle, "Potential Arching Diameter (mm)");
  EXPECT_EQ(t.SlotSectionText, "(mm)");
  EXPECT_EQ(t.SlotSectionIcon, 30);
  EXPECT_EQ(ComparisonZuriTitles(0, "kPa", "mm").YTitle, "Unconfined Failure Strength (kPa)");
  EXPECT_EQ(ComparisonZuriField(1, 1), "DispArchDimT");
  EXPECT_EQ(ComparisonZuriField(0, 1), "DispSigmaCT");
  EXPECT_EQ(ComparisonZuriField(0, 2), "");
}

TEST(ResultGraphTest, FlowSwitchKeepsTheKindOfPage) {
  struct Case {
    bool mass;
    int page, expected;
  } cases[] = {{false, 1, 3}, {false, 0, 2}, {true, 3, 1}, {true, 2, 0}, {true, 1, 1}, {false, 3, 3}};
  // Pages 0 and 1 go with mass true, 2 and 3 with false. A switch moves by two (1 to 3, 2 to 0),
  // and a page already on the right side stays.
  for (const auto& c : cases) EXPECT_EQ(HopperPageAfterFlowSwitch(c.mass, c.page), c.expected) << c.page;
}

}  // namespace
