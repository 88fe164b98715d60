#pragma once
// TxPlotAxis: a plot's X or Y axis. It maps the range Min to Max = Min + Span onto one edge of
// the data view (through TxPlotAxisScale), tells the layout pass how much room it needs
// across its side and beyond its ends, works out its scale extent and hit rectangle from the
// rectangle the layout pass gave it, and carries the published settings of its ticks,
// labels, title, tracking, cursor and legend formats. Min and Span changes raise the plot's
// axis events; scrolling, zooming, tracking and the mouse, wheel and key input that change the
// range are in PlotAxisInput.cpp.
#include <optional>
#include <string>
#include <vector>

#include "Color.h"
#include "PersistentFont.h"
#include "PlotAxisScale.h"
#include "PlotAxisTicks.h"
#include "PlotAxisTracking.h"
#include "PlotObject.h"
#include "PlotValueFormat.h"
#include "PlotTypes.h"

enum TxPlotGridLineStyle { xpglsSolid, xpglsDash, xpglsDot };
enum TxPlotCartesianStyle { xpcsNone, xpcsMaster, xpcsChild };

// The plain published settings: a getter and a setter that stores a different value and
// calls DoChange.
#define XPLOT_AXIS_VALUE(Type, Name, field)        \
  Type Name() const { return field; }              \
  void Set##Name(Type value) { StoreAndChange(value, field); }

class TxPlotAxis : public TxPlotLayoutObject, public TxAxisRange {
public:
  TxPlotAxis(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
             TxPlotNotify onRename);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // ---- range ----
  double Span() const { return scale_.Span(); }
  // Clamped to 1e-300..1e300; a change raises the span and the min-span events.
  void SetSpan(double value);
  double Min() const { return scale_.Min(); }
  // Clamped to -1e300..1e300; a change raises the min and the min-span events.
  void SetMin(double value);
  double Max() const { return scale_.Max(); }
  double Center() const { return scale_.Center(); }
  TxPlotScaleType ScaleType() const { return scale_.ScaleType(); }
  // A switch to log10 with Min 0 or below makes Min 1 without an event.
  void SetScaleType(TxPlotScaleType value);
  bool ReverseScale() const { return scale_.ReverseScale(); }
  void SetReverseScale(bool value);
  double DesiredIncrement() const { return desiredIncrement_; }
  // Clamped to 0..1e300.
  void SetDesiredIncrement(double value);
  // Set while the range-change code moves Min and Span together: the setters then raise no
  // events of their own.
  bool RangeUpdate() const { return rangeUpdate_; }
  void SetRangeUpdate(bool value) { rangeUpdate_ = value; }

  // ---- mapping (the scale extent comes from CalcGeometry) ----
  int ValueToPixel(double value) const { return scale_.ValueToPixel(value); }
  double PixelToValue(int pixel) const { return scale_.PixelToValue(pixel); }
  double PositionToValue(double position) const { return scale_.PositionToValue(position); }
  bool HorizontalScale() const { return scale_.Horizontal(); }
  // The value this axis shows under a line at `percent` of the data view `view` (from the
  // left, or from the bottom for a vertical axis): what a data cursor's line reads. Before
  // the first layout (no view or no scale extent yet), PercentToValue.
  double ValueAtViewPercent(const TRect& view, double percent) const {
    const bool horizontal = scale_.Horizontal();
    const int length = horizontal ? view.Right - view.Left : view.Bottom - view.Top;
    if (length <= 0 || scale_.ScaleLength() == 0) return PercentToValue(percent / 100);
    return PositionToValue(horizontal ? view.Left + length * percent / 100 : view.Bottom - length * percent / 100);
  }
  bool IsOnScale(double value) const { return scale_.IsOnScale(value); }
  bool IsPixelOnScale(int pixel) const { return scale_.IsPixelOnScale(pixel); }
  int SpanToPixels(double delta) const { return scale_.SpanToPixels(delta); }
  int MinPixel() const { return scale_.MinPixel(); }
  int MaxPixel() const { return scale_.MaxPixel(); }
  double ValueToFraction(double value) const { return scale_.ValueToFraction(value); }
  // The value at fraction F of the axis' length; 0 when StopPercent - StartPercent <= 0.
  double PercentToValue(double fraction) const { return scale_.PercentToValue(fraction, StartPercent(), StopPercent()); }
  int ScaleLength() const { return scale_.ScaleLength(); }
  int StartPixel() const { return scale_.StartPixel(); }
  int EndPixel() const { return scale_.EndPixel(); }
  double PixelsPerUnit() const { return scale_.PixelsPerUnit(); }

