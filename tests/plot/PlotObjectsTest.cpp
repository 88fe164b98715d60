// Plot objects, their managers and the plot control: default objects, names, colours,
// notifications, placement clamps, focus, popup menus, add and delete, events and lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ComponentStreamBytes.h"
#include "Clock.h"
#include "Exceptions.h"
#include "PlotComponent.h"
#include "UiTestEnvironment.h"

namespace {

// Fills the entry through the reference that Add returns. A new entry goes to the front of the
// table, so of two calls with the same original text the later one wins the lookup.
void AddEntry(TxPlotComponent& plot, const std::string& original, const std::string& replacement) {
  TxPlotTranslationObject& entry = plot.TranslationManager().Add();
  EXPECT_EQ(entry.OriginalString, "Unknown");
  entry.OriginalString = original;
  entry.ReplacementString = replacement;
}

// Puts a virtual clock in place for the length of a test, so repaint intervals and button repeats
// advance just when the test calls Advance. The clock is declared before the scope object that
// refers to it and is therefore destroyed after it.
class PlotFixture : public testing::Test {
protected:
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
};

using PlotInventory = PlotFixture;
using PlotNames = PlotFixture;
using PlotObjects = PlotFixture;
using PlotEvents = PlotFixture;

struct Expected {
  std::string kind;
  int count;
  std::string name;
  int zOrder;  // -1: not a layout object
};

TEST_F(PlotInventory, ANewXYPlotHoldsTheDefaultObjects) {
  TxXYPlot plot;
  EXPECT_EQ(plot.width(), 500);
  EXPECT_EQ(plot.height(), 200);
  EXPECT_EQ(plot.BorderStyle(), xbsLowered);
  EXPECT_TRUE(plot.AutoFrameRate());
  EXPECT_EQ(plot.UpdateFrameRate(), 60);
  ASSERT_EQ(plot.ToolBarCount(), 1);
  EXPECT_EQ(plot.ToolBar(0)->ZOrder(), 3);
  EXPECT_EQ(plot.ToolBar(0)->Name(), "Toolbar 1");
  ASSERT_EQ(plot.LegendCount(), 1);
  EXPECT_EQ(plot.Legend(0)->ZOrder(), 2);
  EXPECT_EQ(plot.Legend(0)->Name(), "Legend 1");
  ASSERT_EQ(plot.XAxisCount(), 1);
  EXPECT_EQ(plot.XAxis(0)->Name(), "X-Axis 1");
  EXPECT_EQ(plot.XAxis(0)->Title(), "X-Axis 1");
  ASSERT_EQ(plot.YAxisCount(), 1);
  EXPECT_EQ(plot.YAxis(0)->Name(), "Y-Axis 1");
  ASSERT_EQ(plot.ChannelCount(), 1);
  EXPECT_EQ(plot.Channel(0)->Name(), "Channel 1");
  EXPECT_EQ(plot.Channel(0)->XAxisName(), "X-Axis 1");
  EXPECT_EQ(plot.Channel(0)->YAxisName(), "Y-Axis 1");
  ASSERT_EQ(plot.DataViewCount(), 1);
  EXPECT_EQ(plot.DataView(0)->Name(), "Data View 1");
  ASSERT_EQ(plot.DataCursorCount(), 1);
  EXPECT_EQ(plot.DataCursor(0)->Name(), "Cursor 1");
  EXPECT_EQ(plot.DataCursor(0)->DataView(), plot.DataView(0));
  EXPECT_EQ(plot.DataCursor(0)->ChannelName(), "Channel 1");
  ASSERT_EQ(plot.LabelCount(), 1);
  EXPECT_EQ(plot.Label(0)->Name(), "Title");
  EXPECT_EQ(plot.Label(0)->Caption(), "Untitled");
  EXPECT_EQ(plot.Label(0)->ZOrder(), 2);
  EXPECT_EQ(plot.TitleText(), "Untitled");
  EXPECT_EQ(plot.LimitCount(), 0);
  EXPECT_EQ(plot.TableCount(), 0);
  EXPECT_EQ(plot.AnnotationCount(), 0);
  // One object each of eight kinds: toolbar, legend, x axis, y axis, channel, data view, data
  // cursor and label. Limits, tables and annotations start empty. Tests that compare the total
  // later on build on this number.
  EXPECT_EQ(plot.ObjectManager()->Count(), 8);
  EXPECT_NO_THROW(plot.Channel(0)->Name());  // the typed accessor casts to the XY channel
}

TEST_F(PlotInventory, AnIndexOutsideTheKindIsAListError) {
  TxXYPlot plot;
  EXPECT_THROW(plot.Channel(1), EListError);
  // Deleting checks the index as reading does, and a refused delete leaves the list as it was.
  EXPECT_THROW(plot.DeleteLegend(-1), EListError);
  EXPECT_EQ(plot.LegendCount(), 1);
}

TEST_F(PlotNames, DefaultNamesCountOnFromTheHighestNumberInUse) {
  TxXYPlot plot;
  plot.DeleteAllChannels();
  plot.AddChannel();
  plot.AddChannel();
  plot.AddChannel();
  EXPECT_EQ(plot.Channel(2)->Name(), "Channel 3");
  // With "Channel 1" and "Channel 3" left, the next name is 4: a gap is not filled, so a new
  // channel cannot take over the name of the deleted one. Renaming the first to "Channel A"
  // removes its number from the count, and 4 still leads to 5.
  plot.DeleteChannel(1);
  EXPECT_EQ(plot.Channel(plot.AddChannel())->Name(), "Channel 4");
  plot.Channel(0)->SetName("Channel A");
  EXPECT_EQ(plot.Channel(plot.AddChannel())->Name(), "Channel 5");

  // The prefix is matched without regard to case, so "x-axis 7" counts as number 7 and the new
  // axis becomes "X-Axis 8" with the standard spelling. The label named "Title" carries no number,
  // so the first added label gets 1. Annotations start without a name.
  plot.XAxis(0)->SetName("x-axis 7");
  EXPECT_EQ(plot.XAxis(plot.AddXAxis())->Name(), "X-Axis 8");
  EXPECT_EQ(plot.Label(plot.AddLabel())->Caption(), "Label 1");
  EXPECT_EQ(plot.Annotation(plot.AddAnnotation())->Name(), "");
}

TEST_F(PlotNames, RenameFiresOnlyOnAChangeCaseIncluded) {
  TxXYPlot plot;
  TxPlotObject* axis = plot.XAxis(0);
  int renames = 0;
  // The handler already on the axis is kept and called from the new one. Replacing it outright
  // would cut the axis off from whatever was listening to its renames.
  auto rename = axis->OnRename;
  axis->OnRename = [&](TPersistent* s) { ++renames; rename(s); };
  axis->SetName("X-Axis 1");
  EXPECT_EQ(renames, 0);
  // A change of case counts as a rename even though lookups by name ignore case. Setting the
  // identical text above raised nothing.
  axis->SetName("x-axis 1");
  EXPECT_EQ(renames, 1);
  EXPECT_EQ(axis->PreviousName(), "X-Axis 1");
}

TEST_F(PlotNames, NewChannelsTakeTheLeastUsedPaletteColour) {
  TxXYPlot plot;
  // The default channel has to go first, because its colour would count as used. The 33 additions
  // then run through the 30 palette entries once and into the second round.
  plot.DeleteAllChannels();
  std::vector<TColor> colours;
  for (int i = 0; i < 33; ++i) colours.push_back(plot.Channel(plot.AddChannel())->Color());
  const auto& palette = ChannelPalette();
  ASSERT_EQ(palette.size(), 30u);
  // The lowest byte of a TColor is red and the highest is blue, so 0x0000FF is red and 0xFF0000 is
  // blue.
  EXPECT_EQ(colours[0], 0x0000FF);  // red
  EXPECT_EQ(colours[1], 0x00FFFF);  // yellow
  EXPECT_EQ(colours[2], 0xFF0000);  // blue
  for (int i = 1; i < 30; ++i) EXPECT_EQ(colours[static_cast<std::size_t>(i)], palette[static_cast<std::size_t>(i)]);
  // Every entry used once: the palette starts again at red (the new channel counts as red).
  EXPECT_EQ(colours[30], palette[1]);
  EXPECT_EQ(colours[31], palette[2]);
}

TEST_F(PlotNames, ANewChannelWithoutAxesKeepsItsAxisNames) {
  TxXYPlot plot;
  plot.DeleteAllXAxes();
  plot.DeleteAllYAxes();
  // There is no axis to bind to, so the names stay empty and adding the channel still succeeds.
  TxPlotChannelCustom* channel = plot.Channel(plot.AddChannel());
  EXPECT_EQ(channel->XAxisName(), "");
  EXPECT_EQ(channel->YAxisName(), "");
}

TEST_F(PlotObjects, ConstructorChecksGiveTheirMessages) {
  TxXYPlot plot;
  const TxPlotNotify none;
  const TxPlotNotify some = [](TPersistent*) {};
  // Runs a constructor or call and returns the text of the exception it raises. The fallback is
  // built as a std::string because both return statements of the lambda must deduce the same type.
  auto message = [](auto&& make) {
    try {
      make();
    } catch (const Exception& e) {
      return e.Message();
    }
    return std::string("no exception");
  };
  // Each line leaves out exactly one argument, so the message shows which check fired. The texts
  // are compared to the letter, including the capital in the manager's "Assigned", which differs
  // from the object's own message.
  EXPECT_EQ(message([&] { TxPlotLegend(nullptr, some, some, some, some); }), "Owner must be assigned");
  EXPECT_EQ(message([&] { TxPlotLegend(&plot, none, some, some, some); }), "OnChange event handler can not be null");
  EXPECT_EQ(message([&] { TxPlotLegend(&plot, some, none, some, some); }), "OnInsert event handler can not be null");
  EXPECT_EQ(message([&] { TxPlotLegend(&plot, some, some, none, some); }), "OnRemove event handler can not be null");
  EXPECT_EQ(message([&] { TxPlotLegend(&plot, some, some, some, none); }), "AOnRename event handler can not be null");
  EXPECT_EQ(message([&] { TxPlotLegendManager(nullptr, some, some, some, some, "Legend"); }),
            "Owner must be Assigned");
  EXPECT_EQ(message([&] { TxPlotLegendManager(&plot, some, some, some, none, "Legend"); }),
            "AOnRename event handler can not be null");
  // The manager that holds objects of all kinds cannot create one itself; new objects come from
  // the manager of their kind.
  EXPECT_EQ(message([&] { plot.ObjectManager()->CreateObject(); }),
            "Object Manager does not support creation of objects");
}

TEST_F(PlotObjects, StartAndStopPercentKeepOnePercentApart) {
  struct Case {
    double stop, start;     // set stop first, then start (start NaN: not set)
    double wantStart, wantStop;
  };
  const double none = std::numeric_limits<double>::quiet_NaN();
  // Each row gives stop, start, and the expected start and stop. With the stop at 100, a start of
  // 99.5 is pulled back to 99. With the stop at 50, a start of 49.5 is kept and the stop moves up
  // to 50.5 instead.
  const Case cases[] = {
      {100, 99.5, 99, 100}, {100, 150, 99, 100}, {100, -3, 0, 100}, {50, 49.5, 49.5, 50.5},
  };
  TxXYPlot plot;
  for (const Case& c : cases) {
    // A fresh legend for each row keeps the limits set by the previous row from affecting the next
    // one.
    TxPlotLayoutObject* legend = plot.Legend(plot.AddLegend());
    legend->SetStopPercent(c.stop);
    if (!std::isnan(c.start)) legend->SetStartPercent(c.start);
    EXPECT_DOUBLE_EQ(legend->StartPercent(), c.wantStart) << c.start;
    EXPECT_DOUBLE_EQ(legend->StopPercent(), c.wantStop) << c.start;
  }
  TxPlotLayoutObject* legend = plot.Legend(0);
  // The start cannot go below 0 to make room, so a stop of 0.5, and likewise one of -5, is raised
  // to 1.
  legend->SetStopPercent(0.5);
  EXPECT_DOUBLE_EQ(legend->StartPercent(), 0);
  EXPECT_DOUBLE_EQ(legend->StopPercent(), 1);
  legend->SetStopPercent(-5);
  EXPECT_DOUBLE_EQ(legend->StopPercent(), 1);
  (void)none;
}

TEST_F(PlotObjects, KeysArePaddedWithZeros) {
  TxXYPlot plot;
  plot.Channel(0)->SetLayer(5);
  // The keys are text of fixed width, six digits for the layer and three for the others, so that
  // comparing them as strings gives numeric order: "007" sorts before "010", while "7" would not.
  // The percent is rounded first, 12.6 to 13.
  EXPECT_EQ(plot.Channel(0)->LayerKey(), "000005");
  plot.Legend(0)->SetZOrder(7);
  EXPECT_EQ(plot.Legend(0)->ZOrderKey(), "007");
  plot.Legend(0)->SetStartPercent(12.6);
  EXPECT_EQ(plot.Legend(0)->StartPercentKey(), "013");
}

TEST_F(PlotObjects, DoubleSetterReplacesANaNButANaNIsNoChange) {
  int notified = 0;
  const TxPlotNotify notify = [&](TPersistent*) { ++notified; };
  double field = std::numeric_limits<double>::quiet_NaN();
  // A NaN compares unequal even to itself, so a plain inequality test would report a change each
  // time one is assigned. Two NaNs are treated as the same value here, while going from NaN to 2.5
  // is a real change.
  SetDoubleAndNotify(std::numeric_limits<double>::quiet_NaN(), field, notify, nullptr);
  EXPECT_EQ(notified, 0);
  SetDoubleAndNotify(2.5, field, notify, nullptr);
  EXPECT_EQ(field, 2.5);
  EXPECT_EQ(notified, 1);
  SetDoubleAndNotify(2.5, field, notify, nullptr);
  EXPECT_EQ(notified, 1);
}

TEST_F(PlotObjects, DisablingTheFocusedObjectDropsTheFocus) {
  TxXYPlot plot;
  std::vector<std::string> seen;
  plot.OnGotFocusDataView = [&](int i) { seen.push_back("got view " + std::to_string(i)); };
  plot.OnLostFocusDataView = [&](int i) { seen.push_back("lost view " + std::to_string(i)); };
  plot.OnLostFocusChannel = [&](int i) { seen.push_back("lost channel " + std::to_string(i)); };
  plot.Channel(0)->SetFocused(true);
  // Focus is exclusive across kinds: the channel's loss is reported before the view's gain. No
  // handler records a channel gaining focus, which is why the list starts with a loss.
  plot.DataView(0)->SetFocused(true);  // takes the focus from the channel
  EXPECT_FALSE(plot.Channel(0)->Focused());
  const int repaints = plot.RepaintCount();
  // Disabling has to release the focus as well, or keys would still reach an object that is
  // switched off. The release raises the usual lost event and asks for a repaint.
  plot.DataView(0)->SetEnabled(false);
  EXPECT_FALSE(plot.DataView(0)->Focused());
  EXPECT_GT(plot.RepaintCount(), repaints);
  EXPECT_EQ(seen, (std::vector<std::string>{"lost channel 0", "got view 0", "lost view 0"}));
}

TEST_F(PlotObjects, RightPressWithoutPopupRaisesEventsButShowsNoMenu) {
  TxXYPlot plot;
  TxPlotLayoutObject* legend = plot.Legend(0);
  // The rectangle is set by hand so that the press and release at 20, 20 fall inside the legend.
  legend->SetRect(TRect{10, 10, 50, 30});
  std::vector<std::string> seen;
  plot.OnMouseDownLegend = [&](int, TxPlotMouseButton, std::uint8_t, int, int) { seen.push_back("down"); };
  plot.OnMouseUpLegend = [&](int, TxPlotMouseButton, std::uint8_t, int, int) { seen.push_back("up"); };
  plot.OnPopupMenuLegend = [&](int, bool&, int, int) { seen.push_back("popup"); };
  // Switching the popup off suppresses both the menu and its event, while the plain down and up
  // events still arrive.
  legend->SetPopupEnabled(false);
  legend->MouseDown(xmbRight, 0, 20, 20, 100, 100, plot.PopupMenu());
  legend->MouseUp(xmbRight, 0, 20, 20, 100, 100, false, plot.PopupMenu());
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(plot.PopupMenu().ShownCount(), 0);

  legend->SetPopupEnabled(true);
  legend->MouseDown(xmbRight, 0, 20, 20, 100, 100, plot.PopupMenu());
  // The first coordinate pair is the position in the plot and the second is where the menu opens.
  // The release uses 120 and the press 100, which shows that the menu takes its place from the
  // release.
  legend->MouseUp(xmbRight, 0, 20, 20, 100, 120, false, plot.PopupMenu());
  EXPECT_EQ(plot.PopupMenu().ShownCount(), 1);
  EXPECT_EQ(plot.PopupMenu().LastY(), 120);
}

TEST_F(PlotObjects, ACancellingPopupHandlerKeepsTheOldItems) {
  TxXYPlot plot;
  TxPlotLayoutObject* legend = plot.Legend(0);
  legend->SetRect(TRect{10, 10, 50, 30});
  plot.PopupMenu().Add("Old");
  // The handler runs before the menu is emptied and refilled. Cancelling therefore leaves "Old" in
  // place and nothing is shown; clearing first would lose the caller's items.
  plot.OnPopupMenuLegend = [&](int, bool& cancel, int, int) { cancel = true; };
  legend->MouseDown(xmbRight, 0, 20, 20, 0, 0, plot.PopupMenu());
  legend->MouseUp(xmbRight, 0, 20, 20, 0, 0, false, plot.PopupMenu());
  ASSERT_EQ(plot.PopupMenu().Count(), 1);
  EXPECT_EQ(plot.PopupMenu().Item(0).Caption, "Old");
  EXPECT_EQ(plot.PopupMenu().ShownCount(), 0);
}

TEST_F(PlotObjects, ShiftF10OpensTheMenuAtTheCentre) {
  TxXYPlot plot;
  TxPlotLabel* label = plot.Label(0);
  // Both coordinate sums are odd, 10 + 51 and 20 + 41, so the centre of 30.5 is cut to 30 on each
  // axis.
  label->SetRect(TRect{10, 20, 51, 41});
  plot.PopupMenu().Add("Old");
  label->KeyDown(kVkF10, 0, plot.PopupMenu());  // F10 alone does nothing
  EXPECT_EQ(plot.PopupMenu().ShownCount(), 0);
  label->KeyDown(kVkF10, xpsShift, plot.PopupMenu());
  ASSERT_EQ(plot.PopupMenu().ShownCount(), 1);
  const TPoint centre = plot.ClientToScreenPoint(TPoint{30, 30});
  EXPECT_EQ(plot.PopupMenu().LastX(), centre.X);
  EXPECT_EQ(plot.PopupMenu().LastY(), centre.Y);
  EXPECT_EQ(plot.PopupMenu().Count(), 0);  // a label's menu has no items of its own

  TxPlotLegend* legend = plot.Legend(0);
  TxPlotObject* edited = nullptr;
  // Replaces the editing hook so that clicking the item records which object was passed on. The
  // recorded pointer proves that the menu item is bound to the object whose menu was opened.
  plot.MasterManager().EditObject = [&](TxPlotObject* o) { edited = o; };
  legend->KeyDown(kVkApps, 0, plot.PopupMenu());
  ASSERT_EQ(plot.PopupMenu().Count(), 1);
  EXPECT_EQ(plot.PopupMenu().Item(0).Caption, "Edit...");
  plot.PopupMenu().Item(0).OnClick();
  EXPECT_EQ(edited, legend);
  // Without permission to edit, the menu still opens, now without items, and the count rises to 3.
  // Disabling the popup below is what stops it from opening, so the count then stays at 3.
  plot.SetUserCanEditObjects(false);
  legend->KeyDown(kVkApps, 0, plot.PopupMenu());
  EXPECT_EQ(plot.PopupMenu().ShownCount(), 3);
  EXPECT_EQ(plot.PopupMenu().Count(), 0);
  legend->SetPopupEnabled(false);
  legend->KeyDown(kVkApps, 0, plot.PopupMenu());
  EXPECT_EQ(plot.PopupMenu().ShownCount(), 3);
}

TEST_F(PlotObjects, LabelsAndAnnotations) {
  TxXYPlot plot;
  plot.AddLabel();
  plot.AddLabel();
  int removed = -1;
  // A guard against crossed events: none of the label deletions below may raise the legend's
  // event, so the value has to be -1 at the end.
  plot.OnRemoveLegend = [&](int) { removed = 99; };
  try {
    plot.DeleteLabel(0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Label Index 0 can not be Deleted (Resevered for Title)");
  }
  EXPECT_EQ(plot.LabelCount(), 3);
  TxPlotObject* second = plot.Label(1);
  TxPlotObject* third = plot.Label(2);
  // Later labels move down after a delete, so the pointer taken from index 2 is now found at index
  // 1. Code that keeps an index across a delete would address a different label.
  plot.DeleteLabel(1);
  EXPECT_EQ(plot.LabelCount(), 2);
  EXPECT_EQ(plot.Label(1), third);
  (void)second;
  plot.AddLabel();
  // Deleting all labels spares the title at index 0, in line with the refusal to delete it singly.
  plot.DeleteAllLabels();
  ASSERT_EQ(plot.LabelCount(), 1);
  EXPECT_EQ(plot.Label(0)->Name(), "Title");
  EXPECT_EQ(removed, -1);

  // The defaults are applied when an annotation is added, so they have to be set before the call.
  // The default font keeps its white colour when its size is changed, and the new annotation takes
  // both.
  plot.AnnotationDefaultPenWidth = 4;
  plot.AnnotationDefaultBrushColor = 0x123456;
  EXPECT_EQ(plot.AnnotationDefaultFont()->Color(), 0xFFFFFF);
  plot.AnnotationDefaultFont()->SetSize(14);
  const int index = plot.AddAnnotation();
  EXPECT_EQ(plot.Annotation(index)->Font()->Size(), 14);
  EXPECT_EQ(plot.Annotation(index)->Font()->Color(), 0xFFFFFF);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(plot.Annotation(index)->PenWidth(), 4);
  EXPECT_EQ(plot.Annotation(index)->BrushColor(), 0x123456);
}

TEST_F(PlotObjects, TitleWithoutLabels) {
  TxXYPlot plot;
  // The title properties are a view of label 0: text, margin and font set on the plot are read
  // back from that label.
  plot.SetTitleText("Flow function");
  plot.SetTitleMargin(1.5);
  EXPECT_EQ(plot.Label(0)->Caption(), "Flow function");
  EXPECT_EQ(plot.Label(0)->MarginBottom(), 1.5);
  plot.TitleFont()->SetSize(20);
  EXPECT_EQ(plot.Label(0)->Font()->Size(), 20);
  delete plot.Label(0);  // only code outside the plot's delete operations can remove the title
  // With no label to act on, the title setters are ignored, and the getters fall back to an empty
  // text, false and 0. None of these calls may fail.
  plot.SetTitleText("x");
  plot.SetTitleVisible(true);
  plot.SetTitleMargin(2);
  EXPECT_EQ(plot.TitleText(), "");
  EXPECT_FALSE(plot.TitleVisible());
  EXPECT_EQ(plot.TitleMargin(), 0);
}

TEST_F(PlotObjects, RemovingAnAxisTellsTheOtherObjects) {
  TxXYPlot plot;
  // Stands in for a limit and notes which objects it is told about. The pointers are just compared
  // afterwards, because the objects they point to have been deleted.
  struct Spy : TxPlotLimit {
    using TxPlotLimit::TxPlotLimit;
    void ObjectRemoved(TxPlotObject* o) override { removed.push_back(o); }
    std::vector<TxPlotObject*> removed;
  };
  // Registering the class through the limit manager makes it an ordinary limit of the plot, which
  // is what makes the cast on the next line valid. It is also given the first x axis by name like
  // other limits.
  plot.MasterManager().AddObject<Spy>(plot.MasterManager().LimitManager());
  auto* spy = static_cast<Spy*>(plot.Limit(0));
  EXPECT_EQ(spy->XAxisName(), "X-Axis 1");
  TxPlotObject* axis = plot.XAxis(0);
  plot.DeleteXAxis(0);
  EXPECT_EQ(spy->removed, std::vector<TxPlotObject*>{axis});
  plot.DeleteDataView(0);
  EXPECT_EQ(plot.DataCursor(0)->DataView(), nullptr);  // the cursor let go of its view
}

TEST_F(PlotObjects, ARemovedObjectIsForgottenEverywhere) {
  TxXYPlot plot;
  TxPlotObject* legend = plot.Legend(0);
  // All four mouse roles refer to the same legend, so one delete has to clear each of them. A role
  // left behind would point to freed memory at the next mouse event. The pointer is later used as
  // a search value and is not dereferenced.
  plot.SetMouseObjects(legend, legend, legend, legend);
  plot.DeleteLegend(0);
  EXPECT_EQ(plot.MouseDownObject(), nullptr);
  EXPECT_EQ(plot.HoverObject(), nullptr);
  EXPECT_EQ(plot.LastUpObject(), nullptr);
  EXPECT_EQ(plot.HintObject(), nullptr);
  EXPECT_EQ(plot.ObjectManager()->IndexOf(legend), -1);
}

TEST_F(PlotObjects, ForceLayoutWithoutToolbarAssignsNothing) {
  TxXYPlot plot;
  plot.DeleteAllToolBars();
  plot.AddReservedRect(TRect{0, 0, 5, 5});
  // Without a toolbar no rectangle is assigned, and the axis and view keep their zero rectangles.
  // The reserved rectangles are still cleared.
  plot.ForceLayout();
  EXPECT_EQ(plot.XAxis(0)->GetRect().Right, 0);
  EXPECT_EQ(plot.DataView(0)->GetRect().Right, 0);
  EXPECT_EQ(plot.ReservedRectCount(), 0);
}

TEST_F(PlotObjects, ReserveRectRefusesOverlapsAndRectanglesOutsideTheDataView) {
  TxXYPlot plot;
  plot.DataView(0)->SetRect(TRect{50, 20, 450, 180});
  // The second rectangle overlaps the first between 5 and 10, and the third reaches x = 460 beyond
  // the view's right edge at 450. Refused rectangles are not stored, so the count ends at 2.
  EXPECT_TRUE(plot.ReserveRect(TRect{0, 0, 10, 10}));  // the first one is not tested against the view
  EXPECT_FALSE(plot.ReserveRect(TRect{5, 5, 20, 20}));
  EXPECT_FALSE(plot.ReserveRect(TRect{440, 100, 460, 110}));
  EXPECT_TRUE(plot.ReserveRect(TRect{100, 100, 120, 110}));
  EXPECT_EQ(plot.ReservedRectCount(), 2);
}

TEST_F(PlotEvents, AddAndRemoveEventsCarryTheIndexInTheKind) {
  TxXYPlot plot;
  std::vector<std::string> seen;
  plot.OnAddChannel = [&](int i) { seen.push_back("add channel " + std::to_string(i)); };
  plot.OnRemoveChannel = [&](int i) { seen.push_back("remove channel " + std::to_string(i)); };
  plot.OnAddTable = [&](int i) { seen.push_back("add table " + std::to_string(i)); };
  plot.OnRemoveTable = [&](int i) { seen.push_back("remove table " + std::to_string(i)); };
  plot.AddChannel();
  plot.AddTable();
  plot.DeleteChannel(1);
  plot.DeleteAllTables();
  // Indexes count within a kind: the new channel is 1 after the default one, while the first table
  // is 0. The remove events carry the index the object had before it left.
  EXPECT_EQ(seen, (std::vector<std::string>{"add channel 1", "add table 0", "remove channel 1", "remove table 0"}));
}

TEST_F(PlotEvents, WheelOnAnXYChannelRaisesNothing) {
  TxXYPlot plot;
  int wheels = 0;
  plot.OnMouseWheelChannel = [&](int, int, std::uint8_t, int, int) { ++wheels; };
  plot.OnMouseWheelLegend = [&](int, int, std::uint8_t, int, int) { ++wheels; };
  plot.Channel(0)->MouseWheel(120, 0, 1, 1);
  EXPECT_EQ(wheels, 0);
  plot.Legend(0)->MouseWheel(120, 0, 1, 1);
  EXPECT_EQ(wheels, 1);

  TxPlot strip;  // strip-chart channels raise wheel events
  int stripWheels = 0;
  strip.OnMouseWheelChannel = [&](int, int, std::uint8_t, int, int) { ++stripWheels; };
  strip.Channel(0)->MouseWheel(120, 0, 1, 1);
  EXPECT_EQ(stripWheels, 1);
  EXPECT_FALSE(strip.Updating());
  EXPECT_THROW(strip.Channel(strip.ChannelCount()), EListError);
  // A strip-chart channel can be registered in an XY plot; the mismatch surfaces when the typed
  // accessor casts it.
  plot.MasterManager().AddObject<TxPlotChannel>(plot.MasterManager().ChannelManager());
  EXPECT_THROW(plot.Channel(1), EInvalidCast);  // the typed accessor casts
}

TEST_F(PlotEvents, ClickOrDoubleClickByTheFlag) {
  TxXYPlot plot;
  std::vector<std::string> seen;
  plot.OnClickXAxis = [&](int i) { seen.push_back("click " + std::to_string(i)); };
  plot.OnDblClickXAxis = [&](int i) { seen.push_back("dbl " + std::to_string(i)); };
  plot.AddXAxis();
  // The flag turns the next click into a double click and is used up by it, so the second
  // identical call raises a plain click. Both report index 1, the axis's place among the x axes.
  plot.SetDoubleClickFlag(true);
  plot.DoObjectClick(plot.XAxis(1));
  EXPECT_FALSE(plot.DoubleClickFlag());
  plot.DoObjectClick(plot.XAxis(1));
  plot.AddTable();
  plot.DoObjectClick(plot.Table(0));  // tables raise no click
  EXPECT_EQ(seen, (std::vector<std::string>{"dbl 1", "click 1"}));
}

TEST_F(PlotEvents, LoadingSuppressesEventsAndKeepsTheDoubleClickFlag) {
  TxXYPlot plot;
  int events = 0;
  plot.OnAddChannel = [&](int) { ++events; };
  plot.OnClickChannel = [&](int) { ++events; };
  plot.OnDblClickChannel = [&](int) { ++events; };
  // The flag is set before loading starts so that the suppressed click can be shown not to use it
  // up. It is still waiting after EndLoading.
  plot.SetDoubleClickFlag(true);
  plot.BeginLoading();
  plot.AddChannel();
  plot.DoObjectClick(plot.Channel(0));
  int cursorChanges = 0;
  plot.OnDataCursorChange = [&](int) { ++cursorChanges; };
  plot.OnXAxisMinChange = [&](int, double, double) { ++events; };
  plot.DoAxisMinChange(plot.XAxis(0), 0, 1);
  // The cursor change is the exception: its event arrives during loading as well, while the add,
  // click and axis-minimum events are held back. They are dropped and not queued, since the total
  // is still 0 after EndLoading.
  plot.DoDataCursorChange(plot.DataCursor(0));
  plot.EndLoading();
  EXPECT_EQ(cursorChanges, 1);
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(plot.DoubleClickFlag());
  plot.AddChannel();
  EXPECT_EQ(events, 1);
}

TEST_F(PlotEvents, LookupsIgnoreCase) {
  TxXYPlot plot;
  EXPECT_EQ(plot.ChannelByName("CHANNEL 1"), plot.Channel(0));
  EXPECT_EQ(plot.XAxisByName("x-axis 1"), plot.XAxis(0));
  EXPECT_EQ(plot.YAxisByName("y-AXIS 1"), plot.YAxis(0));
  EXPECT_EQ(plot.LabelByName("title"), plot.Label(0));
  EXPECT_EQ(plot.ChannelByName("Channel 2"), nullptr);
  EXPECT_EQ(plot.ChannelIndexByName("channel 1"), 0);
  EXPECT_EQ(plot.ChannelIndexByName("nope"), -1);
}

TEST_F(PlotEvents, SelectModeIsToolbarZerosSelectState) {
  TxXYPlot plot;
  std::vector<std::string> seen;
  bool cancel = true;
  // The handler reads the local flag through a reference, so the test can switch from refusing to
  // allowing without assigning a new handler. A cancelled click leaves the mode unchanged and
  // raises no event afterwards.
  plot.OnBeforeToolBarButtonClick = [&](int i, int type, bool& c) {
    seen.push_back("before " + std::to_string(i) + " " + std::to_string(type));
    c = cancel;
  };
  plot.OnToolBarButtonClick = [&](int i, int type) { seen.push_back("after " + std::to_string(i) + " " + std::to_string(type)); };
  plot.SetSelectMode(true);
  EXPECT_FALSE(plot.SelectModeActive());  // cancelled
  cancel = false;
  // The zoom box and the select mode exclude each other: turning on selection turns the zoom box
  // off.
  plot.ToolBar(0)->SetZoomBoxActive(true);
  plot.SetSelectMode(true);
  plot.SetSelectMode(true);  // already on: no action
  EXPECT_TRUE(plot.SelectModeActive());
  EXPECT_FALSE(plot.ToolBar(0)->ZoomBoxActive());
  EXPECT_EQ(seen, (std::vector<std::string>{"before 0 4", "before 0 4", "after 0 4"}));
  plot.DeleteAllToolBars();
  // The state lives in toolbar 0, so without a toolbar the request has no effect and raises
  // nothing.
  plot.SetSelectMode(true);
  EXPECT_FALSE(plot.SelectModeActive());
}

TEST_F(PlotEvents, ClearAllDataClearsEveryChannel) {
  TxXYPlot plot;
  plot.AddChannel();
  plot.Channel(0)->AddXY(1, 2);
  plot.Channel(1)->AddXY(3, 4);
  plot.ClearAllData();
  EXPECT_EQ(plot.Channel(0)->Count(), 0);
  EXPECT_EQ(plot.Channel(1)->Count(), 0);
  plot.EnableAllTracking();
  EXPECT_TRUE(plot.XAxis(0)->TrackingEnabled());
  plot.DisableAllTracking();
  EXPECT_FALSE(plot.YAxis(0)->TrackingEnabled());
}

TEST_F(PlotEvents, TranslationTable) {
  TxXYPlot plot;
  EXPECT_EQ(plot.TranslateString("Edit..."), "Edit...");
  AddEntry(plot, "Edit...", "Bearbeiten...");
  // Two entries for the same text: the newest is at index 0 and is found first. Deleting index 0
  // brings the older translation back. The match respects case, unlike lookups of objects by name.
  AddEntry(plot, "Edit...", "Modifier...");
  EXPECT_EQ(plot.TranslateString("Edit..."), "Modifier...");
  EXPECT_EQ(plot.TranslateString("edit..."), "edit...");
  EXPECT_EQ(plot.Legend(0)->TranslateText("Edit..."), "Modifier...");
  EXPECT_THROW(plot.DeleteTranslation(2), EListError);
  plot.DeleteTranslation(0);  // the newest
  EXPECT_EQ(plot.TranslateString("Edit..."), "Bearbeiten...");
  AddEntry(plot, "Edit...", "Modifier...");
  const int repaints = plot.RepaintCount();
  plot.DeleteAllTranslations();
  // The drawn texts depend on the table, so emptying it asks for a repaint.
  EXPECT_GT(plot.RepaintCount(), repaints);
  EXPECT_EQ(plot.TranslateString("Edit..."), "Edit...");
}

}  // namespace

namespace {

TEST_F(PlotInventory, PublishedPropertiesStartAtTheirDeclaredDefaults) {
  TxXYPlot plot;
  EXPECT_EQ(plot.ClassName(), "TxXYPlot");
  int checked = 0;
  for (const TPropInfo* prop : plot.ClassInfo().Properties()) {
    // Properties without a declared default, or without an ordinal getter, offer nothing to
    // compare here.
    if (!prop->Default || !prop->GetOrdinal) continue;
    // The plot's own size; AutoFrameRate is on for a plot, against the base's declared default.
    if (prop->Name == "Width" || prop->Name == "Height" || prop->Name == "AutoFrameRate") continue;
    EXPECT_TRUE(prop->IsDefault(plot)) << prop->Name;
    ++checked;
  }
  // Without a lower bound the loop would also pass if the class published no properties at all.
  EXPECT_GT(checked, 20);
  for (TxPlotObjectManagerCustom* manager : plot.MasterManager().KindManagers()) {
    for (int i = 0; i < manager->Count(); ++i) {
      for (const TPropInfo* prop : manager->Items(i)->ClassInfo().Properties()) {
        // These properties are set per kind or per object: a toolbar starts at z-order 3 and a
        // legend at 2, and channel colours come from the palette. Comparing them with one declared
        // default would fail.
        if (prop->Default && prop->Name != "ZOrder" && prop->Name != "Horizontal" && prop->Name != "Color") {
          EXPECT_TRUE(prop->IsDefault(*manager->Items(i))) << manager->Items(i)->Name() << "." << prop->Name;
        }
      }
    }
  }
}

TEST_F(PlotInventory, RepaintPropertiesAskForARepaint) {
  TxXYPlot plot;
  const TPropInfo* margin = plot.ClassInfo().FindProperty("OuterMarginLeft");
  ASSERT_NE(margin, nullptr);
  margin->SetOrdinal(plot, 9);
  EXPECT_EQ(plot.OuterMarginLeft, 9);
  // The request may already have been carried out or may still be waiting for the frame interval,
  // so either outcome is accepted.
  EXPECT_TRUE(plot.RepaintPending() || plot.RepaintCount() > 0);
}

}  // namespace

#include "PlotButton.h"

namespace {

TEST_F(PlotObjects, AutoRepeatClicksAfter500ThenEvery50Milliseconds) {
  TxPopupMenu menu;
  const TxPlotNotify none;
  for (const bool releaseInside : {true, false}) {
    TxPlotButton button(nullptr, none, none, none, none);
    button.SetRect(TRect{0, 0, 20, 20});
    button.AutoRepeat = true;
    std::vector<std::int64_t> clicks;
    // The clock runs on from one round to the next, so click times are measured from a start taken
    // anew for each button.
    const std::int64_t start = clock.MonotonicMs();
    button.OnClick = [&](TxPlotButton*) { clicks.push_back(clock.MonotonicMs() - start); };
    button.MouseDown(xmbLeft, 0, 5, 5, 0, 0, menu);
    // Nothing happens at 499 ms. One more gives the click at 500, and the next 100 add those at
    // 550 and 600.
    clock.Advance(499);
    EXPECT_TRUE(clicks.empty());
    clock.Advance(1);
    clock.Advance(100);
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{500, 550, 600}));
    // x = 25 lies beyond the right edge at 20. A release inside adds a final click, making four;
    // one outside adds none. In both cases the repeat stops, so the further 200 ms bring nothing.
    button.MouseUp(xmbLeft, 0, releaseInside ? 5 : 25, 5, 0, 0, false, menu);
    EXPECT_FALSE(button.Repeating());
    clock.Advance(200);
    EXPECT_EQ(clicks.size(), releaseInside ? 4u : 3u);
  }
}

