// The plot in a component stream: every object's published properties come back, kinds
// without objects are not written, the toolbar leaves the title's row, image lists keep their
// pixels, and reading and writing suspend placement and repaints only while they run.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "Clock.h"
#include "Exceptions.h"
#include "PlotComponent.h"
#include "PropertyText.h"
#include "Reader.h"
#include "StringList.h"
#include "Streams.h"
#include "UiTestEnvironment.h"
#include "Writer.h"

namespace {

// Returns the raw bytes, so a test can either read them back or search them for property names,
// which stand in the stream as plain text.
std::string ComponentStreamOf(TxPlotComponent& plot) {
  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteRootComponent(plot);
  return stream.Bytes();
}

void ComponentReadInto(TxPlotComponent& plot, const std::string& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  // Writing leaves the position at the end, where the reader would find nothing to read.
  stream.SetPosition(0);
  TReader reader(stream);
  reader.ReadRootComponent(plot);
}

// "Name = Value" for every stored published property, nested objects (fonts) included.
std::vector<std::string> StreamPublishedValues(const TPersistent& object) {
  TStringList lines;
  WriteProperties(object, "", lines);
  std::vector<std::string> values;
  for (int i = 0; i < lines.Count(); ++i) values.push_back(lines[i]);
  return values;
}

class PlotStream : public testing::Test {
protected:
  // Declared before useClock, which refers to it: members are built in this order and destroyed in
  // reverse, so the clock outlives its use as the default.
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
};

TEST_F(PlotStream, EveryObjectComesBackPropertyByProperty) {
  // The setters below give the objects values that can be told apart after reading, so a property
  // lost on the way shows up as a difference in the value lists.
  TxXYPlot source;
  source.DataViewZHorz = 2;
  source.DataViewZVert = 3;
  source.SetTitleText("Shear test");
  source.Label(0)->SetZOrder(1);
  TxPlotLabel* second = source.Label(source.AddLabel());
  second->SetCaption("Normal stress 5 kPa");
  second->SetHorizontal(false);
  second->SetFarSide(true);
  second->SetStartPercent(20);
  second->SetStopPercent(80);
  second->SetMarginBottom(1.25);
  second->Font()->SetSize(14);
  second->Font()->SetColor(0x00FFFF);
  second->SetLayer(7);
  source.XAxis(0)->SetTitle("Time");
  source.YAxis(0)->SetTitle("Shear stress");
  TxPlotYAxis* right = source.YAxis(source.AddYAxis());
  right->SetTitle("Normal stress");
  // The channel and the data view below refer to this axis by its name, not by index. The stream
  // holds the Y axes before both of them, so the name is already there when they are read.
  right->SetName("Normal");
  right->SetFarSide(true);
  right->SetZOrder(1);
  right->SetEnabled(false);
  right->SetPopupEnabled(false);
  source.Channel(0)->SetYAxisName("Normal");
  source.Channel(0)->SetColor(0x00FF00);
  source.Channel(0)->SetVisible(false);
  source.DataView(0)->SetGridYAxisName("Normal");
  source.Legend(0)->SetCanFocus(false);

  TxXYPlot target;
  ComponentReadInto(target, ComponentStreamOf(source));

  // (Placement moves the data view's rows with the objects added after they were set.)
  ASSERT_NE(source.DataViewZHorz, 1);
  // A row of 1 is not written, so with 1 in the source the comparison below could pass without
  // anything having been read.
  ASSERT_NE(source.DataViewZVert, 1);
  EXPECT_EQ(target.DataViewZHorz, source.DataViewZHorz);
  EXPECT_EQ(target.DataViewZVert, source.DataViewZVert);
  const std::vector<std::string> plotValues = StreamPublishedValues(source), readValues = StreamPublishedValues(target);
  // Stops at the shorter list, so a missing property cannot lead past the end, and names each
  // differing line. The size check after it catches what the loop leaves out.
  for (std::size_t i = 0; i < plotValues.size() && i < readValues.size(); ++i) EXPECT_EQ(readValues[i], plotValues[i]);
  EXPECT_EQ(readValues.size(), plotValues.size());
  // Kind by kind (the object manager lists them in the order they were read).
  const auto sourceKinds = source.MasterManager().KindManagers();
  const auto targetKinds = target.MasterManager().KindManagers();
  // Must stop the test on a mismatch, because the loop indexes both lists with the source's size.
  // The count check inside the loop does the same for the objects.
  ASSERT_EQ(targetKinds.size(), sourceKinds.size());
  for (std::size_t k = 0; k < sourceKinds.size(); ++k) {
    ASSERT_EQ(targetKinds[k]->Count(), sourceKinds[k]->Count()) << sourceKinds[k]->BaseName();
    for (int i = 0; i < sourceKinds[k]->Count(); ++i) {
      SCOPED_TRACE(sourceKinds[k]->Items(i)->Name());
      EXPECT_EQ(StreamPublishedValues(*targetKinds[k]->Items(i)), StreamPublishedValues(*sourceKinds[k]->Items(i)));
    }
  }
  // Two and not three: the axis the target was created with does not remain beside the two that
  // were read. The literal values here also catch a property that is missing from both value
  // lists.
  EXPECT_EQ(target.YAxisCount(), 2);
  EXPECT_EQ(target.Label(1)->Caption(), "Normal stress 5 kPa");
  EXPECT_EQ(target.Label(1)->Font()->Size(), 14);
  EXPECT_EQ(target.YAxis(1)->Title(), "Normal stress");
}

TEST_F(PlotStream, ValuesAreWrittenInTheirFixedOrder) {
  TxXYPlot source;
  // Empty kinds and empty image lists are not written, so each one searched for below needs some
  // content first.
  source.AddTable();
  source.AddLimit();
  QImage image(24, 24, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  for (int i = 0; i < 3; ++i) source.ImageList(i).Add(image);
  source.TranslationManager().Add().ReplacementString = "Bearbeiten...";
  source.OPCItems().Add().SetPropertyName("TitleText");
  const std::string bytes = ComponentStreamOf(source);
  // Each after the one before it (the data views' rows are published properties too, written
  // earlier when they are not 1).
  std::size_t last = bytes.find("DataViewZHorz");
  for (const char* name :
       {"DataViewZHorz", "DataViewZVert", "ImageList0", "ImageList1", "ImageList2", "ToolBarManager", "LegendManager",
        "TableManager", "XAxisManager", "YAxisManager", "ChannelManager", "DataViewManager", "DataCursorManager",
        "LimitManager", "LabelManager", "TranslationManager", "OPCItems"}) {
    // Searching from the previous match makes this a check of order: a name that occurs only
    // earlier gives npos. The first name is found again at its own position.
    const std::size_t at = bytes.find(name, last);
    ASSERT_NE(at, std::string::npos) << name;
    last = at;
  }
  // No annotation was added, so its manager must be absent from the whole stream.
  EXPECT_EQ(bytes.find("AnnotationManager"), std::string::npos);
}

TEST_F(PlotStream, AKindWithoutObjectsIsNotWrittenAndReadingKeepsTheTargetsOwn) {
  TxXYPlot source;
  ASSERT_EQ(source.LimitCount(), 0);
  const std::string bytes = ComponentStreamOf(source);
  EXPECT_EQ(bytes.find("LimitManager"), std::string::npos);
  EXPECT_NE(bytes.find("LabelManager"), std::string::npos);

  TxXYPlot target;
  target.AddLimit();
  target.AddLimit();
  // The name tells a limit that was kept from one created anew during the read, which the count
  // alone would not show.
  target.Limit(1)->SetName("Pass");
  ComponentReadInto(target, bytes);
  ASSERT_EQ(target.LimitCount(), 2);
  EXPECT_EQ(target.Limit(1)->Name(), "Pass");
}

TEST_F(PlotStream, ToolbarZeroLeavesTheTitlesRow) {
  struct Case {
    const char* what;
    bool labelHorizontal;
    int labelZOrder;
    int toolbarZOrder;
  };
  // Label and toolbar compete for a row only if the label is horizontal and both have the same Z
  // order. With both at 4 the toolbar comes back at 5; with the label at 3, or on another side, it
  // stays at 4.
  const Case cases[] = {
      {"same side, same row", true, 4, 5},
      {"same side, other row", true, 3, 4},
      {"other side", false, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TxXYPlot source;
    source.ToolBar(0)->SetZOrder(4);
    source.Label(0)->SetZOrder(c.labelZOrder);
    source.Label(0)->SetHorizontal(c.labelHorizontal);
    const std::string bytes = ComponentStreamOf(source);
    TxXYPlot target;
    ComponentReadInto(target, bytes);
    EXPECT_EQ(target.ToolBar(0)->ZOrder(), c.toolbarZOrder);
    // The toolbar gives way, never the label: its row is the same after reading in all three
    // cases.
    EXPECT_EQ(target.Label(0)->ZOrder(), c.labelZOrder);
  }
}

TEST_F(PlotStream, ImageListsKeepTheirPixelsAndABrokenOneFailsTheRead) {
  TxXYPlot source;
  // Two 24 x 24 images side by side, the left one opaque and the right one fully transparent, so
  // the comparison below covers alpha as well as colour.
  QImage strip(48, 24, QImage::Format_ARGB32);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 48; ++x) strip.setPixel(x, y, qRgba(x * 5, y * 10, 200, x < 24 ? 255 : 0));
  source.ImageList(0).Add(strip);
  QImage one(24, 24, QImage::Format_ARGB32);
  one.fill(qRgba(10, 20, 30, 255));
  source.ImageList(2).Add(one);
  const std::string bytes = ComponentStreamOf(source);
  EXPECT_NE(bytes.find("ImageList0"), std::string::npos);
  EXPECT_EQ(bytes.find("ImageList1"), std::string::npos);

  TxXYPlot target;
  ComponentReadInto(target, bytes);
  ASSERT_EQ(target.ImageList(0).Count(), 2);
  // List 1 was empty and not written, so the gap in the numbering must not shift list 2 into its
  // place.
  EXPECT_EQ(target.ImageList(1).Count(), 0);
  ASSERT_EQ(target.ImageList(2).Count(), 1);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(target.ImageList(0).Image(i), source.ImageList(0).Image(i)) << "image " << i;
  EXPECT_EQ(target.ImageList(2).Image(0), source.ImageList(2).Image(0));

  std::string broken = bytes;
  // The search starts at ImageList2, so the signature found is that list's own and list 0 stays
  // readable. The read then fails halfway through, after part of the plot has been loaded.
  const std::size_t signature = broken.find("SXIL", broken.find("ImageList2"));
  ASSERT_NE(signature, std::string::npos);
  broken[signature + 3] = 'X';
  TxXYPlot refused;
  // Two images against the one in the stream: a count of 2 afterwards shows that the failed read
  // left the list as it was.
  refused.ImageList(2).Add(one);
  refused.ImageList(2).Add(one);
  try {
    ComponentReadInto(refused, broken);
    ADD_FAILURE() << "the broken image list was read";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find("Failed to read ImageList data from stream"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(refused.ImageList(2).Count(), 2);
  // The exception leaves the read early, and the update and layout holds must still be released,
  // or the plot would stay frozen.
  EXPECT_FALSE(refused.Updating());
  EXPECT_FALSE(refused.LayoutSuspended());
}

TEST_F(PlotStream, ReadingSuspendsPlacementAndRepaintsUntilLoaded) {
  TxXYPlot source;
  source.AddChannel();
  const std::string bytes = ComponentStreamOf(source);

  TxXYPlot target;
  // Static, so the lambda can reach it without a capture. It is cleared because a static keeps its
  // contents if the test runs again in the same process.
  static std::vector<bool> held;
  held.clear();
  target.MasterManager().SetChannelClass(
      [](TxPlotComponent* owner, TxPlotNotify c, TxPlotNotify i, TxPlotNotify r, TxPlotNotify n) -> TxPlotChannelCustom* {
        // Samples both holds at the moment the reader creates a channel, the only point where the
        // test can look inside the read.
        held.push_back(owner->Updating() && owner->LayoutSuspended());
        return new TxXYPlotChannel(owner, std::move(c), std::move(i), std::move(r), std::move(n));
      });
  ComponentReadInto(target, bytes);
  // One entry for each of the source's two channels.
  EXPECT_EQ(held, (std::vector<bool>{true, true}));
  EXPECT_FALSE(target.Updating());
  EXPECT_FALSE(target.LayoutSuspended());
}

TEST_F(PlotStream, AfterASaveThePlotRepaintsOnTheNextChange) {
  TxXYPlot plot;
  (void)ComponentStreamOf(plot);
  EXPECT_FALSE(plot.Updating());
  EXPECT_FALSE(plot.LayoutSuspended());
  // Moves past the frame-rate limit, so the repaint is made at once and is not left pending.
  clock.Advance(1000);
  const int repaints = plot.RepaintCount();
  plot.SetTitleText("Changed after the save");
  EXPECT_EQ(plot.RepaintCount(), repaints + 1);
  EXPECT_FALSE(plot.RepaintPending());

  // A plot held in an update (or with placement suspended) before the save stays so.
  plot.BeginUpdate();
  plot.SuspendLayout();
  (void)ComponentStreamOf(plot);
  // Saving must put back the state it found. Simply ending the update and resuming the layout
  // would release holds that belong to the caller.
  EXPECT_TRUE(plot.Updating());
  EXPECT_TRUE(plot.LayoutSuspended());
  plot.ResumeLayout();
  plot.EndUpdate();
}

}  // namespace
