/*
 * Implements a plot channel: a replaceable point store with drawing attributes, two axes found by
 * name, running statistics and optional logging. A new point is stored, logged, counted into the
 * running values and shown to the tracking axes before the change is announced. Axis pointers are
 * cached, so the object notifications must keep them and the names in step with the plot. The
 * extreme methods scan the store and overwrite the matching running values.
 */
#include "PlotChannelCustom.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Exceptions.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotDataCompactList.h"
#include "PlotDataFullList.h"
#include "PlotDataNullList.h"
#include "Screen.h"

namespace {

// A point with a part in the extents: a pair of finite numbers, neither null nor empty.
bool Valid(const TxPlotDataPoint& p) { return !p.Null && !p.Empty && std::isfinite(p.X) && std::isfinite(p.Y); }

// Compares without regard to case, byte by byte. The casts are needed because tolower is undefined
// for negative char values.
bool SameAxisName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A style outside the listed ones gets the standard store.
std::unique_ptr<TxPlotDataCustomList> MakeStore(TxPlotDataStyle style) {
  switch (style) {
    case xpdsCompact: return std::make_unique<TxPlotDataCompactList>();
    case xpdsCompactInterval: return std::make_unique<TxPlotDataCompactIntervalList>();
    case xpdsFullFeature: return std::make_unique<TxPlotDataFullList>();
    case xpdsStandard:
    default: return std::make_unique<TxPlotDataNullList>();
  }
}

// |P - Min| where P is the value at the pixel `size` pixels from the pixel of Min: the value
// width of a marker's half size.
double MarkerValueWidth(const TxPlotAxis& axis, int size) {
  // fabs covers axes whose values fall as pixels rise: with Min 10 and -0.5 per pixel, size 3
  // gives |8.5 - 10| = 1.5.
  return std::fabs(axis.PixelToValue(axis.MinPixel() + size) - axis.Min());
}

}  // namespace

TxPlotChannelCustom::TxPlotChannelCustom(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                                         TxPlotNotify onRemove, TxPlotNotify onRename)
    : TxPlotManagerObject(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)),
      data_(std::make_unique<TxPlotDataNullList>()) {
  SetObjectKind(xokChannel);
  // The attributes live in the store, not in the channel, which is why SetDataStyle has to carry
  // them over.
  TxPlotDataAttributes& a = data_->Attributes;
  a.Color = clRed;
  a.TraceLineStyle = xplsSolid;
  a.TraceLineWidth = 1;
  a.MarkersVisible = false;
  a.MarkersSize = 3;
  a.MarkersStyle = xpmsCircle;
  a.MarkersPenColor = clRed;
  a.MarkersPenStyle = psSolid;
  a.MarkersPenWidth = 0;
  a.MarkersBrushColor = clRed;
  a.MarkersBrushStyle = bsSolid;
  a.MarkersCharacter = 0;
  a.BarVisible = true;
  markersFont_.SetColor(clWhite);
  markersFont_.SetStyle(fsBold);
  // Connected after the font defaults are set, so those cannot call DoChange on a channel still
  // under construction.
  markersFont_.OnChange = [this] { DoChange(); };
}

TxPlotChannelCustom::~TxPlotChannelCustom() {
  // A channel that goes while logging leaves no point behind in its buffer.
  if (loggingActive_) {
    // An exception leaving a destructor would end the program, so a failed final write is dropped.
    try {
      StopLogging();
    } catch (const Exception&) {
    }
  }
}

