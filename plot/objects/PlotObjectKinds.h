#pragma once
// The kinds of plot object with what the managers and the plot need of them now: their
// class, kind, default placement and the names and settings a manager gives a new object.
// The axes (PlotAxis.h), the channels (plot/channels), the legend (PlotLegend.h), the data
// view (PlotDataView.h), limits (PlotLimit.h) and the data cursor (PlotDataCursor.h) have
// their own files.
// Scales, drawing and input of each kind are added with the kind's own behaviour; until then
// they draw nothing.
#include <string>

#include "Color.h"
#include "PersistentFont.h"
#include "PlotLabel.h"
#include "PlotAxis.h"
#include "PlotLegend.h"
#include "PlotDataCursor.h"
#include "PlotDataView.h"
#include "PlotLimit.h"
#include "PlotObject.h"
#include "PlotStripChannel.h"
#include "PlotXYChannel.h"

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

class TxPlotTable : public TxPlotLayoutObject {
public:
  void BuildPopupMenu(TxPopupMenu& menu) override {
    TxPlotLayoutObject::BuildPopupMenu(menu);
    AddEditMenuItem(menu);
  }
  XPLOT_OBJECT_CTOR(TxPlotTable, TxPlotLayoutObject) { SetObjectKind(xokTable); }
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