  // ---- geometry ----
  // The side (0 left, 1 above, 2 right, 3 below the data view), the scale extent and the hit
  // rectangle from the axis rectangle, its stacking and its labels; the canvas font becomes
  // LabelsFont.
  void CalcGeometry(TCanvas& canvas);
  int Side() const { return side_; }
  const TRect& ScaleRect() const { return scale_.ScaleExtent(); }
  const TRect& HitRect() const { return hitRect_; }
  bool IsCartesian() const { return cartesianStyle_ != xpcsNone; }
  // The last answers of RequiredThickness: the whole and its tick-and-label part.
  int LastRequiredThickness() const { return requiredThickness_; }
  int TickAndLabelThickness() const { return tickAndLabelThickness_; }
  const std::vector<TxPlotTickObject>& Ticks() const { return ticks_.Ticks; }

  // ---- ticks, value texts and drawing ----
  // CalcGeometry, then the ticks from the range, the scale length and the label size (twice
  // in every paint, around the layout passes). Calendar steps may clamp Min and Span without
  // events; a date that does not exist raises the conversion error.
  void GenerateAxisTicks(TCanvas& canvas);
  // Marks every tick on or off the scale and stores the pixel of those on it.
  void UpdateTickPixels();
  double MajorIncrement() const { return ticks_.MajorIncrement; }
  double MinorIncrement() const { return ticks_.MinorIncrement; }
  bool MonthSteps() const { return ticks_.MonthSteps; }
  bool YearSteps() const { return ticks_.YearSteps; }
  // The widest label in the labels font: "0" times LabelsMinLength, a sample label and every
  // tick's text; with LabelsMinLengthAutoAdjust a longer sample widens LabelsMinLength.
  int MaxLabelWidth(TCanvas& canvas);
  // The value as a tick label, a data cursor's, a legend's and a plain cursor number; each
  // passes the text to the plot's customize-label event of this axis.
  std::string FormatLabelValue(double value);
  std::string FormatCursorValue(double value);
  std::string FormatLegendValue(double value);
  std::string FormatCursorNumber(double value);
  // Width of "0" in `font` times the legend's (cursor's) minimum length.
  int LegendValueWidth(TCanvas& canvas, const TFont& font);
  int CursorValueWidth(TCanvas& canvas, const TFont& font);
  // A Cartesian axis reserves its scale line in the plot before any axis draws.
  void PrepareDraw(TCanvas& canvas) override;
  // Labels, scale line, tick marks, title (or a Cartesian axis' hit rectangle), focus frame.
  void Draw(TCanvas& canvas, TColor backgroundColor) override;
  // The lines of the ticks on scale across `rect` (a data view's rectangle): majors with the
  // major settings when showMajors is set, minors with the minor settings when showMinors
  // is set; nothing while GridLinesVisible is False.
  void DrawGridLines(TCanvas& canvas, const TRect& rect, int minorWidth, int majorWidth, TColor minorColor,
                     TColor majorColor, TxPlotGridLineStyle minorStyle, TxPlotGridLineStyle majorStyle,
                     bool showMinors, bool showMajors) const;

  // ---- references ----
  // The Y axis (of an X axis) or X axis (of a Y axis) named CartesianChildRefAxisName.
  TxPlotAxis* CartesianChildRefAxis();
  // The axis of the same kind named AlignRefAxisName.
  TxPlotAxis* AlignRefAxis();

