// The strip-chart channel's drawing styles on the recording canvas: the fast trace's strokes
// per pixel column and its gaps, the digital trace, steps, curves that cannot be computed,
// curves fitted through valid points only, high-low figures, bars and the area fill.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PlotStripChannelTestSupport.h"
#include "UiTestEnvironment.h"

namespace {

using StripPoints = std::vector<TPoint>;

class StripDraw : public testing::Test, protected plottest::StripPlot {
protected:
  // The log stores coordinates as one flat list, x then y. This pairs them up, so 80, 180, 120,
  // 160 becomes the points (80, 180) and (120, 160).
  std::vector<StripPoints> Polylines() const {
    std::vector<StripPoints> result;
    for (const TCanvasCall& call : canvas.CallsNamed("Polyline")) {
      StripPoints points;
      for (std::size_t i = 0; i + 1 < call.Args.size(); i += 2) points.push_back({call.Args[i], call.Args[i + 1]});
      result.push_back(points);
    }
    return result;
  }
};

TEST_F(StripDraw, TheFastTraceDrawsEachPixelColumnOnce) {
  LayOut(0, 400);  // a unit a pixel: 1000 points fall into the columns 40..49
  // X runs from 0 to 9.4, so the last point still falls into column 49. About a hundred points
  // share each column, and the sine makes them spread vertically.
  for (int i = 0; i < 1000; ++i) C().AddXY(i * 9.4 / 999, 50 + 40 * std::sin(i * 0.05));
  Paint(C());
  int strokes = 0, joins = 0;
  for (const StripPoints& line : Polylines()) {
    ASSERT_EQ(line.size(), 2u);
    // Both ends in one column make the vertical stroke that covers the column's values; different
    // columns make the join to the next one.
    if (line[0].X == line[1].X)
      ++strokes;
    else
      ++joins;
    EXPECT_GE(std::min(line[0].X, line[1].X), 40);
    EXPECT_LE(std::max(line[0].X, line[1].X), 49);
  }
  // Ten columns take ten strokes and nine joins between them, however many points there are.
  EXPECT_EQ(strokes, 10);
  EXPECT_EQ(joins, 9);
  for (const TCanvasCall& call : canvas.CallsNamed("Polyline")) EXPECT_EQ(call.Pen.Color, clRed);
}

TEST_F(StripDraw, ANullPointOrOneNotANumberLeavesAGapInTheFastTrace) {
  LayOut(0, 10);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (bool flagged : {true, false}) {
    SCOPED_TRACE(flagged ? "Null" : "not a number");
    canvas.Clear();
    C().Clear();
    C().AddXY(1, 10);
    C().AddXY(2, 20);
    // In the flagged pass the value is an ordinary 30, so only the Null flag on index 2 can cause
    // the gap.
    C().AddXY(3, flagged ? 30 : nan);
    if (flagged) C().SetNull(2, true);
    C().AddXY(4, 40);
    C().AddXY(5, 50);
    Paint(C());
    // At 40 pixels a unit across and 2 up, (1, 10) lies at 80, 180. Both segments touching the
    // third point are missing, so the line ends at X = 2 and starts again at X = 4.
    EXPECT_EQ(Polylines(), (std::vector<StripPoints>{{{80, 180}, {120, 160}}, {{200, 120}, {240, 100}}}));
  }
}

TEST_F(StripDraw, TheDigitalTraceHoldsEachLevelUntilItChanges) {
  LayOut(0, 10);
  C().SetDigitalEnabled(true);  // levels 10 (pixel 180) and 90 (pixel 20)
  const double ys[] = {0, 0, 5, 5, 0};
  for (int i = 0; i < 5; ++i) C().AddXY(i + 1, ys[i]);
  Paint(C());
  // Points with an unchanged level add no line of their own: the low level runs from X = 1
  // straight to the rise at X = 3 (pixel 160), and the high one to the fall at X = 5 (pixel 240).
  EXPECT_EQ(Polylines(), (std::vector<StripPoints>{{{80, 180}, {160, 180}},
                                              {{160, 180}, {160, 20}},
                                              {{160, 20}, {240, 20}},
                                              {{240, 20}, {240, 180}}}));
  // Markers sit on the levels.
  canvas.Clear();
  C().SetTraceVisible(false);
  C().SetMarkersVisible(true);
  C().SetMarkersStyle(xpmsSquare);
  Paint(C());
  std::vector<int> centres;
  // The middle of the marker's top and bottom. Drawn by value, 0 and 5 would sit at pixels 200 and
  // 190, not at 180 and 20.
  for (const TCanvasCall& call : canvas.CallsNamed("Rectangle")) centres.push_back((call.Args[1] + call.Args[3]) / 2);
  EXPECT_EQ(centres, (std::vector<int>{180, 180, 20, 20, 180})) << testing::PrintToString(canvas.Log());
}

TEST_F(StripDraw, StepsHoldTheLastValueToTheRightEdgeUnlessTerminated) {
  struct Case {
    const char* what;
    TxPlotInterpolationStyle style;
    double xMin;
    std::vector<StripPoints> lines;
  };
  // Y 0..10: 20 pixels a unit. Points (1, 1) and (2, 3).
  const Case cases[] = {
      {"steps", xpistDifferential, 0, {{{80, 180}, {120, 180}}, {{120, 180}, {120, 140}}, {{120, 140}, {440, 140}}}},
      {"terminated", xpistDifferentialTerminated, 0, {{{80, 180}, {120, 180}}, {{120, 180}, {120, 140}}}},
      {"steps, all data before the window", xpistDifferential, 20, {{{40, 140}, {440, 140}}}},
      {"terminated, all data before the window", xpistDifferentialTerminated, 20, {}},
  };
  // The plain style carries the last value, 3 (pixel 140), on to the right edge at 440, even when
  // the window starts at 20, past all data. The terminated style ends at the last point, which
  // leaves nothing to draw in that window.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayOut(c.xMin, 10, 0, 10);
    canvas.Clear();
    // The channel is reused, so points of the previous case would add steps to this one.
    C().Clear();
    C().SetInterpolationStyle(c.style);
    C().AddXY(1, 1);
    C().AddXY(2, 3);
    Paint(C());
    EXPECT_EQ(Polylines(), c.lines);
  }
}