TEST_F(PlotObjects, AButtonClickAndGroupClickAndDisablingStopsRepeat) {
  TxPopupMenu menu;
  const TxPlotNotify none;
  TxPlotButton button(nullptr, none, none, none, none);
  button.SetRect(TRect{0, 0, 20, 20});
  std::vector<std::string> seen;
  button.OnClick = [&](TxPlotButton*) { seen.push_back("click"); };
  button.OnGroupClick = [&](TxPlotButton*) { seen.push_back("group"); };
  button.OnDownChange = [&](TxPlotButton*) { seen.push_back("down"); };
  button.GroupIndex = 2;
  button.MouseDown(xmbLeft, 0, 5, 5, 0, 0, menu);
  button.MouseUp(xmbLeft, 0, 5, 5, 0, 0, false, menu);
  // The click itself raised the group event and then the click event, without changing the down
  // state. Setting that state twice reports one change, since the second call finds it already
  // set.
  button.SetDown(true);
  button.SetDown(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"group", "click", "down"}));
  button.AutoRepeat = true;
  button.MouseDown(xmbLeft, 0, 5, 5, 0, 0, menu);
  EXPECT_TRUE(button.Repeating());
  // Disabling during a press has to stop the timer too. Otherwise the button would go on clicking
  // until a release that it may not get; after a full second the list still holds three entries.
  button.SetEnabled(false);
  EXPECT_FALSE(button.Repeating());
  clock.Advance(1000);
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace

