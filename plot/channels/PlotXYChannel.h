#pragma once
// TxXYPlotChannel: the channel of an XY plot, a series of points in any X order. Every point
// is drawn on every paint; its display extents (markers included) are what an axis' zoom to
// fit asks for; AddEmpty appends a place holder that the trace runs across; a data cursor
// gets the values at its pointers and their texts. Its two OPC items stay idle while no OPC
// client binding exists.
#include "PlotChannelCustom.h"
#include "PlotDataCursorStyle.h"

class TxPlotDataView;

class TxXYPlotChannel : public TxPlotChannelCustom {
public:
  TxXYPlotChannel(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                  TxPlotNotify onRename);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // Appends an Empty point (X and Y 0) without statistics, tracking or logging; the trace runs
  // on across it.
  int AddEmpty();

  // The values a data cursor of `style` shows with its pointers at these percentages of the
  // data view: X at pointer 1, Y at pointer 2, their differences or the inverse X difference
  // (1e301 and above: infinite). 0 and 0 without both axes. On an axis that neither starts at
  // 0 % nor stops at 100 % of its side, the pointers are read through `view`'s pixels.
  struct TxCursorValues {
    double X = 0;
    double Y = 0;
  };
  TxCursorValues CursorValues(TxPlotDataCursorStyle style, double pointer1Position, double pointer2Position,
                              const TxPlotDataView* view = nullptr) const;
  // The cursor text of `style` for these values, and the channel's cursor texts and values.
  std::string ValueText(TxPlotDataCursorStyle style, TxPlotCursorValueStatus status, double x, double y);

  // ---- OPC items (idle without an OPC client binding) ----
  const std::string& OPCComputerName() const { return opcComputerName_; }
  void SetOPCComputerName(const std::string& value) { opcComputerName_ = value; }
  const std::string& OPCServerName() const { return opcServerName_; }
  void SetOPCServerName(const std::string& value) { opcServerName_ = value; }
  const std::string& OPCItemName() const { return opcItemName_; }
  void SetOPCItemName(const std::string& value) { opcItemName_ = value; }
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
  const std::string& OPCItem2Name() const { return opcItem2Name_; }
  void SetOPCItem2Name(const std::string& value) { opcItem2Name_ = value; }

  // ---- overrides ----
  // Drawable when both axes exist, the channel is visible and holds points.
  void PrepareDraw(TCanvas& canvas) override;
  // Clipped to the axes' scales with ClipToAxes; the trace, then the markers.
  void Draw(TCanvas& canvas, TColor backgroundColor) override;
  void UpdateFirstVisibleIndex() const override;
  void UpdateLastVisibleIndex() const override;
  double DisplayXMax() const override;
  double DisplayXMin() const override;
  double DisplayYMax() const override;
  double DisplayYMin() const override;
  // The cursor's values at its pointers (status value) and their text as its hint.
  void UpdateDataCursor(TxPlotDataCursor& cursor) override;
  bool RaisesWheelEvents() const override { return false; }

private:
  std::string opcComputerName_ = "Local";
  std::string opcServerName_, opcItemName_, opcItem2Name_;
  int opcUpdateRate_ = 500;
  double opcScalar_ = 0, opcOffset_ = 0, opcScalar2_ = 0, opcOffset2_ = 0;
  bool opcAutoConnect_ = true;
};