const TClassInfo& TxPlotChannelCustom::StaticClassInfo() {
  using C = TxPlotChannelCustom;
  // Built once, on the first call. The defaults for colour, trace line and markers repeat the
  // constructor's values and have to change with them. LoggingActive has no setter and is not
  // stored, since it describes a running state.
  static const TClassInfo info =
      TClassBuilder<C>("TxPlotChannelCustom", &TxPlotObject::StaticClassInfo())
          .String("TitleText", &C::TitleText, &C::SetTitleText)
          .Boolean("VisibleInLegend", &C::VisibleInLegend, &C::SetVisibleInLegend).Default(1)
          .Boolean("ClipToAxes", &C::ClipToAxes, &C::SetClipToAxes).Default(0)
          .Boolean("ShowDataPointHints", &C::ShowDataPointHints, &C::SetShowDataPointHints).Default(0)
          .Boolean("UserCanMoveDataPoints", &C::UserCanMoveDataPoints, &C::SetUserCanMoveDataPoints).Default(0)
          .Enumeration("UserCanMoveDataPointsStyle", {"xpcdpmsXandY", "xpcdpmsXOnly", "xpcdpmsYOnly"},
                       &C::UserCanMoveDataPointsStyle, &C::SetUserCanMoveDataPointsStyle)
          .Default(xpcdpmsXandY)
          .Integer("RingBufferSize", &C::RingBufferSize, &C::SetRingBufferSize).Default(0)
          .Boolean("TraceVisible", &C::TraceVisible, &C::SetTraceVisible).Default(1)
          .Integer("Color", &C::Color, &C::SetColor).Default(clRed)
          .Enumeration("TraceLineStyle", {"xplsSolid", "xplsDash", "xplsDot", "xplsDashDot", "xplsDashDotDot"},
                       &C::TraceLineStyle, &C::SetTraceLineStyle)
          .Default(xplsSolid)
          .Integer("TraceLineWidth", &C::TraceLineWidth, &C::SetTraceLineWidth).Default(1)
          .Boolean("MarkersAllowIndividual", &C::MarkersAllowIndividual, &C::SetMarkersAllowIndividual).Default(0)
          .Boolean("MarkersPenUseChannelColor", &C::MarkersPenUseChannelColor, &C::SetMarkersPenUseChannelColor)
          .Default(1)
          .Boolean("MarkersBrushUseChannelColor", &C::MarkersBrushUseChannelColor,
                   &C::SetMarkersBrushUseChannelColor)
          .Default(1)
          .Integer("MarkersTurnOffLimit", &C::MarkersTurnOffLimit, &C::SetMarkersTurnOffLimit)
          .Boolean("MarkersVisible", &C::MarkersVisible, &C::SetMarkersVisible).Default(0)
          .Integer("MarkersSize", &C::MarkersSize, &C::SetMarkersSize).Default(3)
          .Enumeration("MarkersStyle",
                       {"xpmsCircle", "xpmsSquare", "xpmsDiamond", "xpmsCross", "xpmsPlus", "xpmsTriangleUp",
                        "xpmsTriangleDown", "xpmsTriangleLeft", "xpmsTriangleRight", "xpmsVerticalLine",
                        "xpmsHorizontalLine", "xpmsCharacter"},
                       &C::MarkersStyle, &C::SetMarkersStyle)
          .Default(xpmsCircle)
          .Integer("MarkersPenColor", &C::MarkersPenColor, &C::SetMarkersPenColor).Default(clRed)
          .Enumeration("MarkersPenStyle",
                       {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"},
                       &C::MarkersPenStyle, &C::SetMarkersPenStyle)
          .Default(psSolid)
          .Integer("MarkersPenWidth", &C::MarkersPenWidth, &C::SetMarkersPenWidth).Default(0)
          .Integer("MarkersBrushColor", &C::MarkersBrushColor, &C::SetMarkersBrushColor).Default(clRed)
          .Enumeration("MarkersBrushStyle",
                       {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross",
                        "bsDiagCross"},
                       &C::MarkersBrushStyle, &C::SetMarkersBrushStyle)
          .Default(bsSolid)
          .Object("MarkersFont", &C::MarkersFont, &C::SetMarkersFont)
          .String("XAxisName", &C::XAxisName, &C::SetXAxisName)
          .String("YAxisName", &C::YAxisName, &C::SetYAxisName)
          .Boolean("XAxisTrackingEnabled", &C::XAxisTrackingEnabled, &C::SetXAxisTrackingEnabled).Default(1)
          .Boolean("YAxisTrackingEnabled", &C::YAxisTrackingEnabled, &C::SetYAxisTrackingEnabled).Default(1)
          .String("LogFileName", &C::LogFileName, &C::SetLogFileName)
          .Integer("LogBufferSize", &C::LogBufferSize, &C::SetLogBufferSize).Default(0)
          .Boolean("LoggingActive", &C::LoggingActive, nullptr)
          .Stored(false)
          .Enumeration("DataStyle", {"xpdsStandard", "xpdsCompact", "xpdsCompactInterval", "xpdsFullFeature"},
                       &C::DataStyle, &C::SetDataStyle)
          .Variant("Tag", &C::Tag, &C::SetTag)
          .Build();
  return info;
}

// ---- properties ----

void TxPlotChannelCustom::SetRingBufferSize(int value) {
  data_->SetRingBufferSize(value);
  DoChange();
}

void TxPlotChannelCustom::SetXAxisName(const std::string& value) {
  if (value == xAxisName_) return;
  xAxisName_ = value;
  // The cached axis belongs to the old name. If it stayed, a later rename of that axis would make
  // ObjectNameChanged overwrite the name just set.
  xAxis_ = nullptr;
  DoChange();
}

void TxPlotChannelCustom::SetYAxisName(const std::string& value) {
  if (value == yAxisName_) return;
  yAxisName_ = value;
  yAxis_ = nullptr;
  DoChange();
}

void TxPlotChannelCustom::SetLogFileName(const std::string& value) {
  // Setting the same name again is accepted even while logging; only a real change throws.
  if (value == logFileName_) return;
  if (loggingActive_) throw Exception(TranslateText("Log File Name can not be changed while logging is active."));
  logFileName_ = value;
}

void TxPlotChannelCustom::SetDataStyle(TxPlotDataStyle value) {
  if (value == dataStyle_) return;
  // Attributes and ring size are saved because they go with the old store. Its points are not
  // copied, so the new store starts without them, and the visible range is reset since its indexes
  // referred to the old points. The marker character alone returns to 0.
  TxPlotDataAttributes settings = data_->Attributes;
  settings.MarkersCharacter = 0;
  const int ringSize = data_->GetRingBufferSize();
  data_.reset();
  data_ = MakeStore(value);
  dataStyle_ = value;
  data_->Attributes = settings;
  data_->SetRingBufferSize(ringSize);
  SetVisibleRange(-1, -1);
  DoChange();
}

// ---- axes ----

TxPlotXAxis* TxPlotChannelCustom::LookUpXAxis() const {
  // With an owner the name is resolved again on each call, so a missing axis also clears the
  // cache. Without one, the last axis found is returned.
  if (Owner()) xAxis_ = Owner()->XAxisByName(xAxisName_);
  return xAxis_;
}

TxPlotYAxis* TxPlotChannelCustom::LookUpYAxis() const {
  if (Owner()) yAxis_ = Owner()->YAxisByName(yAxisName_);
  return yAxis_;
}

void TxPlotChannelCustom::ObjectRemoved(TxPlotObject* object) {
  // Prevents a pointer to a destroyed axis. The name is kept, so a later axis with that name is
  // found again.
  if (object && object == xAxis_) xAxis_ = nullptr;
  if (object && object == yAxis_) yAxis_ = nullptr;
}

void TxPlotChannelCustom::ObjectNameChanged(TxPlotObject* object) {
  if (!object) return;
  // An axis renamed before the channel first looked it up is still the channel's axis: it is
  // the one the channel would have found under its old name.
  if (!xAxis_ && object->ObjectKind() == xokXAxis && SameAxisName(object->PreviousName(), xAxisName_))
    xAxis_ = static_cast<TxPlotXAxis*>(object);
  if (!yAxis_ && object->ObjectKind() == xokYAxis && SameAxisName(object->PreviousName(), yAxisName_))
    yAxis_ = static_cast<TxPlotYAxis*>(object);
  // Runs after the adoption above, so a newly adopted axis passes on its new name as well. Without
  // this the next lookup would search for the old name and lose the axis.
  if (object == xAxis_) xAxisName_ = object->Name();
  if (object == yAxis_) yAxisName_ = object->Name();
}

// Gives up this channel's focus when another object gains it. The legend and a data cursor that
// belongs to this channel may be focused together with it.
void TxPlotChannelCustom::ObjectFocused(TxPlotObject* object) {
  if (!object || object == this || !object->Focused()) return;
  if (object->ObjectKind() == xokLegend) return;
  if (auto* cursor = dynamic_cast<TxPlotDataCursor*>(object); cursor && SameAxisName(cursor->ChannelName(), Name()))
    return;
  SetFocused(false);
}

int TxPlotChannelCustom::GetCursor(int, int) { return crHandPoint; }

void TxPlotChannelCustom::BuildPopupMenu(TxPopupMenu& menu) {
  TxPlotManagerObject::BuildPopupMenu(menu);
  AddEditMenuItem(menu);
}

// ---- points ----

int TxPlotChannelCustom::AddXY(double x, double y) { return AddPoint(false, false, x, y); }

// Order matters: the point has to be in the store before it can be logged or its marker read back,
// and the axes are moved before PointsChanged, so whoever is notified finds them up to date.
// Returns the store's index for the point.
int TxPlotChannelCustom::AddPoint(bool null, bool empty, double x, double y) {
  const int index = data_->Add(null, empty, x, y);
  if (loggingActive_) {
    ++logBuffered_;
    // Buffer sizes below 2 write at every point; a size of 10 waits until ten points are counted.
    if (logBufferSize_ < 2 || logBuffered_ >= logBufferSize_) FlushLog();
  }
  if (Owner() && Owner()->LoggingActive()) Owner()->LogPointAdded();
  // A point that is not a pair of finite numbers is kept (it breaks the trace) but has no
  // part in the running values or the tracking.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    PointsChanged();
    return index;
  }

  RunWith(x, y);

  if (xAxisTrackingEnabled_ || yAxisTrackingEnabled_) {
    // A value that is not a finite number would leave the axis without a range.
    const auto track = [](TxPlotAxis& axis, double value) {
      if (std::isfinite(value)) axis.TrackAxisValue(value);
    };
    if (MarkersVisible()) {
      const int newest = Count() - 1;
      // The null test is required here: the marker methods throw for a null point.
      if (xAxisTrackingEnabled_ && XAxis() && !null) {
        // Tracking both edges brings the whole marker into range, not just its centre. The low
        // edge is computed after the axis may have moved, so it uses the new scale.
        track(*XAxis(), MarkerXHigh(newest));
        track(*XAxis(), MarkerXLow(newest));
      }
      if (yAxisTrackingEnabled_ && YAxis() && !null) {
        track(*YAxis(), MarkerYHigh(newest));
        track(*YAxis(), MarkerYLow(newest));
      }
    } else {
      // Both values are finite here.
      if (xAxisTrackingEnabled_)
        if (TxPlotXAxis* axis = XAxis()) axis->TrackAxisValue(x);
      // The x value above is tracked even for a null or empty point, so the x axis keeps moving
      // across a gap; y needs a real point.
      if (yAxisTrackingEnabled_ && !null && !empty)
        if (TxPlotYAxis* axis = YAxis()) axis->TrackAxisValue(y);
    }
  }
  PointsChanged();
  return index;
}

