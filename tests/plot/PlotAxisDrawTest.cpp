// The axis object's ticks, value texts and drawing: the labels reaching the layout, the
// customize-label relay, what Draw puts on the recording canvas per side and setting, the
// Cartesian reservations, grid lines, and pixel probes on a painted bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "Clock.h"
#include "PlotComponent.h"
#include "RecordingCanvas.h"
#include "UiTestEnvironment.h"

namespace {

using Segment = std::array<int, 4>;

struct Text {
  int X, Y;
  std::string Value;
  int Orientation;
};

// The recording canvas measures a character 8 x 16 pixels: by default labels are 5
// characters (40 pixels) wide, the label margin is a quarter of 16, 4.
class PlotAxisDraw : public testing::Test {
protected:
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TRecordingCanvas canvas;

  // X axis 1 below a data view from x 50 to 450: range 0..100 gives majors every 20 and a
  // minor between each pair (pitch 40 + 8 * 3 = 64, six intervals fit).
  TxPlotXAxis* PlacedXAxis(TxXYPlot& plot) {
    TxPlotXAxis* x = plot.XAxis(0);
    x->SetRect({50, 200, 450, 260});
    x->GenerateAxisTicks(canvas);
    canvas.Clear();
    return x;
  }
  // Y axis 1 left of the data view from y 20 to 320: a label needs 16 * 3 = 48 pixels, six
  // intervals fit, majors every 20 again.
  TxPlotYAxis* PlacedYAxis(TxXYPlot& plot) {
    TxPlotYAxis* y = plot.YAxis(0);
    y->SetRect({0, 20, 70, 320});
    y->GenerateAxisTicks(canvas);
    canvas.Clear();
    return y;
  }