  // ---- range changes, input and tracking (PlotAxisInput.cpp) ----
  // Every compound change of the range: on a log10 axis a Min or Span of 0 or below becomes
  // 1; nothing for the range it holds; otherwise Min then Span through their setters without
  // their own events, then the min and span events (with the requested values, each only when
  // it changed) and always one min-span event with the values now held.
  void SetMinSpan(double min, double span) override;
  const TxPlotAxisScale& Scale() const override { return scale_; }
  // The channels on this axis (by their axis name, without regard to case): their display
  // extents, or their running extremes when fast.
  TxAxisExtent ChannelExtent(bool fast) const override;
  TxAxisScrollLimits ScrollLimits() const { return {scrollMinMaxEnabled_, scrollMin_, scrollMax_}; }
  void ScrollAxis(double fraction);
  void ZoomAxisByPower(double power);
  // The toolbar's zoom; Exception "Linear Scale Zoom Factor must be Greater than Zero" for a
  // factor of 0 or below on a linear axis.
  void ZoomAxis(double factor);
  // The range becomes the part of the axis the rectangle covers (the zoom box).
  void SetRangeFromPixels(const TRect& rect);
  // One tracking step for a channel's new value (nothing while tracking is off). Inside a
  // block, a value within the range reached so far moves nothing when the settings need
  // nothing but the range (no margins, no minimum span, no alignment to increments, a style
  // that does not collapse): that case is decided here, without a call, as it is the common
  // one of a block of many points.
  void TrackAxisValue(double value) {
    if (value >= blockInsideMin_ && value <= blockInsideMax_ && BlockStepNeedsOnlyTheRange()) return;
    TrackAxisValueStep(value);
  }
  // The same step for a caller that tracks many values of a block one after the other and asks
  // BlockStepNeedsOnlyTheRange() once for them (no setting changes between them).
  // Rising values beyond the range's Max (a time) grow the range here too, without a call.
  void TrackAxisValue(double value, bool blockStepNeedsOnlyTheRange) {
    if (blockStepNeedsOnlyTheRange) {
      if (value >= blockInsideMin_ && value <= blockInsideMax_) return;
      if (GrowsBlockRangeTo(value)) return;
    }
    TrackAxisValueStep(value);
  }
  // Inside a block, whether a value's step needs nothing but the range: no margins, no minimum
  // span, no alignment to increments, a style that does not collapse.
  bool BlockStepNeedsOnlyTheRange() const {
    return blockTracking_ > 0 && trackingEnabled_ && trackingIncrementStyle_ == xptisMinimum &&
           trackingStyle_ != xptsExpandCollapse && trackingStyle_ != xptsExpandCollapseFast &&
           trackingMinMargin_ == 0 && trackingMaxMargin_ == 0 && trackingSpanMinimum_ == 0;
  }
  void AlignToIncrement();
  // Fits the range to the channels' display extents (fast: their running extremes).
  void ZoomToFit();
  void ZoomToFitFast();
  // Takes ticks and increments as a tick generation leaves them (pixels updated), e.g. fixed
  // ticks that do not depend on the labels' font.
  void AdoptTicks(const std::vector<TxPlotTickObject>& ticks, double majorIncrement, double minorIncrement);
  TxAxisTracking TrackingSettings() const;
  bool TrackingEnabled() const { return trackingEnabled_; }
  // With RestoreValuesOnResume switching on brings back the resume range and LabelsMinLength,
  // switching off saves them.
  void SetTrackingEnabled(bool value);
  // Forgets the tracking of the channels' values: the next value is aligned as a first one.
  virtual void ResetTracking() {
    FinishBlockTracking();
    trackingStarted_ = false;
  }
  // Around a block of values tracked one after the other (the points of a block added at
  // once): the range follows each value exactly as TrackAxisValue has it follow, on a copy of
  // the scale, and the axis takes the range reached when the block ends, with one change and
  // one set of change events. The styles that fit to the channels' extents and the alignment
  // to the tick increments track value by value as before. Blocks nest.
  void BeginBlockTracking() { ++blockTracking_; }
  void EndBlockTracking();
  // Inside a block, whether tracking values reads nothing but the axis' own range and tells
  // nothing before the block ends: tracking by a style that does not fit to the channels'
  // extents, without alignment to the tick increments, or tracking off with no block range
  // to hand back. Values may then be tracked after the points that hold them are stored.
  bool TracksOnItsOwnInBlock() const {
    if (blockTracking_ == 0) return false;
    if (!trackingEnabled_) return !blockRange_ && !blockGrowing_;
    return trackingIncrementStyle_ == xptisMinimum && trackingStyle_ != xptsExpandCollapse &&
           trackingStyle_ != xptsExpandCollapseFast;
  }
  bool TrackingStarted() const { return trackingStarted_; }
  double ResumeMin() const { return resumeMin_; }
  double ResumeSpan() const { return resumeSpan_; }
  double ResumeLabelsMinLength() const { return resumeLabelsMinLength_; }
  // Min, Span and LabelsMinLength become the values restored when tracking resumes.
  void SaveResumeValues();
  // 0: dragging scrolls; 1: dragging zooms (set by the in-plot toolbar).
  int MouseMode() const { return mouseMode_; }
  void SetMouseMode(int value) { StoreAndChange(value, mouseMode_); }
  // The mouse mode of a drag: inverted while Ctrl is held.
  int EffectiveMouseMode() const;
  // A press, a drag step, a release, a wheel step or a key; an axis with MasterUIInput hands
  // each to the other axes of its kind first. A drag or release ends the range change with
  // the finished event when the range differs from the one at the press.
  void DoLeftMouseDown(const TxPlotMouseData& data) override;
  void DoMouseDrag(const TxPlotMouseData& data) override;
  void DoMouseUp(const TxPlotMouseData& data) override;
  bool DoMouseWheel(int wheelDelta, std::uint8_t shift, int x, int y) override;
  void KeyDown(int key, std::uint8_t shift, TxPopupMenu& menu) override;
  bool RangeMouseDown() const { return rangeMouseDown_; }

