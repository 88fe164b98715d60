#pragma once
// TxPlotChannelCustom: the base of every data series of a plot. It owns one point store chosen
// by DataStyle (the store also holds the channel-wide drawing settings), finds its X and Y
// axis by name, keeps running statistics of the points added, tracks its axes with every new
// point, reports values as text through its axes and draws its trace and markers
// (PlotChannelDraw.cpp). TxXYPlotChannel and TxPlotChannel fill in the visible range, the
// display extents and the data-cursor values.
#include <cstdint>
#include <memory>
#include <vector>
#include <string>

#include "PersistentFont.h"
#include "PlotAxis.h"
#include "PlotDataCustomList.h"
#include "PlotObject.h"
#include "TypeInfo.h"

class TxPlotDataCursor;

enum TxPlotChannelDataPointMoveStyle : std::uint8_t { xpcdpmsXandY, xpcdpmsXOnly, xpcdpmsYOnly };

// The plot library's "no value" sentinels: the maximum and minimum over no points, and the
// least value that stands for an infinite cursor value.
constexpr double kPlotNoMax = -1e300;
constexpr double kPlotNoMin = 1e300;
constexpr double kPlotInfinite = 1e301;

// What a data cursor's value describes: a value, a Null point, an Empty point.
enum TxPlotCursorValueStatus : std::uint8_t { xpcvsValue, xpcvsNull, xpcvsEmpty };