  std::vector<Segment> Lines() const {
    std::vector<Segment> out;
    for (const TCanvasCall& call : canvas.CallsNamed("Polyline"))
      out.push_back({call.Args[0], call.Args[1], call.Args[2], call.Args[3]});
    return out;
  }
  std::vector<Text> Texts() const {
    std::vector<Text> out;
    for (const TCanvasCall& call : canvas.CallsNamed("TextOut"))
      out.push_back({call.Args[0], call.Args[1], call.Text, call.Font.Orientation});
    return out;
  }
  static std::vector<std::string> Values(const std::vector<Text>& texts) {
    std::vector<std::string> out;
    for (const Text& t : texts) out.push_back(t.Value);
    return out;
  }
  static bool Has(const std::vector<Segment>& lines, const Segment& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

std::vector<std::string> MajorTexts(const TxPlotAxis& axis) {
  std::vector<std::string> out;
  for (const TxPlotTickObject& tick : axis.Ticks())
    if (tick.Kind == xptkMajor) out.push_back(tick.Text);
  return out;
}

TEST_F(PlotAxisDraw, TicksComeFromTheAxisSettingsAndTheCustomizeEventOfItsKind) {
  TxXYPlot plot;
  std::vector<int> yCalls;
  plot.OnXAxisCustomizeLabel = [](int index, double, std::string& label) {
    label = "<" + label + ">" + std::to_string(index);
  };
  plot.OnYAxisCustomizeLabel = [&yCalls](int index, double, std::string&) { yCalls.push_back(index); };
  TxPlotXAxis* x = PlacedXAxis(plot);
  EXPECT_EQ(MajorTexts(*x), (std::vector<std::string>{"<0>0", "<20>0", "<40>0", "<60>0", "<80>0", "<100>0"}));
  EXPECT_EQ(x->MajorIncrement(), 20);
  EXPECT_EQ(x->MinorIncrement(), 10);
  EXPECT_EQ(x->Ticks().size(), 11u);
  EXPECT_EQ(x->FormatCursorValue(12.25), "<12>0");
  EXPECT_TRUE(yCalls.empty());
  // The axis' own properties steer the generation: a desired increment and a format.
  plot.OnXAxisCustomizeLabel = nullptr;
  x->SetDesiredIncrement(25);
  x->GenerateAxisTicks(canvas);
  EXPECT_EQ(MajorTexts(*x), (std::vector<std::string>{"0", "25", "50", "75", "100"}));
  // Exponent labels are 72 pixels wide: only four intervals of 96 pixels fit, too few for
  // steps of 25, so the tidy step is 50.
  x->SetLabelsFormatStyle(xptfExponent);
  x->GenerateAxisTicks(canvas);
  EXPECT_EQ(MajorTexts(*x), (std::vector<std::string>{"0.00E+000", "5.00E+001", "1.00E+002"}));
  // The pixels are those of the mapping.
  for (const TxPlotTickObject& tick : x->Ticks()) {
    EXPECT_TRUE(tick.OnScale);
    EXPECT_EQ(tick.Pixel, x->ValueToPixel(tick.Value));
  }
}

TEST_F(PlotAxisDraw, MeasuredLabelsWidenTheMinimumLengthOnlyWithAutoAdjust) {
  TxXYPlot plot;
  TxPlotXAxis* x = plot.XAxis(0);
  x->SetSpan(1e7);  // the sample label "10000000" has 8 characters
  x->SetRect({50, 200, 450, 260});
  x->GenerateAxisTicks(canvas);
  EXPECT_EQ(x->LabelsMinLength(), 5);
  EXPECT_EQ(x->MaxLabelWidth(canvas), 64);
  x->SetLabelsMinLengthAutoAdjust(true);
  x->GenerateAxisTicks(canvas);
  EXPECT_EQ(x->LabelsMinLength(), 8);
  // Cursor and legend texts never widen it.
  x->SetSpan(1e9);
  (void)x->FormatCursorValue(1e9);
  (void)x->FormatLegendValue(1e9);
  EXPECT_EQ(x->LabelsMinLength(), 8);
  EXPECT_EQ(x->LegendValueWidth(canvas, canvas.Font), 64);
  x->SetLegendUseDefaultFormat(false);
  EXPECT_EQ(x->LegendValueWidth(canvas, canvas.Font), 40);
}

TEST_F(PlotAxisDraw, LabelSizesReachTheLayout) {
  TxXYPlot plot;
  TxPlotYAxis* y = plot.YAxis(0);
  TxPlotXAxis* x = plot.XAxis(0);
  plot.LayoutObjects(canvas);
  // Margins 5 + 5, ticks 7, label margin 4 and the labels: 40 wide across the Y axis, 16
  // high across the X axis.
  EXPECT_EQ(y->Width(), 61);
  EXPECT_EQ(x->Height(), 37);
  EXPECT_EQ(y->RequiredEndSpace(canvas), 8);   // half the height of "XYZ"
  EXPECT_EQ(x->RequiredEndSpace(canvas), 20);  // half the widest label
  // Wider labels make a thicker Y axis; hidden labels take no room.
  y->SetLabelsMinLength(8);
  plot.LayoutObjects(canvas);
  EXPECT_EQ(y->Width(), 17 + 4 + 64);
  y->SetLabelsVisible(false);
  plot.LayoutObjects(canvas);
  EXPECT_EQ(y->Width(), 17);
  // A turned label lies with its width across the X axis.
  x->SetLabelsRotation(ira090);
  plot.LayoutObjects(canvas);
  EXPECT_EQ(x->Height(), 17 + 4 + 40);
}

TEST_F(PlotAxisDraw, BelowTheDataViewLabelsTicksAndLineSitAtTheirOffsets) {
  TxXYPlot plot;
  TxPlotXAxis* x = PlacedXAxis(plot);
  x->Draw(canvas, clBlack);
  // Labels 16 below the top edge (inner margin 5, major tick 7, label margin 4), centred on
  // their tick.
  const std::vector<Text> texts = Texts();
  ASSERT_EQ(Values(texts), (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
  EXPECT_EQ(texts[1].X, x->ValueToPixel(20) - 8);
  EXPECT_EQ(texts[1].Y, 216);
  EXPECT_EQ(texts[5].X, x->ValueToPixel(100) - 12);
  const std::vector<Segment> lines = Lines();
  ASSERT_EQ(lines.size(), 12u);  // the scale line, then 11 ticks in list order
  EXPECT_EQ(lines[0], (Segment{50, 205, 451, 205}));
  const int p20 = x->ValueToPixel(20), p30 = x->ValueToPixel(30);
  EXPECT_TRUE(Has(lines, {p20, 205, p20, 212}));  // major: from the line outward
  EXPECT_TRUE(Has(lines, {p30, 208, p30, 205}));  // minor: from its outer end inward
  for (const TCanvasCall& call : canvas.CallsNamed("Polyline")) {
    EXPECT_EQ(call.Pen.Color, 0xFFFFFF);
    EXPECT_EQ(call.Pen.Width, 1);
  }
  EXPECT_TRUE(canvas.CallsNamed("DrawFocusRect").empty());
}

TEST_F(PlotAxisDraw, LabelRectanglesFollowTheSideAndTheRotation) {
  struct Case {
    const char* what;
    bool vertical;
    bool farSide;
    TxRotationAngle rotation;
    const char* label;
    int x, y;  // where the label (16 x 16) starts
    int orientation;
  };
  // Horizontal axis from x 50 to 450 (40 at x 210) in y 200..260; vertical axis in x 0..70
  // from y 20 to 320 (40 at y 200, 50 at 170). d = 16 from the edge toward the data view.
  // Turned labels along the vertical axis are 64 pixels apart: steps of 50.
  const Case cases[] = {
      {"below, level", false, false, ira000, "40", 202, 216, 0},
      {"above, level", false, true, ira000, "40", 202, 228, 0},
      {"below, turned", false, false, ira090, "40", 202, 216 + 16, 900},
      {"left, level", true, false, ira000, "40", 70 - 16 - 16, 192, 0},
      {"right, level", true, true, ira000, "40", 16, 192, 0},
      {"left, turned", true, false, ira090, "50", 70 - 16 - 16, 178, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TxXYPlot plot;
    TxPlotAxis* axis = c.vertical ? static_cast<TxPlotAxis*>(plot.YAxis(0)) : plot.XAxis(0);
    axis->SetFarSide(c.farSide);
    axis->SetLabelsRotation(c.rotation);
    axis->SetRect(c.vertical ? TRect{0, 20, 70, 320} : TRect{50, 200, 450, 260});
    axis->GenerateAxisTicks(canvas);
    canvas.Clear();
    axis->Draw(canvas, clBlack);
    const std::vector<Text> texts = Texts();
    const auto label = std::find_if(texts.begin(), texts.end(), [&c](const Text& t) { return t.Value == c.label; });
    ASSERT_NE(label, texts.end());
    EXPECT_EQ(label->X, c.x);
    EXPECT_EQ(label->Y, c.y);
    EXPECT_EQ(label->Orientation, c.orientation);
  }
}

TEST_F(PlotAxisDraw, ATickThatLeftTheScaleGetsNoLabelMarkOrGridLine) {
  TxXYPlot plot;
  TxPlotXAxis* x = PlacedXAxis(plot);
  x->SetMin(50);  // the ticks 0 to 40 now lie before the scale
  x->Draw(canvas, clBlack);
  EXPECT_EQ(Values(Texts()), (std::vector<std::string>{"60", "80", "100"}));
  EXPECT_EQ(Lines().size(), 1u + 6u);  // the scale line, majors 60, 80, 100, minors 50, 70, 90
  canvas.Clear();
  x->DrawGridLines(canvas, {50, 20, 451, 200}, 1, 1, clGray, clWhite, xpglsDot, xpglsSolid, true, true);
  EXPECT_EQ(Lines().size(), 6u);
  for (const TxPlotTickObject& tick : x->Ticks()) EXPECT_EQ(tick.OnScale, tick.Value >= 50) << tick.Value;
}

TEST_F(PlotAxisDraw, ScaleLineSwitches) {
  TxXYPlot plot;
  TxPlotXAxis* x = PlacedXAxis(plot);
  // Without ScaleLinesShow neither line nor ticks, and the labels move in by the major length.
  x->SetScaleLinesShow(false);
  x->Draw(canvas, clBlack);
  EXPECT_TRUE(Lines().empty());
  ASSERT_FALSE(Texts().empty());
  EXPECT_EQ(Texts()[0].Y, 200 + 5 + 4);
  // Without ScaleLineShow the ticks stay.
  canvas.Clear();
  x->SetScaleLinesShow(true);
  x->SetScaleLineShow(false);
  x->Draw(canvas, clBlack);
  EXPECT_EQ(Lines().size(), 11u);
  EXPECT_FALSE(Has(Lines(), {50, 205, 451, 205}));
  EXPECT_EQ(Texts()[0].Y, 216);
}

TEST_F(PlotAxisDraw, ScaleLineAndTickEndsPerSide) {
  TxXYPlot plot;
  TxPlotYAxis* y = PlacedYAxis(plot);
  const int p40 = y->ValueToPixel(40), p10 = y->ValueToPixel(10);
  y->Draw(canvas, clBlack);
  EXPECT_EQ(Lines()[0], (Segment{65, 20, 65, 321}));  // side 0 reaches Bottom + 1
  EXPECT_TRUE(Has(Lines(), {65, p40, 58, p40}));
  EXPECT_TRUE(Has(Lines(), {62, p10, 65, p10}));  // minor 10 drawn inward
  // Above the data view the line ends at Right.
  canvas.Clear();
  TxPlotXAxis* x = PlacedXAxis(plot);
  x->SetFarSide(true);
  x->GenerateAxisTicks(canvas);
  canvas.Clear();
  x->Draw(canvas, clBlack);
  EXPECT_EQ(Lines()[0], (Segment{50, 255, 450, 255}));
  const int p30 = x->ValueToPixel(30);
  EXPECT_TRUE(Has(Lines(), {p30, 252, p30, 255}));
}

TEST_F(PlotAxisDraw, TitleOnlyWhenShownAndNotBlankTurnedAlongAVerticalAxis) {
  TxXYPlot plot;
  TxPlotYAxis* y = plot.YAxis(0);
  y->SetLabelsVisible(false);
  const int bare = y->RequiredThickness(canvas);
  y->SetTitleShow(true);
  y->SetTitle(" \t ");
  EXPECT_EQ(y->RequiredThickness(canvas), bare);
  y->SetRect({0, 20, bare, 220});
  y->GenerateAxisTicks(canvas);
  canvas.Clear();
  y->Draw(canvas, clBlack);
  EXPECT_TRUE(Texts().empty());

  y->SetTitle("Stress");  // 48 x 16
  EXPECT_EQ(y->RequiredThickness(canvas), bare + 20);
  y->SetRect({0, 20, bare + 20, 220});
  y->GenerateAxisTicks(canvas);
  canvas.Clear();
  y->Draw(canvas, clBlack);
  ASSERT_EQ(Texts().size(), 1u);
  // Turned, in x 5..21 and centred on y 120: x 5, y 120 + 24.
  EXPECT_EQ(Texts()[0].Orientation, 900);
  EXPECT_EQ(Texts()[0].X, 5);
  EXPECT_EQ(Texts()[0].Y, 144);
  EXPECT_EQ(canvas.CallsNamed("TextOut")[0].Font.Name, y->TitleFont()->Name());
  // TitleRotated makes it level.
  y->SetTitleRotated(true);
  canvas.Clear();
  y->Draw(canvas, clBlack);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].Orientation, 0);
  EXPECT_EQ(Texts()[0].X, 5);
}

TEST_F(PlotAxisDraw, AFocusedAxisFramesItsHitRectangleOnePixelLarger) {
  TxXYPlot plot;
  TxPlotXAxis* x = PlacedXAxis(plot);
  x->SetFocused(true);
  x->Draw(canvas, clBlack);
  const std::vector<TCanvasCall> frames = canvas.CallsNamed("DrawFocusRect");
  ASSERT_EQ(frames.size(), 1u);
  const TRect hit = x->HitRect();
  EXPECT_EQ(frames[0].Args, (std::vector<int>{hit.Left, hit.Top, hit.Right + 1, hit.Bottom + 1}));
  EXPECT_EQ(canvas.Font.Color, clWhite);
  // An invisible axis draws nothing at all.
  canvas.Clear();
  x->SetVisible(false);
  x->Draw(canvas, clBlack);
  EXPECT_TRUE(canvas.Calls().empty());
}

TEST_F(PlotAxisDraw, GridLinesFollowTheFlagsAndTheirOwnPen) {
  TxXYPlot plot;
  TxPlotYAxis* y = PlacedYAxis(plot);
  const TRect view{70, 20, 400, 321};
  y->DrawGridLines(canvas, view, 2, 3, clRed, clBlue, xpglsDot, xpglsDash, true, false);
  const std::vector<TCanvasCall> lines = canvas.CallsNamed("Polyline");
  ASSERT_EQ(lines.size(), 5u);  // the minors 10, 30, 50, 70, 90
  const int p30 = y->ValueToPixel(30);
  EXPECT_EQ(lines[1].Args, (std::vector<int>{70, p30, 400, p30}));
  EXPECT_EQ(lines[1].Pen.Color, clRed);
  EXPECT_EQ(lines[1].Pen.Width, 2);
  EXPECT_EQ(lines[1].Pen.Style, psDot);
  canvas.Clear();
  y->DrawGridLines(canvas, view, 2, 3, clRed, clBlue, xpglsDot, xpglsDash, false, true);
  ASSERT_EQ(canvas.CallsNamed("Polyline").size(), 6u);
  EXPECT_EQ(canvas.CallsNamed("Polyline")[0].Pen.Style, psDash);
  EXPECT_EQ(canvas.CallsNamed("Polyline")[0].Pen.Width, 3);
  // GridLinesVisible alone decides; Visible is not consulted.
  canvas.Clear();
  y->SetVisible(false);
  y->DrawGridLines(canvas, view, 1, 1, clRed, clBlue, xpglsSolid, xpglsSolid, true, true);
  EXPECT_EQ(canvas.CallsNamed("Polyline").size(), 11u);
  canvas.Clear();
  y->SetGridLinesVisible(false);
  y->DrawGridLines(canvas, view, 1, 1, clRed, clBlue, xpglsSolid, xpglsSolid, true, true);
  EXPECT_TRUE(canvas.Calls().empty());
}

// Two Cartesian Y axes crossing the data view at the same place: the second one's labels
// would cover the first's, so it draws none, but all its ticks.
TEST_F(PlotAxisDraw, OverlappingCartesianAxesTheLaterLosesItsLabelsNotItsTicks) {
  TxXYPlot plot;
  plot.SetBounds(0, 0, 500, 500);
  TxPlotYAxis* first = plot.YAxis(plot.AddYAxis());
  TxPlotYAxis* second = plot.YAxis(plot.AddYAxis());
  first->SetCartesianStyle(xpcsMaster);
  second->SetCartesianStyle(xpcsMaster);
  plot.LayoutObjects(canvas);
  for (TxPlotAxis* axis : {first, second}) axis->GenerateAxisTicks(canvas);
  ASSERT_EQ(first->GetRect(), second->GetRect());
  plot.ClearReservedRects();
  first->PrepareDraw(canvas);
  second->PrepareDraw(canvas);
  EXPECT_EQ(plot.ReservedRectCount(), 2);  // the two scale lines
  canvas.Clear();
  first->Draw(canvas, clBlack);
  const std::size_t firstLabels = Texts().size();
  const std::size_t firstTicks = Lines().size();
  EXPECT_GE(firstLabels, 3u);
  EXPECT_EQ(plot.ReservedRectCount(), static_cast<int>(2 + firstLabels + firstTicks - 1));
  canvas.Clear();
  second->Draw(canvas, clBlack);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(Lines().size(), firstTicks);
  // A Cartesian tick is centred on the line: 4 to either side for a major tick of 7.
  const int line = first->Left();
  const int p = first->Ticks()[0].Pixel;
  EXPECT_TRUE(Has(Lines(), {line + 4, p, line - 5, p}));
  // Its hit rectangle lies across the line, as thick as the axis.
  EXPECT_EQ(first->HitRect().Left, line - 4 - 5);
  EXPECT_EQ(first->HitRect().Right - first->HitRect().Left, first->LastRequiredThickness());
}

// Painted on a bitmap: the tick marks lie where ValueToPixel says, in the scale colour.
TEST_F(PlotAxisDraw, PixelProbesFindTheTicksWhereTheMappingPutsThem) {
  TxXYPlot plot;
  TBitmap bitmap(500, 300);
  TCanvas& paper = bitmap.Canvas();
  paper.Brush.Color = clBlack;
  paper.FillRect({0, 0, 500, 300});
  TxPlotXAxis* x = plot.XAxis(0);
  x->SetScaleLinesColor(clYellow);
  x->SetRect({50, 200, 450, 260});
  x->GenerateAxisTicks(paper);
  x->Draw(paper, clBlack);
  const QImage& image = bitmap.Image();
  const auto at = [&image](int px, int py) { return image.pixel(px, py) & 0xFFFFFFu; };
  const unsigned yellow = 0xFFFF00u;
  for (double value : {0.0, 20.0, 60.0, 100.0}) {
    const int p = x->ValueToPixel(value);
    EXPECT_EQ(at(p, 211), yellow) << value;  // the major mark's last pixel
    EXPECT_NE(at(p, 212), yellow) << value;  // its end point is not painted
  }
  const int minor = x->ValueToPixel(50);  // drawn from its outer end, which is painted
  EXPECT_EQ(at(minor, 208), yellow);
  EXPECT_NE(at(minor, 209), yellow);
  EXPECT_NE(at(x->ValueToPixel(45), 207), yellow);  // between ticks
  EXPECT_EQ(at(450, 205), yellow);                  // the scale line reaches Right
  EXPECT_NE(at(451, 205), yellow);
}

}  // namespace
namespace {

// An axis with nothing to span (an empty plot, or one value only) keeps short labels: the
// smallest span the scale holds must not ask for a row of 18 zeros per tick.
TEST_F(PlotAxisDraw, CollapsedSpanGivesShortLabels) {
  struct Case {
    double min, span;
    const char* label;
  };
  const Case cases[] = {{0, 0, "0.0"}, {0, 1e-300, "0.0"}, {0, 1e-20, "0.0"}, {5, 0, "5.00"}, {-2.5, 0, "-2.50"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + " + " + std::to_string(c.span));
    TxXYPlot plot;
    TxPlotXAxis* x = plot.XAxis(0);
    x->SetRect({50, 200, 450, 260});
    x->SetMin(c.min);
    x->SetSpan(c.span);
    x->GenerateAxisTicks(canvas);
    const std::vector<std::string> texts = MajorTexts(*x);
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts) EXPECT_EQ(text, c.label);
  }
  // A small but resolvable span keeps the decimals it needs.
  TxXYPlot plot;
  TxPlotXAxis* x = plot.XAxis(0);
  x->SetRect({50, 200, 450, 260});
  x->SetSpan(1e-9);
  x->GenerateAxisTicks(canvas);
  EXPECT_EQ(MajorTexts(*x).back(), "0.000000001000");
}

}  // namespace