  // ---- published settings ----
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& value) { StoreAndChange(value, title_); }
  TPersistentFont* LabelsFont() const { return &labelsFont_; }
  void SetLabelsFont(TPersistentFont* font) { if (font) labelsFont_.Assign(*font); }
  TPersistentFont* TitleFont() const { return &titleFont_; }
  void SetTitleFont(TPersistentFont* font) { if (font) titleFont_.Assign(*font); }
  const std::string& CartesianChildRefAxisName() const { return cartesianRefName_; }
  void SetCartesianChildRefAxisName(const std::string& value);
  const std::string& AlignRefAxisName() const { return alignRefName_; }
  void SetAlignRefAxisName(const std::string& value);
  XPLOT_AXIS_VALUE(int, InnerMargin, innerMargin_)
  XPLOT_AXIS_VALUE(int, OuterMargin, outerMargin_)
  XPLOT_AXIS_VALUE(double, StackingEndsMargin, stackingEndsMargin_)
  XPLOT_AXIS_VALUE(int, MinorLength, minorLength_)
  XPLOT_AXIS_VALUE(int, MajorLength, majorLength_)
  XPLOT_AXIS_VALUE(int, MinorCount, minorCount_)
  XPLOT_AXIS_VALUE(bool, LabelsVisible, labelsVisible_)
  XPLOT_AXIS_VALUE(double, LabelsMargin, labelsMargin_)
  XPLOT_AXIS_VALUE(int, LabelsPrecision, labelsPrecision_)
  XPLOT_AXIS_VALUE(TxPrecisionStyle, LabelsPrecisionStyle, labelsPrecisionStyle_)
  XPLOT_AXIS_VALUE(double, LabelsMinLength, labelsMinLength_)
  XPLOT_AXIS_VALUE(bool, LabelsMinLengthAutoAdjust, labelsMinLengthAutoAdjust_)
  XPLOT_AXIS_VALUE(double, LabelSeparation, labelSeparation_)
  XPLOT_AXIS_VALUE(double, TitleMargin, titleMargin_)
  XPLOT_AXIS_VALUE(bool, TitleShow, titleShow_)
  XPLOT_AXIS_VALUE(bool, TitleRotated, titleRotated_)
  XPLOT_AXIS_VALUE(bool, ScaleLineShow, scaleLineShow_)
  XPLOT_AXIS_VALUE(TColor, ScaleLinesColor, scaleLinesColor_)
  XPLOT_AXIS_VALUE(TxPlotTrackingStyle, TrackingStyle, trackingStyle_)
  XPLOT_AXIS_VALUE(TxPlotTrackingIncrementStyle, TrackingIncrementStyle, trackingIncrementStyle_)
  XPLOT_AXIS_VALUE(double, TrackingScrollCompressMax, trackingScrollCompressMax_)
  XPLOT_AXIS_VALUE(double, TrackingSpanMinimum, trackingSpanMinimum_)
  XPLOT_AXIS_VALUE(double, TrackingMaxMargin, trackingMaxMargin_)
  XPLOT_AXIS_VALUE(double, TrackingMinMargin, trackingMinMargin_)
  XPLOT_AXIS_VALUE(TxPlotAlignFirstStyle, TrackingAlignFirstStyle, trackingAlignFirstStyle_)
  XPLOT_AXIS_VALUE(std::string, DateTimeFormat, dateTimeFormat_)
  XPLOT_AXIS_VALUE(TxPlotTextFormat, LabelsFormatStyle, labelsFormatStyle_)
  XPLOT_AXIS_VALUE(double, CursorScaler, cursorScaler_)
  XPLOT_AXIS_VALUE(bool, RestoreValuesOnResume, restoreValuesOnResume_)
  XPLOT_AXIS_VALUE(double, ScrollMin, scrollMin_)
  XPLOT_AXIS_VALUE(double, ScrollMax, scrollMax_)
  XPLOT_AXIS_VALUE(bool, ScrollMinMaxEnabled, scrollMinMaxEnabled_)
  XPLOT_AXIS_VALUE(bool, MasterUIInput, masterUIInput_)
  XPLOT_AXIS_VALUE(double, DesiredStart, desiredStart_)
  XPLOT_AXIS_VALUE(TxPlotCartesianStyle, CartesianStyle, cartesianStyle_)
  XPLOT_AXIS_VALUE(double, CartesianChildRefValue, cartesianChildRefValue_)
  XPLOT_AXIS_VALUE(bool, GridLinesVisible, gridLinesVisible_)
  XPLOT_AXIS_VALUE(bool, ScaleLinesShow, scaleLinesShow_)
  XPLOT_AXIS_VALUE(bool, CursorUseDefaultFormat, cursorUseDefaultFormat_)
  XPLOT_AXIS_VALUE(std::string, CursorDateTimeFormat, cursorDateTimeFormat_)
  XPLOT_AXIS_VALUE(TxPlotTextFormat, CursorFormatStyle, cursorFormatStyle_)
  XPLOT_AXIS_VALUE(TxPrecisionStyle, CursorPrecisionStyle, cursorPrecisionStyle_)
  XPLOT_AXIS_VALUE(int, CursorPrecision, cursorPrecision_)
  XPLOT_AXIS_VALUE(bool, CursorMinLengthAutoAdjust, cursorMinLengthAutoAdjust_)
  XPLOT_AXIS_VALUE(double, CursorMinLength, cursorMinLength_)
  XPLOT_AXIS_VALUE(bool, LegendUseDefaultFormat, legendUseDefaultFormat_)
  XPLOT_AXIS_VALUE(TxPlotTextFormat, LegendFormatStyle, legendFormatStyle_)
  XPLOT_AXIS_VALUE(std::string, LegendDateTimeFormat, legendDateTimeFormat_)
  XPLOT_AXIS_VALUE(TxPrecisionStyle, LegendPrecisionStyle, legendPrecisionStyle_)
  XPLOT_AXIS_VALUE(int, LegendPrecision, legendPrecision_)
  XPLOT_AXIS_VALUE(double, LegendMinLength, legendMinLength_)
  XPLOT_AXIS_VALUE(bool, LegendMinLengthAutoAdjust, legendMinLengthAutoAdjust_)
  XPLOT_AXIS_VALUE(TxRotationAngle, LabelsRotation, labelsRotation_)

  // ---- overrides ----
  // "Span_2" and "Span" read into Span (never written); "LabelSeparation" and "TitleMargin"
  // written only when exactly 0, so that a stored 0 survives the non-zero defaults.
  void DefineProperties(TFiler& filer) override;
  void ObjectRemoved(TxPlotObject* object) override;
  void ObjectNameChanged(TxPlotObject* object) override;
  // Another object taking the focus drops this axis' unless it is an axis clicked with
  // Shift or Ctrl held.
  void ObjectFocused(TxPlotObject* object) override;
  bool HitTest(const TxPlotMouseData& data) const override;
  // Without a shown title the hint is the title, 20 pixels above the pointer.
  void DoHover(const TxPlotMouseData& data, TxHintData& hint) override;
  int GetCursor(int x, int y) override;
  // "Tracking Enabled", "Update Resume Values", "Zoom to Fit", then "Edit...".
  void BuildPopupMenu(TxPopupMenu& menu) override;
  // Ticks, labels and title across the side, with the margins.
  int RequiredThickness(TCanvas& canvas) override;
  // How far the end labels reach beyond the ends of the scale.
  int RequiredEndSpace(TCanvas& canvas) override;

