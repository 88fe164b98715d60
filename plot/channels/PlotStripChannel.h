#pragma once
// TxPlotChannel: the channel of the strip-chart plot, a series whose X values run one way
// (normally time). Its visible range is found by bisection, values are looked up at any X for
// a data cursor, and it draws in several styles (PlotStripChannelDraw.cpp): a fast trace that
// draws each pixel column once, an area fill, bars, open-close and candlestick figures, a
// two-level digital trace, steps, and spline, polynomial and rational curves. The curves fill a
// per-pixel-column list of values that the look-up reads. A point whose X or Y is not a finite
// number is treated as a Null point: it breaks the trace and counts in no extent.
//
// Its two OPC items stay idle while no OPC client binding exists; the X source decides how
// their values would become points (OPCItemData, OPCGroupData).
#include <cstdint>
#include <string>
#include <vector>

#include "DateTimeType.h"
#include "PlotChannelCustom.h"
#include "PlotDataCursorStyle.h"

enum TxPlotInterpolationStyle : std::uint8_t {
  xpistStraightLine,
  xpistCubicSpline,
  xpistPolynomial,
  xpistRational,
  xpistDifferential,
  xpistDifferentialTerminated
};

enum TxPlotDigitalReferenceStyle : std::uint8_t { xpdrScale, xpdrPercent };

enum TxPlotHighLowStyle : std::uint8_t { xphlsOpenClose, xphlsCandleStick };

enum TxOPCXValueSourceStyle : std::uint8_t {
  xopcxvsOPCServerTimeStamp,
  xopcxvsSystemTimeStamp,
  xopcxvsElapsedTime,
  xopcxvsElapsedSeconds,
  xopcxvsOPCItem
};

// The value of an interpolated curve in one pixel column.
struct TxPlotPixelPoint {
  bool Empty = true;
  double Y = 0;
};

// What ValueAtX found: a value, a pixel column the curve did not reach, nothing.
enum TxPlotValueAtXStatus : std::uint8_t { xpvsValue, xpvsNoPixelValue, xpvsNone };

class TxPlotChannel : public TxPlotChannelCustom {
public:
  TxPlotChannel(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                TxPlotNotify onRename);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // ---- adding points ----
  // With ResetStartTimeOnFirstDataPoint an empty channel first resets its start time; the X
  // order is checked (CheckXOrder) before the point is added.
  int AddXY(double x, double y) override;
  // The same start-time reset, then a point at the time since the start in days (seconds);
  // no order check.
  int AddElapsedTime(double y);
  int AddElapsedSeconds(double y);
  // The start time becomes now.
  void ResetStartTime();
  TDateTime StartTime() const { return startTime_; }
  // Unless AllowOutOfOrderXValues is set, and once two points are there, an X against the
  // direction of the data raises "New Data-Point X-Value is out of order" (ascending data) or
  // "New Data-Point X-Value is out of order." (descending data). Equal X values pass.
  void CheckXOrder(double x) const;
  // Ascending with fewer than 3 points, else when X(1) >= X(0). Determined again by
  // PrepareDraw, DisplayXMax and DisplayXMin.
  bool XAscending() const { return xAscending_; }

  // ---- look-up ----
  // The index of the point at x, or of the next point beyond x in the data's direction; -1
  // without an X axis, points, or when x lies outside the data.
  int IndexAtX(double x) const;
  // The straight-line value at x, interpolated in pixel space (digital: the value held since
  // the previous point); false when there is none.
  bool InterpolateY(double x, double& y) const;
  // The value at x by the effective interpolation style.
  TxPlotValueAtXStatus ValueAtX(double x, double& y) const;
  // Stores the curve's value of a pixel column; "Pixel List XPixel out of Range" outside the
  // X axis's pixels of the last paint.
  TxPlotPixelPoint& SetPixelValue(int xPixel, double y);
  int PixelListFirst() const { return pixelListFirst_; }
  int PixelListLast() const { return pixelListLast_; }
  const TxPlotPixelPoint& PixelPoint(int xPixel) const;
  int DigitalHighPixel() const { return digitalHighPixel_; }
  int DigitalLowPixel() const { return digitalLowPixel_; }

