// The plot's paint: what is drawn in which order, clipped how, with which background, and
// what a plot without its essential objects draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Clock.h"
#include "PlotTestObjects.h"
#include "RecordingCanvas.h"
#include "UiTestEnvironment.h"

namespace {

using plottest::AddTestObject;
using plottest::DrawRecord;
using plottest::TestObject;

using TestView = TestObject<TxPlotDataView>;
// A channel that draws whether or not it holds points: the paint order is what is tested here.
struct PaintChannel : TestObject<TxXYPlotChannel> {
  using TestObject<TxXYPlotChannel>::TestObject;
  // A drawn channel has to be marked drawable here first. Unprepared, further down, leaves this
  // method empty and its channel never reaches the log, so the paint skips a channel that nothing
  // has marked.
  void PrepareDraw(TCanvas&) override { SetDrawable(true); }
};
using TestAnnotation = TestObject<TxPlotAnnotation>;
using TestLimit = TestObject<TxPlotLimit>;

struct FilledLimit : TestLimit {
  using TestLimit::TestLimit;
  // Moves this limit from the group that draws after the data view to the one that draws before
  // it. A plain TestLimit and a FilledLimit therefore land on opposite sides of "view" in the log.
  bool DrawsUnderGrid() const override { return true; }
};

std::vector<std::string> PaintNames(const std::vector<DrawRecord>& log) {
  std::vector<std::string> names;
  for (const DrawRecord& r : log) names.push_back(r.Name);
  return names;
}

// A plot whose data view 0 logs its draws, with its rectangle set; no channels.
class PlotPaint : public testing::Test {
protected:
  // Clears the plot's own channels and data views before adding the logging view, so the new view
  // gets index 0. The plot's other default objects (toolbar, legend, cursor and so on) stay and
  // still draw, but they have no DrawLog, so the log holds only what a test added itself.
  PlotPaint() {
    plot.DeleteAllChannels();
    plot.DeleteAllDataViews();
    view = Add<TestView>(plot.MasterManager().DataViewManager(), "view");
    view->SetRect(TRect{40, 20, 460, 170});
  }

  // Every object added this way writes to the one shared log, which makes the log's order the
  // order of drawing across all managers. An object added by other means leaves no trace there.
  template <class T>
  T* Add(TxPlotObjectManagerCustom* manager, const std::string& name) {
    T* object = AddTestObject<T>(plot, manager, name);
    object->DrawLog = &log;
    return object;
  }
  PaintChannel* AddChannel(const std::string& name) {
    return Add<PaintChannel>(plot.MasterManager().ChannelManager(), name);
  }
  TestAnnotation* AddAnnotation(const std::string& name) {
    return Add<TestAnnotation>(plot.MasterManager().AnnotationManager(), name);
  }