#include "Reader.h"
#include "Streams.h"
#include "Writer.h"

namespace {

using PlotStreaming = PlotFixture;

std::string ObjectsStreamOf(TxXYPlot& plot) { return streamtest::Write(plot); }
void ObjectsReadInto(TxXYPlot& plot, const std::string& bytes) { streamtest::Read(bytes, plot); }

TEST_F(PlotStreaming, StreamedChannelsReplaceTheDefaultChannel) {
  TxXYPlot source;
  source.Channel(0)->SetName("Flow");
  source.Channel(source.AddChannel())->SetName("Shear");
  source.Channel(1)->SetTitleText("Shear stress");
  source.XAxis(0)->SetName("Time");
  source.DeleteAllLimits();
  source.AddAnnotation();
  const std::string bytes = ObjectsStreamOf(source);
  EXPECT_FALSE(source.Updating());  // writing does not hold the plot's repaints back
  EXPECT_EQ(bytes.find("LimitManager"), std::string::npos);  // a kind with no objects writes nothing
  // An annotation was added above, so its absence shows that annotations are left out of the
  // stream, and not that there were none to write. The target accordingly ends with no
  // annotations.
  EXPECT_EQ(bytes.find("AnnotationManager"), std::string::npos);
  EXPECT_EQ(bytes.find("TranslationManager"), std::string::npos);
  EXPECT_EQ(bytes.find("ImageList"), std::string::npos);

  TxXYPlot target;
  int adds = 0;
  target.OnAddChannel = [&](int) { ++adds; };
  TxPlotObject* oldChannel = target.Channel(0);
  (void)oldChannel;
  ObjectsReadInto(target, bytes);
  // The streamed channels replace the default one; appending them would give three.
  ASSERT_EQ(target.ChannelCount(), 2);
  EXPECT_EQ(target.Channel(0)->Name(), "Flow");
  EXPECT_EQ(target.Channel(1)->Name(), "Shear");
  EXPECT_EQ(target.Channel(1)->TitleText(), "Shear stress");
  EXPECT_EQ(target.XAxis(0)->Name(), "Time");
  EXPECT_EQ(target.XAxisCount(), 1);
  EXPECT_EQ(target.LabelCount(), 1);
  EXPECT_EQ(target.Label(0)->Caption(), "Untitled");
  EXPECT_EQ(target.AnnotationCount(), 0);
  EXPECT_EQ(adds, 0);  // nothing fires while loading
  EXPECT_FALSE(target.Updating());
  // The eight default objects plus the second channel. A higher number would mean that replaced
  // objects were still registered.
  EXPECT_EQ(target.ObjectManager()->Count(), 9);
}

TEST_F(PlotStreaming, TranslationsComeBackWithTheSameWinner) {
  TxXYPlot source;
  AddEntry(source, "Edit...", "first");
  AddEntry(source, "Edit...", "second");
  AddEntry(source, "Zoom", "Vergroessern");
  QImage image(24, 24, QImage::Format_ARGB32);
  image.fill(Qt::red);
  source.ImageList(1).Add(image);
  const std::string bytes = ObjectsStreamOf(source);
  EXPECT_NE(bytes.find("TranslationManager"), std::string::npos);
  TxXYPlot target;
  ObjectsReadInto(target, bytes);
  ASSERT_EQ(target.TranslationManager().Count(), 3);
  EXPECT_EQ(target.TranslateString("Edit..."), "second");
  // The newest entry is still in front. New entries go to the front, so reading them back by plain
  // adding would reverse the table and let "first" win. The second round trip below shows that the
  // order stays stable.
  EXPECT_EQ(target.TranslationManager().Items(0).OriginalString, "Zoom");
  EXPECT_EQ(target.ImageList(0).Count(), 0);
  ASSERT_EQ(target.ImageList(1).Count(), 1);
  EXPECT_EQ(target.ImageList(1).Width(), 24);
  // A second round trip keeps it.
  TxXYPlot again;
  ObjectsReadInto(again, ObjectsStreamOf(target));
  EXPECT_EQ(again.TranslateString("Edit..."), "second");
}

}  // namespace

