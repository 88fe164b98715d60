#pragma once
// TxPlotDataView: the rectangle of a plot in which channels, limits, annotations and data
// cursors are drawn. It fills its background, draws grid lines at the ticks of its grid axes
// and its border lines, frames itself while focused, and turns mouse input inside it into axis
// changes: a zoom box (the dragged rectangle becomes the range of every axis) or, in axes
// control, dragging and wheeling that scroll or zoom the X axes, the Y axes or both. Which of
// them applies is read from toolbar 0's Select and Zoom Box buttons at every mouse event.
#include <string>

#include "Color.h"
#include "PlotAxis.h"
#include "PlotObject.h"

enum TxPlotAxesControlStyle { xpacsXAxis, xpacsYAxis, xpacsBoth, xpacsNone };

// The interaction modes of a data view.
enum TxPlotInteractionMode { xpimNone = 0, xpimZoomBox = 1, xpimSelect = 2, xpimAxesControl = 3 };

// Colour, width and style of one kind of grid line.
struct TxGridLinePen {
  TColor Color = 0x008000;
  int Width = 0;
  TxPlotGridLineStyle Style = xpglsSolid;
};

#define XPLOT_VIEW_VALUE(Type, Name, field)  \
  Type Name() const { return field; }        \
  void Set##Name(Type value) {               \
    if (value == field) return;              \
    field = value;                           \
    DoChange();                              \
  }

class TxPlotDataView : public TxPlotLayoutObject {
public:
  TxPlotDataView(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                 TxPlotNotify onRename);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // ---- published settings ----
  XPLOT_VIEW_VALUE(std::string, Title, title_)
  XPLOT_VIEW_VALUE(bool, BackgroundTransparent, backgroundTransparent_)
  XPLOT_VIEW_VALUE(TColor, BackgroundColor, backgroundColor_)
  XPLOT_VIEW_VALUE(bool, GridShow, gridShow_)
  XPLOT_VIEW_VALUE(bool, AxesControlEnabled, axesControlEnabled_)
  XPLOT_VIEW_VALUE(TxPlotAxesControlStyle, AxesControlWheelStyle, axesControlWheelStyle_)
  XPLOT_VIEW_VALUE(TxPlotAxesControlStyle, AxesControlMouseStyle, axesControlMouseStyle_)
  XPLOT_VIEW_VALUE(TColor, GridLineColor, gridLineColor_)
  XPLOT_VIEW_VALUE(bool, GridLineShowLeft, gridLineShowLeft_)
  XPLOT_VIEW_VALUE(bool, GridLineShowTop, gridLineShowTop_)
  XPLOT_VIEW_VALUE(bool, GridLineShowRight, gridLineShowRight_)
  XPLOT_VIEW_VALUE(bool, GridLineShowBottom, gridLineShowBottom_)
  XPLOT_VIEW_VALUE(bool, GridLineShowXMajors, gridLineShowXMajors_)
  XPLOT_VIEW_VALUE(bool, GridLineShowXMinors, gridLineShowXMinors_)
  XPLOT_VIEW_VALUE(bool, GridLineShowYMajors, gridLineShowYMajors_)
  XPLOT_VIEW_VALUE(bool, GridLineShowYMinors, gridLineShowYMinors_)
  XPLOT_VIEW_VALUE(TxPlotGridLineStyle, GridLineMajorStyle, gridLineMajorStyle_)
  XPLOT_VIEW_VALUE(TxPlotGridLineStyle, GridLineMinorStyle, gridLineMinorStyle_)
  XPLOT_VIEW_VALUE(bool, GridLineXMajorCustom, xMajorCustom_)
  XPLOT_VIEW_VALUE(TColor, GridLineXMajorColor, xMajor_.Color)
  XPLOT_VIEW_VALUE(int, GridLineXMajorWidth, xMajor_.Width)
  XPLOT_VIEW_VALUE(TxPlotGridLineStyle, GridLineXMajorStyle, xMajor_.Style)
  XPLOT_VIEW_VALUE(bool, GridLineXMinorCustom, xMinorCustom_)
  XPLOT_VIEW_VALUE(TColor, GridLineXMinorColor, xMinor_.Color)
  XPLOT_VIEW_VALUE(int, GridLineXMinorWidth, xMinor_.Width)
  XPLOT_VIEW_VALUE(TxPlotGridLineStyle, GridLineXMinorStyle, xMinor_.Style)
  XPLOT_VIEW_VALUE(bool, GridLineYMajorCustom, yMajorCustom_)
  XPLOT_VIEW_VALUE(TColor, GridLineYMajorColor, yMajor_.Color)
  XPLOT_VIEW_VALUE(int, GridLineYMajorWidth, yMajor_.Width)
  XPLOT_VIEW_VALUE(TxPlotGridLineStyle, GridLineYMajorStyle, yMajor_.Style)
  XPLOT_VIEW_VALUE(bool, GridLineYMinorCustom, yMinorCustom_)
  XPLOT_VIEW_VALUE(TColor, GridLineYMinorColor, yMinor_.Color)
  XPLOT_VIEW_VALUE(int, GridLineYMinorWidth, yMinor_.Width)
  XPLOT_VIEW_VALUE(TxPlotGridLineStyle, GridLineYMinorStyle, yMinor_.Style)
  XPLOT_VIEW_VALUE(bool, AxesControlAllowInSelectMode, axesControlAllowInSelectMode_)
  // "<ALL>" (any case) means every axis of the kind; each setter forgets the cached axis.
  const std::string& GridXAxisName() const { return gridXAxisName_; }
  void SetGridXAxisName(const std::string& value);
  const std::string& GridYAxisName() const { return gridYAxisName_; }
  void SetGridYAxisName(const std::string& value);