// True when storing a whole block first gives the same result as adding its points singly. Logging
// works point by point, a ring or full store could displace points, and marker widths depend on a
// scale that tracking changes. With capacity 1000 and 990 points stored, a block of 10 fits and
// one of 11 does not.
bool TxPlotChannelCustom::StoresBlockBeforeTracking(std::size_t count) const {
  if (loggingActive_ || (Owner() && Owner()->LoggingActive())) return false;
  if (data_->RingMode() || count > static_cast<std::size_t>(data_->Capacity() - data_->Count())) return false;
  TxPlotXAxis* x = TrackedXAxis();
  TxPlotYAxis* y = TrackedYAxis();
  if ((x || y) && MarkersVisible()) return false;
  return (!x || x->TracksOnItsOwnInBlock()) && (!y || y->TracksOnItsOwnInBlock());
}

// Neither logs nor tracks, so it suits only blocks accepted by StoresBlockBeforeTracking, with the
// axes handled by the caller. The stride counts doubles: 2 reads interleaved pairs when y is x +
// 1.
void TxPlotChannelCustom::StoreBlock(const double* x, const double* y, std::size_t count, std::size_t stride) {
  if (count == 0) return;
  data_->AddValues(x, y, count, stride);
  for (std::size_t i = 0; i < count; ++i) {
    const double px = x[i * stride], py = y[i * stride];
    if (std::isfinite(px) && std::isfinite(py)) RunWith(px, py);
  }
  PointsChanged();
}

