#pragma once
// The kinds of plot object with what the managers and the plot need of them now: their
// class, kind, default placement and the names and settings a manager gives a new object.
// The axes have their own files (PlotAxis.h).
// Scales, drawing and input of each kind are added with the kind's own behaviour; until then
// they draw nothing.
#include <string>

#include "Color.h"
#include "PersistentFont.h"
#include "PlotLabel.h"
#include "PlotAxis.h"
#include "PlotObject.h"

#define XPLOT_OBJECT_CTOR(Class, Base)                                                             \
  Class(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove, \
        TxPlotNotify onRename)                                                                       \
      : Base(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename))

enum TxPlotToolBarButtonType {
  xptbbtResume, xptbbtPause, xptbbtScrollAxesMode, xptbbtZoomAxesMode, xptbbtSelect, xptbbtZoomBox, xptbbtZoomOut,
  xptbbtZoomIn, xptbbtCursor, xptbbtEdit, xptbbtCopy, xptbbtSave, xptbbtPrint, xptbbtPreview
};

class TxPlotToolBar : public TxPlotLayoutObject {
public:
  void BuildPopupMenu(TxPopupMenu& menu) override {
    TxPlotLayoutObject::BuildPopupMenu(menu);
    AddEditMenuItem(menu);
  }
  XPLOT_OBJECT_CTOR(TxPlotToolBar, TxPlotLayoutObject) { SetObjectKind(xokToolBar); SetHorizontal(true); }
  // Down flags of the mode buttons, read by the data view, limits and select mode.
  bool SelectActive() const { return selectActive_; }
  void SetSelectActive(bool value) { SetBooleanAndNotify(value, selectActive_, Change(), this); }
  bool ZoomBoxActive() const { return zoomBoxActive_; }
  void SetZoomBoxActive(bool value) { SetBooleanAndNotify(value, zoomBoxActive_, Change(), this); }
  bool CursorActive() const { return cursorActive_; }
  void SetCursorActive(bool value) { SetBooleanAndNotify(value, cursorActive_, Change(), this); }
  // The Select button's action: OnBeforeToolBarButtonClick (a handler may cancel), toggle
  // Select, ZoomBox up, OnToolBarButtonClick.
  void ExecuteSelect();

private:
  bool selectActive_ = false, zoomBoxActive_ = false, cursorActive_ = false;
};

class TxPlotLegend : public TxPlotLayoutObject {
public:
  void BuildPopupMenu(TxPopupMenu& menu) override {
    TxPlotLayoutObject::BuildPopupMenu(menu);
    AddEditMenuItem(menu);
  }
  XPLOT_OBJECT_CTOR(TxPlotLegend, TxPlotLayoutObject) { SetObjectKind(xokLegend); }
  // Shows the data cursors' values of every channel; the plot's paint sets it before each
  // paint (no notification).
  bool CursorValuesMode() const { return cursorValuesMode_; }
  void SetCursorValuesMode(bool value) { cursorValuesMode_ = value; }

private:
  bool cursorValuesMode_ = false;
};

class TxPlotTable : public TxPlotLayoutObject {
public:
  void BuildPopupMenu(TxPopupMenu& menu) override {
    TxPlotLayoutObject::BuildPopupMenu(menu);
    AddEditMenuItem(menu);
  }
  XPLOT_OBJECT_CTOR(TxPlotTable, TxPlotLayoutObject) { SetObjectKind(xokTable); }
};

class TxPlotChannelCustom : public TxPlotManagerObject {
public:
  void BuildPopupMenu(TxPopupMenu& menu) override {
    TxPlotManagerObject::BuildPopupMenu(menu);
    AddEditMenuItem(menu);
  }
  XPLOT_OBJECT_CTOR(TxPlotChannelCustom, TxPlotManagerObject) { SetObjectKind(xokChannel); }
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  const std::string& TitleText() const { return titleText_; }
  void SetTitleText(const std::string& value) { SetStringAndNotify(value, titleText_, Change(), this); }
  TColor Color() const { return color_; }
  void SetColor(TColor value) { SetIntegerAndNotify(value, color_, Change(), this); }
  const std::string& XAxisName() const { return xAxisName_; }
  void SetXAxisName(const std::string& value) { SetStringAndNotify(value, xAxisName_, Change(), this); }
  const std::string& YAxisName() const { return yAxisName_; }
  void SetYAxisName(const std::string& value) { SetStringAndNotify(value, yAxisName_, Change(), this); }
  // Forgets every point.
  virtual void Clear() { ++clearCount_; DoChange(); }
  int ClearCount() const { return clearCount_; }
  // Strip-chart channels raise wheel events; XY channels do not.
  virtual bool RaisesWheelEvents() const { return true; }

private:
  std::string titleText_;
  TColor color_ = 0x0000FF;
  std::string xAxisName_, yAxisName_;
  int clearCount_ = 0;
};

class TxXYPlotChannel : public TxPlotChannelCustom {
public:
  XPLOT_OBJECT_CTOR(TxXYPlotChannel, TxPlotChannelCustom) {}
  bool RaisesWheelEvents() const override { return false; }
};

