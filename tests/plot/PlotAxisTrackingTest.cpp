// How an axis range follows tracked values: the styles, first-value alignment, increment
// alignment, margins and minimum span, zoom to fit and the resume values.
#include <gtest/gtest.h>

#include <vector>

#include "PlotAxisTracking.h"

namespace {

struct Range {
  double min;
  double span;
};

// A plain range that also answers channel extents.
class FitRange : public TxPlainAxisRange {
 public:
  using TxPlainAxisRange::TxPlainAxisRange;
  TxAxisExtent ChannelExtent(bool fast) const override { return fast ? Fast : Display; }
  TxAxisExtent Display;
  TxAxisExtent Fast;
};

TEST(PlotAxisTracking, StylesMoveTheRangeValueByValue) {
  struct Case {
    const char* name;
    TxPlotTrackingStyle style;
    double compressMax;
    std::vector<double> values;
    std::vector<Range> ranges;  // after each value
  };
  const Case cases[] = {
      {"smooth", xptsScrollSmooth, 0, {5, 12, 13, -1}, {{0, 10}, {2, 10}, {3, 10}, {-1, 10}}},
      {"page", xptsScrollPage, 0, {12, 35, -5}, {{10, 10}, {20, 10}, {10, 10}}},
      {"compress", xptsScrollSmooth, 20, {15, 25, 30}, {{0, 15}, {0, 25}, {10, 20}}},
      {"compress page", xptsScrollPage, 20, {15}, {{15, 15}}},
      {"scale min max below", xptsScaleMinMax, 0, {-5}, {{-5, 10}}},
      {"scale min max above", xptsScaleMinMax, 0, {12, 5}, {{0, 12}, {0, 12}}},
      {"expand below", xptsExpandMinMax, 0, {-5, 20}, {{-5, 15}, {-5, 25}}},
      {"scale max", xptsScaleMax, 0, {-3, 14}, {{0, 10}, {0, 14}}},
      {"scale min", xptsScaleMin, 0, {20, -4}, {{0, 10}, {-4, 14}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TxPlainAxisRange range(0, 10);
    TxAxisTracking tracking;
    tracking.TrackingEnabled = true;
    tracking.TrackingStyle = c.style;
    tracking.TrackingScrollCompressMax = c.compressMax;
    TxAxisTrackingState state;
    state.TrackingStarted = true;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      SCOPED_TRACE(c.values[i]);
      TrackAxisValue(range, tracking, state, c.values[i]);
      EXPECT_DOUBLE_EQ(range.Min(), c.ranges[i].min);
      EXPECT_DOUBLE_EQ(range.Span(), c.ranges[i].span);
    }
  }
}

TEST(PlotAxisTracking, FirstValueIsAlignedAndEndsTheStep) {
  struct Case {
    TxPlotAlignFirstStyle align;
    double value;
    Range expected;
  };
  const Case cases[] = {
      {xpafsAuto, 50, {0, 100}}, {xpafsAuto, 150, {150, 100}}, {xpafsAuto, -20, {-20, 100}},
      {xpafsMin, 50, {50, 100}}, {xpafsMax, 50, {-50, 100}},   {xpafsNone, 500, {0, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.align << " " << c.value);
    TxPlainAxisRange range(0, 100);
    TxAxisTracking tracking;
    tracking.TrackingEnabled = true;
    tracking.TrackingAlignFirstStyle = c.align;
    tracking.TrackingStyle = xptsScrollSmooth;
    tracking.TrackingMaxMargin = 30;  // margins wait for the second value
    TxAxisTrackingState state;
    TrackAxisValue(range, tracking, state, c.value);
    EXPECT_TRUE(state.TrackingStarted);
    EXPECT_EQ(range.Min(), c.expected.min);
    EXPECT_EQ(range.Span(), c.expected.span);
  }

  // Switched off, tracking neither moves the range nor starts.
  TxPlainAxisRange range(0, 100);
  TxAxisTracking off;
  off.TrackingAlignFirstStyle = xpafsMin;
  TxAxisTrackingState state;
  TrackAxisValue(range, off, state, 500);
  EXPECT_FALSE(state.TrackingStarted);
  EXPECT_EQ(range.Min(), 0);
}

TEST(PlotAxisTracking, IncrementAlignmentWidensToWholeMultiples) {
  struct Case {
    TxPlotTrackingIncrementStyle style;
    Range before;
    Range after;
    int changes;
  };
  const Case cases[] = {
      {xptisMajor, {3, 44}, {0, 50}, 1},     // 3..47 -> 0..50
      {xptisMinor, {3, 44}, {2, 46}, 1},     // minor 2: 2..48
      {xptisMajor, {-3, 6}, {-10, 20}, 1},   // -3..3 -> -10..10
      {xptisMajor, {-13, 10}, {-20, 20}, 1}, // -13..-3 -> -20..0
      {xptisMajor, {10, 30}, {10, 30}, 0},   // already whole
      {xptisMinimum, {3, 44}, {3, 44}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before.min << " " << c.before.span);
    TxPlainAxisRange range(c.before.min, c.before.span);
    TxAxisTrackingState state;
    state.MajorIncrement = 10;
    state.MinorIncrement = 2;
    AlignToIncrement(range, c.style, state);
    EXPECT_DOUBLE_EQ(range.Min(), c.after.min);
    EXPECT_DOUBLE_EQ(range.Span(), c.after.span);
    EXPECT_EQ(range.Changes(), c.changes);
  }

  // Before any tick generation the increment is 0: nothing to align to.
  TxPlainAxisRange range(3, 44);
  AlignToIncrement(range, xptisMajor, TxAxisTrackingState{});
  EXPECT_EQ(range.Min(), 3);
  EXPECT_EQ(range.Span(), 44);
}

TEST(PlotAxisTracking, ScaleStylesAlignToTheIncrementScrollStylesDoNot) {
  TxAxisTracking tracking;
  tracking.TrackingEnabled = true;
  tracking.TrackingIncrementStyle = xptisMajor;
  TxAxisTrackingState state{true, 10, 1};

  TxPlainAxisRange scaled(0, 10);
  tracking.TrackingStyle = xptsScaleMinMax;
  TrackAxisValue(scaled, tracking, state, 13);
  EXPECT_EQ(scaled.Min(), 0);
  EXPECT_EQ(scaled.Span(), 20);

  TxPlainAxisRange scrolled(0, 10);
  tracking.TrackingStyle = xptsScrollSmooth;
  TrackAxisValue(scrolled, tracking, state, 13);
  EXPECT_EQ(scrolled.Min(), 3);
  EXPECT_EQ(scrolled.Span(), 10);
}

TEST(PlotAxisTracking, SpanMinimumAndMarginsFollowTheStyle) {
  TxAxisTracking tracking;
  tracking.TrackingEnabled = true;
  tracking.TrackingStyle = xptsScaleMax;
  TxAxisTrackingState state;
  state.TrackingStarted = true;

  // The minimum span grows the range about its centre.
  TxPlainAxisRange narrow(10, 4);
  tracking.TrackingSpanMinimum = 20;
  TrackAxisValue(narrow, tracking, state, 11);
  EXPECT_EQ(narrow.Min(), 2);
  EXPECT_EQ(narrow.Span(), 20);

  // A value inside the max margin raises Max by the margin's shortfall; inside the min
  // margin the range moves down.
  tracking.TrackingSpanMinimum = 0;
  tracking.TrackingMaxMargin = 5;
  tracking.TrackingMinMargin = 2;
  TxPlainAxisRange range(0, 100);
  TrackAxisValue(range, tracking, state, 97);
  EXPECT_EQ(range.Min(), 0);
  EXPECT_EQ(range.Span(), 102);
  TrackAxisValue(range, tracking, state, 1);
  EXPECT_EQ(range.Min(), -1);
  EXPECT_EQ(range.Span(), 102);
}

TEST(PlotAxisTracking, ZoomToFitTakesTheChannelExtentsAndMargins) {
  TxAxisTracking tracking;
  tracking.TrackingSpanMinimum = 50;
  tracking.TrackingMinMargin = 1;
  tracking.TrackingMaxMargin = 2;

  FitRange range(0, 10);
  range.Display.Include(10, 30);
  range.Fast.Include(12, 18);
  ZoomToFit(range, tracking, false);
  EXPECT_EQ(range.Min(), 9);
  EXPECT_EQ(range.Span(), 53);  // span 20 raised to 50, plus both margins
  ZoomToFit(range, tracking, true);
  EXPECT_EQ(range.Min(), 11);
  EXPECT_EQ(range.Span(), 9);  // no minimum span on the fast path

  // Nothing shown, or a single value: the range stays.
  FitRange empty(0, 10);
  ZoomToFit(empty, tracking, false);
  empty.Display.Include(4, 4);
  ZoomToFit(empty, tracking, false);
  EXPECT_EQ(empty.Changes(), 0);

  // The expand-collapse styles fit on every later value; the minimum span of the tracking
  // step then applies also after the fast fit (11..20 grown to 50 about its centre).
  tracking.TrackingEnabled = true;
  tracking.TrackingStyle = xptsExpandCollapseFast;
  TxAxisTrackingState state{true, 0, 0};
  TrackAxisValue(range, tracking, state, 15);
  EXPECT_EQ(range.Min(), -9.5);
  EXPECT_EQ(range.Span(), 50);
}

TEST(PlotAxisTracking, SwitchingTrackingOffSavesAndOnRestoresTheRange) {
  TxPlainAxisRange range(0, 10);
  TxAxisTracking tracking;
  tracking.TrackingEnabled = true;
  TxAxisResumeValues resume;
  double labelsMinLength = 4;

  EXPECT_FALSE(ChangeTrackingEnabled(range, tracking, true, true, resume, labelsMinLength));
  EXPECT_TRUE(ChangeTrackingEnabled(range, tracking, false, true, resume, labelsMinLength));
  EXPECT_EQ(resume.Min, 0);
  EXPECT_EQ(resume.Span, 10);
  EXPECT_EQ(resume.LabelsMinLength, 4);

  range.SetMinSpan(50, 5);
  labelsMinLength = 9;
  EXPECT_TRUE(ChangeTrackingEnabled(range, tracking, true, true, resume, labelsMinLength));
  EXPECT_TRUE(tracking.TrackingEnabled);
  EXPECT_EQ(range.Min(), 0);
  EXPECT_EQ(range.Span(), 10);
  EXPECT_EQ(labelsMinLength, 4);

  // Without RestoreValuesOnResume the range stays where the user left it.
  ChangeTrackingEnabled(range, tracking, false, false, resume, labelsMinLength);
  range.SetMinSpan(50, 5);
  ChangeTrackingEnabled(range, tracking, true, false, resume, labelsMinLength);
  EXPECT_EQ(range.Min(), 50);
}

}  // namespace