class TxPlotChannelCustom : public TxPlotManagerObject {
public:
  TxPlotChannelCustom(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                      TxPlotNotify onRename);
  ~TxPlotChannelCustom() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // ---- published properties ----
  const std::string& TitleText() const { return titleText_; }
  void SetTitleText(const std::string& value) { SetStringAndNotify(value, titleText_, Change(), this); }
  bool VisibleInLegend() const { return visibleInLegend_; }
  void SetVisibleInLegend(bool value) { SetBooleanAndNotify(value, visibleInLegend_, Change(), this); }
  bool ClipToAxes() const { return clipToAxes_; }
  void SetClipToAxes(bool value) { SetBooleanAndNotify(value, clipToAxes_, Change(), this); }
  bool ShowDataPointHints() const { return showDataPointHints_; }
  void SetShowDataPointHints(bool value) { showDataPointHints_ = value; }
  bool UserCanMoveDataPoints() const { return userCanMoveDataPoints_; }
  void SetUserCanMoveDataPoints(bool value) { userCanMoveDataPoints_ = value; }
  TxPlotChannelDataPointMoveStyle UserCanMoveDataPointsStyle() const { return moveStyle_; }
  void SetUserCanMoveDataPointsStyle(TxPlotChannelDataPointMoveStyle value) { moveStyle_ = value; }
  // The store's ring size; 0 while it is not a ring.
  int RingBufferSize() const { return data_->GetRingBufferSize(); }
  void SetRingBufferSize(int value);
  bool TraceVisible() const { return traceVisible_; }
  void SetTraceVisible(bool value) { SetBooleanAndNotify(value, traceVisible_, Change(), this); }
  TColor Color() const { return data_->Attributes.Color; }
  void SetColor(TColor value) { SetSetting(value, data_->Attributes.Color); }
  TxPlotLineStyle TraceLineStyle() const { return data_->Attributes.TraceLineStyle; }
  void SetTraceLineStyle(TxPlotLineStyle value) { SetSetting(value, data_->Attributes.TraceLineStyle); }
  int TraceLineWidth() const { return data_->Attributes.TraceLineWidth; }
  void SetTraceLineWidth(int value) { SetSetting(value, data_->Attributes.TraceLineWidth); }
  bool MarkersAllowIndividual() const { return markersAllowIndividual_; }
  void SetMarkersAllowIndividual(bool value) { SetBooleanAndNotify(value, markersAllowIndividual_, Change(), this); }
  bool MarkersPenUseChannelColor() const { return markersPenUseChannelColor_; }
  void SetMarkersPenUseChannelColor(bool value) {
    SetBooleanAndNotify(value, markersPenUseChannelColor_, Change(), this);
  }
  bool MarkersBrushUseChannelColor() const { return markersBrushUseChannelColor_; }
  void SetMarkersBrushUseChannelColor(bool value) {
    SetBooleanAndNotify(value, markersBrushUseChannelColor_, Change(), this);
  }
  int MarkersTurnOffLimit() const { return markersTurnOffLimit_; }
  void SetMarkersTurnOffLimit(int value) { SetIntegerAndNotify(value, markersTurnOffLimit_, Change(), this); }
  bool MarkersVisible() const { return data_->Attributes.MarkersVisible; }
  void SetMarkersVisible(bool value) { SetSetting(value, data_->Attributes.MarkersVisible); }
  int MarkersSize() const { return data_->Attributes.MarkersSize; }
  void SetMarkersSize(int value) { SetSetting(value, data_->Attributes.MarkersSize); }
  TxPlotMarkerStyle MarkersStyle() const { return data_->Attributes.MarkersStyle; }
  void SetMarkersStyle(TxPlotMarkerStyle value) { SetSetting(value, data_->Attributes.MarkersStyle); }
  TColor MarkersPenColor() const { return data_->Attributes.MarkersPenColor; }
  void SetMarkersPenColor(TColor value) { SetSetting(value, data_->Attributes.MarkersPenColor); }
  TPenStyle MarkersPenStyle() const { return static_cast<TPenStyle>(data_->Attributes.MarkersPenStyle); }
  void SetMarkersPenStyle(TPenStyle value) {
    SetSetting(static_cast<std::uint8_t>(value), data_->Attributes.MarkersPenStyle);
  }
  int MarkersPenWidth() const { return data_->Attributes.MarkersPenWidth; }
  void SetMarkersPenWidth(int value) { SetSetting(value, data_->Attributes.MarkersPenWidth); }
  TColor MarkersBrushColor() const { return data_->Attributes.MarkersBrushColor; }
  void SetMarkersBrushColor(TColor value) { SetSetting(value, data_->Attributes.MarkersBrushColor); }
  TBrushStyle MarkersBrushStyle() const { return static_cast<TBrushStyle>(data_->Attributes.MarkersBrushStyle); }
  void SetMarkersBrushStyle(TBrushStyle value) {
    SetSetting(static_cast<std::uint8_t>(value), data_->Attributes.MarkersBrushStyle);
  }
  TPersistentFont* MarkersFont() const { return &markersFont_; }
  void SetMarkersFont(TPersistentFont* font) { if (font) markersFont_.Assign(*font); }
  const std::string& XAxisName() const { return xAxisName_; }
  void SetXAxisName(const std::string& value);
  const std::string& YAxisName() const { return yAxisName_; }
  void SetYAxisName(const std::string& value);
  bool XAxisTrackingEnabled() const { return xAxisTrackingEnabled_; }
  void SetXAxisTrackingEnabled(bool value) { SetBooleanAndNotify(value, xAxisTrackingEnabled_, Change(), this); }
  bool YAxisTrackingEnabled() const { return yAxisTrackingEnabled_; }
  void SetYAxisTrackingEnabled(bool value) { SetBooleanAndNotify(value, yAxisTrackingEnabled_, Change(), this); }
  const std::string& LogFileName() const { return logFileName_; }
  // Refused while logging: "Log File Name can not be changed while logging is active."
  void SetLogFileName(const std::string& value);
  int LogBufferSize() const { return logBufferSize_; }
  void SetLogBufferSize(int value) { logBufferSize_ = value; }
  bool LoggingActive() const { return loggingActive_; }
  // ---- files and logging (PlotChannelFiles) ----
  // "File Type = Plot Channel Config", then the published properties under "Channel" (Name
  // left out). Failures: "Error Saving Properties - " / "Error Loading Properties - " + message.
  void SaveProperties(const std::string& fileName);
  void LoadProperties(const std::string& fileName);
  // One line per point: X, separator, Y or "Null"; Empty points are left out. Numbers with
  // "." as decimal mark; failures: "Error Saving Data - " + message.
  void SaveData(const std::string& fileName);
  // Stops logging, converts every line (tab or comma found from the first line, either
  // decimal mark), then clears when asked and adds the points. A field that is no number
  // raises "Error Loading Data - Line n: ..." and leaves the channel as it was.
  void LoadData(const std::string& fileName, bool clearFirst);
  // The separator of the data file last loaded (tab until one is).
  char DataFileSeparator() const { return dataFileSeparator_; }
  // Logging: each added point is buffered and written every LogBufferSize points (at once
  // below 2), at StopLogging and when the channel goes. Append mode creates a missing file.
  void StartLogging(bool append);
  void StopLogging();
  void FlushLog();
  int LogBufferedCount() const { return logBuffered_; }
  TxPlotDataStyle DataStyle() const { return dataStyle_; }
  // A different style replaces the store: the points go, the settings and the ring size stay.
  void SetDataStyle(TxPlotDataStyle value);
  const TPropVariant& Tag() const { return tag_; }
  void SetTag(const TPropVariant& value) { tag_ = value; }