  // ---- per-point values of the drawing styles (the store's; 0 or the channel's where the
  // store keeps none) ----
  double HighValue(int index) const { return Data().GetRangeA(index); }
  double LowValue(int index) const { return Data().GetRangeB(index); }
  double OpenValue(int index) const { return Data().GetOpen(index); }
  double CloseValue(int index) const { return Data().GetClose(index); }
  // The four values of a point's high-low figure; kept only by the full-feature store
  // (DataStyle xpdsFullFeature), ignored by the others.
  void SetHighLowValues(int index, double high, double low, double open, double close);
  bool PointBarVisible(int index) const { return Data().GetBarVisible(index); }
  double PointBarReference(int index) const { return Data().GetBarReference(index); }
  double PointBarWidth(int index) const { return Data().GetBarWidth(index); }
  TColor PointBarPenColor(int index) const { return Data().GetBarPenColor(index); }
  int PointBarPenWidth(int index) const { return Data().GetBarPenWidth(index); }
  TPenStyle PointBarPenStyle(int index) const { return static_cast<TPenStyle>(Data().GetBarPenStyle(index)); }
  TColor PointBarBrushColor(int index) const { return Data().GetBarBrushColor(index); }
  TBrushStyle PointBarBrushStyle(int index) const {
    return static_cast<TBrushStyle>(Data().GetBarBrushStyle(index));
  }