protected:
  template <class T>
  void StoreAndChange(const T& value, T& field) {
    if (value == field) return;
    field = value;
    DoChange();
  }
  void SetTrackingStarted(bool value) { trackingStarted_ = value; }

private:
  // What the layout needs to know of the tick labels: the widest label and the text height
  // of the label of Min; Available is false while the axis has no label texts.
  struct LabelMeasures {
    int WidestLabel = 0;
    int MinLabelHeight = 0;
  };
  LabelMeasures MeasureLabels(TCanvas& canvas);
  // The format and tick settings from the published properties; the customize event is the
  // plot's relay for this axis. A label measured with auto-adjust writes its widened minimum
  // length back (AdoptMeasuredLength).
  TxAxisTextFormat TextFormat();
  TxAxisTickSettings TickSettings() const;
  void AdoptMeasuredLength(const TxAxisTextFormat& format) { labelsMinLength_ = format.LabelsMinLength; }
  // Drawing steps (PlotAxisDraw.cpp).
  void DrawLabel(TCanvas& canvas, const TxPlotTickObject& tick);
  void DrawScaleLine(TCanvas& canvas);
  void DrawTickMark(TCanvas& canvas, const TxPlotTickObject& tick);
  void DrawTitle(TCanvas& canvas);
  // The coordinate `offset` pixels from the axis rectangle's edge toward the data view.
  int EdgeOffset(int offset) const;

  TxPlotAxisScale scale_;
  TxPlotAxis* cartesianRef_ = nullptr;
  TxPlotAxis* alignRef_ = nullptr;
  bool rangeUpdate_ = false;
  TxAxisTicks ticks_;
  int side_ = 0;
  bool trackingStarted_ = false;
  // Block tracking: the depth, and the range and start state reached so far.
  int blockTracking_ = 0;
  std::optional<TxPlainAxisRange> blockRange_;
  bool blockStarted_ = false;
  // The block's range while a value inside it needs no step (the block started, and on a log
  // scale a Min above 0); an empty interval otherwise.
  double blockInsideMin_ = 1, blockInsideMax_ = 0;
  // A run of rising values beyond Max: the range's growth to the last of them, given to the
  // block's range when anything else reads or steps it (GrowBlockRange).
  bool blockGrowing_ = false;
  double blockGrowMin_ = 0, blockGrowTo_ = 0;
  void GrowBlockRange();
  void TrackAxisValueStep(double value);
  // Beyond the Max of a block's range scaled at both ends, with nothing but the range to
  // apply (the caller knows): the step is the range grown to the value, Min kept (rising
  // values, as time is). Only the last of a run of such values is given to the range (each
  // would replace the span the one before left, Min staying); the interval inside is the one
  // that step would keep: Min, and Min plus the span the scale stores. False for any other
  // value, which takes the whole step.
  bool GrowsBlockRangeTo(double value) {
    if (!(value > blockInsideMax_ && blockInsideMin_ <= blockInsideMax_ && trackingStyle_ == xptsScaleMinMax))
      return false;
    blockGrowing_ = true;
    blockGrowMin_ = blockInsideMin_;
    blockGrowTo_ = value;
    blockInsideMax_ = blockInsideMin_ + TxPlotAxisScale::StoredSpan(value - blockInsideMin_);
    return true;
  }
  // The interval becomes the block's range (kept) or empty.
  void KeepBlockInterval(bool kept);
  void FinishBlockTracking();
  TRect hitRect_;
  int requiredThickness_ = 0;
  int tickAndLabelThickness_ = 0;
  double resumeMin_ = 0, resumeSpan_ = 100, resumeLabelsMinLength_ = 0;
  int mouseMode_ = 0;
  // The range changes of a drag or key: the press, the last point, the range at the press.
  bool rangeMouseDown_ = false;
  int lastX_ = 0, lastY_ = 0;
  double pressMin_ = 0, pressSpan_ = 0;
  double desiredIncrement_ = 0;

  int innerMargin_ = 5;
  int outerMargin_ = 5;
  double stackingEndsMargin_ = 0.5;
  int minorLength_ = 3;
  int majorLength_ = 7;
  int minorCount_ = 1;
  bool labelsVisible_ = true;
  double labelsMargin_ = 0.25;
  int labelsPrecision_ = 3;
  TxPrecisionStyle labelsPrecisionStyle_ = xpsSignificantDigits;
  mutable TPersistentFont labelsFont_;
  double labelsMinLength_ = 5;
  bool labelsMinLengthAutoAdjust_ = false;
  double labelSeparation_ = 2;
  double titleMargin_ = 0.25;
  mutable TPersistentFont titleFont_;
  bool titleShow_ = false;
  std::string title_;
  bool titleRotated_ = false;
  bool scaleLineShow_ = true;
  TColor scaleLinesColor_ = 0xFFFFFF;
  bool trackingEnabled_ = true;
  TxPlotTrackingStyle trackingStyle_ = xptsScaleMinMax;
  TxPlotTrackingIncrementStyle trackingIncrementStyle_ = xptisMinimum;
  double trackingScrollCompressMax_ = 0;
  double trackingSpanMinimum_ = 0;
  double trackingMaxMargin_ = 0;
  double trackingMinMargin_ = 0;
  TxPlotAlignFirstStyle trackingAlignFirstStyle_ = xpafsMin;
  std::string dateTimeFormat_ = "hh:nn:ss";
  TxPlotTextFormat labelsFormatStyle_ = xptfValue;
  double cursorScaler_ = 1;
  bool restoreValuesOnResume_ = true;
  double scrollMin_ = 0;
  double scrollMax_ = 100;
  bool scrollMinMaxEnabled_ = false;
  bool masterUIInput_ = false;
  double desiredStart_ = 0;
  TxPlotCartesianStyle cartesianStyle_ = xpcsNone;
  double cartesianChildRefValue_ = 0;
  std::string cartesianRefName_ = "<None>";
  bool gridLinesVisible_ = true;
  bool scaleLinesShow_ = true;
  bool cursorUseDefaultFormat_ = true;
  std::string cursorDateTimeFormat_ = "hh:nn:ss";
  TxPlotTextFormat cursorFormatStyle_ = xptfValue;
  TxPrecisionStyle cursorPrecisionStyle_ = xpsSignificantDigits;
  int cursorPrecision_ = 3;
  bool cursorMinLengthAutoAdjust_ = false;
  double cursorMinLength_ = 5;
  bool legendUseDefaultFormat_ = true;
  TxPlotTextFormat legendFormatStyle_ = xptfValue;
  std::string legendDateTimeFormat_ = "hh:nn:ss";
  TxPrecisionStyle legendPrecisionStyle_ = xpsSignificantDigits;
  int legendPrecision_ = 3;
  double legendMinLength_ = 5;
  bool legendMinLengthAutoAdjust_ = false;
  std::string alignRefName_ = "<None>";
  TxRotationAngle labelsRotation_ = ira000;
};

#undef XPLOT_AXIS_VALUE

// Tracking scales to Min and Max; a strip-chart plot's X axis scrolls smoothly instead.
class TxPlotXAxis : public TxPlotAxis {
public:
  TxPlotXAxis(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
              TxPlotNotify onRename);
};

class TxPlotYAxis : public TxPlotAxis {
public:
  TxPlotYAxis(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
              TxPlotNotify onRename);
};