  // ---- axes ----
  // The X (Y) axis named XAxisName (YAxisName) without regard to case, looked up once and
  // kept until the name changes or the axis goes.
  // The kept axis is returned inline: a point's tracking asks for it at every point.
  TxPlotXAxis* XAxis() const { return xAxis_ ? xAxis_ : LookUpXAxis(); }
  TxPlotYAxis* YAxis() const { return yAxis_ ? yAxis_ : LookUpYAxis(); }
  bool HasAxes() const { return XAxis() && YAxis(); }

  // ---- points ----
  // Appends a valid point and returns its index.
  virtual int AddXY(double x, double y);
  // Appends a point, updates the running statistics, tracks the axes and notifies.
  int AddPoint(bool null, bool empty, double x, double y);
  // Points appended between these notify once, when the outermost block ends (the same
  // change the plot would have been told of at each point). Blocks nest.
  void BeginPointBlock() { ++pointBlock_; }
  void EndPointBlock();
  // Forgets every point and the running statistics; style, settings and axes stay.
  virtual void Clear();
  int Count() const { return data_->Count(); }
  int Capacity() const { return data_->Capacity(); }
  void SetCapacity(int value);
  int DataPointSize() const { return data_->ItemSize(); }
  int MaxCount() const { return data_->MaxCount(); }
  std::int64_t MemoryBytes() const { return data_->GetMemorySize(); }
  double XValue(int index) const { return data_->GetX(index); }
  double YValue(int index) const { return data_->GetY(index); }
  void SetXValue(int index, double value);
  void SetYValue(int index, double value);
  bool IsNull(int index) const { return data_->GetNull(index); }
  bool IsEmpty(int index) const { return data_->GetEmpty(index); }
  bool IsValid(int index) const;
  void SetNull(int index, bool value);
  void SetEmpty(int index, bool value);
  TxPlotDataPoint GetPoint(int index) const { return data_->GetPoint(index); }

  // The point's own attribute in a store that keeps one, else the channel's.
  bool PointMarkerVisible(int index) const { return data_->GetMarkersVisible(index); }
  TxPlotMarkerStyle PointMarkerStyle(int index) const { return data_->GetMarkersStyle(index); }
  int PointMarkerSize(int index) const { return data_->GetMarkersSize(index); }
  TColor PointMarkerPenColor(int index) const { return data_->GetMarkersPenColor(index); }
  TPenStyle PointMarkerPenStyle(int index) const {
    return static_cast<TPenStyle>(data_->GetMarkersPenStyle(index));
  }
  int PointMarkerPenWidth(int index) const { return data_->GetMarkersPenWidth(index); }
  TColor PointMarkerBrushColor(int index) const { return data_->GetMarkersBrushColor(index); }
  TBrushStyle PointMarkerBrushStyle(int index) const {
    return static_cast<TBrushStyle>(data_->GetMarkersBrushStyle(index));
  }
  char PointMarkerCharacter(int index) const { return data_->GetMarkersCharacter(index); }
  TColor PointTraceColor(int index) const { return data_->GetColor(index); }
  TxPlotLineStyle PointTraceLineStyle(int index) const { return data_->GetTraceLineStyle(index); }
  int PointTraceLineWidth(int index) const { return data_->GetTraceLineWidth(index); }

