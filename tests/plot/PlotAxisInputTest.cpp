// The axis object's range changes: SetMinSpan and its events, tracking through the axis with
// its resume values and zoom to fit, and the drag, wheel and key input with the mirroring of
// input between axes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Clock.h"
#include "Controls.h"
#include "Exceptions.h"
#include "PlotComponent.h"
#include "RecordingCanvas.h"
#include "UiTestEnvironment.h"

namespace {

class PlotAxisInput : public testing::Test {
protected:
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TRecordingCanvas canvas;
  TxXYPlot plot;
  std::vector<std::string> events;

  // Every range event of the plot's axes as text.
  void RecordEvents() {
    const auto n = [](double v) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%g", v);
      return std::string(buffer);
    };
    plot.OnXAxisMinChange = [=, this](int i, double o, double v) {
      events.push_back("min " + std::to_string(i) + " " + n(o) + ">" + n(v));
    };
    plot.OnXAxisSpanChange = [=, this](int i, double o, double v) {
      events.push_back("span " + std::to_string(i) + " " + n(o) + ">" + n(v));
    };
    plot.OnXAxisMinSpanChange = [=, this](int i, double om, double os, double m, double s) {
      events.push_back("minspan " + std::to_string(i) + " " + n(om) + "," + n(os) + ">" + n(m) + "," + n(s));
    };
    plot.OnXAxisMinSpanChangeFinished = [=, this](int i, double om, double os, double m, double s) {
      events.push_back("finished " + std::to_string(i) + " " + n(om) + "," + n(os) + ">" + n(m) + "," + n(s));
    };
  }

  // X axis 0 laid out from pixel 100 to 300 (200 pixels), range 0..100.
  TxPlotXAxis* LaidOutX() {
    TxPlotXAxis* x = plot.XAxis(0);
    x->SetRect({100, 0, 300, 30});
    x->CalcGeometry(canvas);
    return x;
  }

  static TxPlotMouseData At(int x, int y) {
    TxPlotMouseData data;
    data.X = data.AxisX = x;
    data.Y = data.AxisY = y;
    return data;
  }
};

TEST_F(PlotAxisInput, SetMinSpanRaisesOneMinSpanEventBesidesTheChangedParts) {
  RecordEvents();
  TxPlotXAxis* x = plot.XAxis(0);
  x->SetMinSpan(20, 50);
  x->SetMinSpan(20, 50);  // the range it holds: nothing
  x->SetMinSpan(30, 50);  // only Min differs
  EXPECT_EQ(events, (std::vector<std::string>{"min 0 0>20", "span 0 100>50", "minspan 0 0,100>20,50",
                                              "min 0 20>30", "minspan 0 20,50>30,50"}));
  // The part events carry the request, the min-span event what the clamps let through.
  events.clear();
  x->SetMinSpan(30, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"span 0 50>0", "minspan 0 30,50>30,1e-300"}));
  // A plain Min set raises its own event and one min-span event, as before.
  events.clear();
  x->SetMin(5);
  EXPECT_EQ(events, (std::vector<std::string>{"min 0 30>5", "minspan 0 30,1e-300>5,1e-300"}));
  EXPECT_FALSE(x->RangeUpdate());

  // A log10 axis takes no Min or Span of 0 or below.
  TxPlotYAxis* y = plot.YAxis(0);
  y->SetScaleType(TxPlotScaleType::xpstLog10);
  y->SetMinSpan(-5, 0);
  EXPECT_EQ(y->Min(), 1);
  EXPECT_EQ(y->Span(), 1);
}

TEST_F(PlotAxisInput, TrackingThroughTheAxisFollowsTheStyles) {
  struct Case {
    const char* name;
    TxPlotTrackingStyle style;
    double compressMax;
    std::vector<double> values;  // the first one only starts the tracking
    double min, span;
  };
  const Case cases[] = {
      {"smooth", xptsScrollSmooth, 0, {5, 12, 13}, 3, 10},
      {"smooth back", xptsScrollSmooth, 0, {5, 12, 13, -1}, -1, 10},
      {"page", xptsScrollPage, 0, {5, 12}, 10, 10},
      {"page again", xptsScrollPage, 0, {5, 12, 35}, 20, 10},
      {"compress grows", xptsScrollSmooth, 20, {5, 15, 25}, 0, 25},
      {"compress scrolls", xptsScrollSmooth, 20, {5, 15, 25, 30}, 10, 20},
      {"scale min max", xptsScaleMinMax, 0, {5, -5}, -5, 10},
      {"expand min max", xptsExpandMinMax, 0, {5, -5}, -5, 15},
  };
  for (const Case& c : cases) {
    TxXYPlot p;
    TxPlotXAxis* x = p.XAxis(0);
    x->SetMinSpan(0, 10);
    x->SetTrackingStyle(c.style);
    x->SetTrackingScrollCompressMax(c.compressMax);
    x->SetTrackingAlignFirstStyle(xpafsNone);
    for (double v : c.values) x->TrackAxisValue(v);
    EXPECT_EQ(x->Min(), c.min) << c.name;
    EXPECT_EQ(x->Span(), c.span) << c.name;
  }
}