TEST_F(StripDraw, ACurveThatCannotBeComputedDrawsNothingAndThePlotPaintsOn) {
  LayOut(0, 10);
  for (TxPlotInterpolationStyle style : {xpistCubicSpline, xpistPolynomial}) {
    SCOPED_TRACE(static_cast<int>(style));
    canvas.Clear();
    C().Clear();
    C().SetInterpolationStyle(style);
    C().AddXY(2, 10);
    // The same X as the point before with another Y: no curve can pass through both.
    C().AddXY(2, 50);
    EXPECT_NO_THROW(Paint(C()));
    EXPECT_TRUE(Polylines().empty());
  }
  TxPlotChannel& next = C(plot.AddChannel());
  next.SetColor(clYellow);
  next.AddXY(1, 10);
  next.AddXY(2, 20);
  canvas.Clear();
  // Paints the whole plot while the first channel still holds its impossible curve, so a failure
  // there would keep the second channel from being drawn.
  EXPECT_NO_THROW(plot.PaintToCanvas(canvas));
  bool nextDrawn = false;
  // Picks out the second channel by its pen colour, as other parts of the plot may draw polylines
  // too.
  for (const TCanvasCall& call : canvas.CallsNamed("Polyline")) nextDrawn = nextDrawn || call.Pen.Color == next.Color();
  EXPECT_TRUE(nextDrawn);
}