  // ---- extremes and statistics ----
  // Scans the valid points (Null and Empty skipped); -1e300 (1e300) when there is none. Each
  // also becomes the running value.
  double XMax();
  double XMin();
  double YMax();
  double YMin();
  // XMin, XMax and, with `withY`, YMin and YMax in one pass over the points, as those four
  // give them (and with the same running values left).
  struct TxExtents {
    double XMin, XMax, YMin, YMax;
  };
  TxExtents Extents(bool withY);
  // The running values afresh from the valid points.
  void RecalcStatistics();
  int RunningCount() const { return runningCount_; }
  virtual double RunningXMin() const { return runningXMin_; }
  virtual double RunningXMax() const { return runningXMax_; }
  // The means are worked out when asked (a division in extended precision at every added point
  // cost more than the rest of its running values).
  double RunningXMean() const { return runningCount_ > 0 ? static_cast<double>(runningXSum_ / runningCount_) : 0; }
  virtual double RunningYMin() const { return runningYMin_; }
  virtual double RunningYMax() const { return runningYMax_; }
  double RunningYMean() const { return runningCount_ > 0 ? static_cast<double>(runningYSum_ / runningCount_) : 0; }
  // 0 and Count - 1, or -1 without points.
  int FirstIndex() const { return Count() > 0 ? 0 : -1; }
  int LastIndex() const { return Count() - 1; }
  // -1 without points.
  double FirstX() const { return Count() > 0 ? XValue(0) : -1; }
  double LastX() const { return Count() > 0 ? XValue(Count() - 1) : -1; }
  double LastY() const { return Count() > 0 ? YValue(Count() - 1) : -1; }
  // The value widened by the marker's size in pixels when markers are visible. Exception
  // "Data Point Null" on a Null point, "X-Axis not assigned" ("Y-Axis not assigned") without
  // the axis while markers are visible.
  double MarkerXHigh(int index) const;
  double MarkerXLow(int index) const;
  double MarkerYHigh(int index) const;
  double MarkerYLow(int index) const;

  // ---- texts and pixels ----
  // In the axis' cursor format; "No X-Axis" ("No Y-Axis") without the axis.
  std::string XValueText(double value) const;
  std::string YValueText(double value) const;
  // The channel's name cell in the legend (set by the legend at each paint).
  void SetLegendRect(const TRect& rect) { legendRect_ = rect; }
  const TRect& LegendRect() const { return legendRect_; }
  // Both corners through the axes, ordered left <= right and top <= bottom; with the axes
  // reversed X runs vertically. An empty rectangle without both axes.
  TRect DataRectToPixels(double x1, double y1, double x2, double y2) const;
  // What a data cursor last got from this channel.
  const std::string& CursorXText() const { return cursorXText_; }
  const std::string& CursorYText() const { return cursorYText_; }
  double CursorXValue() const { return cursorXValue_; }
  double CursorYValue() const { return cursorYValue_; }
  TxPlotCursorValueStatus CursorValueStatus() const { return cursorValueStatus_; }

  // ---- the visible range and extents (filled by the channel classes) ----
  int FirstVisibleIndex() const { return firstVisible_; }
  int LastVisibleIndex() const { return lastVisible_; }
  virtual void UpdateFirstVisibleIndex() const = 0;
  virtual void UpdateLastVisibleIndex() const = 0;
  // The largest (smallest) X and Y the channel needs shown, markers included; -1e300 (1e300)
  // when it shows nothing. An axis' zoom to fit asks for them.
  virtual double DisplayXMax() const = 0;
  virtual double DisplayXMin() const = 0;
  virtual double DisplayYMax() const = 0;
  virtual double DisplayYMin() const = 0;
  // The values and texts a data cursor shows for this channel.
  virtual void UpdateDataCursor(TxPlotDataCursor& cursor) = 0;

