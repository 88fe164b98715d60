#pragma once
// TxPlotChannel: the channel of the strip-chart plot, a series whose X values run one way
// (normally time). Its visible range is found by bisection, values are looked up at any X for
// a data cursor, and it draws in several styles (PlotStripChannelDraw.cpp): a fast trace that
// draws each pixel column once, an area fill, bars, open-close and candlestick figures, a
// two-level digital trace, steps, and spline, polynomial and rational curves. The curves fill a
// per-pixel-column list of values that the look-up reads. A point whose X or Y is not a finite
// number is treated as a Null point: it breaks the trace and counts in no extent.
//
// Two OPC items can feed it points; the X source decides how their values become points
// (OPCItemData, OPCGroupData).
#include <cstdint>
#include <string>
#include <vector>

#include "DateTimeType.h"
#include "PlotChannelCustom.h"
#include "PlotChannelOPC.h"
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

  // ---- OPC binding ----
  // The OPC properties are those of the channel's two items: item 0 carries the group,
  // computer, server, rate and auto-connect; item 1 gives Y when the items deliver a point
  // together (xopcxvsOPCItem).
  const std::string& OPCGroupName() const { return opc_.Item(0).GroupName(); }
  void SetOPCGroupName(const std::string& value) { opc_.Item(0).SetGroupName(value); }
  const std::string& OPCComputerName() const { return opc_.Item(0).ComputerName(); }
  void SetOPCComputerName(const std::string& value) { opc_.Item(0).SetComputerName(value); }
  const std::string& OPCServerName() const { return opc_.Item(0).ServerName(); }
  void SetOPCServerName(const std::string& value) { opc_.Item(0).SetServerName(value); }
  const std::string& OPCItemName() const { return opc_.Item(0).ItemName(); }
  void SetOPCItemName(const std::string& value) { opc_.Item(0).SetItemName(value); }
  const std::string& OPCItem2Name() const { return opc_.Item(1).ItemName(); }
  void SetOPCItem2Name(const std::string& value) { opc_.Item(1).SetItemName(value); }
  int OPCUpdateRate() const { return opc_.Item(0).UpdateRate(); }
  void SetOPCUpdateRate(int value) { opc_.Item(0).SetUpdateRate(value); }
  double OPCScalar() const { return opc_.Item(0).Scalar; }
  void SetOPCScalar(double value) { opc_.Item(0).Scalar = value; }
  double OPCOffset() const { return opc_.Item(0).Offset; }
  void SetOPCOffset(double value) { opc_.Item(0).Offset = value; }
  double OPCScalar2() const { return opc_.Item(1).Scalar; }
  void SetOPCScalar2(double value) { opc_.Item(1).Scalar = value; }
  double OPCOffset2() const { return opc_.Item(1).Offset; }
  void SetOPCOffset2(double value) { opc_.Item(1).Offset = value; }
  bool OPCAutoConnect() const { return opc_.Item(0).AutoConnect(); }
  void SetOPCAutoConnect(bool value) { opc_.Item(0).SetAutoConnect(value); }
  TxOPCXValueSourceStyle OPCXValueSource() const { return opcXValueSource_; }
  void SetOPCXValueSource(TxOPCXValueSourceStyle value) { opcXValueSource_ = value; }
  TxOPCManager& OPCManager() const { return opc_.Manager(); }
  TxOPCItemManager& OPCItems() const { return opc_.Items(); }
  // Nothing while designed or without the OPC client library. Otherwise both items are
  // deactivated; with xopcxvsOPCItem the channel's groups are cleared, a group of the
  // channel's own name is made on item 0's computer, rate and server when item 0 names a
  // server and no group of its group name exists, both items join item 0's group and are
  // activated; with any other X source only item 0 is activated.
  void OPCConnect();
  // An item's new value becomes a point by the X source (below); nothing for a value of bad
  // quality or one that is no number.
  void OPCItemData(const TxOPCItem& item);
  // A group update: item 0's and item 1's values as one point (OPCGroupData below); nothing
  // while either is of bad quality or no number.
  void OPCGroupData();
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
  // The base step, then OPCConnect with item 0's auto-connect; connection failures go to the
  // application's handler, the channel stays.
  void Insert() override;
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
  TxPlotChannelOPC opc_;
  bool barEnabled_ = false, barPenUseChannelColor_ = true, barBrushUseChannelColor_ = true;
};