class TxPlotChannel : public TxPlotChannelCustom {
public:
  XPLOT_OBJECT_CTOR(TxPlotChannel, TxPlotChannelCustom) {}
};

class TxPlotDataView : public TxPlotLayoutObject {
public:
  void BuildPopupMenu(TxPopupMenu& menu) override {
    TxPlotLayoutObject::BuildPopupMenu(menu);
    AddEditMenuItem(menu);
  }
  XPLOT_OBJECT_CTOR(TxPlotDataView, TxPlotLayoutObject) { SetObjectKind(xokDataView); }
  const std::string& GridXAxisName() const { return gridXAxisName_; }
  void SetGridXAxisName(const std::string& value) { SetStringAndNotify(value, gridXAxisName_, Change(), this); }
  const std::string& GridYAxisName() const { return gridYAxisName_; }
  void SetGridYAxisName(const std::string& value) { SetStringAndNotify(value, gridYAxisName_, Change(), this); }
  bool BackgroundTransparent() const { return backgroundTransparent_; }
  void SetBackgroundTransparent(bool value) { SetBooleanAndNotify(value, backgroundTransparent_, Change(), this); }
  TColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TColor value) { SetIntegerAndNotify(value, backgroundColor_, Change(), this); }
  // Unless transparent: the rectangle filled in BackgroundColor. The plot calls it before the
  // objects drawn under the grid.
  virtual void FillBackground(TCanvas& canvas);
  // The zoom box being dragged; the plot calls it after the objects inside the data view.
  virtual void DrawZoomBox(TCanvas&) {}

private:
  std::string gridXAxisName_, gridYAxisName_;
  bool backgroundTransparent_ = true;
  TColor backgroundColor_ = 0x808000;  // teal
};

class TxPlotDataCursor : public TxPlotManagerObject {
public:
  void BuildPopupMenu(TxPopupMenu& menu) override {
    TxPlotManagerObject::BuildPopupMenu(menu);
    AddEditMenuItem(menu);
  }
  XPLOT_OBJECT_CTOR(TxPlotDataCursor, TxPlotManagerObject) { SetObjectKind(xokDataCursor); }
  TxPlotDataView* DataView() const { return dataView_; }
  void SetDataView(TxPlotDataView* value) { dataView_ = value; }
  const std::string& ChannelName() const { return channelName_; }
  void SetChannelName(const std::string& value) { SetStringAndNotify(value, channelName_, Change(), this); }
  // With ChannelName "<All>": the legend shows the values instead of a hint.
  bool ChannelShowAllInLegend() const { return channelShowAllInLegend_; }
  void SetChannelShowAllInLegend(bool value) {
    SetBooleanAndNotify(value, channelShowAllInLegend_, Change(), this);
  }
  // Before each paint: the plot's OnBeforeDataCursorUpdate, then the channels' values.
  virtual void RefreshValues();
  void ObjectRemoved(TxPlotObject* object) override {
    if (object == dataView_) dataView_ = nullptr;
  }

private:
  TxPlotDataView* dataView_ = nullptr;
  std::string channelName_;
  bool channelShowAllInLegend_ = true;
};

class TxPlotLimit : public TxPlotManagerObject {
public:
  void BuildPopupMenu(TxPopupMenu& menu) override {
    TxPlotManagerObject::BuildPopupMenu(menu);
    AddEditMenuItem(menu);
  }
  XPLOT_OBJECT_CTOR(TxPlotLimit, TxPlotManagerObject) { SetObjectKind(xokLimit); }
  const std::string& XAxisName() const { return xAxisName_; }
  void SetXAxisName(const std::string& value) { SetStringAndNotify(value, xAxisName_, Change(), this); }
  const std::string& YAxisName() const { return yAxisName_; }
  void SetYAxisName(const std::string& value) { SetStringAndNotify(value, yAxisName_, Change(), this); }
  // Filled bands: the plot draws them before the data view's grid, the other limits after it.
  virtual bool DrawsUnderGrid() const { return false; }

private:
  std::string xAxisName_, yAxisName_;
};

class TxPlotAnnotation : public TxPlotManagerObject {
public:
  XPLOT_OBJECT_CTOR(TxPlotAnnotation, TxPlotManagerObject) { SetObjectKind(xokAnnotation); }
  // Data view 0, given by the plot before each paint.
  TxPlotDataView* DataView() const { return dataView_; }
  void SetDataView(TxPlotDataView* value) { dataView_ = value; }
  void ObjectRemoved(TxPlotObject* object) override {
    if (object == dataView_) dataView_ = nullptr;
  }
  // The style an annotation is drawn with; the plot's defaults are copied by AddAnnotation.
  int BrushStyle = 0;
  TColor BrushColor = 0xFFFFFF;
  int PenStyle = 0;
  TColor PenColor = 0xFFFFFF;
  int PenWidth = 1;
  int Reference = 0;
  int ReferencePositionX = 0, ReferencePositionY = 0, ReferenceSizeX = 0, ReferenceSizeY = 0;
  TPersistentFont Font;

private:
  TxPlotDataView* dataView_ = nullptr;
};