// A block of values (the points of a block added at once) ends on exactly the range and start
// state the same values reach one at a time, for every style, first-value alignment, scale and
// set of margins, with a single set of change events instead of one a value.
TEST_F(PlotAxisInput, ABlockOfTrackedValuesEndsOnTheRangeOfTrackingThemOneByOne) {
  std::vector<double> values;
  unsigned seed = 12345;
  for (int i = 0; i < 400; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Rising with noise, a fall and a rise again, with values below zero for the log scale.
    const double noise = static_cast<double>((seed >> 8) % 2000) / 100.0 - 10.0;
    values.push_back((i < 250 ? i * 0.37 : (400 - i) * 0.61 - 20) + noise);
  }
  const TxPlotTrackingStyle styles[] = {xptsScaleMinMax,   xptsScaleMax,       xptsScaleMin,
                                        xptsScrollSmooth,  xptsScrollPage,     xptsExpandCollapse,
                                        xptsExpandCollapseFast, xptsExpandMinMax};
  const TxPlotAlignFirstStyle firsts[] = {xpafsMin, xpafsMax, xpafsAuto, xpafsNone};
  for (const TxPlotTrackingStyle style : styles)
    for (const TxPlotAlignFirstStyle first : firsts)
      for (const bool log : {false, true})
        for (const int variant : {0, 1, 2, 3, 4}) {
          const auto setUp = [&](TxPlotXAxis& x) {
            x.SetMinSpan(log ? 1 : -3, 7.5);
            if (log) x.SetScaleType(TxPlotScaleType::xpstLog10);
            x.SetTrackingStyle(style);
            x.SetTrackingAlignFirstStyle(first);
            if (variant == 1) {
              x.SetTrackingScrollCompressMax(30);
              x.SetTrackingSpanMinimum(12);
              x.SetTrackingMinMargin(0.5);
              x.SetTrackingMaxMargin(1.25);
            }
            if (variant == 2) {
              x.SetTrackingIncrementStyle(xptisMajor);
              x.AdoptTicks({}, 5, 1);
            }
            if (variant == 3) x.SetMin(-2);  // set directly: a log axis keeps it until a range is set
          };
          TxXYPlot single, block;
          setUp(*single.XAxis(0));
          setUp(*block.XAxis(0));
          // Variant 4: a margin set halfway through the values (inside the block) applies to the
          // values after it, those inside the range reached so far included.
          const auto track = [&](TxPlotXAxis& x, std::size_t i) {
            if (variant == 4 && i == values.size() / 2) x.SetTrackingMaxMargin(2.5);
            x.TrackAxisValue(values[i]);
          };
          for (std::size_t i = 0; i < values.size(); ++i) track(*single.XAxis(0), i);
          int changes = 0;
          block.OnXAxisMinSpanChange = [&](int, double, double, double, double) { ++changes; };
          TxPlotXAxis& x = *block.XAxis(0);
          x.BeginBlockTracking();
          x.BeginBlockTracking();  // blocks nest
          for (std::size_t i = 0; i < values.size(); ++i) track(x, i);
          x.EndBlockTracking();
          x.EndBlockTracking();
          const std::string name = std::to_string(style) + "/" + std::to_string(first) + (log ? "/log" : "/lin") +
                                   "/" + std::to_string(variant);
          EXPECT_EQ(x.Min(), single.XAxis(0)->Min()) << name;
          EXPECT_EQ(x.Span(), single.XAxis(0)->Span()) << name;
          EXPECT_EQ(x.TrackingStarted(), single.XAxis(0)->TrackingStarted()) << name;
          const bool byValue =
              variant == 2 || variant == 4 || style == xptsExpandCollapse || style == xptsExpandCollapseFast;
          if (!byValue) {
            EXPECT_LE(changes, 1) << name;
          }
        }

  // A range set or a reset during a block comes after the values tracked before it.
  TxPlotXAxis* x = plot.XAxis(0);
  x->SetTrackingStyle(xptsExpandMinMax);
  x->BeginBlockTracking();
  x->TrackAxisValue(50);
  x->TrackAxisValue(250);
  EXPECT_EQ(x->Span(), 100);  // still the range before the block
  x->SetMinSpan(10, 20);
  x->TrackAxisValue(40);
  x->EndBlockTracking();
  EXPECT_EQ(x->Min(), 10);
  EXPECT_EQ(x->Span(), 30);
  x->BeginBlockTracking();
  x->TrackAxisValue(100);
  x->ResetTracking();
  EXPECT_EQ(x->Span(), 90);
  EXPECT_FALSE(x->TrackingStarted());
  x->EndBlockTracking();
  EXPECT_EQ(x->Span(), 90);
}