  // ---- operations ----
  // The axis named GridXAxisName (GridYAxisName), looked up on first use; none when absent.
  TxPlotAxis* GridXAxis();
  TxPlotAxis* GridYAxis();
  // From toolbar 0: select while its Select button is down (unless axes control is allowed
  // in select mode), else zoom box while its Zoom Box button is down, else axes control when
  // enabled. A plot without a toolbar is in select mode.
  TxPlotInteractionMode InteractionMode() const;
  // Unless transparent: the rectangle filled in BackgroundColor (before the objects drawn
  // under the grid).
  virtual void FillBackground(TCanvas& canvas);
  // Grid lines of the grid axes, then the border lines.
  void DrawGrid(TCanvas& canvas, TColor backgroundColor);
  // While a zoom box is dragged: its focus frame (after the objects inside the data view).
  virtual void DrawZoomBox(TCanvas& canvas);
  // OnBeforeZoomBox may narrow the rectangle or cancel; then every X axis and every Y axis
  // takes the range the rectangle covers.
  void ZoomToBox(const TRect& rect);
  bool BoxActive() const { return boxActive_; }
  // The zoom box being dragged: from the press to the current point.
  TRect ZoomBox() const { return TRect{startX_, startY_, currentX_, currentY_}; }
  // Positions in percent of the data view (100 at the top for Y) and back to pixels.
  double XPixelToPercent(int x) const;
  double YPixelToPercent(int y) const;
  int PercentToXPixel(double percent) const;
  int PercentToYPixel(double percent) const;

  // ---- overrides ----
  void ObjectRemoved(TxPlotObject* object) override;
  void ObjectNameChanged(TxPlotObject* object) override;
  void ObjectFocused(TxPlotObject* object) override;
  // The grid, then while focused the edges in the background colour and a focus frame.
  void Draw(TCanvas& canvas, TColor backgroundColor) override;
  void DoLeftMouseDown(const TxPlotMouseData& data) override;
  void DoRightMouseDown(const TxPlotMouseData& data) override;
  void DoMouseDrag(const TxPlotMouseData& data) override;
  void DoMouseUp(const TxPlotMouseData& data) override;
  bool DoMouseWheel(int wheelDelta, std::uint8_t shift, int x, int y) override;
  int GetCursor(int x, int y) override;
  // Escape ends a zoom box without zooming.
  void KeyDown(int key, std::uint8_t shift, TxPopupMenu& menu) override;
  void BuildPopupMenu(TxPopupMenu& menu) override;

private:
  void Invalidate();
  // Hands a mouse step to the X axes (unless yOnly) and the Y axes (unless xOnly).
  template <class Call>
  void ForAxes(bool xAxes, bool yAxes, const Call& call);

  TxPlotAxis* gridXAxis_ = nullptr;
  TxPlotAxis* gridYAxis_ = nullptr;
  bool leftDown_ = false, rightDown_ = false, boxActive_ = false;
  int startX_ = 0, startY_ = 0, currentX_ = 0, currentY_ = 0;
  bool axisChoiceMade_ = false, chooseXAxes_ = false;

  std::string title_;
  bool backgroundTransparent_ = true;
  TColor backgroundColor_ = 0x808000;  // teal
  bool gridShow_ = true;
  bool axesControlEnabled_ = false;
  TxPlotAxesControlStyle axesControlWheelStyle_ = xpacsXAxis;
  TxPlotAxesControlStyle axesControlMouseStyle_ = xpacsBoth;
  std::string gridYAxisName_, gridXAxisName_;
  TColor gridLineColor_ = 0x008000;  // green
  bool gridLineShowLeft_ = true, gridLineShowTop_ = true, gridLineShowRight_ = true, gridLineShowBottom_ = true;
  bool gridLineShowXMajors_ = true, gridLineShowXMinors_ = false;
  bool gridLineShowYMajors_ = true, gridLineShowYMinors_ = false;
  TxPlotGridLineStyle gridLineMajorStyle_ = xpglsSolid, gridLineMinorStyle_ = xpglsSolid;
  bool xMajorCustom_ = false, xMinorCustom_ = false, yMajorCustom_ = false, yMinorCustom_ = false;
  TxGridLinePen xMajor_, xMinor_, yMajor_, yMinor_;
  bool axesControlAllowInSelectMode_ = false;
};

#undef XPLOT_VIEW_VALUE
