#pragma once
// TxXYPlotChannel: the channel of an XY plot, a series of points in any X order. Every point
// is drawn on every paint; its display extents (markers included) are what an axis' zoom to
// fit asks for; AddEmpty appends a place holder that the trace runs across; a data cursor
// gets the values at its pointers and their texts. Two OPC items can feed it points, X from
// the first and Y from the second, once per update of their group.
#include <span>

#include "PlotChannelCustom.h"
#include "PlotChannelOPC.h"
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

  // Blocks of `count` points added to several channels at once: point i of a block at
  // X[i * stride] and Y[i * stride]. The channels hold the same points, running values and
  // logs, and the axes the same ranges, as AddXY point by point, channel after channel for each
  // point, gives them (a channel may be named more than once); each channel tells of its new
  // points once. Where the axes' tracking
  // lets it (inside a block of tracking, see TxPlotAxis::TracksOnItsOwnInBlock) the points are
  // stored a block at a time and their values tracked afterwards, in the same order.
  struct TxValueBlock {
    TxXYPlotChannel* Channel;
    const double* X;
    const double* Y;
  };
  static void AddXYBlocks(std::span<const TxValueBlock> blocks, std::size_t count, std::size_t stride);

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

  // ---- OPC binding ----
  // The OPC properties are those of the channel's two items: item 0 gives X (and carries the
  // computer, server, rate and auto-connect), item 1 gives Y.
  const std::string& OPCComputerName() const { return opc_.Item(0).ComputerName(); }
  void SetOPCComputerName(const std::string& value) { opc_.Item(0).SetComputerName(value); }
  const std::string& OPCServerName() const { return opc_.Item(0).ServerName(); }
  void SetOPCServerName(const std::string& value) { opc_.Item(0).SetServerName(value); }
  const std::string& OPCItemName() const { return opc_.Item(0).ItemName(); }
  void SetOPCItemName(const std::string& value) { opc_.Item(0).SetItemName(value); }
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
  const std::string& OPCItem2Name() const { return opc_.Item(1).ItemName(); }
  void SetOPCItem2Name(const std::string& value) { opc_.Item(1).SetItemName(value); }
  TxOPCManager& OPCManager() const { return opc_.Manager(); }
  TxOPCItemManager& OPCItems() const { return opc_.Items(); }
  // Nothing while designed or without the OPC client library. Otherwise both items are
  // deactivated and the channel's groups cleared; with a server named, one group of the
  // channel's own name is made on item 0's computer, rate and server, and both items join it
  // and are activated.
  void OPCConnect();
  // A group update: item 0's and item 1's values as one point; nothing while either value is
  // of bad quality or no number.
  void OPCGroupData();

  // ---- overrides ----
  // The base step, then OPCConnect with item 0's auto-connect; connection failures go to the
  // application's handler, the channel stays.
  void Insert() override;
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
  TxPlotChannelOPC opc_;
};
