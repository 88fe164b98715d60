/*
 * Feeds an XY plot channel from empty place holders, blocks spanning several channels and a pair
 * of OPC items, then turns its points into a drawing and cursor texts. An OPC group update ends in
 * AddXY, while AddXYBlocks either stores whole blocks and replays their values to the axes or
 * falls back to AddXY. PrepareDraw settles the visible range and the drawable state ahead of
 * painting. UpdateDataCursor runs CursorValues first and hands its numbers to ValueText, which
 * also records them in the channel.
 */
#include "PlotXYChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Application.h"
#include "Canvas.h"
#include "PlotComponent.h"

// The OPC callback captures this and ignores its own arguments, so the channel must stay at one
// address for as long as opc_ can call back.
TxXYPlotChannel::TxXYPlotChannel(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                                 TxPlotNotify onRemove, TxPlotNotify onRename)
    : TxPlotChannelCustom(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)),
      opc_(owner, [this](TxOPCManager*, const std::string&) { OPCGroupData(); }, nullptr) {}

const TClassInfo& TxXYPlotChannel::StaticClassInfo() {
  using C = TxXYPlotChannel;
  static const TClassInfo info =
      TClassBuilder<C>("TxXYPlotChannel", &TxPlotChannelCustom::StaticClassInfo())
          .String("OPCComputerName", &C::OPCComputerName, &C::SetOPCComputerName)
          .String("OPCServerName", &C::OPCServerName, &C::SetOPCServerName)
          .String("OPCItemName", &C::OPCItemName, &C::SetOPCItemName)
          .Integer("OPCUpdateRate", &C::OPCUpdateRate, &C::SetOPCUpdateRate).Default(500)
          .Float("OPCScalar", &C::OPCScalar, &C::SetOPCScalar)
          .Float("OPCOffset", &C::OPCOffset, &C::SetOPCOffset)
          .Float("OPCScalar2", &C::OPCScalar2, &C::SetOPCScalar2)
          .Float("OPCOffset2", &C::OPCOffset2, &C::SetOPCOffset2)
          .Boolean("OPCAutoConnect", &C::OPCAutoConnect, &C::SetOPCAutoConnect).Default(1)
          .String("OPCItem2Name", &C::OPCItem2Name, &C::SetOPCItem2Name)
          .Build();
  return info;
}

int TxXYPlotChannel::AddEmpty() {
  // The point goes straight into the data store instead of through AddXY, so the change has to be
  // announced here.
  const int index = Data().Add(false, true, 0, 0);
  DoChange();
  return index;
}

void TxXYPlotChannel::AddXYBlocks(std::span<const TxValueBlock> blocks, std::size_t count, std::size_t stride) {
  // Leaving before any block begins means an empty call announces nothing.
  if (count == 0) return;
  // Each channel tells of its new points once, at the end (also when adding fails part way).
  for (const TxValueBlock& b : blocks) b.Channel->BeginPointBlock();
  // The destructor closes the blocks on each way out: the point by point return, the return with
  // nothing tracked, the normal end, or an exception from an add.
  struct PointBlocksEnd {
    std::span<const TxValueBlock> blocks;
    ~PointBlocksEnd() {
      for (const TxValueBlock& b : blocks) b.Channel->EndPointBlock();
    }
  } end{blocks};
  // A channel named twice takes its points block after block: point by point.
  bool stored = true;
  // Storing ahead needs the consent of each channel and no repeats. For channels A, B, A the third
  // entry matches the first and stored turns false. The question comes after BeginPointBlock
  // because the axes track on their own only inside a block.
  for (std::size_t k = 0; k < blocks.size() && stored; ++k) {
    stored = blocks[k].Channel->StoresBlockBeforeTracking(count);
    for (std::size_t j = 0; j < k && stored; ++j) stored = blocks[j].Channel != blocks[k].Channel;
  }
  if (!stored) {
    // The stride counts doubles, not bytes. With X and Y interleaved (Y = X + 1, stride 2), point
    // 3 is read from X[6] and Y[6], the latter being X[7].
    for (std::size_t i = 0; i < count; ++i)
      for (const TxValueBlock& b : blocks) b.Channel->AddXY(b.X[i * stride], b.Y[i * stride]);
    return;
  }
  // Nothing the tracking reads or tells changes with the points stored (the axes track on their
  // own until their blocks end): the values are tracked as AddXY tracks them, in its order.
  // No setting of the axes changes while they track the block's values either: whether a step
  // needs nothing but the range is asked once.
  struct Tracked {
    TxPlotXAxis* x;
    TxPlotYAxis* y;
    const double* X;
    const double* Y;
    bool xOnlyRange, yOnlyRange;
  };
  // Holds pointers into the caller's arrays, not copies, so those arrays must stay unchanged until
  // the replay below is done.
  std::vector<Tracked> tracked;
  tracked.reserve(blocks.size());
  for (const TxValueBlock& b : blocks) {
    b.Channel->StoreBlock(b.X, b.Y, count, stride);
    TxPlotXAxis* x = b.Channel->TrackedXAxis();
    TxPlotYAxis* y = b.Channel->TrackedYAxis();
    // A channel with neither axis has its points stored already and needs no replay. With one
    // axis, the other pointer stays null and its flag false.
    if (x || y)
      tracked.push_back({x, y, b.X, b.Y, x && x->BlockStepNeedsOnlyTheRange(), y && y->BlockStepNeedsOnlyTheRange()});
  }
  if (tracked.empty()) return;
  // Points form the outer loop and channels the inner one, so an axis shared by channels A and B
  // sees A0, B0, A1, B1, just as single adds would deliver them.
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = i * stride;
    for (const Tracked& t : tracked) {
      const double x = t.X[at], y = t.Y[at];
      // One bad coordinate drops the whole point from tracking: (5, NaN) does not move the X axis
      // to 5 either.
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      if (t.x) t.x->TrackAxisValue(x, t.xOnlyRange);
      if (t.y) t.y->TrackAxisValue(y, t.yOnlyRange);
    }
  }
}