  // ---- published properties ----
  bool FastDrawEnabled() const { return fastDrawEnabled_; }
  void SetFastDrawEnabled(bool value) { Store(value, fastDrawEnabled_); }
  bool AllowOutOfOrderXValues() const { return allowOutOfOrderXValues_; }
  void SetAllowOutOfOrderXValues(bool value) { allowOutOfOrderXValues_ = value; }
  bool DrawOutOfOrderXValues() const { return drawOutOfOrderXValues_; }
  void SetDrawOutOfOrderXValues(bool value) { Store(value, drawOutOfOrderXValues_); }
  bool ResetStartTimeOnFirstDataPoint() const { return resetStartTimeOnFirstDataPoint_; }
  void SetResetStartTimeOnFirstDataPoint(bool value) { resetStartTimeOnFirstDataPoint_ = value; }
  TxPlotInterpolationStyle InterpolationStyle() const { return interpolationStyle_; }
  void SetInterpolationStyle(TxPlotInterpolationStyle value) { Store(value, interpolationStyle_); }
  bool FillEnabled() const { return fillEnabled_; }
  void SetFillEnabled(bool value) { Store(value, fillEnabled_); }
  double FillReference() const { return fillReference_; }
  void SetFillReference(double value) { Store(value, fillReference_); }
  TBrushStyle FillStyle() const { return fillStyle_; }
  void SetFillStyle(TBrushStyle value) { Store(value, fillStyle_); }
  TColor FillColor() const { return fillColor_; }
  void SetFillColor(TColor value) { Store(value, fillColor_); }
  bool FillUseChannelColor() const { return fillUseChannelColor_; }
  void SetFillUseChannelColor(bool value) { Store(value, fillUseChannelColor_); }
  bool DigitalEnabled() const { return digitalEnabled_; }
  void SetDigitalEnabled(bool value) { Store(value, digitalEnabled_); }
  TxPlotDigitalReferenceStyle DigitalReferenceStyle() const { return digitalReferenceStyle_; }
  void SetDigitalReferenceStyle(TxPlotDigitalReferenceStyle value) { Store(value, digitalReferenceStyle_); }
  double DigitalReferenceLow() const { return digitalReferenceLow_; }
  void SetDigitalReferenceLow(double value) { Store(value, digitalReferenceLow_); }
  double DigitalReferenceHigh() const { return digitalReferenceHigh_; }
  void SetDigitalReferenceHigh(double value) { Store(value, digitalReferenceHigh_); }
  TxPlotHighLowStyle HighLowStyle() const { return highLowStyle_; }
  void SetHighLowStyle(TxPlotHighLowStyle value) { Store(value, highLowStyle_); }
  bool HighLowEnabled() const { return highLowEnabled_; }
  void SetHighLowEnabled(bool value) { Store(value, highLowEnabled_); }
  TColor HighLowBarColor() const { return highLowBarColor_; }
  void SetHighLowBarColor(TColor value) { Store(value, highLowBarColor_); }
  double HighLowBarWidth() const { return highLowBarWidth_; }
  void SetHighLowBarWidth(double value) { Store(value, highLowBarWidth_); }
  bool HighLowOpenShow() const { return highLowOpenShow_; }
  void SetHighLowOpenShow(bool value) { Store(value, highLowOpenShow_); }
  TColor HighLowOpenColor() const { return highLowOpenColor_; }
  void SetHighLowOpenColor(TColor value) { Store(value, highLowOpenColor_); }
  double HighLowOpenWidth() const { return highLowOpenWidth_; }
  void SetHighLowOpenWidth(double value) { Store(value, highLowOpenWidth_); }
  double HighLowOpenHeight() const { return highLowOpenHeight_; }
  void SetHighLowOpenHeight(double value) { Store(value, highLowOpenHeight_); }
  bool HighLowCloseShow() const { return highLowCloseShow_; }
  void SetHighLowCloseShow(bool value) { Store(value, highLowCloseShow_); }
  TColor HighLowCloseColor() const { return highLowCloseColor_; }
  void SetHighLowCloseColor(TColor value) { Store(value, highLowCloseColor_); }
  double HighLowCloseWidth() const { return highLowCloseWidth_; }
  void SetHighLowCloseWidth(double value) { Store(value, highLowCloseWidth_); }
  double HighLowCloseHeight() const { return highLowCloseHeight_; }
  void SetHighLowCloseHeight(double value) { Store(value, highLowCloseHeight_); }
  TColor HighLowShadowColor() const { return highLowShadowColor_; }
  void SetHighLowShadowColor(TColor value) { Store(value, highLowShadowColor_); }
  TColor HighLowBullishColor() const { return highLowBullishColor_; }
  void SetHighLowBullishColor(TColor value) { Store(value, highLowBullishColor_); }
  TColor HighLowBearishColor() const { return highLowBearishColor_; }
  void SetHighLowBearishColor(TColor value) { Store(value, highLowBearishColor_); }
  bool BarEnabled() const { return barEnabled_; }
  void SetBarEnabled(bool value) { Store(value, barEnabled_); }
  bool BarPenUseChannelColor() const { return barPenUseChannelColor_; }
  void SetBarPenUseChannelColor(bool value) { Store(value, barPenUseChannelColor_); }
  bool BarBrushUseChannelColor() const { return barBrushUseChannelColor_; }
  void SetBarBrushUseChannelColor(bool value) { Store(value, barBrushUseChannelColor_); }
  // The channel-wide bar settings live in the point store with the other drawing attributes.
  double BarReference() const { return Data().Attributes.BarReference; }
  void SetBarReference(double value) { Store(value, Data().Attributes.BarReference); }
  double BarWidth() const { return Data().Attributes.BarWidth; }
  void SetBarWidth(double value) { Store(value, Data().Attributes.BarWidth); }
  TColor BarPenColor() const { return Data().Attributes.BarPenColor; }
  void SetBarPenColor(TColor value) { Store(value, Data().Attributes.BarPenColor); }
  int BarPenWidth() const { return Data().Attributes.BarPenWidth; }
  void SetBarPenWidth(int value) { Store(value, Data().Attributes.BarPenWidth); }
  TPenStyle BarPenStyle() const { return static_cast<TPenStyle>(Data().Attributes.BarPenStyle); }
  void SetBarPenStyle(TPenStyle value) { Store(static_cast<std::uint8_t>(value), Data().Attributes.BarPenStyle); }
  TColor BarBrushColor() const { return Data().Attributes.BarBrushColor; }
  void SetBarBrushColor(TColor value) { Store(value, Data().Attributes.BarBrushColor); }
  TBrushStyle BarBrushStyle() const { return static_cast<TBrushStyle>(Data().Attributes.BarBrushStyle); }
  void SetBarBrushStyle(TBrushStyle value) {
    Store(static_cast<std::uint8_t>(value), Data().Attributes.BarBrushStyle);
  }