TEST_F(PlotAxisInput, FirstValuesAlignAndResetTrackingStartsAgain) {
  TxPlotXAxis* x = plot.XAxis(0);  // 0..100, first values aligned automatically
  x->TrackAxisValue(50);
  EXPECT_EQ(x->Min(), 0);
  EXPECT_TRUE(x->TrackingStarted());
  x->ResetTracking();
  x->TrackAxisValue(150);
  EXPECT_EQ(x->Min(), 150);
  EXPECT_EQ(x->Span(), 100);

  // xpafsNone ignores the value but marks tracking started.
  TxPlotYAxis* y = plot.YAxis(0);
  y->SetTrackingAlignFirstStyle(xpafsNone);
  y->TrackAxisValue(500);
  EXPECT_EQ(y->Min(), 0);
  EXPECT_TRUE(y->TrackingStarted());

  // The plot's data clearing resets every axis.
  plot.ClearAllData();
  EXPECT_FALSE(x->TrackingStarted());
  EXPECT_FALSE(y->TrackingStarted());

  // Switched off, tracking leaves the range alone.
  x->SetTrackingEnabled(false);
  x->TrackAxisValue(1000);
  EXPECT_EQ(x->Min(), 150);
  EXPECT_FALSE(x->TrackingStarted());
}

TEST_F(PlotAxisInput, IncrementAlignmentUsesTheLastTickIncrements) {
  TxPlotXAxis* x = plot.XAxis(0);
  x->SetMinSpan(3, 44);
  x->SetTrackingIncrementStyle(xptisMajor);
  x->AlignToIncrement();  // no tick generation yet: nothing to align to
  EXPECT_EQ(x->Min(), 3);
  x->AdoptTicks({}, 10, 2);
  x->AlignToIncrement();
  EXPECT_EQ(x->Min(), 0);
  EXPECT_EQ(x->Span(), 50);
  x->SetMinSpan(3, 44);
  x->SetTrackingIncrementStyle(xptisMinor);
  x->AlignToIncrement();
  EXPECT_EQ(x->Min(), 2);
  EXPECT_EQ(x->Span(), 46);
}

TEST_F(PlotAxisInput, SwitchingTrackingOffAndOnBringsBackTheRangeAndLabelLength) {
  TxPlotXAxis* x = plot.XAxis(0);
  x->SetMinSpan(10, 20);
  x->SetLabelsMinLength(6);
  plot.DisableAllTracking();
  EXPECT_FALSE(x->TrackingEnabled());
  EXPECT_FALSE(plot.YAxis(0)->TrackingEnabled());
  EXPECT_EQ(x->ResumeMin(), 10);
  EXPECT_EQ(x->ResumeSpan(), 20);
  EXPECT_EQ(x->ResumeLabelsMinLength(), 6);
  x->SetMinSpan(500, 1);
  x->SetLabelsMinLength(9);
  plot.EnableAllTracking();
  EXPECT_EQ(x->Min(), 10);
  EXPECT_EQ(x->Span(), 20);
  EXPECT_EQ(x->LabelsMinLength(), 6);

  // Without RestoreValuesOnResume the range stays where the user left it.
  x->SetRestoreValuesOnResume(false);
  x->SetTrackingEnabled(false);
  x->SetMinSpan(500, 1);
  x->SetTrackingEnabled(true);
  EXPECT_EQ(x->Min(), 500);
}

class FittedChannel : public TxXYPlotChannel {
public:
  using TxXYPlotChannel::TxXYPlotChannel;
  double DisplayYMax() const override { return 30; }
  double DisplayYMin() const override { return 10; }
  double RunningYMax() const override { return 28; }
  double RunningYMin() const override { return 12; }
};