  // ---- drawing primitives (PlotChannelDraw.cpp) ----
  // One segment: X always clipped to the X axis, Y only with ClipToAxes; in percent mode Y is
  // a percentage of data view 0's extent and is not clipped.
  void DrawLine(TCanvas& canvas, bool axesReversed, double x1, double y1, double x2, double y2,
                bool percentMode) const;
  // The polygon through the four mapped points, with the current pen and brush.
  void FillQuad(TCanvas& canvas, bool axesReversed, double x1, double y1, double x2, double y2, double x3,
                double y3, double x4, double y4) const;
  // A one-pixel solid polyline's stretches of consecutive points in one pixel column, each
  // replaced by at most four points that cover the same pixels of that column (the first and
  // last point kept, so the segments into and out of the column are the same). Only the points
  // from `from` on, which must start a column; with `lastColumnOpen` the last column is left as it
  // is, for points of it still to come. Returns where the points not joined begin (the open
  // column, or the end).
  static std::size_t CollapseTraceColumns(std::vector<TPoint>& points, std::size_t from = 0,
                                          bool lastColumnOpen = false);
  static double LineYAt(double x, double x1, double y1, double x2, double y2);
  static double LineXAt(double y, double x1, double y1, double x2, double y2);
  bool MarkerIsDrawable(int index) const;
  TPoint MarkerCenter(int index) const;
  TRect MarkerRect(int index) const;
  // One marker centred on `centre`; index -1 is the legend's sample (size at most 6).
  void DrawMarker(TCanvas& canvas, int index, TColor backgroundColor, TPoint centre) const;
  // The trace: Empty points skipped, a Null point breaks it, each segment in its point's pen.
  virtual void DrawTrace(TCanvas& canvas, bool axesReversed, TColor backgroundColor) const;
  // The markers of the visible points, none past MarkersTurnOffLimit.
  virtual void DrawMarkers(TCanvas& canvas, bool axesReversed, TColor backgroundColor) const;

  // ---- plot object ----
  void ObjectRemoved(TxPlotObject* object) override;
  void ObjectNameChanged(TxPlotObject* object) override;
  // Another object taking the focus drops this channel's, unless it is a data cursor bound to
  // it or a legend.
  void ObjectFocused(TxPlotObject* object) override;
  int GetCursor(int x, int y) override;
  void BuildPopupMenu(TxPopupMenu& menu) override;

  // ---- data-point interaction (PlotChannelInteraction.cpp) ----
  // The legend row always; the data points only in the plot's select mode and while markers
  // (or bars) show: the first visible point whose rectangle holds the mouse.
  bool HitTest(const TxPlotMouseData& data) const override;
  // The menu key and Shift+F10 open the channel's menu at the centre of its legend row; no
  // menu while the channel has no row in a legend.
  bool PopupCentre(int& x, int& y) const override;
  // OnMouseMoveDataPoint; with ShowDataPointHints the point's values as the hint, placed
  // beside the mouse inside data view 0.
  void DoHover(const TxPlotMouseData& data, TxHintData& hint) override;
  // A press on a point starts dragging it; the press index records the hit of that moment.
  void DoLeftMouseDown(const TxPlotMouseData& data) override;
  // With UserCanMoveDataPoints the dragged point follows the mouse in X, Y or both.
  void DoMouseDrag(const TxPlotMouseData& data) override;
  // A release on the pressed point clicks it; a point left elsewhere raises OnDataPointMoved;
  // a press and release on the legend row clicks the channel.
  void DoMouseUp(const TxPlotMouseData& data) override;
  int HitIndex() const { return hitIndex_; }
  const TRect& HitRect() const { return hitRect_; }
  bool DraggingDataPoint() const { return dragging_; }
  int PressIndex() const { return pressIndex_; }
  // Strip-chart channels raise wheel events; XY channels do not.
  virtual bool RaisesWheelEvents() const { return true; }

protected:
  TxPlotDataCustomList& Data() const { return *data_; }
  // The pieces of AddXY for a block of `count` points added at once. Whether the block can be
  // stored before its values are tracked: nothing is logged, no marker widens a tracked value,
  // the store has room for it outside ring mode, and each axis the channel tracks tracks on its
  // own until its block ends.
  bool StoresBlockBeforeTracking(std::size_t count) const;
  // Stores the points with their running values (point i at x[i * stride], y[i * stride]) and
  // tells of them once; no axis is tracked.
  void StoreBlock(const double* x, const double* y, std::size_t count, std::size_t stride);
  // The axes AddXY tracks a finite point's values on (null where it tracks none).
  TxPlotXAxis* TrackedXAxis() const { return xAxisTrackingEnabled_ ? XAxis() : nullptr; }
  TxPlotYAxis* TrackedYAxis() const { return yAxisTrackingEnabled_ ? YAxis() : nullptr; }
  // Bars make every valid point hittable on its bar rectangle (strip-chart channels).
  virtual bool BarsEnabled() const { return false; }
  virtual TRect BarRect(int) const { return TRect{}; }
  void SetVisibleRange(int first, int last) const { firstVisible_ = first; lastVisible_ = last; }
  void SetCursorTexts(const std::string& x, const std::string& y) { cursorXText_ = x; cursorYText_ = y; }
  void SetCursorValues(TxPlotCursorValueStatus status, double x, double y) {
    cursorValueStatus_ = status;
    cursorXValue_ = x;
    cursorYValue_ = y;
  }
  // The largest (high) or smallest marker-widened X or Y over the valid visible points, after
  // the visible range is brought up to date; -1e300 (1e300) without both axes, while the
  // channel is hidden or has no visible range.
  double VisibleExtreme(bool x, bool high) const;
  // Every point from the first to the last visible index.
  bool HasVisibleRange() const { return firstVisible_ != -1 && lastVisible_ != -1; }

private:
  // A finite point joins the running extremes, count and sums.
  void RunWith(double x, double y) {
    if (x > runningXMax_) runningXMax_ = x;
    if (x < runningXMin_) runningXMin_ = x;
    if (y > runningYMax_) runningYMax_ = y;
    if (y < runningYMin_) runningYMin_ = y;
    ++runningCount_;
    runningXSum_ += x;
    runningYSum_ += y;
  }
  template <class T>
  void SetSetting(T value, T& field) {
    if (field == value) return;
    field = value;
    DoChange();
  }
  void ResetRunningValues();
  // The pixel of `value` on data view 0's horizontal (vertical) extent in percent.
  int PercentToPixel(double percent, bool horizontal) const;
  TPoint MapPoint(bool axesReversed, double x, double y, bool percentMode) const;
  // The segment's ends in pixels after clipping, in the order given; false when nothing of it
  // is drawn.
  bool ClipSegment(bool axesReversed, double x1, double y1, double x2, double y2, bool percentMode, TPoint& from,
                   TPoint& to) const;
  bool ClipPercentSegment(bool axesReversed, double x1, double y1, double x2, double y2, TPoint& from,
                          TPoint& to) const;