TEST_F(StripDraw, FittedCurvesPassThroughTheValidPointsOnly) {
  LayOut(0, 10);
  for (TxPlotInterpolationStyle style : {xpistPolynomial, xpistRational}) {
    SCOPED_TRACE(static_cast<int>(style));
    // Y = X^2 + 1 at 1, 2 and 3, with an Empty point (0, 0) and a Null one among them; the
    // reference channel holds the three points alone.
    TxPlotChannel& flagged = C();
    flagged.Clear();
    flagged.SetInterpolationStyle(style);
    flagged.AddXY(1, 2);
    flagged.AddPoint(false, true, 0, 0);
    flagged.AddXY(2, 5);
    flagged.AddXY(2.5, 100);
    // Index 3 is the point (2.5, 100), because the Empty point takes an index as well.
    flagged.SetNull(3, true);
    flagged.AddXY(3, 10);
    // The plot lives through both passes, so the second pass finds the reference channel already
    // there.
    if (plot.ChannelCount() < 2) plot.AddChannel();
    TxPlotChannel& plain = C(1);
    plain.Clear();
    plain.SetInterpolationStyle(style);
    plain.AddXY(1, 2);
    plain.AddXY(2, 5);
    plain.AddXY(3, 10);
    Paint(flagged);
    Paint(plain);
    for (double x : {1.25, 1.5, 2.25, 2.75}) {
      // Both start at 0, so two lookups that found nothing would compare equal; the status checks
      // rule that out.
      double a = 0, b = 0;
      EXPECT_EQ(flagged.ValueAtX(x, a), xpvsValue) << x;
      EXPECT_EQ(plain.ValueAtX(x, b), xpvsValue) << x;
      EXPECT_DOUBLE_EQ(a, b) << x;
    }
    double y = 0;
    flagged.ValueAtX(2.5, y);
    // 2.5 * 2.5 + 1 = 7.25, not the Null point's 100. Three points fix the parabola exactly, but a
    // rational curve through them need not follow it between the points, so it is not held to this
    // value.
    if (style == xpistPolynomial) { EXPECT_NEAR(y, 7.25, 1e-9); }
  }
}

TEST_F(StripDraw, CandlesticksTakeTheBearishColourWhenTheyCloseLower) {
  LayOut(0, 10, 0, 10);  // 40 pixels a unit across, 20 up
  C().SetDataStyle(xpdsFullFeature);
  C().SetHighLowEnabled(true);
  C().SetHighLowStyle(xphlsCandleStick);
  C().SetHighLowBearishColor(clMaroon);
  C().SetHighLowBullishColor(clWhite);
  C().SetTraceVisible(false);
  struct Case {
    double open, close;
    TColor body;
    TRect rect;
  };
  // The body spans open to close: 5 and 3 lie at pixels 100 and 140, in either order. Equal values
  // count as bullish, and their body is kept one pixel high so that it does not vanish.
  const Case cases[] = {{5, 3, clMaroon, {230, 100, 251, 140}},
                        {3, 5, clWhite, {230, 100, 251, 140}},
                        {4, 4, clWhite, {230, 120, 251, 121}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    canvas.Clear();
    C().Clear();
    C().AddXY(5, 4);
    // After the point's index come high, low, open and close. High 8 and low 2 give the shadow
    // from pixel 40 to 160.
    C().SetHighLowValues(0, 8, 2, c.open, c.close);
    Paint(C());
    EXPECT_EQ(Polylines(), (std::vector<StripPoints>{{{240, 40}, {240, 160}}}));  // the shadow, high to low
    const auto bodies = canvas.CallsNamed("Rectangle");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].Brush.Color, c.body);
    EXPECT_EQ(bodies[0].Pen.Color, clGray);
    EXPECT_EQ((TRect{bodies[0].Args[0], bodies[0].Args[1], bodies[0].Args[2], bodies[0].Args[3]}), c.rect);
  }
}