// Blocks nest: at depth 3 the first two calls only lower the counter, and the third announces the
// collected change once. A call without an open block does nothing.
void TxPlotChannelCustom::EndPointBlock() {
  if (pointBlock_ == 0 || --pointBlock_ > 0 || !pointBlockChanged_) return;
  // Cleared before DoChange so that points added by a handler are recorded as a new change.
  pointBlockChanged_ = false;
  DoChange();
}

// With no valid point, these start values are also what the extreme methods return.
void TxPlotChannelCustom::ResetRunningValues() {
  runningCount_ = 0;
  runningXSum_ = runningYSum_ = 0;
  runningXMin_ = runningYMin_ = kPlotNoMin;
  runningXMax_ = runningYMax_ = kPlotNoMax;
}

// If StopLogging throws, the points are still there, because nothing has been reset yet.
void TxPlotChannelCustom::Clear() {
  // Clearing ends the log; what was buffered is written first.
  if (loggingActive_) StopLogging();
  ResetRunningValues();
  SetVisibleRange(-1, -1);
  data_->Clear();
  DoChange();
}

void TxPlotChannelCustom::SetCapacity(int value) {
  data_->SetCapacity(value);
  DoChange();
}

// Nothing here adjusts the running sums and extremes; RecalcStatistics rebuilds them from the
// store.
void TxPlotChannelCustom::SetXValue(int index, double value) {
  data_->SetX(index, value);
  DoChange();
}