namespace {

struct MirroredAxis : TxPlotXAxis {
  using TxPlotXAxis::TxPlotXAxis;
  // Input on an axis with its input mirrored goes to the plot, as an axis of that kind does.
  void DoMouseDrag(const TxPlotMouseData& data) override {
    ++drags;
    lastX = data.X;
    // The plot passes the drag on to the other axes, whose handlers call back into the plot in
    // turn. The plot's mirroring flag has to break this cycle, or the calls would not end. The
    // counter rises for direct and passed-on drags alike.
    Owner()->MirrorAxisMouseDrag(this, data);
  }
  int drags = 0;
  int lastX = 0;
};

TEST_F(PlotEvents, DraggingAMirroredAxisMovesEveryOtherOnce) {
  TxXYPlot plot;
  plot.DeleteAllXAxes();
  std::vector<MirroredAxis*> axes;
  for (int i = 0; i < 3; ++i) {
    plot.MasterManager().AddObject<MirroredAxis>(plot.MasterManager().XAxisManager());
    axes.push_back(static_cast<MirroredAxis*>(plot.XAxis(i)));
  }
  TxPlotMouseData data;
  data.X = 42;
  // The drag starts at the middle axis, so axes before and after it are both covered. A count of 1
  // on each shows that the source was not called again; the flag is down again afterwards, so the
  // next drag can be mirrored.
  axes[1]->DoMouseDrag(data);
  for (MirroredAxis* axis : axes) {
    EXPECT_EQ(axis->drags, 1);
    EXPECT_EQ(axis->lastX, 42);
  }
  EXPECT_FALSE(plot.AxisMirroring());
}

TEST_F(PlotEvents, AxisRelaysPickTheEventByTheAxisKind) {
  TxXYPlot plot;
  plot.AddYAxis();
  std::vector<std::string> seen;
  plot.OnXAxisSpanChange = [&](int i, double o, double n) {
    seen.push_back("x " + std::to_string(i) + " " + std::to_string(int(o)) + ">" + std::to_string(int(n)));
  };
  plot.OnYAxisSpanChange = [&](int i, double, double) { seen.push_back("y " + std::to_string(i)); };
  plot.OnYAxisCustomizeLabel = [&](int, double value, std::string& text) { text = "<" + std::to_string(int(value)) + ">"; };
  plot.DoAxisSpanChange(plot.XAxis(0), 10, 20);
  // The second y axis is reported as "y 1": the relay selects the event by the kind of axis and
  // passes the index within that kind.
  plot.DoAxisSpanChange(plot.YAxis(1), 1, 2);
  std::string label = "7";
  // The text is passed by reference: the handler receives "7" and its replacement is what the
  // caller gets back.
  plot.DoAxisCustomizeLabel(plot.YAxis(0), label, 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"x 0 10>20", "y 1"}));
  EXPECT_EQ(label, "<7>");
}

