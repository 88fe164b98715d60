#pragma once
// The kinds of plot object with what the managers and the plot need of them now: their
// class, kind, default placement and the names and settings a manager gives a new object.
// The axes (PlotAxis.h), the channels (plot/channels), the legend (PlotLegend.h), the data
// view (PlotDataView.h), limits (PlotLimit.h), the data cursor (PlotDataCursor.h) and the
// toolbar (PlotToolBar.h) have their own files.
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
#include "PlotToolBar.h"
#include "PlotXYChannel.h"

#define XPLOT_OBJECT_CTOR(Class, Base)                                                             \
  Class(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove, \
        TxPlotNotify onRename)                                                                       \
      : Base(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename))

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
