#pragma once
// TxPlotDataCursor: the measuring cursor of a plot. One or two pointer lines lie across the
// data view at percentages of it; a hint box beside them shows what the bound channel (or,
// with "<All>", every channel through legend 0) computes at the pointers: a value, a pair of
// values, a difference or a frequency, by Style. The user drags the pointers or the hint,
// moves them with the keys and changes channel, style and options from the popup menu. On a
// strip-chart plot the pointers may snap to the nearest data point.
// Drawing is in PlotDataCursorDraw.cpp, the popup menu in PlotDataCursorMenu.cpp.
#include <cstdint>
#include <string>

#include "Color.h"
#include "PersistentFont.h"
#include "PlotDataCursorStyle.h"
#include "PlotObject.h"

class TxPlotAxis;
class TxPlotChannelCustom;
class TxPlotDataView;

enum TxOrientationSide : std::uint8_t { xosBottomRight, xosTopLeft };

// The channel name that binds a cursor to every channel of the plot.
inline constexpr const char* kDataCursorAllChannels = "<All>";

class TxPlotDataCursor : public TxPlotManagerObject {
public:
  TxPlotDataCursor(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                   TxPlotNotify onRename);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // ---- published properties ----
  const std::string& ChannelName() const { return channelName_; }
  // A different name forgets the cached channel.
  void SetChannelName(const std::string& value);
  bool ChannelAllowAll() const { return channelAllowAll_; }
  void SetChannelAllowAll(bool value) { SetBooleanAndNotify(value, channelAllowAll_, Change(), this); }
  // With ChannelName "<All>": legend 0 shows the values instead of a hint.
  bool ChannelShowAllInLegend() const { return channelShowAllInLegend_; }
  void SetChannelShowAllInLegend(bool value) {
    SetBooleanAndNotify(value, channelShowAllInLegend_, Change(), this);
  }
  TxPlotDataCursorStyle Style() const { return style_; }
  void SetStyle(TxPlotDataCursorStyle value);
  TPersistentFont* Font() const { return &font_; }
  void SetFont(TPersistentFont* font) { if (font) font_.Assign(*font); }
  TColor Color() const { return color_; }
  void SetColor(TColor value) { SetIntegerAndNotify(value, color_, Change(), this); }
  bool UseChannelColor() const { return useChannelColor_; }
  void SetUseChannelColor(bool value) { SetBooleanAndNotify(value, useChannelColor_, Change(), this); }
  bool HintShow() const { return hintShow_; }
  void SetHintShow(bool value) { SetBooleanAndNotify(value, hintShow_, Change(), this); }
  // The hint shows only while a pointer is dragged.
  bool HintHideOnRelease() const { return hintHideOnRelease_; }
  void SetHintHideOnRelease(bool value) { SetBooleanAndNotify(value, hintHideOnRelease_, Change(), this); }
  TxOrientationSide HintOrientationSide() const { return hintOrientationSide_; }
  void SetHintOrientationSide(TxOrientationSide value);
  // Not clamped here: the next drag or key brings it into 0..100.
  double HintPosition() const { return hintPosition_; }
  void SetHintPosition(double value) { SetDoubleAndNotify(value, hintPosition_, Change(), this); }
  // Clamped to 0..100; a value that is not >= 0 (NaN too) becomes 0.
  double Pointer1Position() const { return pointer1Position_; }
  void SetPointer1Position(double value) { SetDoubleAndNotify(ClampPercent(value), pointer1Position_, Change(), this); }
  double Pointer2Position() const { return pointer2Position_; }
  void SetPointer2Position(double value) { SetDoubleAndNotify(ClampPercent(value), pointer2Position_, Change(), this); }
  int PointerPenWidth() const { return pointerPenWidth_; }
  void SetPointerPenWidth(int value) { SetIntegerAndNotify(value, pointerPenWidth_, Change(), this); }
  bool MenuUserCanChangeOptions() const { return menuUserCanChangeOptions_; }
  void SetMenuUserCanChangeOptions(bool value) { menuUserCanChangeOptions_ = value; }
  bool SnapToDataPoint() const { return snapToDataPoint_; }
  void SetSnapToDataPoint(bool value) { snapToDataPoint_ = value; }
  // Stored and streamed; the cursor itself does not use it.
  bool UseCachedInterpolatedData() const { return useCachedInterpolatedData_; }
  void SetUseCachedInterpolatedData(bool value) { useCachedInterpolatedData_ = value; }
  // Visibility and caption of the style menu's items, indexed by style.
  bool MenuItemVisible(TxPlotDataCursorStyle style) const { return menuVisible_[style]; }
  void SetMenuItemVisible(TxPlotDataCursorStyle style, bool value) { menuVisible_[style] = value; }
  const std::string& MenuItemCaption(TxPlotDataCursorStyle style) const { return menuCaption_[style]; }
  void SetMenuItemCaption(TxPlotDataCursorStyle style, const std::string& value) { menuCaption_[style] = value; }