void TxPlotChannelCustom::SetYValue(int index, double value) {
  data_->SetY(index, value);
  DoChange();
}

bool TxPlotChannelCustom::IsValid(int index) const { return Valid(data_->GetPoint(index)); }

void TxPlotChannelCustom::SetNull(int index, bool value) {
  data_->SetNull(index, value);
  DoChange();
}

void TxPlotChannelCustom::SetEmpty(int index, bool value) {
  data_->SetEmpty(index, value);
  DoChange();
}

// ---- extremes and statistics ----

double TxPlotChannelCustom::XMax() {
  double result = kPlotNoMax;
  for (int i = 0, n = Count(); i < n; ++i)
    if (const TxPlotDataPoint p = data_->GetPoint(i); Valid(p)) result = std::max(result, p.X);
  return runningXMax_ = result;
}

double TxPlotChannelCustom::XMin() {
  double result = kPlotNoMin;
  for (int i = 0, n = Count(); i < n; ++i)
    if (const TxPlotDataPoint p = data_->GetPoint(i); Valid(p)) result = std::min(result, p.X);
  return runningXMin_ = result;
}

double TxPlotChannelCustom::YMax() {
  double result = kPlotNoMax;
  for (int i = 0, n = Count(); i < n; ++i)
    if (const TxPlotDataPoint p = data_->GetPoint(i); Valid(p)) result = std::max(result, p.Y);
  return runningYMax_ = result;
}

double TxPlotChannelCustom::YMin() {
  double result = kPlotNoMin;
  for (int i = 0, n = Count(); i < n; ++i)
    if (const TxPlotDataPoint p = data_->GetPoint(i); Valid(p)) result = std::min(result, p.Y);
  return runningYMin_ = result;
}

// One pass instead of four scans. The y extremes are computed and returned either way; withY only
// decides whether they replace the running ones.
TxPlotChannelCustom::TxExtents TxPlotChannelCustom::Extents(bool withY) {
  TxExtents e{kPlotNoMin, kPlotNoMax, kPlotNoMin, kPlotNoMax};
  data_->ForEachPoint(0, Count() - 1, [&e](int, const TxPlotDataPoint& p) {
    if (!Valid(p)) return;
    e.XMin = std::min(e.XMin, p.X);
    e.XMax = std::max(e.XMax, p.X);
    e.YMin = std::min(e.YMin, p.Y);
    e.YMax = std::max(e.YMax, p.Y);
  });
  runningXMin_ = e.XMin;
  runningXMax_ = e.XMax;
  if (withY) {
    runningYMin_ = e.YMin;
    runningYMax_ = e.YMax;
  }
  return e;
}