  // ---- OPC items (idle without an OPC client binding) ----
  const std::string& OPCGroupName() const { return opcGroupName_; }
  void SetOPCGroupName(const std::string& value) { opcGroupName_ = value; }
  const std::string& OPCComputerName() const { return opcComputerName_; }
  void SetOPCComputerName(const std::string& value) { opcComputerName_ = value; }
  const std::string& OPCServerName() const { return opcServerName_; }
  void SetOPCServerName(const std::string& value) { opcServerName_ = value; }
  const std::string& OPCItemName() const { return opcItemName_; }
  void SetOPCItemName(const std::string& value) { opcItemName_ = value; }
  const std::string& OPCItem2Name() const { return opcItem2Name_; }
  void SetOPCItem2Name(const std::string& value) { opcItem2Name_ = value; }
  int OPCUpdateRate() const { return opcUpdateRate_; }
  void SetOPCUpdateRate(int value) { opcUpdateRate_ = value; }
  double OPCScalar() const { return opcScalar_; }
  void SetOPCScalar(double value) { opcScalar_ = value; }
  double OPCOffset() const { return opcOffset_; }
  void SetOPCOffset(double value) { opcOffset_ = value; }
  double OPCScalar2() const { return opcScalar2_; }
  void SetOPCScalar2(double value) { opcScalar2_ = value; }
  double OPCOffset2() const { return opcOffset2_; }
  void SetOPCOffset2(double value) { opcOffset2_ = value; }
  bool OPCAutoConnect() const { return opcAutoConnect_; }
  void SetOPCAutoConnect(bool value) { opcAutoConnect_ = value; }
  TxOPCXValueSourceStyle OPCXValueSource() const { return opcXValueSource_; }
  void SetOPCXValueSource(TxOPCXValueSourceStyle value) { opcXValueSource_ = value; }
  // A new value of item 0 (with the server's time stamp) becomes a point by the X source:
  // at the server time, at now, at the elapsed time or seconds; with xopcxvsOPCItem the pair
  // of items delivers it (OPCGroupData). None of these paths checks the X order.
  void OPCItemData(double value, TDateTime serverTimeStamp);
  // Both items' values as one point (X from item 0), with the order check.
  void OPCGroupData(double itemValue, double item2Value);

  // ---- data cursor ----
  // The cursor text for these values: as the XY channel's, "High" or "Low" instead of a
  // digital value.
  std::string ValueText(TxPlotDataCursorStyle style, TxPlotCursorValueStatus status, double x, double y);
  void UpdateDataCursor(TxPlotDataCursor& cursor) override;

  // ---- overrides ----
  // Drawable with both axes, Visible, points and data reaching into the X range; computes the
  // visible range, the digital levels and resets the pixel list.
  void PrepareDraw(TCanvas& canvas) override;
  // The fill, the bars, the trace, the markers and the high-low figures; an exception of its
  // own drawing ends this channel's drawing for the paint and goes no further.
  void Draw(TCanvas& canvas, TColor backgroundColor) override;
  void UpdateFirstVisibleIndex() const override;
  void UpdateLastVisibleIndex() const override;
  double DisplayXMax() const override;
  double DisplayXMin() const override;
  double DisplayYMax() const override;
  double DisplayYMin() const override;
  void DrawTrace(TCanvas& canvas, bool axesReversed, TColor backgroundColor) const override;
  void DrawMarkers(TCanvas& canvas, bool axesReversed, TColor backgroundColor) const override;
  // The base answer; with the trace-test flag of the mouse data also a straight-line value
  // within 10 pixels of the mouse.
  bool HitTest(const TxPlotMouseData& data) const override;