TEST_F(PlotAxisInput, ZoomToFitTakesTheChannelsOnTheAxis) {
  TxPlotYAxis* y = plot.YAxis(0);
  // The default channel shows nothing yet: the range stays.
  y->ZoomToFit();
  y->ZoomToFitFast();
  EXPECT_EQ(y->Min(), 0);
  EXPECT_EQ(y->Span(), 100);

  plot.MasterManager().AddObject<FittedChannel>(plot.MasterManager().ChannelManager());
  TxPlotChannelCustom* channel = plot.Channel(plot.ChannelCount() - 1);
  channel->SetYAxisName("other axis");
  y->ZoomToFit();
  EXPECT_EQ(y->Span(), 100);  // not on this axis

  channel->SetYAxisName("y-AXIS 1");  // names match without regard to case
  y->SetTrackingMinMargin(1);
  y->ZoomToFit();
  EXPECT_EQ(y->Min(), 9);
  EXPECT_EQ(y->Span(), 21);
  y->ZoomToFitFast();
  EXPECT_EQ(y->Min(), 11);
  EXPECT_EQ(y->Span(), 17);

  // The popup item fits too.
  y->SetMinSpan(0, 100);
  y->BuildPopupMenu(plot.PopupMenu());
  plot.PopupMenu().Item(2).OnClick();
  EXPECT_EQ(y->Min(), 9);
}

TEST_F(PlotAxisInput, WheelScrollsFivePercentOrZoomsWithCtrl) {
  TxPlotXAxis* x = plot.XAxis(0);
  EXPECT_TRUE(x->DoMouseWheel(0, 0, 0, 0));  // no turn: nothing, tracking stays on
  EXPECT_TRUE(x->TrackingEnabled());
  EXPECT_TRUE(x->DoMouseWheel(120, 0, 0, 0));
  EXPECT_DOUBLE_EQ(x->Min(), 5);
  EXPECT_EQ(x->Span(), 100);
  EXPECT_FALSE(x->TrackingEnabled());
  EXPECT_EQ(x->ResumeMin(), 0);  // saved before the step
  x->DoMouseWheel(-120, 0, 0, 0);
  EXPECT_DOUBLE_EQ(x->Min(), 0);
  x->DoMouseWheel(120, xpsCtrl, 0, 0);
  EXPECT_DOUBLE_EQ(x->Span(), 100 / std::pow(10.0, 0.025));
  EXPECT_DOUBLE_EQ(x->Center(), 50);
  // In zoom mode Ctrl scrolls.
  x->SetMinSpan(0, 100);
  x->SetMouseMode(1);
  x->DoMouseWheel(-120, xpsCtrl, 0, 0);
  EXPECT_DOUBLE_EQ(x->Min(), -5);
}

TEST_F(PlotAxisInput, KeysStepTheStoredModeAndFinishOnce) {
  RecordEvents();
  TxPlotXAxis* x = plot.XAxis(0);
  x->SetMouseMode(1);
  events.clear();
  x->KeyDown(VK_PRIOR, xpsCtrl, plot.PopupMenu());  // Ctrl does not invert a key step
  EXPECT_DOUBLE_EQ(x->Span(), 10);
  EXPECT_DOUBLE_EQ(x->Min(), 45);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "finished 0 0,100>45,10");
  EXPECT_FALSE(x->TrackingEnabled());

  // A key without a step changes nothing and finishes nothing.
  events.clear();
  x->KeyDown('A', 0, plot.PopupMenu());
  EXPECT_TRUE(events.empty());
  x->SetMouseMode(0);
  x->KeyDown(VK_RIGHT, 0, plot.PopupMenu());
  EXPECT_DOUBLE_EQ(x->Min(), 45.1);
}

TEST_F(PlotAxisInput, ToolbarZoomRefusesAZeroFactorOnALinearAxis) {
  TxPlotXAxis* x = plot.XAxis(0);
  try {
    x->ZoomAxis(0);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Linear Scale Zoom Factor must be Greater than Zero");
  }
  EXPECT_EQ(x->Min(), 0);
  EXPECT_EQ(x->Span(), 100);
  x->ZoomAxis(0.5);
  EXPECT_EQ(x->Min(), 25);
  EXPECT_EQ(x->Span(), 50);

  TxPlotYAxis* y = plot.YAxis(0);
  y->SetScaleType(TxPlotScaleType::xpstLog10);
  y->SetMinSpan(1, 99);
  y->ZoomAxis(0);
  EXPECT_EQ(y->Min(), 1);
  EXPECT_EQ(y->Span(), 99);
  y->ZoomAxis(1);
  EXPECT_DOUBLE_EQ(y->Min(), 0.1);
  EXPECT_DOUBLE_EQ(y->Span(), 990);
}