TEST_F(StripDraw, OpenCloseFiguresDrawTheTicksThenTheBar) {
  LayOut(0, 10, 0, 10);
  C().SetDataStyle(xpdsFullFeature);
  C().SetHighLowEnabled(true);
  C().SetTraceVisible(false);
  C().AddXY(5, 4);
  C().SetHighLowValues(0, 8, 2, 3, 7);
  Paint(C());
  std::vector<std::string> drawn;
  for (const TCanvasCall& call : canvas.CallsNamed("Rectangle"))
    drawn.push_back(call.ToString() + " " + std::to_string(call.Brush.Color));
  // The open tick lies left of the centre at 240, around Y = 3 (pixel 140), and the close tick
  // right of it, around Y = 7 (pixel 60). The bar from high to low comes last and so covers their
  // inner ends.
  EXPECT_EQ(drawn, (std::vector<std::string>{"Rectangle(201,130,240,149) " + std::to_string(clLime),
                                             "Rectangle(240,50,279,69) " + std::to_string(clRed),
                                             "Rectangle(230,40,250,160) " + std::to_string(clAqua)}));
}

TEST_F(StripDraw, WithReversedAxesTheHighLowFiguresTurn) {
  LayOut(0, 10, 0, 10);
  plot.SetXYAxesReverse(true);  // X now runs down the pixel rows, Y along the columns
  C().SetDataStyle(xpdsFullFeature);
  C().SetHighLowEnabled(true);
  C().SetTraceVisible(false);
  C().AddXY(5, 4);
  C().SetHighLowValues(0, 8, 2, 3, 7);
  for (TxPlotHighLowStyle style : {xphlsCandleStick, xphlsOpenClose}) {
    SCOPED_TRACE(static_cast<int>(style));
    canvas.Clear();
    C().SetHighLowStyle(style);
    Paint(C());
    std::vector<std::string> drawn;
    // Walks all calls rather than one kind, which keeps the order between the shadow and the body.
    for (const TCanvasCall& call : canvas.Calls())
      if (call.Name == "Polyline" || call.Name == "Rectangle") drawn.push_back(call.ToString());
    // Each figure is the upright one with x and y swapped: the shadow from 240,40 to 240,160
    // becomes 40,240 to 160,240.
    if (style == xphlsCandleStick)
      EXPECT_EQ(drawn, (std::vector<std::string>{"Polyline(40,240,160,240)", "Rectangle(60,230,140,251)"}));
    else
      EXPECT_EQ(drawn, (std::vector<std::string>{"Rectangle(130,201,149,240)", "Rectangle(50,240,69,279)",
                                                 "Rectangle(40,230,160,250)"}));
  }
}

TEST_F(StripDraw, BarsAndTheAreaFillGoUnderTheTrace) {
  LayOut(0, 10);
  C().AddXY(1, 10);
  C().AddXY(2, 20);
  C().SetBarEnabled(true);
  C().SetBarWidth(0);  // left equals right: one pixel wide
  C().SetFillEnabled(true);
  Paint(C());
  std::vector<std::string> names;
  // Clipping calls draw nothing and would only obscure the order being checked.
  for (const TCanvasCall& call : canvas.Calls())
    if (call.Name != "SetClip" && call.Name != "ResetClip") names.push_back(call.ToString());
  // The fill closes down to the base line at pixel 200, and each bar runs from its value to the
  // same line. Drawn the other way round, the fill would hide the bars and the lower side of the
  // trace.
  EXPECT_EQ(names, (std::vector<std::string>{"Polygon(120,200,120,160,80,180,80,200)", "Rectangle(80,180,81,200)",
                                             "Rectangle(120,160,121,200)", "Polyline(80,180,120,160)"}));
  const auto fill = canvas.CallsNamed("Polygon");
  // Without a pen the area gets no outline, which would otherwise show along the base line and the
  // sides.
  EXPECT_EQ(fill[0].Pen.Style, psClear);
  EXPECT_EQ(fill[0].Brush.Color, clRed);
}

}  // namespace