TEST_F(PlotEvents, FillAxisCoordinatesSwapsWhenTheAxesAreReversed) {
  TxXYPlot plot;
  TxPlotMouseData data;
  data.X = 3;
  data.Y = 8;
  plot.FillAxisCoordinates(data);
  EXPECT_EQ(data.AxisX, 3);
  EXPECT_EQ(data.AxisY, 8);
  plot.SetXYAxesReverse(true);
  // The flag is handed on to objects that already exist, the legend among them. The mouse position
  // itself stays at 3, 8; just the axis coordinates change places.
  EXPECT_TRUE(plot.Legend(0)->AxesReversed());
  plot.FillAxisCoordinates(data);
  EXPECT_EQ(data.AxisX, 8);
  EXPECT_EQ(data.AxisY, 3);
  EXPECT_TRUE(plot.Channel(plot.AddChannel())->AxesReversed());  // a new object takes the flag
}

}  // namespace

#include <QLabel>
#include <QPushButton>

namespace {

TEST_F(PlotEvents, TranslateFormPassesTheFormsTextsThroughTheTable) {
  TxXYPlot plot;
  AddEntry(plot, "Print Preview", "Druckvorschau");
  AddEntry(plot, "Close", "Schliessen");
  QWidget form;
  form.setWindowTitle("Print Preview");
  // The form is the parent of both widgets. That is how the translation reaches them, and it also
  // makes the form destroy them. A text without an entry, such as "Page 1", is left as it is.
  auto* button = new QPushButton("Close", &form);
  auto* label = new QLabel("Page 1", &form);
  plot.MasterManager().TranslateForm(form);
  EXPECT_EQ(form.windowTitle().toStdString(), "Druckvorschau");
  EXPECT_EQ(button->text().toStdString(), "Schliessen");
  EXPECT_EQ(label->text().toStdString(), "Page 1");
}

}  // namespace