TEST_F(PlotAxisInput, ScrollingStopsAtTheScrollLimits) {
  TxPlotXAxis* x = plot.XAxis(0);
  x->SetScrollMinMaxEnabled(true);
  x->SetMinSpan(70, 20);
  x->ScrollAxis(1);
  EXPECT_EQ(x->Min(), 80);
  x->ScrollAxis(-10);
  EXPECT_EQ(x->Min(), 0);
}

TEST_F(PlotAxisInput, DragFollowsThePointerAndFinishesOnlyOnAChange) {
  RecordEvents();
  TxPlotXAxis* x = LaidOutX();
  x->DoMouseDrag(At(150, 10));  // no press: nothing
  EXPECT_EQ(x->Min(), 0);

  int invalidates = 0;
  x->OnInvalidate = [&](TPersistent*) { ++invalidates; };
  x->DoLeftMouseDown(At(150, 10));
  x->DoMouseDrag(At(170, 10));  // 20 of 200 pixels to the right: the range moves 10 % down
  EXPECT_DOUBLE_EQ(x->Min(), -10);
  EXPECT_FALSE(x->TrackingEnabled());
  x->DoMouseDrag(At(150, 10));  // and back to the start
  EXPECT_DOUBLE_EQ(x->Min(), 0);
  EXPECT_EQ(invalidates, 2);
  events.clear();
  x->DoMouseUp(At(150, 10));
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(x->RangeMouseDown());

  // A drag that changes the range finishes once with the range at the press.
  x->DoLeftMouseDown(At(150, 10));
  x->DoMouseDrag(At(130, 10));
  events.clear();
  x->DoMouseUp(At(130, 10));
  EXPECT_EQ(events, (std::vector<std::string>{"finished 0 0,100>10,100"}));
  x->DoMouseUp(At(130, 10));  // a second release: nothing
  EXPECT_EQ(events.size(), 1u);

  // A step of a double click moves nothing; Ctrl zooms instead of scrolling.
  x->DoLeftMouseDown(At(150, 10));
  TxPlotMouseData twice = At(190, 10);
  twice.DblClickActive = true;
  x->DoMouseDrag(twice);
  EXPECT_DOUBLE_EQ(x->Min(), 10);
  x->SetShiftState(xpsCtrl | xpsLeft);
  x->DoMouseDrag(At(190, 10));  // 40 pixels right of the press: zoom in by 10^(0.2 / 4)
  EXPECT_DOUBLE_EQ(x->Span(), 100 / std::pow(10.0, 0.05));
  x->DoMouseUp(At(190, 10));
}

TEST_F(PlotAxisInput, AMirroredDragMovesEveryXAxisExactlyOnce) {
  plot.AddXAxis();
  plot.AddXAxis();
  for (int i = 0; i < plot.XAxisCount(); ++i) {
    TxPlotXAxis* x = plot.XAxis(i);
    x->SetMasterUIInput(true);
    x->SetRect({100, 0, 300, 30});
    x->CalcGeometry(canvas);
  }
  TxPlotYAxis* y = plot.YAxis(0);
  y->SetRect({0, 0, 30, 200});
  y->CalcGeometry(canvas);

  TxPlotXAxis* master = plot.XAxis(1);
  master->DoLeftMouseDown(At(150, 10));
  master->DoMouseDrag(At(170, 10));
  for (int i = 0; i < plot.XAxisCount(); ++i) EXPECT_DOUBLE_EQ(plot.XAxis(i)->Min(), -10) << i;
  EXPECT_EQ(y->Min(), 0);
  EXPECT_FALSE(plot.AxisMirroring());
  master->DoMouseUp(At(170, 10));
  for (int i = 0; i < plot.XAxisCount(); ++i) EXPECT_FALSE(plot.XAxis(i)->RangeMouseDown()) << i;

  // The wheel and keys are handed on the same way, once each.
  plot.XAxis(0)->DoMouseWheel(120, 0, 0, 0);
  for (int i = 0; i < plot.XAxisCount(); ++i) EXPECT_DOUBLE_EQ(plot.XAxis(i)->Min(), -5) << i;
  plot.XAxis(2)->KeyDown(VK_NEXT, 0, plot.PopupMenu());
  for (int i = 0; i < plot.XAxisCount(); ++i) EXPECT_DOUBLE_EQ(plot.XAxis(i)->Min(), -105) << i;
  EXPECT_EQ(y->Min(), 0);
}

}  // namespace