  // The bar rectangle of a point in pixels, one pixel wide at least.
  TRect PointBarRect(int index) const;

protected:
  bool BarsEnabled() const override { return barEnabled_; }
  TRect BarRect(int index) const override { return PointBarRect(index); }

private:
  template <class T>
  void Store(T value, T& field) {
    if (field == value) return;
    field = value;
    DoChange();
  }
  // Null also for a point whose X or Y is not a finite number.
  TxPlotDataPoint PointAt(int index) const;
  bool Usable(int index) const;
  void UpdateXDirection() const;
  void UpdateVisibleRange() const;
  int SearchAscending(double x) const;
  int SearchDescending(double x) const;
  void ResetStartTimeForFirstPoint();

  // Drawing styles (PlotStripChannelDraw.cpp).
  void DrawFill(TCanvas& canvas, bool reversed, TColor backgroundColor) const;
  void DrawBars(TCanvas& canvas, TColor backgroundColor) const;
  void DrawFastTrace(TCanvas& canvas, bool reversed) const;
  void DrawDigitalTrace(TCanvas& canvas, bool reversed) const;
  void DrawDifferential(TCanvas& canvas, bool reversed) const;
  void DrawSpline(TCanvas& canvas, bool reversed) const;
  void DrawFittedCurve(TCanvas& canvas, bool reversed, bool rational) const;
  // One curve over the pixel columns from x1 to x2 (values) with its fill and pixel values.
  template <class F>
  void DrawCurve(TCanvas& canvas, bool reversed, double x1, double x2, F&& valueAt) const;
  void StorePixelValue(int xPixel, double y) const;
  void DrawOpenClose(TCanvas& canvas, bool reversed, TColor backgroundColor) const;
  void DrawCandleSticks(TCanvas& canvas, bool reversed, TColor backgroundColor) const;
  void SetFillBrush(TCanvas& canvas) const;

  mutable std::vector<TxPlotPixelPoint> pixelList_;
  int pixelListFirst_ = 0, pixelListLast_ = 0;
  int digitalHighPixel_ = 0, digitalLowPixel_ = 0;
  mutable bool xAscending_ = true;
  bool fastDrawEnabled_ = true, allowOutOfOrderXValues_ = true, drawOutOfOrderXValues_ = false;
  bool resetStartTimeOnFirstDataPoint_ = false;
  TxPlotInterpolationStyle interpolationStyle_ = xpistStraightLine;
  TDateTime startTime_ = 0;
  bool fillEnabled_ = false;
  double fillReference_ = 0;
  bool fillUseChannelColor_ = true;
  TBrushStyle fillStyle_ = bsSolid;
  TColor fillColor_ = clBlack;
  TxPlotHighLowStyle highLowStyle_ = xphlsOpenClose;
  bool highLowEnabled_ = false;
  TColor highLowBarColor_ = clAqua;
  double highLowBarWidth_ = 0.5;
  bool highLowOpenShow_ = true;
  TColor highLowOpenColor_ = clLime;
  double highLowOpenWidth_ = 1, highLowOpenHeight_ = 1;
  bool highLowCloseShow_ = true;
  TColor highLowCloseColor_ = clRed;
  double highLowCloseWidth_ = 1, highLowCloseHeight_ = 1;
  TColor highLowShadowColor_ = clGray, highLowBullishColor_ = clWhite, highLowBearishColor_ = clGray;
  bool digitalEnabled_ = false;
  double digitalReferenceLow_ = 10, digitalReferenceHigh_ = 90;
  TxPlotDigitalReferenceStyle digitalReferenceStyle_ = xpdrScale;
  TxOPCXValueSourceStyle opcXValueSource_ = xopcxvsOPCServerTimeStamp;
  bool barEnabled_ = false, barPenUseChannelColor_ = true, barBrushUseChannelColor_ = true;
  std::string opcGroupName_, opcComputerName_ = "Local", opcServerName_, opcItemName_, opcItem2Name_;
  int opcUpdateRate_ = 500;
  double opcScalar_ = 0, opcOffset_ = 0, opcScalar2_ = 0, opcOffset2_ = 0;
  bool opcAutoConnect_ = true;
};
