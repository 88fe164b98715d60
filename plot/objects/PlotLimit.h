#pragma once
// TxPlotLimit: a marked value or range inside the data view, on one X and one Y axis named by
// the limit: a vertical or horizontal line, a band between two values, or a polygonal band
// whose bounds vary along the other axis. Filled bands are drawn beneath the grid, lines and
// outlined bands above it. When the user may move it, its lines are dragged with the mouse
// (only in the plot's select mode unless SelectModeOnlyInteraction is off), and every change
// of a line's position raises the plot's position-change event with the old and new value.
#include <string>

#include "Color.h"
#include "Graphics.h"
#include "PlotObject.h"
#include "PlotValueClasses.h"

class TxPlotAxis;

enum TxPlotLimitStyle { xplsLineX, xplsLineY, xplsBandX, xplsBandY, xplsPolyBandX, xplsPolyBandY };

class TxPlotLimit : public TxPlotManagerObject {
public:
  TxPlotLimit(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
              TxPlotNotify onRename);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // ---- published settings ----
  const std::string& XAxisName() const { return xAxisName_; }
  void SetXAxisName(const std::string& value);
  // Forgets the cached axis but asks for no repaint: the next paint uses the new axis.
  const std::string& YAxisName() const { return yAxisName_; }
  void SetYAxisName(const std::string& value);
  TxPlotLimitStyle Style() const { return style_; }
  void SetStyle(TxPlotLimitStyle value) { StoreAndChange(value, style_); }
  TColor Color() const { return color_; }
  void SetColor(TColor value) { StoreAndChange(value, color_); }
  int LineWidth() const { return lineWidth_; }
  void SetLineWidth(int value) { StoreAndChange(value, lineWidth_); }
  TPenStyle LineStyle() const { return lineStyle_; }
  void SetLineStyle(TPenStyle value) { StoreAndChange(value, lineStyle_); }
  TBrushStyle FillStyle() const { return fillStyle_; }
  void SetFillStyle(TBrushStyle value) { StoreAndChange(value, fillStyle_); }
  // No clamping; a change raises OnLimitLine1PositionChange (OnLimitLine2PositionChange).
  double Line1Position() const { return line1Position_; }
  void SetLine1Position(double value);
  double Line2Position() const { return line2Position_; }
  void SetLine2Position(double value);
  bool UserCanMove() const { return userCanMove_; }
  void SetUserCanMove(bool value) { StoreAndChange(value, userCanMove_); }
  // Stored only: it changes nothing that is drawn.
  bool SelectModeOnlyInteraction() const { return selectModeOnlyInteraction_; }
  void SetSelectModeOnlyInteraction(bool value) { selectModeOnlyInteraction_ = value; }
  bool ClipToAxes() const { return clipToAxes_; }
  void SetClipToAxes(bool value) { StoreAndChange(value, clipToAxes_); }

  // ---- operations ----
  // The axes named XAxisName and YAxisName, looked up on first use.
  TxPlotAxis* XAxis();
  TxPlotAxis* YAxis();
  // Line Y, band Y and poly band Y are positioned on the Y axis.
  bool IsYStyle() const;
  // Filled bands and poly bands: the plot draws them before the data view's grid.
  virtual bool DrawsUnderGrid() const;
  // Appends a poly-band element: its position along the other axis and its two bounds on the
  // named one.
  void AddElement(double position, double firstBound, double secondBound);
  const TxLimitDataList& BandElements() const { return bandElements_; }
  // What the last Draw drew of the lines, and where they may be grabbed.
  bool Line1Drawn() const { return line1Drawn_; }
  bool Line2Drawn() const { return line2Drawn_; }
  const TRect& Line1HitRect() const { return line1Hit_; }
  const TRect& Line2HitRect() const { return line2Hit_; }
  bool Dragging() const { return draggingLine1_ || draggingLine2_; }

  // ---- overrides ----
  void ObjectRemoved(TxPlotObject* object) override;
  void ObjectNameChanged(TxPlotObject* object) override;
  void ObjectFocused(TxPlotObject* object) override;
  void Draw(TCanvas& canvas, TColor backgroundColor) override;
  bool HitTest(const TxPlotMouseData& data) const override;
  void DoLeftMouseDown(const TxPlotMouseData& data) override;
  void DoMouseDrag(const TxPlotMouseData& data) override;
  void DoMouseUp(const TxPlotMouseData& data) override;
  int GetCursor(int x, int y) override;
  void BuildPopupMenu(TxPopupMenu& menu) override;

private:
  template <class T>
  void StoreAndChange(const T& value, T& field) {
    if (value == field) return;
    field = value;
    DoChange();
  }
  // Pixels of the axes' ends and the mapping of a value pair, with the axes exchanged when the
  // plot's axes are reversed.
  struct Frame;
  void DrawLine(TCanvas& canvas, const Frame& frame, TColor backgroundColor);
  void DrawBand(TCanvas& canvas, const Frame& frame);
  void DrawPolyBand(TCanvas& canvas, const Frame& frame);

  TxLimitDataList bandElements_;
  bool draggingLine1_ = false, draggingLine2_ = false;
  TxPlotAxis* xAxis_ = nullptr;
  TxPlotAxis* yAxis_ = nullptr;
  std::string yAxisName_, xAxisName_;
  TxPlotLimitStyle style_ = xplsLineY;
  TColor color_ = clRed;
  int lineWidth_ = 0;
  TPenStyle lineStyle_ = psSolid;
  TBrushStyle fillStyle_ = bsSolid;
  bool line1Drawn_ = false, line2Drawn_ = false;
  double line1Position_ = 50, line2Position_ = 50;
  TRect line1Hit_, line2Hit_;
  bool userCanMove_ = false;
  bool selectModeOnlyInteraction_ = true;
  bool clipToAxes_ = false;
};