// ---- OPC binding ----

void TxXYPlotChannel::Insert() {
  TxPlotChannelCustom::Insert();
  // A server out of reach does not keep the channel from its plot.
  if (OPCAutoConnect()) Guarded([this] { OPCConnect(); });
}

void TxXYPlotChannel::OPCConnect() {
  if (!opc_.MayConnect()) return;
  // The items are deactivated before their groups are cleared, so none stays active in a group
  // that has gone. If no server is named, the method stops in this disconnected state.
  opc_.Deactivate();
  opc_.Manager().ClearGroups();
  TxOPCItem &x = opc_.Item(0), &y = opc_.Item(1);
  // Without a server there is nothing to make a group on.
  if (TxPlotChannelOPC::Blank(x.ServerName())) return;
  const std::string group = opc_.OwnGroupName();
  // The group takes its computer, rate and server from item 0 alone; whatever item 1 holds for
  // these is not consulted.
  opc_.Manager().AddGroup(group, x.ComputerName(), x.UpdateRate(), x.ServerName());
  // Both items need the group's name before Connect, since that is what ties them to the group
  // just added.
  x.SetGroupName(group);
  y.SetGroupName(group);
  x.Connect();
  y.Connect();
}

void TxXYPlotChannel::OPCGroupData() {
  double x = 0, y = 0;
  // Y is not looked at when X gives no number, and a point is added only when both do, so X and Y
  // stay paired.
  if (TxPlotChannelOPC::NumberOf(opc_.Item(0), x) && TxPlotChannelOPC::NumberOf(opc_.Item(1), y)) AddXY(x, y);
}

// ---- visible range and drawing ----

void TxXYPlotChannel::UpdateFirstVisibleIndex() const { SetVisibleRange(0, LastVisibleIndex()); }

// Each of the two updates replaces one end of the range and keeps the other. Since X may come in
// any order, points cannot be cut off by index, and the range spans them all.
void TxXYPlotChannel::UpdateLastVisibleIndex() const { SetVisibleRange(FirstVisibleIndex(), Count() - 1); }

void TxXYPlotChannel::PrepareDraw(TCanvas&) {
  // Cleared first, so that the early return leaves the channel not drawable instead of keeping the
  // state of the previous paint.
  SetDrawable(false);
  if (!HasAxes() || !Visible() || Count() == 0) return;
  UpdateFirstVisibleIndex();
  UpdateLastVisibleIndex();
  SetDrawable(HasVisibleRange());
}

void TxXYPlotChannel::Draw(TCanvas& canvas, TColor backgroundColor) {
  const bool reversed = Owner() && Owner()->XYAxesReverse();
  if (ClipToAxes() && HasAxes()) {
    const int x1 = XAxis()->MinPixel(), x2 = XAxis()->MaxPixel();
    const int y1 = YAxis()->MinPixel(), y2 = YAxis()->MaxPixel();
    // Min and max are needed because an axis may run either way in pixels, and the 1 is added
    // because the right and bottom edges are exclusive. A Y axis from pixel 300 to pixel 20 gives
    // top 20 and bottom 301.
    TRect r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
    // With the axes swapped, Y pixels run across and X pixels run down, so the pairs trade places
    // in the rectangle.
    if (reversed) r = TRect{std::min(y1, y2), std::min(x1, x2), std::max(y1, y2) + 1, std::max(x1, x2) + 1};
    canvas.IntersectClipRect(r);
  }
  DrawTrace(canvas, reversed, backgroundColor);
  DrawMarkers(canvas, reversed, backgroundColor);
}