namespace {

// Lets a test switch logging on directly and see when it is stopped. The channel count is read
// before the base version runs, so it shows the state at the moment of the call. The flag starts
// as true and turns false just when the stop came while data was present.
struct LoggingPlot : TxXYPlot {
  void StartLoggingForTest() { SetLoggingActive(true); }
  void StopLogging() override {
    stoppedWithChannelsCleared = Channel(0)->Count() == 0;
    ++stops;
    TxXYPlot::StopLogging();
  }
  int stops = 0;
  bool stoppedWithChannelsCleared = true;
};

TEST_F(PlotObjects, LoggingSettingsAreRefusedWhileLogging) {
  LoggingPlot plot;
  plot.SetLogFileName("a.log");
  plot.SetDataFileFormat(1);
  plot.StartLoggingForTest();
  // The point is needed for the order check at the end: with an empty channel, stopping before or
  // after the clearing would look the same.
  plot.Channel(0)->AddXY(1, 1);
  auto message = [](auto&& call) {
    try {
      call();
    } catch (const Exception& e) {
      return e.Message();
    }
    return std::string("none");
  };
  EXPECT_EQ(message([&] { plot.SetLogFileName("b.log"); }), "Log File Name can not be changed while logging is active.");
  // Assigning the current name is accepted because nothing would change, and the same holds for
  // the separator. The data file format is stricter: it refuses even its current value 1 while
  // logging.
  EXPECT_EQ(message([&] { plot.SetLogFileName("a.log"); }), "none");
  EXPECT_EQ(message([&] { plot.SetDataFileColumnSeparator(1); }),
            "Data File Column Seperator can not be changed while logging active");
  EXPECT_EQ(message([&] { plot.SetDataFileColumnSeparator(0); }), "none");
  EXPECT_EQ(message([&] { plot.SetDataFileFormat(1); }), "Data File Format can not be changed while logging active");
  EXPECT_EQ(plot.LogFileName(), "a.log");
  EXPECT_EQ(plot.DataFileFormat(), 1);
  plot.ClearAllData();
  EXPECT_EQ(plot.stops, 1);
  EXPECT_FALSE(plot.stoppedWithChannelsCleared);  // logging stops before the channels are emptied
  EXPECT_FALSE(plot.LoggingActive());
}

}  // namespace