  TxPlotXAxis* LookUpXAxis() const;
  TxPlotYAxis* LookUpYAxis() const;
  mutable TxPlotXAxis* xAxis_ = nullptr;
  mutable TxPlotYAxis* yAxis_ = nullptr;
  mutable int firstVisible_ = -1;
  mutable int lastVisible_ = -1;
  std::unique_ptr<TxPlotDataCustomList> data_;
  std::string titleText_, yAxisName_, xAxisName_;
  bool xAxisTrackingEnabled_ = true, yAxisTrackingEnabled_ = true, loggingActive_ = false;
  bool markersAllowIndividual_ = false;
  int markersTurnOffLimit_ = 0;
  TRect legendRect_;
  bool visibleInLegend_ = true, clipToAxes_ = false, showDataPointHints_ = false, userCanMoveDataPoints_ = false;
  TxPlotChannelDataPointMoveStyle moveStyle_ = xpcdpmsXandY;
  bool markersBrushUseChannelColor_ = true, markersPenUseChannelColor_ = true, traceVisible_ = true;
  int logBufferSize_ = 0;
  int logBuffered_ = 0;
  char dataFileSeparator_ = '\t';
  char logSeparator_ = '\t';  // the plot's separator when logging started
  std::string logFileName_;
  TPropVariant tag_;
  int pointBlock_ = 0;
  bool pointBlockChanged_ = false;
  void PointsChanged() {
    if (pointBlock_ > 0)
      pointBlockChanged_ = true;
    else
      DoChange();
  }
  int runningCount_ = 0;
  double runningXMin_ = kPlotNoMin, runningXMax_ = kPlotNoMax;
  long double runningXSum_ = 0;
  double runningYMin_ = kPlotNoMin, runningYMax_ = kPlotNoMax;
  long double runningYSum_ = 0;
  TxPlotDataStyle dataStyle_ = xpdsStandard;
  mutable TPersistentFont markersFont_;
  std::string cursorXText_, cursorYText_;
  mutable int hitIndex_ = -1;
  mutable TRect hitRect_;
  bool dragging_ = false;
  int dragIndex_ = -1, pressIndex_ = -1;
  TRect dragRect_;
  double dragStartX_ = 0, dragStartY_ = 0;
  int pressX_ = 0, pressY_ = 0;
  double cursorYValue_ = 0, cursorXValue_ = 0;
  TxPlotCursorValueStatus cursorValueStatus_ = xpcvsValue;
};
