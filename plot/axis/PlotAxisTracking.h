#pragma once
// How a plot axis follows new data ("tracking"): the eight tracking styles, the alignment of
// the first value, the minimum span and the margins, the alignment to the tick increment,
// zoom to fit, and the resume values that bring a range back when tracking is switched on
// again. The axis object keeps the properties and the state and calls these for every
// tracked value; every range change goes through TxAxisRange::SetMinSpan.
#include "PlotAxisZoom.h"

enum TxPlotTrackingStyle {
  xptsScaleMinMax,
  xptsScaleMax,
  xptsScaleMin,
  xptsScrollSmooth,
  xptsScrollPage,
  xptsExpandCollapse,
  xptsExpandCollapseFast,
  xptsExpandMinMax,
};

enum TxPlotTrackingIncrementStyle { xptisMinimum, xptisMajor, xptisMinor };

enum TxPlotAlignFirstStyle { xpafsMin, xpafsMax, xpafsAuto, xpafsNone };

// The tracking properties of an axis.
struct TxAxisTracking {
  bool TrackingEnabled = false;
  TxPlotTrackingStyle TrackingStyle = xptsScaleMinMax;
  TxPlotTrackingIncrementStyle TrackingIncrementStyle = xptisMinimum;
  TxPlotAlignFirstStyle TrackingAlignFirstStyle = xpafsAuto;
  double TrackingScrollCompressMax = 0;
  double TrackingSpanMinimum = 0;
  double TrackingMaxMargin = 0;
  double TrackingMinMargin = 0;
};

// What tracking remembers between values, and the increments of the last tick generation.
struct TxAxisTrackingState {
  bool TrackingStarted = false;
  double MajorIncrement = 0;
  double MinorIncrement = 0;
};

// One tracking step for the value v (nothing while TrackingEnabled is off). The first value
// after a reset is aligned by TrackingAlignFirstStyle and ends the step; later values follow
// TrackingStyle, then the minimum span and the two margins.
void TrackAxisValue(TxAxisRange& range, const TxAxisTracking& tracking, TxAxisTrackingState& state, double v);

// Widens the range to the nearest multiples of the major or minor increment around it
// (nothing for xptisMinimum, or while the increment is not a positive number).
void AlignToIncrement(TxAxisRange& range, TxPlotTrackingIncrementStyle style, const TxAxisTrackingState& state);

// Fits the range to the channels' extents (fast: their running extremes, and no minimum
// span) widened by the margins; nothing when no channel shows anything or all values are
// equal.
void ZoomToFit(TxAxisRange& range, const TxAxisTracking& tracking, bool fast);

// The range and label length that switching tracking on again brings back.
struct TxAxisResumeValues {
  double Min = 0;
  double Span = 100;
  double LabelsMinLength = 0;
};
TxAxisResumeValues SaveResumeValues(const TxAxisRange& range, double labelsMinLength);

// The TrackingEnabled setter: false when `value` is what it holds. With restoreValuesOnResume
// switching on sets the range and labelsMinLength to the resume values, switching off saves
// them. The caller notifies the change afterwards.
bool ChangeTrackingEnabled(TxAxisRange& range, TxAxisTracking& tracking, bool value, bool restoreValuesOnResume,
                           TxAxisResumeValues& resume, double& labelsMinLength);