  // ---- state ----
  TxPlotDataView* DataView() const { return dataView_; }
  void SetDataView(TxPlotDataView* value) { dataView_ = value; }
  // Which pointers the style shows and which run along Y (horizontal lines), and whether the
  // hint slides along X; XYAxesReverse exchanges the directions.
  bool Pointer1Shown() const { return pointer1Shown_; }
  bool Pointer2Shown() const { return pointer2Shown_; }
  bool Pointer1AlongY() const { return pointer1AlongY_; }
  bool Pointer2AlongY() const { return pointer2AlongY_; }
  bool HintAlongX() const { return hintAlongX_; }
  // Results of the last paint: grab rectangles, hint box and size, whether the hint was drawn.
  const TRect& Pointer1Rect() const { return pointer1Rect_; }
  const TRect& Pointer2Rect() const { return pointer2Rect_; }
  const TRect& HintRect() const { return hintRect_; }
  bool HintVisible() const { return hintVisible_; }
  int HintWidth() const { return hintWidth_; }
  int HintHeight() const { return hintHeight_; }
  bool DraggingHint() const { return draggingHint_; }
  bool DraggingPointer1() const { return draggingPointer1_; }
  bool DraggingPointer2() const { return draggingPointer2_; }
  // Written by the channels' UpdateDataCursor.
  const std::string& HintText() const { return hintText_; }
  void SetHintText(const std::string& value) { hintText_ = value; }
  double ValueX() const { return valueX_; }
  double ValueY() const { return valueY_; }
  std::uint8_t ValueStatus() const { return valueStatus_; }
  // Stores the values and raises OnDataCursorChange when any differs.
  void SetValues(std::uint8_t status, double x, double y);
  int SnapChannelIndex() const { return snapChannelIndex_; }
  int SnapPointIndex() const { return snapPointIndex_; }

  // ---- operations ----
  // The channel named ChannelName (any case), looked up once and kept until the name changes
  // or the channel goes; none for "<All>" or an unknown name.
  TxPlotChannelCustom* BoundChannel() const;
  bool AllChannels() const { return channelName_ == kDataCursorAllChannels; }
  // OnBeforeDataCursorUpdate, then the bound channel (every channel with "<All>") computes the
  // values and the hint text.
  virtual void RefreshValues();
  bool IsXYPlot() const;
  // Snapping (strip-chart plots only, and only with SnapToDataPoint and a style other than
  // DeltaY): the pointer moves onto the nearest data point.
  void SnapPointer(int which);
  void SnapPointers();
  // The index of the point of `channel` whose X lies nearest `value` and its distance; -1
  // (and 1e300) when there is none.
  static int NearestPointIndex(TxPlotChannelCustom& channel, double value, double& distance);
  // What the axis shows under a line at `percent` of the data view.
  double ValueUnderLine(const TxPlotAxis& axis, double percent) const;
  // Puts pointer `which` on point `pointIndex` + `step` (- `step` on a reverse-scale X axis) of
  // channel `channelIndex`, scrolling the X axis so that the point shows.
  void MovePointerToPoint(int channelIndex, int pointIndex, int which, int step);

  // ---- overrides ----
  void SetVisible(bool value) override;
  void SetXYAxesReverse(bool value) override;
  void ObjectRemoved(TxPlotObject* object) override;
  void ObjectNameChanged(TxPlotObject* object) override;
  void ObjectFocused(TxPlotObject* object) override;
  void Draw(TCanvas& canvas, TColor backgroundColor) override;
  bool HitTest(const TxPlotMouseData& data) const override;
  void DoLeftMouseDown(const TxPlotMouseData& data) override;
  void DoMouseDrag(const TxPlotMouseData& data) override;
  void DoMouseUp(const TxPlotMouseData& data) override;
  void GotFocus() override;
  int GetCursor(int x, int y) override;
  void KeyDown(int key, std::uint8_t shift, TxPopupMenu& menu) override;
  void BuildPopupMenu(TxPopupMenu& menu) override;

private:
  static double ClampPercent(double value) { return value >= 0 ? (value > 100 ? 100 : value) : 0; }
  void UpdateStyleFlags();
  void Invalidate() { if (OnInvalidate) OnInvalidate(this); }
  // The pointers' colour: the bound channel's with UseChannelColor, else Color.
  TColor PointerColor() const;
  void DrawPointer(TCanvas& canvas, bool alongY, double position, TRect& grab) const;
  void DrawHint(TCanvas& canvas);
  void SnapKeyDown(int key, std::uint8_t shift);
  void MoveHint(bool up);
  bool IsDeltaStyle() const { return style_ == xpcsDeltaX || style_ == xpcsDeltaY || style_ == xpcsInverseDeltaX; }

  TPoint dragOrigin_, dragStart_;
  bool draggingHint_ = false, draggingPointer1_ = false, draggingPointer2_ = false;
  TRect pointer1Rect_, pointer2Rect_;
  bool pointer1Shown_ = false, pointer2Shown_ = false, pointer1AlongY_ = false, pointer2AlongY_ = false;
  TRect hintRect_;
  bool hintAlongX_ = false, hintVisible_ = false;
  mutable TxPlotChannelCustom* channel_ = nullptr;
  TxPlotDataView* dataView_ = nullptr;
  std::string channelName_;
  TxPlotDataCursorStyle style_ = xpcsValueXY;
  bool useChannelColor_ = true;
  double pointer1Position_ = 50, pointer2Position_ = 60;
  int pointerPenWidth_ = 1;
  bool channelShowAllInLegend_ = true, channelAllowAll_ = true;
  TColor color_ = clYellow;
  mutable TPersistentFont font_;
  bool hintShow_ = true, hintHideOnRelease_ = false;
  TxOrientationSide hintOrientationSide_ = xosBottomRight;
  int hintHeight_ = 0, hintWidth_ = 0;
  double hintPosition_ = 50;
  std::string hintText_;
  double valueX_ = 0, valueY_ = 0;
  std::uint8_t valueStatus_ = 0;
  bool snapToDataPoint_ = false, useCachedInterpolatedData_ = false;
  int snapChannelIndex_ = -1, snapPointIndex_ = -1;
  std::string menuCaption_[6] = {"Value X-Y", "Value X", "Value Y", "Period", "Peak-Peak", "Frequency"};
  bool menuVisible_[6] = {true, true, true, true, true, true};
  bool menuUserCanChangeOptions_ = true;
};