namespace {

TEST_F(PlotStreaming, AFailingReadLeavesNoHalfRegisteredObject) {
  TxXYPlot source;
  source.Channel(0)->SetTitleText("Flow");
  std::string bytes = ObjectsStreamOf(source);
  // The search starts at the channel manager because the same property name may occur earlier in
  // the stream. If either text is missing, the result is npos and the assertion stops the test.
  const std::size_t at = bytes.find("TitleText", bytes.find("ChannelManager"));
  ASSERT_NE(at, std::string::npos);
  // The replacement has the same nine characters, so lengths stored in the stream stay right and
  // the read fails on the unknown property name itself.
  bytes.replace(at, 9, "TitleTexx");
  TxXYPlot target;
  EXPECT_ANY_THROW(ObjectsReadInto(target, bytes));
  // Each object left in the common list must also be found by the manager of its kind. An object
  // known to one and not the other would have index -1 here.
  for (int i = 0; i < target.ObjectManager()->Count(); ++i)
    EXPECT_GE(target.IndexInKind(target.ObjectManager()->Items(i)), 0);
  EXPECT_EQ(target.ChannelCount(), 0);  // the kind was emptied; the broken channel is gone
  // The plot has to remain usable after the failure: a new channel can be added, and numbering
  // starts at 1 again because no channel is left.
  target.AddChannel();
  EXPECT_EQ(target.Channel(0)->Name(), "Channel 1");
}

}  // namespace