// Rebuilds the count and sums as well, which the extreme methods leave alone.
void TxPlotChannelCustom::RecalcStatistics() {
  ResetRunningValues();
  for (int i = 0; i < Count(); ++i) {
    const TxPlotDataPoint p = data_->GetPoint(i);
    if (p.Null || p.Empty || !std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
    runningXMax_ = std::max(runningXMax_, p.X);
    runningXMin_ = std::min(runningXMin_, p.X);
    runningYMax_ = std::max(runningYMax_, p.Y);
    runningYMin_ = std::min(runningYMin_, p.Y);
    ++runningCount_;
    runningXSum_ += p.X;
    runningYSum_ += p.Y;
  }
}

// The upper edge of the marker in axis values: 50 with a half width of 1.5 gives 51.5, and
// MarkerXLow gives 48.5. Null points throw even with markers hidden, so callers test first. With
// hidden markers the plain value is returned and no axis is needed.
double TxPlotChannelCustom::MarkerXHigh(int index) const {
  if (IsNull(index)) throw Exception("Data Point Null");
  if (!MarkersVisible()) return XValue(index);
  if (!XAxis()) throw Exception("X-Axis not assigned");
  return XValue(index) + MarkerValueWidth(*XAxis(), MarkersSize());
}

double TxPlotChannelCustom::MarkerXLow(int index) const {
  if (IsNull(index)) throw Exception("Data Point Null");
  if (!MarkersVisible()) return XValue(index);
  if (!XAxis()) throw Exception("X-Axis not assigned");
  return XValue(index) - MarkerValueWidth(*XAxis(), MarkersSize());
}

double TxPlotChannelCustom::MarkerYHigh(int index) const {
  if (IsNull(index)) throw Exception("Data Point Null");
  if (!MarkersVisible()) return YValue(index);
  if (!YAxis()) throw Exception("Y-Axis not assigned");
  return YValue(index) + MarkerValueWidth(*YAxis(), MarkersSize());
}

double TxPlotChannelCustom::MarkerYLow(int index) const {
  if (IsNull(index)) throw Exception("Data Point Null");
  if (!MarkersVisible()) return YValue(index);
  if (!YAxis()) throw Exception("Y-Axis not assigned");
  return YValue(index) - MarkerValueWidth(*YAxis(), MarkersSize());
}

double TxPlotChannelCustom::VisibleExtreme(bool x, bool high) const {
  // Both indexes are brought up to date before HasVisibleRange and the loop rely on them.
  UpdateFirstVisibleIndex();
  UpdateLastVisibleIndex();
  double result = high ? kPlotNoMax : kPlotNoMin;
  if (!HasAxes() || !Visible() || !HasVisibleRange()) return result;
  for (int i = FirstVisibleIndex(); i <= LastVisibleIndex(); ++i) {
    // Also keeps null points away from the marker methods, which would throw.
    if (!IsValid(i)) continue;
    if (x)
      result = high ? std::max(result, MarkerXHigh(i)) : std::min(result, MarkerXLow(i));
    else
      result = high ? std::max(result, MarkerYHigh(i)) : std::min(result, MarkerYLow(i));
  }
  return result;
}

// ---- texts and pixels ----

std::string TxPlotChannelCustom::XValueText(double value) const {
  if (!XAxis()) return TranslateText("No X-Axis");
  return XAxis()->FormatCursorValue(value);
}

std::string TxPlotChannelCustom::YValueText(double value) const {
  if (!YAxis()) return TranslateText("No Y-Axis");
  return YAxis()->FormatCursorValue(value);
}

TRect TxPlotChannelCustom::DataRectToPixels(double x1, double y1, double x2, double y2) const {
  if (!HasAxes()) return {};
  const bool reversed = Owner() && Owner()->XYAxesReverse();
  const TPoint a = MapPoint(reversed, x1, y1, false);
  const TPoint b = MapPoint(reversed, x2, y2, false);
  // Sorted because pixel y usually falls as values rise: corners (40, 300) and (120, 100) become
  // left 40, top 100, right 120, bottom 300.
  return TRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}
