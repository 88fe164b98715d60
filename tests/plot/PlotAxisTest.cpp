// The axis object: published defaults, range clamps and their events, the mapping through the
// geometry the layout gives it, references, focus, hint, cursor, popup menu and the stream.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ComponentStreamBytes.h"
#include "Clock.h"
#include "PlotComponent.h"
#include "Reader.h"
#include "RecordingCanvas.h"
#include "Screen.h"
#include "UiTestEnvironment.h"
#include "Writer.h"

namespace {

// Each test gets its own virtual clock, in place before the test body builds a plot, and a
// recording canvas whose fixed text metrics make the measured sizes exact.
class PlotAxis : public testing::Test {
protected:
  VirtualClock clock;
  // Declared after clock because it is bound to it; members are destroyed in reverse order, so the
  // clock outlives its use as the default.
  ScopedDefaultClock useClock{clock};
  TRecordingCanvas canvas;
};

TEST_F(PlotAxis, DefaultsFollowTheKind) {
  // A new plot already has one X and one Y axis, both at index 0. They share the same range
  // defaults but differ in how tracking aligns the first value.
  TxXYPlot plot;
  TxPlotXAxis* x = plot.XAxis(0);
  TxPlotYAxis* y = plot.YAxis(0);
  EXPECT_EQ(x->Min(), 0);
  EXPECT_EQ(x->Span(), 100);
  EXPECT_EQ(x->Max(), 100);
  EXPECT_EQ(x->Center(), 50);
  EXPECT_TRUE(x->TrackingEnabled());
  EXPECT_EQ(x->TrackingStyle(), xptsScaleMinMax);
  EXPECT_EQ(x->TrackingAlignFirstStyle(), xpafsAuto);
  EXPECT_EQ(y->TrackingStyle(), xptsScaleMinMax);
  EXPECT_EQ(y->TrackingAlignFirstStyle(), xpafsNone);
  EXPECT_EQ(x->LabelSeparation(), 2);
  EXPECT_EQ(x->TitleMargin(), 0.25);
  // No reference is stored as this text, not as an empty name.
  EXPECT_EQ(x->CartesianChildRefAxisName(), "<None>");
  EXPECT_EQ(x->DateTimeFormat(), "hh:nn:ss");
  EXPECT_EQ(x->TitleFont()->Name(), "Arial");
  EXPECT_EQ(x->TitleFont()->Size(), 10);
  EXPECT_EQ(x->TitleFont()->Style(), fsBold);
  EXPECT_EQ(x->TitleFont()->Color(), 0xFFFFFFu);
  EXPECT_EQ(x->LabelsFont()->Color(), 0xFFFFFFu);
  EXPECT_EQ(x->Title(), "X-Axis 1");
  // A strip-chart plot's X axis scrolls.
  TxPlot strip;
  EXPECT_EQ(strip.XAxis(0)->TrackingStyle(), xptsScrollSmooth);
  EXPECT_EQ(strip.YAxis(0)->TrackingStyle(), xptsScaleMinMax);
}

TEST_F(PlotAxis, RangeSettersClampToTheirLimits) {
  TxXYPlot plot;
  TxPlotXAxis* axis = plot.XAxis(0);
  struct Case {
    const char* what;
    double value;
    double expected;
  };
  // Span stays above zero: both 0 and -5 become 1e-300, while the upper limit is 1e300.
  const Case spans[] = {{"negative", -5, 1e-300}, {"zero", 0, 1e-300}, {"huge", 1e301, 1e300}, {"normal", 42, 42}};
  for (const Case& c : spans) {
    axis->SetSpan(c.value);
    EXPECT_EQ(axis->Span(), c.expected) << c.what;
  }
  // Min may have either sign, so its limits are symmetric, unlike those of Span.
  const Case mins[] = {{"very negative", -1e305, -1e300}, {"very large", 1e305, 1e300}, {"normal", -3, -3}};
  for (const Case& c : mins) {
    axis->SetMin(c.value);
    EXPECT_EQ(axis->Min(), c.expected) << c.what;
  }
  // Here 0 is a legal value and the lower limit, so a negative increment becomes exactly 0 and not
  // a tiny positive number.
  const Case increments[] = {{"negative", -1, 0}, {"huge", 1e301, 1e300}, {"normal", 2.5, 2.5}};
  for (const Case& c : increments) {
    axis->SetDesiredIncrement(c.value);
    EXPECT_EQ(axis->DesiredIncrement(), c.expected) << c.what;
  }
}

TEST_F(PlotAxis, PlainMinAndSpanSetsRaiseTheirEventAndOneMinSpanEvent) {
  TxXYPlot plot;
  // The second axis makes the reported index 1, which shows that the events carry the axis' own
  // index and not a constant 0.
  plot.AddXAxis();
  std::vector<std::string> log;
  plot.OnXAxisMinChange = [&](int i, double o, double n) {
    // The values are cut to whole numbers to keep the log short, so the test must use whole values
    // only.
    log.push_back("Min " + std::to_string(i) + " " + std::to_string(int(o)) + ">" + std::to_string(int(n)));
  };
  plot.OnXAxisSpanChange = [&](int i, double o, double n) {
    log.push_back("Span " + std::to_string(i) + " " + std::to_string(int(o)) + ">" + std::to_string(int(n)));
  };
  plot.OnXAxisMinSpanChange = [&](int i, double om, double os, double nm, double ns) {
    log.push_back("MinSpan " + std::to_string(i) + " " + std::to_string(int(om)) + "," + std::to_string(int(os)) + ">" +
                  std::to_string(int(nm)) + "," + std::to_string(int(ns)));
  };
  int yEvents = 0;
  plot.OnYAxisMinChange = [&](int, double, double) { ++yEvents; };
  TxPlotXAxis* axis = plot.XAxis(1);
  axis->SetMin(10);
  axis->SetMin(10);  // no change, no event
  axis->SetSpan(50);
  // Each set raises its own event first and then the combined one. The combined event gives the
  // old pair and the new pair, with the part that was not set unchanged in both: 0,100 becomes
  // 10,100.
  EXPECT_EQ(log, (std::vector<std::string>{"Min 1 0>10", "MinSpan 1 0,100>10,100", "Span 1 100>50",
                                           "MinSpan 1 10,100>10,50"}));
  EXPECT_EQ(yEvents, 0);
  // While the range-change code moves the range, the setters raise nothing.
  log.clear();
  // The flag silences the events but not the setters, and it stays on until it is switched off, so
  // the two calls belong together.
  axis->SetRangeUpdate(true);
  axis->SetMin(20);
  axis->SetSpan(60);
  axis->SetRangeUpdate(false);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(axis->Min(), 20);
  // A Y axis raises the Y events.
  plot.YAxis(0)->SetMin(5);
  EXPECT_EQ(yEvents, 1);
}

TEST_F(PlotAxis, SwitchingToLogWithMinZeroMakesMinOneWithoutAnEvent) {
  TxXYPlot plot;
  TxPlotXAxis* axis = plot.XAxis(0);
  int events = 0;
  plot.OnXAxisMinChange = [&](int, double, double) { ++events; };
  plot.OnXAxisMinSpanChange = [&](int, double, double, double, double) { ++events; };
  // The default Min of 0 has no logarithm, so the switch itself has to move it. Both handlers
  // share one counter, which catches either event.
  axis->SetScaleType(TxPlotScaleType::xpstLog10);
  EXPECT_EQ(axis->Min(), 1);
  EXPECT_EQ(events, 0);
  // Back to linear keeps 1; a later Min of 0 or below maps as if it were 1.
  axis->SetRect({0, 0, 300, 30});
  // The pixels come from the geometry, so the rectangle has to be set and the geometry calculated
  // before anything is mapped.
  axis->CalcGeometry(canvas);
  const int atOne = axis->ValueToPixel(10);
  // Min is stored as given and only the mapping replaces it, so the pixel of 10 must not move.
  axis->SetMin(0);
  EXPECT_EQ(axis->ValueToPixel(10), atOne);
  axis->SetMin(-5);
  EXPECT_EQ(axis->ValueToPixel(10), atOne);
  EXPECT_EQ(axis->ValueToPixel(-3), 0);  // a non-positive value maps like 1: the start
}

TEST_F(PlotAxis, ValuesMapThroughTheScaleExtent) {
  TxXYPlot plot;
  TxPlotXAxis* x = plot.XAxis(0);
  // The scale is 200 pixels long for a Span of 100, or 2 pixels a unit: 25 maps to 50 + 25 * 2 =
  // 100.
  x->SetRect({50, 0, 250, 30});
  x->CalcGeometry(canvas);
  EXPECT_EQ(x->StartPixel(), 50);
  EXPECT_EQ(x->EndPixel(), 250);
  EXPECT_EQ(x->ValueToPixel(25), 100);
  EXPECT_EQ(x->PixelToValue(150), 50);
  // Pixels far off the scale are limited to 32000 either way, so a huge value still gives a usable
  // coordinate.
  EXPECT_EQ(x->ValueToPixel(1e12), 32000);
  EXPECT_EQ(x->ValueToPixel(-1e12), -32000);
  // This takes a value and not a pixel, and Max itself still counts as on the scale.
  EXPECT_TRUE(x->IsOnScale(100));
  EXPECT_FALSE(x->IsOnScale(101));
  EXPECT_EQ(x->SpanToPixels(10), 20);
  EXPECT_EQ(x->ScaleLength(), 200);
  EXPECT_DOUBLE_EQ(x->PercentToValue(0.5), 50);
  // Reversed, 25 is measured from the other end: 250 - 25 * 2 = 200. Pixel 150 is the middle, so
  // it reads 50 in both directions.
  x->SetReverseScale(true);
  EXPECT_EQ(x->ValueToPixel(25), 200);  // at once, not only at the next layout
  EXPECT_EQ(x->PixelToValue(150), 50);
  EXPECT_DOUBLE_EQ(x->ValueToFraction(25), 0.75);

  TxPlotYAxis* y = plot.YAxis(0);
  y->SetRect({0, 20, 30, 220});
  y->SetSpan(10);
  // Pixels grow downwards, so Min lies at the bottom. With 20 pixels a unit, pixel 120 is (220 -
  // 120) / 20 = 5.
  y->CalcGeometry(canvas);
  EXPECT_EQ(y->ValueToPixel(10), 20);
  EXPECT_EQ(y->ValueToPixel(0), 220);
  EXPECT_EQ(y->MinPixel(), 220);
  EXPECT_EQ(y->MaxPixel(), 20);
  EXPECT_DOUBLE_EQ(y->PixelToValue(120), 5);
  // A scale of no length maps everything to its middle.
  y->SetRect({0, 20, 30, 20});
  y->CalcGeometry(canvas);
  EXPECT_EQ(y->ValueToPixel(7), 20);
  // With only part of its side the fraction is still one of the axis' own length: the
  // layout fits the data view to it.
  x->SetReverseScale(false);
  x->SetStartPercent(50);
  EXPECT_DOUBLE_EQ(x->PercentToValue(0.75), 75);
}

TEST_F(PlotAxis, RequiredThicknessCountsMarginsTicksAndTitle) {
  TxXYPlot plot;
  TxPlotYAxis* y = plot.YAxis(0);
  // Margins 5 + 5 and the longer tick 7 (the labels are measured in PlotAxisDrawTest).
  y->SetLabelsVisible(false);
  EXPECT_EQ(y->RequiredThickness(canvas), 17);
  EXPECT_EQ(y->TickAndLabelThickness(), 12);
  EXPECT_EQ(y->RequiredEndSpace(canvas), 0);
  y->SetTitleShow(true);  // one line 16 high and a quarter of it: 20
  EXPECT_EQ(y->RequiredThickness(canvas), 37);
  EXPECT_EQ(canvas.Font.Name, "Arial");  // measured in the title font
  y->SetTitleRotated(true);  // the width of "Y-Axis 1" instead of its height
  // A quarter of the line height is 4, and the eight characters of the title are 8 * 8 = 64 wide.
  EXPECT_EQ(y->RequiredThickness(canvas), 17 + 4 + 64);
  y->SetTitle("Shear\nstress");  // the widest line
  // The margin follows the height of both lines, 32 / 4 = 8, while the width comes from "stress"
  // alone, 6 * 8 = 48.
  EXPECT_EQ(y->RequiredThickness(canvas), 17 + 8 + 48);
  y->SetScaleLinesShow(false);
  y->SetTitleShow(false);
  EXPECT_EQ(y->RequiredThickness(canvas), 10);
  y->SetCartesianStyle(xpcsMaster);  // a Cartesian axis shows no title
  y->SetTitleShow(true);
  EXPECT_EQ(y->RequiredThickness(canvas), 10);
}

TEST_F(PlotAxis, AbsurdStoredSettingsGiveBoundedSizesAndGaps) {
  TxXYPlot plot;
  TxPlotYAxis* y = plot.YAxis(0);
  // The largest 32-bit int: adding two of these as plain ints would overflow, which is why the
  // result is checked for being positive as well as bounded.
  y->SetInnerMargin(2147483647);
  y->SetOuterMargin(2147483647);
  y->SetMajorLength(2147483647);
  y->SetTitleShow(true);
  // A factor this large gives a product far outside the range of an int, so it has to be limited
  // before it is converted.
  y->SetTitleMargin(1e300);
  const int thickness = y->RequiredThickness(canvas);
  EXPECT_GT(thickness, 0);
  EXPECT_LE(thickness, 1000000);
  // A huge stacking margin or one that is not a number leaves a bounded end gap.
  plot.AddYAxis();
  // The two axes take one half of the side each and are then placed at the same level, which
  // stacks them. The end gap under test exists only between stacked axes.
  plot.YAxis(1)->SetStartPercent(50);
  y->SetStopPercent(50);
  plot.LayoutManager().Place(plot.YAxis(1), y->ZOrder(), 0);
  // A NaN fails every ordered comparison, so a simple check against an upper limit would let it
  // through; it needs its own case beside the infinite one.
  for (double margin : {1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    // Ordinary sizes are put back so that only the stacking margin can make the gap large.
    y->SetInnerMargin(5);
    y->SetOuterMargin(5);
    y->SetMajorLength(7);
    y->SetStackingEndsMargin(margin);
    plot.LayoutObjects(canvas);
    // Without a stacked neighbour the gap check below could pass without testing anything, so the
    // test stops here.
    ASSERT_TRUE(y->StackedAfter());
    EXPECT_LE(y->ScaleRect().Top - y->Top(), 1000000) << margin;
  }
}

TEST_F(PlotAxis, ReferencesAreLookedUpByNameAndForgottenWithTheAxis) {
  TxXYPlot plot;
  TxPlotXAxis* x = plot.XAxis(0);
  EXPECT_EQ(x->CartesianChildRefAxis(), nullptr);
  // The lookup ignores case, and the getter gives back the axis itself.
  x->SetCartesianChildRefAxisName("Y-AXIS 1");
  EXPECT_EQ(x->CartesianChildRefAxis(), plot.YAxis(0));
  // The two kinds of reference differ on a rename: the Cartesian one takes over the new name,
  // while the alignment one below keeps the text it was given.
  plot.YAxis(0)->SetName("Stress");  // followed
  EXPECT_EQ(x->CartesianChildRefAxisName(), "Stress");
  EXPECT_EQ(x->CartesianChildRefAxis(), plot.YAxis(0));
  plot.AddXAxis();
  x->SetAlignRefAxisName("x-axis 2");
  EXPECT_EQ(x->AlignRefAxis(), plot.XAxis(1));
  plot.XAxis(1)->SetName("Other");  // not followed
  EXPECT_EQ(x->AlignRefAxisName(), "x-axis 2");
  plot.DeleteXAxis(1);
  EXPECT_EQ(x->AlignRefAxis(), nullptr);
  // The reference was live under its new name until now; after the deletion it must give null and
  // not a pointer to the deleted axis.
  plot.DeleteYAxis(0);
  EXPECT_EQ(x->CartesianChildRefAxis(), nullptr);
}

TEST_F(PlotAxis, ShiftOrCtrlKeepsSeveralAxesFocused) {
  TxXYPlot plot;
  TxPlotXAxis* x = plot.XAxis(0);
  TxPlotYAxis* y = plot.YAxis(0);
  x->SetFocused(true);
  // Each axis keeps its own shift state. Here x has Ctrl and y has none, and x stays focused when
  // y takes the focus.
  y->SetShiftState(0);
  x->SetShiftState(xpsCtrl);
  y->SetFocused(true);
  EXPECT_TRUE(x->Focused());
  x->SetShiftState(xpsShift);
  // Dropping the focus first makes the next call a real change, so the Shift case is tested and
  // not a repeated set.
  y->SetFocused(false);
  y->SetFocused(true);
  EXPECT_TRUE(x->Focused());
  plot.Channel(0)->SetFocused(true);  // not an axis: drops both
  EXPECT_FALSE(x->Focused());
  EXPECT_FALSE(y->Focused());
  // Now neither axis has a modifier, so the focus moves: y takes it, and x then takes it back from
  // y.
  x->SetShiftState(0);
  y->SetFocused(true);
  x->SetFocused(true);
  EXPECT_FALSE(y->Focused());
}

TEST_F(PlotAxis, HoverShowsTheTitleWhenItIsNotDrawnAndTheCursorFollowsTheMouseMode) {
  TxXYPlot plot;
  TxPlotXAxis* x = plot.XAxis(0);
  TxPlotMouseData data;
  // The hint appears at the mouse's X and 20 pixels above its Y: 180 - 20 = 160.
  data.X = 120;
  data.Y = 180;
  TxHintData hint;
  std::vector<int> customized;
  // The handler gets the text by reference and may change it before it is shown.
  plot.OnXAxisCustomizeHint = [&](int index, std::string& text) {
    customized.push_back(index);
    text += "!";
  };
  x->DoHover(data, hint);
  EXPECT_EQ(hint.Text, "X-Axis 1!");
  EXPECT_EQ(hint.Left, 120);
  EXPECT_EQ(hint.Top, 160);
  EXPECT_EQ(customized, std::vector<int>{0});
  TxHintData shown;
  // With the title drawn there is nothing to repeat, so the handler starts from an empty text. It
  // still runs, which leaves only "!", and the hint's position stays at 0.
  x->SetTitleShow(true);
  x->DoHover(data, shown);
  EXPECT_EQ(shown.Text, "!");
  EXPECT_EQ(shown.Top, 0);

  EXPECT_EQ(x->GetCursor(0, 0), crHandPoint);
  // In mode 1 the cursor shows the direction of the axis, across for X and up and down for Y. The
  // mode belongs to one axis: y keeps the hand until its own is set.
  x->SetMouseMode(1);
  EXPECT_EQ(x->GetCursor(0, 0), crSizeWE);
  EXPECT_EQ(plot.YAxis(0)->GetCursor(0, 0), crHandPoint);
  plot.YAxis(0)->SetMouseMode(1);
  EXPECT_EQ(plot.YAxis(0)->GetCursor(0, 0), crSizeNS);
  x->SetMouseMode(2);
  EXPECT_EQ(x->GetCursor(0, 0), 0);
}

TEST_F(PlotAxis, PopupMenuOffersTrackingResumeValuesAndZoomBeforeEdit) {
  TxXYPlot plot;
  TxPlotXAxis* x = plot.XAxis(0);
  TxPopupMenu& menu = plot.PopupMenu();
  x->BuildPopupMenu(menu);
  ASSERT_EQ(menu.Count(), 4);
  EXPECT_EQ(menu.Item(0).Caption, "Tracking Enabled");
  EXPECT_EQ(menu.Item(1).Caption, "Update Resume Values");
  EXPECT_EQ(menu.Item(2).Caption, "Zoom to Fit");
  EXPECT_EQ(menu.Item(3).Caption, "Edit...");
  EXPECT_TRUE(menu.Item(0).Checked);
  // This makes the current range differ from the resume values, so that tracking alone can be the
  // reason the item is grey.
  x->SetMin(30);
  x->BuildPopupMenu(menu);
  EXPECT_FALSE(menu.Item(1).Enabled);  // greyed while tracking, even with other resume values

  // The click toggles tracking on the axis. The menu shows the new state only after it is built
  // again.
  menu.Item(0).OnClick();
  EXPECT_FALSE(x->TrackingEnabled());
  EXPECT_EQ(x->ResumeMin(), 30);  // switching off saved the range
  x->BuildPopupMenu(menu);
  EXPECT_FALSE(menu.Item(0).Checked);
  // Switching off has just saved the range, so there is no difference left to store.
  EXPECT_FALSE(menu.Item(1).Enabled);
  x->SetMin(40);
  x->BuildPopupMenu(menu);
  EXPECT_TRUE(menu.Item(1).Enabled);
  // Changed after the menu was built: the click must read the axis as it is then, not as it was
  // when the item was made.
  x->SetLabelsMinLength(7);
  menu.Item(1).OnClick();
  EXPECT_EQ(x->ResumeMin(), 40);
  EXPECT_EQ(x->ResumeSpan(), 100);
  EXPECT_EQ(x->ResumeLabelsMinLength(), 7);
  x->BuildPopupMenu(menu);
  EXPECT_FALSE(menu.Item(1).Enabled);  // nothing left to update
  // No data was added to this plot, so the handler has to cope with having nothing to fit.
  EXPECT_NO_THROW(menu.Item(2).OnClick());

  // Without editing rights the range items stay, "Edit..." goes; captions are translated.
  plot.SetUserCanEditObjects(false);
  // Add returns the new entry by reference, and it is filled in place. The rebuilt menu uses it,
  // and its count of 3 shows that the earlier items were cleared.
  TxPlotTranslationObject& entry = plot.TranslationManager().Add();
  entry.OriginalString = "Zoom to Fit";
  entry.ReplacementString = "Einpassen";
  x->BuildPopupMenu(menu);
  ASSERT_EQ(menu.Count(), 3);
  EXPECT_EQ(menu.Item(2).Caption, "Einpassen");
}

std::string StreamOf(TxXYPlot& plot) { return streamtest::Write(plot); }
void ReadInto(TxXYPlot& plot, const std::string& bytes) { streamtest::Read(bytes, plot); }

TEST_F(PlotAxis, StoredZeroSeparationAndTitleMarginSurviveAReload) {
  TxXYPlot source;
  TxPlotXAxis* x = source.XAxis(0);
  // Zero differs from the defaults of 2 and 0.25, so a reader that took 0 for a missing value
  // would bring those back.
  x->SetLabelSeparation(0);
  x->SetTitleMargin(0);
  source.YAxis(0)->SetLabelSeparation(3.5);
  x->SetMin(-20);
  x->SetSpan(40);
  x->SetScaleType(TxPlotScaleType::xpstLog10);
  x->SetCartesianStyle(xpcsChild);
  x->SetLabelsRotation(ira270);
  x->LabelsFont()->SetColor(0x00FF00);
  const std::string bytes = StreamOf(source);
  TxXYPlot target;
  ReadInto(target, bytes);
  TxPlotXAxis* read = target.XAxis(0);
  EXPECT_EQ(read->LabelSeparation(), 0);
  EXPECT_EQ(read->TitleMargin(), 0);
  EXPECT_EQ(target.YAxis(0)->LabelSeparation(), 3.5);
  // The Y axis' title margin was not touched and must come back as its default, as must the
  // alignment styles that differ by kind.
  EXPECT_EQ(target.YAxis(0)->TitleMargin(), 0.25);
  EXPECT_EQ(read->Span(), 40);
  EXPECT_EQ(read->ScaleType(), TxPlotScaleType::xpstLog10);
  EXPECT_EQ(read->CartesianStyle(), xpcsChild);
  EXPECT_EQ(read->LabelsRotation(), ira270);
  EXPECT_EQ(read->LabelsFont()->Color(), 0x00FF00u);
  EXPECT_EQ(read->TrackingAlignFirstStyle(), xpafsAuto);
  EXPECT_EQ(target.YAxis(0)->TrackingAlignFirstStyle(), xpafsNone);
}

// The ident "Span" as the stream writes it: its tag, its length and its letters.
std::string Ident(const std::string& name) {
  // For "Span" this gives the tag, the bytes 4, 0, 0, 0 and the four letters. With the length in
  // front, a search cannot stop at a longer name that merely begins the same way.
  std::string bytes(1, static_cast<char>(TValueType::Ident));
  const auto length = static_cast<std::uint32_t>(name.size());
  // The length takes four bytes, lowest first, whatever the byte order of the machine.
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((length >> (8 * i)) & 0xFF);
  return bytes + name;
}

TEST_F(PlotAxis, AnOlderStreamsSpan2SetsSpan) {
  TxXYPlot source;
  // A value other than the default of 100, so the test fails if the renamed property is skipped.
  source.XAxis(0)->SetSpan(250);
  std::string bytes = StreamOf(source);
  // The first match has to be the X axis' Span; the checks below confirm it, with 250 on X and 100
  // still on Y.
  const std::size_t at = bytes.find(Ident("Span"));
  ASSERT_NE(at, std::string::npos);
  // The whole ident is replaced, because the length has to change from 4 to 6 along with the name.
  bytes.replace(at, Ident("Span").size(), Ident("Span_2"));
  TxXYPlot target;
  ReadInto(target, bytes);
  EXPECT_EQ(target.XAxis(0)->Span(), 250);
  EXPECT_EQ(target.YAxis(0)->Span(), 100);
  // Span_2 is never written.
  EXPECT_EQ(StreamOf(target).find("Span_2"), std::string::npos);
}

}  // namespace