namespace {

// Records what reaches a limit: renames as "old>new", and key codes. The overrides do not call the
// base class, so nothing beyond the recording happens.
struct WatchingLimit : TxPlotLimit {
  using TxPlotLimit::TxPlotLimit;
  void ObjectNameChanged(TxPlotObject* o) override { renamed.push_back(o->PreviousName() + ">" + o->Name()); }
  void KeyDown(int key, std::uint8_t, TxPopupMenu&) override { keys.push_back(key); }
  std::vector<std::string> renamed;
  std::vector<int> keys;
};

TEST_F(PlotObjects, RenamesReachEveryObjectAndKeysOnlyTheFocusedOnes) {
  TxXYPlot plot;
  plot.MasterManager().AddObject<WatchingLimit>(plot.MasterManager().LimitManager());
  plot.MasterManager().AddObject<WatchingLimit>(plot.MasterManager().LimitManager());
  auto* first = static_cast<WatchingLimit*>(plot.Limit(0));
  auto* second = static_cast<WatchingLimit*>(plot.Limit(1));
  // The default name is given after the limit has joined the list, so the first limit hears of its
  // own naming as well as that of the second. Both start from an empty name.
  EXPECT_EQ(first->renamed, (std::vector<std::string>{">Limit 1", ">Limit 2"}));  // default names are renames too
  first->renamed.clear();
  second->renamed.clear();
  plot.YAxis(0)->SetName("Stress");
  EXPECT_EQ(first->renamed, std::vector<std::string>{"Y-Axis 1>Stress"});
  EXPECT_EQ(second->renamed, std::vector<std::string>{"Y-Axis 1>Stress"});

  second->SetFocused(true);
  // The key goes to the focused limit alone, whereas the rename above reached both.
  plot.ObjectManager()->KeyDownFocused(40, 0, plot.PopupMenu());
  EXPECT_TRUE(first->keys.empty());
  EXPECT_EQ(second->keys, std::vector<int>{40});
  plot.MasterManager().ClearFocus();
  EXPECT_FALSE(second->Focused());
}

TEST_F(PlotObjects, ADeletedFocusedObjectIsNeverReachedAgain) {
  TxXYPlot plot;
  plot.Legend(0)->SetFocused(true);
  plot.SetMouseObjects(plot.Legend(0), plot.Legend(0), nullptr, plot.Legend(0));
  plot.DeleteLegend(0);
  TxHintData hint;
  // These calls run through the objects that hold the focus. A pointer to the deleted legend left
  // in that list would be used here; with no object focused they do nothing, and the wheel call
  // returns false.
  plot.ObjectManager()->KeyDownFocused(kVkApps, 0, plot.PopupMenu());
  plot.ObjectManager()->MouseMoveFocused(hint, 0, 1, 1, 1, 1, false);
  EXPECT_FALSE(plot.ObjectManager()->MouseWheelFocused(120, 0, 1, 1));
  plot.MasterManager().ClearFocus();
  plot.Channel(0)->SetFocused(true);  // the focus broadcast reaches only living objects
  EXPECT_EQ(plot.MouseDownObject(), nullptr);
  plot.DeleteAllChannels();
  // Removing all views at once has to detach the cursor just as deleting a single view does.
  plot.DeleteAllDataViews();
  EXPECT_EQ(plot.DataCursor(0)->DataView(), nullptr);
}

TEST_F(PlotObjects, ObjectChangesBecomeRepaintRequests) {
  TxXYPlot plot;
  // While the update is open, the change is noted as pending and not drawn. Closing it produces
  // exactly one repaint. The clock is moved on first, because a repaint within the frame interval
  // of the last one would be put off.
  plot.BeginUpdate();
  plot.Channel(0)->SetVisible(false);
  EXPECT_TRUE(plot.RepaintPending());
  const int before = plot.RepaintCount();
  clock.Advance(100);  // past the frame interval of the last repaint
  plot.EndUpdate();
  EXPECT_EQ(plot.RepaintCount(), before + 1);
  plot.MasterManager().SetToolBarsVisible(false);
  EXPECT_FALSE(plot.ToolBar(0)->Visible());
}

}  // namespace

namespace {

// Records every per-kind event as "<Family><Kind> <index>".
void RecordAllEvents(TxPlotComponent& plot, std::vector<std::string>& seen) {
// Defines one handler for one pair of family and kind: ## builds the name of the event member and
// # its text. The generic parameter pack takes whatever follows the index, so the same body fits
// events with different arguments.
#define XPLOT_RECORD(family, kind, type)                                             \
  plot.On##family##kind = [&seen](int index, auto&&...) {                          \
    seen.push_back(std::string(#family) + #kind + " " + std::to_string(index));      \
  };
  // The event list calls the macro for each of its entries, so an event added to that list is
  // recorded without a change here.
  XPLOT_EVENTS(XPLOT_RECORD)
#undef XPLOT_RECORD
}

TEST_F(PlotEvents, EachKindAndHappeningRaisesItsEventWithTheIndex) {
  struct Row {
    std::string kind;
    // Tests use the second object of a kind so that the expected index is 1 and cannot be mistaken
    // for a default 0. Limits, annotations and tables start empty, which is why their rows add
    // two.
    std::function<TxPlotObject*(TxXYPlot&)> second;  // adds a second object of the kind
    std::vector<std::string> expected;                // for down, move, up, click, wheel, focus, popup
  };
  // Builds the usual list for a kind in the order in which the calls below are made. XY channels
  // leave out the wheel and limits leave out the focus; tables, toolbars and labels raise none of
  // these events and expect an empty list.
  auto all = [](const std::string& k, bool wheel, bool focus) {
    std::vector<std::string> v{"MouseDown" + k + " 1", "MouseMove" + k + " 1", "MouseUp" + k + " 1", "Click" + k + " 1"};
    if (wheel) v.push_back("MouseWheel" + k + " 1");
    if (focus) v.push_back("GotFocus" + k + " 1");
    v.push_back("PopupMenu" + k + " 1");
    return v;
  };
  const std::vector<Row> rows = {
      {"Channel", [](TxXYPlot& p) { return p.TxPlotComponent::Channel(p.AddChannel()); }, all("Channel", false, true)},
      {"XAxis", [](TxXYPlot& p) { return p.XAxis(p.AddXAxis()); }, all("XAxis", true, true)},
      {"YAxis", [](TxXYPlot& p) { return p.YAxis(p.AddYAxis()); }, all("YAxis", true, true)},
      // A data cursor taking the focus gives it to its bound channel as well.
      {"DataCursor", [](TxXYPlot& p) { return p.DataCursor(p.AddDataCursor()); },
       {"MouseDownDataCursor 1", "MouseMoveDataCursor 1", "MouseUpDataCursor 1", "ClickDataCursor 1",
        "MouseWheelDataCursor 1", "GotFocusDataCursor 1", "GotFocusChannel 0", "PopupMenuDataCursor 1"}},
      {"DataView", [](TxXYPlot& p) { return p.DataView(p.AddDataView()); }, all("DataView", true, true)},
      {"Legend", [](TxXYPlot& p) { return p.Legend(p.AddLegend()); }, all("Legend", true, true)},
      {"Limit", [](TxXYPlot& p) { p.AddLimit(); return p.Limit(p.AddLimit()); }, all("Limit", true, false)},
      {"Annotation", [](TxXYPlot& p) { p.AddAnnotation(); return p.Annotation(p.AddAnnotation()); },
       all("Annotation", true, true)},
      {"Table", [](TxXYPlot& p) { p.AddTable(); return p.Table(p.AddTable()); }, {}},
      {"ToolBar", [](TxXYPlot& p) { return p.ToolBar(p.AddToolBar()); }, {}},
      {"Label", [](TxXYPlot& p) { return p.Label(p.AddLabel()); }, {}},
  };
  for (const Row& row : rows) {
    TxXYPlot plot;
    TxPlotObject* object = row.second(plot);
    std::vector<std::string> seen;
    // The handlers are attached after the object has been added, so its add event is not part of
    // the recorded list.
    RecordAllEvents(plot, seen);
    bool cancel = false;
    plot.DoObjectMouseDown(object, xmbLeft, 0, 1, 2);
    plot.DoObjectMouseMove(object, 0, 1, 2);
    plot.DoObjectMouseUp(object, xmbLeft, 0, 1, 2);
    plot.DoObjectClick(object);
    // The wheel and the focus go through the object itself, which decides whether to report them;
    // the other calls use the plot's relays directly.
    object->MouseWheel(120, 0, 1, 2);
    object->SetFocused(true);
    plot.DoObjectPopupMenu(object, cancel, 1, 2);
    EXPECT_EQ(seen, row.expected) << row.kind;
  }
}

struct RemovalRecorder : TxXYPlot {
  // The index is read before the base version runs, while the object is still registered with its
  // kind. Afterwards the lookup could no longer give its old place. The sender arrives as a
  // general type, so anything that is not a plot object is passed on without being recorded.
  void ObjectRemoving(TPersistent* sender) override {
    if (auto* object = dynamic_cast<TxPlotObject*>(sender)) removedIndex = IndexInKind(object);
    TxXYPlot::ObjectRemoving(sender);
  }
  int removedIndex = -1;
};

TEST_F(PlotObjects, DeletingLabelOneReportsIndexOne) {
  RemovalRecorder plot;
  plot.AddLabel();
  plot.AddLabel();
  // Three labels exist, the title and two added ones. The middle one must be reported as 1, its
  // place before the later label moves down.
  plot.DeleteLabel(1);
  EXPECT_EQ(plot.removedIndex, 1);
  EXPECT_EQ(plot.LabelCount(), 2);
}

}  // namespace