// ---- display extents ----

double TxXYPlotChannel::DisplayXMax() const {
  // The first argument picks X over Y, the second the maximum over the minimum; the four extents
  // differ only in these.
  return VisibleExtreme(true, true);
}

double TxXYPlotChannel::DisplayXMin() const {
  return VisibleExtreme(true, false);
}

double TxXYPlotChannel::DisplayYMax() const {
  return VisibleExtreme(false, true);
}

double TxXYPlotChannel::DisplayYMin() const {
  return VisibleExtreme(false, false);
}

// ---- data cursor ----

TxXYPlotChannel::TxCursorValues TxXYPlotChannel::CursorValues(TxPlotDataCursorStyle style, double pointer1Position,
                                                               double pointer2Position,
                                                               const TxPlotDataView* view) const {
  TxCursorValues v;
  if (!HasAxes()) return v;
  // What each axis shows under the pointers' lines; without a data view, the fractions of
  // the axes' lengths.
  const auto at = [view](const TxPlotAxis& axis, double percent) {
    // ValueAtViewPercent takes the percentage as it is, whereas PercentToValue wants a fraction:
    // 25 becomes 0.25.
    return view ? axis.ValueAtViewPercent(view->GetRect(), percent) : axis.PercentToValue(percent / 100.0);
  };
  const double p1x = at(*XAxis(), pointer1Position), p2x = at(*XAxis(), pointer2Position);
  const double p1y = at(*YAxis(), pointer1Position), p2y = at(*YAxis(), pointer2Position);
  switch (style) {
    // X is read at pointer 1 but Y at pointer 2, so one pointer serves each axis.
    case xpcsValueXY: v = {p1x, p2y}; break;
    case xpcsValueX: v = {p1x, 0}; break;
    case xpcsValueY: v = {0, p2y}; break;
    case xpcsDeltaX: v = {std::fabs(p1x - p2x), 0}; break;
    case xpcsDeltaY: v = {0, std::fabs(p1y - p2y)}; break;
    case xpcsInverseDeltaX: {
      const double scaler = XAxis()->CursorScaler();
      // Coinciding pointers or a zero scaler would divide by zero, so they give infinity.
      // Otherwise, with scaler 2 and pointers at 3 and 5, 1 / (2 * -2) is -0.25 and the result
      // 0.25.
      v.X = (p1x == p2x || scaler == 0) ? std::numeric_limits<double>::infinity()
                                        : std::fabs(1 / (scaler * (p1x - p2x)));
      break;
    }
  }
  return v;
}

std::string TxXYPlotChannel::ValueText(TxPlotDataCursorStyle style, TxPlotCursorValueStatus status, double x,
                                       double y) {
  SetCursorTexts("", "");
  SetCursorValues(status, x, y);
  // A missing X axis ends the call for all styles, even those that show only Y.
  if (!XAxis()) {
    const std::string none = TranslateText("No X-Axis");
    SetCursorTexts(none, "");
    return none;
  }
  // A missing Y axis wins over the status; y is formatted only when the status is neither Null nor
  // Empty.
  const auto yText = [&]() -> std::string {
    if (!YAxis()) return "No Y-Axis";
    switch (status) {
      case xpcvsNull: return TranslateText("Null");
      case xpcvsEmpty: return TranslateText("Empty");
      default: return YValueText(y);
    }
  };
  std::string xText, yTextValue, result;
  switch (style) {
    case xpcsValueXY:
      xText = XValueText(x);
      yTextValue = yText();
      result = xText + ", " + yTextValue;
      break;
    case xpcsValueX:
    case xpcsDeltaX:
      xText = XValueText(x);
      result = xText;
      break;
    case xpcsValueY:
      yTextValue = yText();
      result = yTextValue;
      break;
    case xpcsDeltaY:
      // A difference ignores the status, unlike the plain Y value, which goes through yText.
      yTextValue = YAxis() ? YValueText(y) : "No Y-Axis";
      result = yTextValue;
      break;
    case xpcsInverseDeltaX:
      // The infinity that CursorValues returns fails this test and is shown as a word.
      xText = x < kPlotInfinite ? XValueText(x) : TranslateText("Infinite");
      result = xText;
      break;
  }
  // Texts a style does not use are still empty here, so nothing from an earlier style lingers.
  SetCursorTexts(xText, yTextValue);
  return result;
}

void TxXYPlotChannel::UpdateDataCursor(TxPlotDataCursor& cursor) {
  const TxCursorValues v =
      CursorValues(cursor.Style(), cursor.Pointer1Position(), cursor.Pointer2Position(), cursor.DataView());
  cursor.SetValues(xpcvsValue, v.X, v.Y);
  cursor.SetHintText(ValueText(cursor.Style(), xpcvsValue, v.X, v.Y));
}