  // Members are built from top to bottom, so the virtual clock is already the default when the
  // plot is constructed, and it stays the default until the plot has been destroyed.
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxXYPlot plot;
  TRecordingCanvas canvas;
  std::vector<DrawRecord> log;
  TestView* view = nullptr;
};

// The order of adding mixes the groups on purpose: an annotation comes first and the filled limit
// fourth, so an order that merely followed or reversed the additions would not pass.
TEST_F(PlotPaint, InsideTheDataViewGroupsDrawInOrderAndEqualKeysInReverseOfAddition) {
  AddAnnotation("annotation 1");
  AddChannel("channel 1");
  Add<TestLimit>(plot.MasterManager().LimitManager(), "line");
  Add<FilledLimit>(plot.MasterManager().LimitManager(), "band");
  AddChannel("channel 2");
  AddAnnotation("annotation 2");

  plot.PaintPlot(canvas);

  // "line" and "band" come from the same limit manager, yet the view is drawn between them,
  // because DrawsUnderGrid and not the manager decides the group. Within a group the later
  // addition goes first: channel 2 before channel 1.
  EXPECT_EQ(PaintNames(log), (std::vector<std::string>{"band", "view", "line", "channel 2", "channel 1", "annotation 2",
                                                   "annotation 1"}));
  // Each drawn with the data view's clip (one pixel wider to the right and bottom), the plot's
  // colour as background of a transparent data view, while the plot paints.
  const TRect r = view->GetRect();
  for (const DrawRecord& record : log) {
    SCOPED_TRACE(record.Name);
    // An ASSERT, since the next line dereferences the optional and must not be reached when no
    // clip was set.
    ASSERT_TRUE(record.Clip.has_value());
    EXPECT_EQ(*record.Clip, (TRect{r.Left, r.Top, r.Right + 1, r.Bottom + 1}));
    EXPECT_EQ(record.Background, plot.BackGroundColor());
    EXPECT_TRUE(record.Painting);
  }
  // The clip and the painting flag are states of the paint only; both have to be gone once
  // PaintPlot returns, or later drawing on the canvas would be cut off.
  EXPECT_FALSE(canvas.ClipRect().has_value());
  EXPECT_FALSE(plot.Painting());
}

// The band, the view and the annotation keep the default layer, which sorts between 99 and 101.
// Their groups order them only among themselves, so a channel on layer 99 comes even before the
// filled limit, and one on 101 after the annotation.
TEST_F(PlotPaint, TheLayerKeyOutranksTheGroup) {
  AddChannel("under the grid")->SetLayer(99);
  AddChannel("on top")->SetLayer(101);
  AddAnnotation("annotation");
  Add<FilledLimit>(plot.MasterManager().LimitManager(), "band");

  plot.PaintPlot(canvas);

  EXPECT_EQ(PaintNames(log), (std::vector<std::string>{"under the grid", "band", "view", "annotation", "on top"}));
}

TEST_F(PlotPaint, CartesianAxesDrawInsideTheDataViewYBeforeXAndTheOthersOutside) {
  const auto* manager = &plot.MasterManager();
  auto* innerX = Add<TestObject<TxPlotXAxis>>(manager->XAxisManager(), "inner x");
  Add<TestObject<TxPlotXAxis>>(manager->XAxisManager(), "outer x");
  auto* innerY = Add<TestObject<TxPlotYAxis>>(manager->YAxisManager(), "inner y");
  Add<TestObject<TxPlotYAxis>>(manager->YAxisManager(), "outer y");
  // Either style, master or child, brings an axis inside the data view; the two outer axes keep
  // the style they were created with.
  innerX->SetCartesianStyle(xpcsMaster);
  innerY->SetCartesianStyle(xpcsChild);
  Add<TestLimit>(plot.MasterManager().LimitManager(), "line");
  AddChannel("channel");

  plot.PaintPlot(canvas);

  // Inside the view Y precedes X, after the limits and before the channels. Outside it is the
  // other way round, X before Y.
  EXPECT_EQ(PaintNames(log), (std::vector<std::string>{"view", "line", "inner y", "inner x", "channel", "outer x",
                                                   "outer y"}));
  // Entries 2 and 3 are the inner axes and entry 5 is the outer x axis: an axis drawn inside the
  // view gets its clip, one drawn outside gets none.
  EXPECT_TRUE(log[2].Clip.has_value());
  EXPECT_TRUE(log[3].Clip.has_value());
  EXPECT_FALSE(log[5].Clip.has_value());
}

TEST_F(PlotPaint, ChannelsThatDidNotPrepareAreNotDrawn) {
  // Derives from PaintChannel and empties its PrepareDraw, so the two channels of this test differ
  // in nothing but the missing SetDrawable(true).
  struct Unprepared : PaintChannel {
    using PaintChannel::PaintChannel;
    void PrepareDraw(TCanvas&) override {}
  };
  Add<Unprepared>(plot.MasterManager().ChannelManager(), "unprepared");
  AddChannel("prepared");
  plot.PaintPlot(canvas);
  EXPECT_EQ(PaintNames(log), (std::vector<std::string>{"view", "prepared"}));
}

TEST_F(PlotPaint, OuterObjectsCursorsLegendsAndTablesFollowUnclippedThenAfterPaint) {
  const auto* manager = &plot.MasterManager();
  // Added in an order unlike the draw order.
  Add<TestObject<TxPlotTable>>(manager->TableManager(), "table");
  Add<TestObject<TxPlotLegend>>(manager->LegendManager(), "legend");
  Add<TestObject<TxPlotDataCursor>>(manager->DataCursorManager(), "cursor");
  Add<TestObject<TxPlotToolBar>>(manager->ToolBarManager(), "toolbar");
  Add<TestObject<TxPlotLabel>>(manager->LabelManager(), "label");
  Add<TestObject<TxPlotYAxis>>(manager->YAxisManager(), "y axis");
  Add<TestObject<TxPlotXAxis>>(manager->XAxisManager(), "x axis");
  view->SetBackgroundTransparent(false);
  view->SetBackgroundColor(0x00FF00);
  // Both variables start with values that fail the checks at the end, so a handler that is never
  // called cannot go unnoticed.
  std::size_t drawnBeforeAfterPaint = 0;
  bool paintingInAfterPaint = true;
  plot.OnAfterPaint = [&](TxPlotComponent* sender) {
    EXPECT_EQ(sender, &plot);
    drawnBeforeAfterPaint = log.size();
    paintingInAfterPaint = plot.Painting();
  };

  plot.PaintPlot(canvas);

  EXPECT_EQ(PaintNames(log), (std::vector<std::string>{"view", "x axis", "y axis", "label", "toolbar", "cursor", "legend",
                                                   "table"}));
  // Starts at 1 because entry 0 is the data view, the one logged object here that draws clipped.
  for (std::size_t i = 1; i < log.size(); ++i) {
    SCOPED_TRACE(log[i].Name);
    EXPECT_FALSE(log[i].Clip.has_value());
    // The cursor draws over the data view: its background is the data view's.
    EXPECT_EQ(log[i].Background, log[i].Name == "cursor" ? 0x00FF00 : plot.BackGroundColor());
  }
  // Equal counts mean that nothing logged was drawn after the handler ran. The painting flag is
  // already down inside the handler, so code called from there sees a plot that has finished
  // painting.
  EXPECT_EQ(drawnBeforeAfterPaint, log.size());
  EXPECT_FALSE(paintingInAfterPaint);
}

// Each case takes away one kind of object from a fresh plot that still has the rest of its
// defaults. Lacking any one of the three is enough to stop the paint after the background, and
// OnAfterPaint is then not raised either.
TEST_F(PlotPaint, WithoutAToolbarLegendOrDataViewOnlyTheBackgroundIsDrawn) {
  struct Case {
    const char* missing;
    std::function<void(TxPlotComponent&)> remove;
  };
  const Case cases[] = {
      {"toolbar", [](TxPlotComponent& p) { p.DeleteAllToolBars(); }},
      {"legend", [](TxPlotComponent& p) { p.DeleteAllLegends(); }},
      {"data view", [](TxPlotComponent& p) { p.DeleteAllDataViews(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    TxXYPlot bare;
    std::vector<DrawRecord> drawn;
    // The label is the probe that remains in all three cases; the legend is a second one where
    // legends are not what is removed.
    auto* label = AddTestObject<TestObject<TxPlotLabel>>(bare, bare.MasterManager().LabelManager(), "label");
    label->DrawLog = &drawn;
    auto* legend = AddTestObject<TestObject<TxPlotLegend>>(bare, bare.MasterManager().LegendManager(), "legend");
    legend->DrawLog = &drawn;
    bool afterPaint = false;
    bare.OnAfterPaint = [&](TxPlotComponent*) { afterPaint = true; };
    // Removal follows the adding of the probes, so the "legend" case takes the logging legend away
    // too. Doing it earlier would leave that plot with a legend after all, and it would paint in
    // full.
    c.remove(bare);
    TRecordingCanvas bareCanvas;

    bare.PaintPlot(bareCanvas);

    EXPECT_TRUE(drawn.empty());
    EXPECT_FALSE(afterPaint);
    // The background: the plot's colour over the whole client area, then the lowered border.
    const auto fills = bareCanvas.CallsNamed("FillRect");
    ASSERT_EQ(fills.size(), 1u);
    // No size is set on this plot, so 500 x 200 is the size a plot starts with.
    EXPECT_EQ(fills[0].Args, (std::vector<int>{0, 0, 500, 200}));
    EXPECT_EQ(fills[0].Color, bare.BackGroundColor());
    for (const TCanvasCall& call : bareCanvas.Calls())
      EXPECT_TRUE(call.Name == "FillRect" || call.Name == "DrawEdge" || call.Name == "Line") << call.ToString();
  }
}

TEST_F(PlotPaint, ClippingIsRemovedWhenADrawRaises) {
  // Channels draw in reverse of addition, so "failing" is drawn before "fine". That is why neither
  // "fine" nor "after" is in the log below.
  AddChannel("fine");
  PaintChannel* failing = AddChannel("failing");
  failing->FailDraw = true;
  AddAnnotation("after");

  EXPECT_THROW(plot.PaintPlot(canvas), Exception);

  // The failing channel is logged although it raises, so the record is written before the
  // exception leaves its draw.
  EXPECT_EQ(PaintNames(log), (std::vector<std::string>{"view", "failing"}));
  EXPECT_FALSE(canvas.ClipRect().has_value());
  ASSERT_FALSE(canvas.Calls().empty());
  // ResetClip as the very last call shows that the clip is removed on the way out and that the
  // outer objects are not drawn after the failure.
  EXPECT_EQ(canvas.Calls().back().Name, "ResetClip");
  EXPECT_FALSE(plot.Painting());
}

TEST_F(PlotPaint, AGradientReplacesTheBackgroundAndAnOpaqueDataViewIsFilled) {
  plot.BackGroundGradientEnabled = true;
  plot.BackGroundGradientStartColor = 0x0000FF;
  plot.BackGroundGradientStopColor = 0xFF0000;
  view->SetBackgroundTransparent(false);
  view->SetBackgroundColor(0x123456);
  AddChannel("channel");

  plot.PaintPlot(canvas);

  // The gradient's lines run clipped to the client area; no plain fill in BackGroundColor.
  const auto& calls = canvas.Calls();
  ASSERT_FALSE(calls.empty());
  // The first clip of the paint belongs to the gradient, since the background is drawn before the
  // data view sets a clip of its own. Its rectangle is therefore the whole 500 x 200 client area.
  const auto firstClip = std::find_if(calls.begin(), calls.end(), [](const TCanvasCall& c) { return c.Name == "SetClip"; });
  ASSERT_NE(firstClip, calls.end());
  EXPECT_EQ(firstClip->Args, (std::vector<int>{0, 0, 500, 200}));
  for (const TCanvasCall& fill : canvas.CallsNamed("FillRect")) EXPECT_NE(fill.Color, plot.BackGroundColor());
  // The data view's fill, then its colour is the background of what is drawn inside it.
  const auto fills = canvas.CallsNamed("FillRect");
  ASSERT_FALSE(fills.empty());
  // (The toolbar, drawn with the outer objects, fills its face and pressed buttons later.)
  const TRect r = view->GetRect();
  const auto viewFill = std::find_if(fills.begin(), fills.end(), [&](const TCanvasCall& c) {
    return c.Args == std::vector<int>{r.Left, r.Top, r.Right, r.Bottom};
  });
  ASSERT_NE(viewFill, fills.end());
  EXPECT_EQ(viewFill->Color, 0x123456);
  // Entry 0 is the view and entry 1 the channel. In the first test the view is transparent and the
  // channel sees the plot's colour; here the view is opaque and the channel sees the view's.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].Background, 0x123456);
}

// All three conditions must hold together: a visible cursor, the channel name "<All>" and the
// show-all setting. The name is compared with its case, so "<ALL>" counts as an ordinary channel
// name.
TEST_F(PlotPaint, TheLegendShowsCursorValuesOnlyForAVisibleAllChannelsCursor) {
  struct Case {
    bool visible;
    const char* channel;
    bool showAll;
    bool mode;
  };
  const Case cases[] = {
      {true, "<All>", true, true},
      {false, "<All>", true, false},
      {true, "<All>", false, false},
      {true, "<ALL>", true, false},
      {true, "Channel 1", true, false},
  };
  TxPlotDataCursor* cursor = plot.DataCursor(0);
  int updates = 0;
  plot.OnBeforeDataCursorUpdate = [&](int index) {
    EXPECT_EQ(index, 0);
    ++updates;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.channel) + (c.visible ? " visible" : " hidden"));
    // Starting from the opposite of the expected mode makes a paint that leaves the legend alone
    // fail in every case.
    plot.Legend(0)->SetCursorValuesMode(!c.mode);  // each paint sets it anew
    cursor->SetVisible(c.visible);
    cursor->SetChannelName(c.channel);
    cursor->SetChannelShowAllInLegend(c.showAll);
    updates = 0;
    plot.PaintPlot(canvas);
    EXPECT_EQ(plot.Legend(0)->CursorValuesMode(), c.mode);
    // Once before the paint, and once more as a visible cursor draws itself.
    EXPECT_EQ(updates, c.visible ? 2 : 1);
    // The fixture deleted the plot's original data view, so the default cursor has to be bound to
    // the replacement, and that holds for the hidden cursor too.
    EXPECT_EQ(cursor->DataView(), view);
  }
}

}  // namespace
