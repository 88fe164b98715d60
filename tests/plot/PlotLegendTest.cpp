// The legend: wrapping into item columns and rows, scrolling, texts, line samples, the
// selected title, the channel under a title and layouts that would divide by zero. Text is
// measured with fixed metrics: "0" is 8 pixels wide and 16 high.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "PlotChannelTestSupport.h"
#include "PlotText.h"
#include "UiTestEnvironment.h"

namespace {

// Fixture on a plot that already has one channel and one legend. The tests set a rectangle by hand
// and call Layout themselves, so each expected pixel follows from that rectangle and the fixed
// text metrics. The recording canvas is shared within a test and keeps its calls until it is
// cleared.
class Legend : public testing::Test, public plottest::ChannelPlot {
protected:
  TxPlotLegend& L() { return *plot.Legend(0); }
  // Tops the plot up to the total rather than adding that many, because the plot starts with a
  // channel of its own.
  void AddChannels(int total) {
    while (plot.ChannelCount() < total) plot.AddChannel();
  }
};

// Covers the whole scrolling cycle: what is placed at first, how both buttons follow the position,
// and where scrolling stops at either end.
TEST_F(Legend, FiveChannelsWithRoomForTwoRowsShowThreeAndScroll) {
  AddChannels(5);
  // Margins 16 above and below, items 16 high with 4 between: 40 pixels hold two rows.
  L().SetRect(TRect{400, 0, 600, 72});
  L().Layout(canvas);
  EXPECT_EQ(L().ItemCount(), 5);
  EXPECT_EQ(L().ItemColumnCount(), 1);
  // One more than the two rows that fit whole: the third item is placed too, starting at 16 + 2 x
  // 20 = 56, where the bottom margin begins.
  EXPECT_EQ(L().ItemRowCount(), 3);
  EXPECT_EQ(L().FirstShownItem(), 0);
  EXPECT_EQ(L().LastShownItem(), 2);
  // Rows count from 1, which leaves 0 free to mark an item that has no place.
  EXPECT_EQ(L().Item(2).Row, 3);
  EXPECT_EQ(L().Item(3).Row, 0);  // not placed
  EXPECT_TRUE(L().UpButton().Visible());
  EXPECT_TRUE(L().DownButton().Visible());
  EXPECT_FALSE(L().UpButton().Enabled());
  EXPECT_TRUE(L().DownButton().Enabled());
  // Line 16, spacing 4, "Channel 5" 72 wide: items 92 wide; margins 8 each and 25 for the buttons.
  EXPECT_EQ(L().ItemWidth(), 92);
  // The required width comes from the content, 133 pixels here, and not from the 200 pixels of the
  // rectangle.
  EXPECT_EQ(L().RequiredWidth(), 92 + 8 + 8 + 25);
  // At the bottom right of the items, inside the margins.
  EXPECT_EQ(L().DownButton().GetRect(), (TRect{575, 39, 592, 56}));

  // Scrolling moves only the first shown item; the last shown item, the item positions and the
  // button states are read after the next Layout.
  L().ScrollDown();
  L().ScrollDown();
  L().Layout(canvas);
  EXPECT_EQ(L().FirstShownItem(), 2);
  EXPECT_EQ(L().LastShownItem(), 4);
  // The first shown item moves up to the top margin, whatever its index.
  EXPECT_EQ(L().Item(2).Top, 16);
  EXPECT_TRUE(L().UpButton().Enabled());
  EXPECT_FALSE(L().DownButton().Enabled());
  // No Layout runs between these calls. From item 2 they reach 3 and 4, and the third changes
  // nothing.
  L().ScrollDown();
  L().ScrollDown();
  L().ScrollDown();
  EXPECT_EQ(L().FirstShownItem(), 4);  // not beyond the last item
  // Two calls more than the four needed, so the stop at item 0 is tested as well.
  for (int i = 0; i < 6; ++i) L().ScrollUp();
  EXPECT_EQ(L().FirstShownItem(), 0);
}

// Items fill one column downwards before the next begins: eight items in three columns need three
// rows, which gives columns of 3, 3 and 2.
TEST_F(Legend, EightChannelsAcrossThreeItemColumns) {
  AddChannels(8);
  L().SetHorizontal(true);
  L().SetWrapColDesiredCount(3);
  // 400 pixels inside the margins hold three items of 92 with 32 between, and the 25 for buttons.
  L().SetRect(TRect{0, 0, 416, 300});
  // The minimum need is 3 x 92 + 2 x 32 + 25 = 365 of the 400 pixels, so all three desired columns
  // are kept.
  L().Layout(canvas);
  EXPECT_EQ(L().ItemColumnCount(), 3);
  EXPECT_EQ(L().ItemRowCount(), 3);
  EXPECT_FALSE(L().UpButton().Visible());
  EXPECT_EQ(L().LastShownItem(), 7);
  const int expectedColumns[] = {1, 1, 1, 2, 2, 2, 3, 3};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(L().Item(i).Column, expectedColumns[i]) << i;
  // Automatic spacing spreads the columns: (400 - 25 - 3 x 92) / 2 = 49 between them.
  EXPECT_EQ(L().Item(3).Left - L().Item(0).Left, 92 + 49);
  // Column positions start at the left margin of 8 and advance by 92 + 49 = 141. The spacing is a
  // whole number: 99 / 2 gives 49.
  EXPECT_EQ(L().ColumnPositions(), (std::vector<int>{8, 8 + 141, 8 + 282}));
  // Each row counts with its spacing of 4, and the spacing after the last row is taken off again:
  // 88 pixels in all.
  EXPECT_EQ(L().RequiredHeight(), 16 + 3 * 20 + 16 - 4);
}

// The setters store the corrected value, so the getters already return 1 and a layout never sees a
// count below it.
TEST_F(Legend, DesiredCountsOfZeroOrLessAreTakenAsOne) {
  for (int value : {0, -5}) {
    L().SetWrapColDesiredCount(value);
    L().SetWrapRowDesiredCount(value);
    EXPECT_EQ(L().WrapColDesiredCount(), 1);
    EXPECT_EQ(L().WrapRowDesiredCount(), 1);
  }
}

// Follows one channel through the fallback texts. The order matters: the channel has no data for
// the "Empty" checks, and gets its point only after its Y axis name has stopped matching an axis.
TEST_F(Legend, TextsSayWhatIsMissing) {
  TxXYPlotChannel& c = Channel();
  c.SetTitleText("");
  EXPECT_EQ(L().TitleTextOf(c), "Channel 1");
  EXPECT_EQ(L().XValueTextOf(c), "Empty");
  EXPECT_EQ(L().YStatisticTextOf(c, 2), "Empty");
  // A name that matches no axis affects the Y texts only; the X axis is still found, so its title
  // and value stay available.
  c.SetYAxisName("nowhere");
  c.AddXY(1, 2);
  EXPECT_EQ(L().YValueTextOf(c), "N/A");
  EXPECT_EQ(L().YStatisticTextOf(c, 0), "N/A");
  EXPECT_EQ(L().YAxisTitleOf(c), "None");
  EXPECT_EQ(L().XAxisTitleOf(c), "X-Axis 1");
  // A title of blanks counts as no title, so the axis name is shown in its place.
  X().SetTitle("  ");
  EXPECT_EQ(L().XAxisTitleOf(c), "X-Axis 1");
  X().SetTitle("Time");
  EXPECT_EQ(L().XAxisTitleOf(c), "Time");
  EXPECT_FALSE(L().XValueTextOf(c).empty());
  EXPECT_NE(L().XValueTextOf(c), "Empty");
  // In this mode the value column shows the channel's text at the cursor instead of the one taken
  // from its data.
  L().SetCursorValuesMode(true);
  EXPECT_EQ(L().XValueTextOf(c), c.CursorXText());
}

// The empty title would be shown as "Channel 1", yet the item height comes from the empty title
// text. The limit of 10 characters is 10 x 8 = 80 pixels, the width passed to the expected
// measurement.
TEST_F(Legend, ANameMaxWidthMeasuresTheTitleTextItself) {
  Channel().SetTitleText("");
  L().SetChannelNameMaxWidth(10);
  L().SetRect(TRect{0, 0, 300, 200});
  L().Layout(canvas);
  ASSERT_EQ(L().ItemCount(), 1);
  // The expected height is measured on the same canvas, so the legend's font has to be set on it
  // first.
  canvas.Font = L().Font()->Value();
  EXPECT_EQ(L().Item(0).Height, WrappedTextHeight(canvas, "", 80));
}

// Returns one entry per Polyline call in drawing order, as x and y of the start followed by x and
// y of the end. Comparing whole lists therefore also checks the number and order of the strokes.
std::vector<std::vector<int>> Segments(const TRecordingCanvas& canvas) {
  std::vector<std::vector<int>> out;
  for (const TCanvasCall& call : canvas.CallsNamed("Polyline")) out.push_back(call.Args);
  return out;
}

// A sample of height h is drawn as h + 1 rows starting at y - h / 2 in whole numbers: height 3 at
// y 20 gives rows 19 to 22, height 0 a single row.
TEST_F(Legend, LineSamplesFollowThePenStyle) {
  L().LineSample(canvas, 10, 20, xplsDash, clRed);
  // Four rows for the default height 3, each two dashes of five pixels.
  const std::vector<std::vector<int>> dash = {{10, 19, 15, 19}, {18, 19, 23, 19}, {10, 20, 15, 20},
                                              {18, 20, 23, 20}, {10, 21, 15, 21}, {18, 21, 23, 21},
                                              {10, 22, 15, 22}, {18, 22, 23, 22}};
  EXPECT_EQ(Segments(canvas), dash);
  // The pen stays solid because the gaps come from separate strokes; a dashed pen would break up
  // the dashes themselves.
  EXPECT_EQ(canvas.CallsNamed("Polyline")[0].Pen.Style, psSolid);
  EXPECT_EQ(canvas.CallsNamed("Polyline")[0].Pen.Color, clRed);

  struct StyleCase {
    TxPlotLineStyle style;
    std::vector<std::pair<int, int>> segments;
  };
  // Offsets from the left end of the sample. With the height set to 0 each style draws one row, so
  // each pair is one expected stroke.
  const StyleCase styles[] = {{xplsSolid, {{0, 13}}},
                              {xplsDot, {{0, 2}, {4, 6}, {8, 10}}},
                              {xplsDashDot, {{0, 5}, {7, 9}}},
                              {xplsDashDotDot, {{0, 5}, {7, 9}, {11, 13}}}};
  L().SetLineColumnHeight(0);
  for (const StyleCase& s : styles) {
    canvas.Clear();
    L().LineSample(canvas, 0, 0, s.style, clRed);
    std::vector<std::vector<int>> expected;
    for (const auto& [from, to] : s.segments) expected.push_back({from, 0, to, 0});
    EXPECT_EQ(Segments(canvas), expected) << static_cast<int>(s.style);
  }
  canvas.Clear();
  L().SetLineColumnHeight(1);
  // With a column of 20 pixels each row is one stroke over the full width, and the pattern is left
  // to the pen's own style.
  L().SetLineColumnWidth(20);
  L().LineSample(canvas, 0, 0, xplsDash, clRed);
  EXPECT_EQ(Segments(canvas), (std::vector<std::vector<int>>{{0, 0, 20, 0}, {0, 1, 20, 1}}));
  EXPECT_EQ(canvas.CallsNamed("Polyline")[0].Pen.Style, psDash);
}

TEST_F(Legend, ATitleClickGoesToItsChannelWhichTakesTheFocus) {
  AddChannels(2);
  L().SetRect(TRect{400, 0, 600, 200});
  L().Layout(canvas);
  L().Draw(canvas, clBlack);
  // The title rectangle is read after Layout and Draw and is used below both for the hit and for
  // the expected highlight.
  const TRect title = Channel(1).LegendRect();
  ASSERT_GT(title.Right, title.Left);
  EXPECT_EQ(L().ObjectAt(title.Left + 1, title.Top + 1), &Channel(1));
  // A point inside the legend but on no title belongs to the legend itself.
  EXPECT_EQ(L().ObjectAt(401, 199), &L());

  L().SetFocused(true);
  // Focus is exclusive among the plot's objects, so focusing the channel takes it from the legend
  // without a call to the legend.
  Channel(1).SetFocused(true);
  EXPECT_FALSE(L().Focused());
  EXPECT_TRUE(Channel(1).Focused());
  canvas.Clear();
  L().Draw(canvas, clBlack);
  bool highlighted = false;
  for (const TCanvasCall& call : canvas.CallsNamed("FillRect"))
    if (call.Color == clYellow && call.Args == std::vector<int>{title.Left, title.Top, title.Right, title.Bottom})
      highlighted = true;
  EXPECT_TRUE(highlighted);
  bool selectedFont = false;
  // The last matching TextOut decides, so a later drawing of the same text in another colour would
  // make the check fail.
  for (const TCanvasCall& call : canvas.CallsNamed("TextOut"))
    if (call.Text == "Channel 2") selectedFont = call.Font.Color == clBlack;
  EXPECT_TRUE(selectedFont);
}

// Five channels in 72 pixels force the scroll buttons to appear, as in the scrolling test above.
TEST_F(Legend, ScrollButtonsAreHitBeforeTheTitles) {
  AddChannels(5);
  L().SetRect(TRect{400, 0, 600, 72});
  L().Layout(canvas);
  L().Draw(canvas, clBlack);
  const TRect down = L().DownButton().GetRect();
  EXPECT_EQ(L().ObjectAt(down.Left + 2, down.Top + 2), &L().DownButton());
  ASSERT_GE(canvas.CallsNamed("Polygon").size(), 2u);
  // The up button is drawn first and the down button second, so the index tells them apart.
  EXPECT_EQ(canvas.CallsNamed("Polygon")[0].Brush.Color, TColor(0x808080));  // up is disabled
  EXPECT_EQ(canvas.CallsNamed("Polygon")[1].Brush.Color, clBlack);
  // Calls the handler directly with the button as sender, which tests its link to scrolling
  // without mouse events.
  L().DownButton().OnClick(&L().DownButton());
  EXPECT_EQ(L().FirstShownItem(), 1);
}

TEST_F(Legend, AReleaseInsideClicksTheLegend) {
  L().SetRect(TRect{400, 0, 600, 200});
  int clicks = 0;
  // Adding index + 1 makes a click on legend 0 count as 1; another index would give a different
  // sum.
  plot.OnClickLegend = [&](int index) { clicks += index + 1; };
  L().MouseDown(xmbLeft, 0, 450, 50, 450, 50, plot.PopupMenu());
  L().MouseUp(xmbLeft, 0, 460, 60, 460, 60, false, plot.PopupMenu());
  EXPECT_EQ(clicks, 1);
  L().MouseDown(xmbLeft, 0, 450, 50, 450, 50, plot.PopupMenu());
  // The release at x 700 lies right of the legend's edge at 600, so the press that began inside
  // ends without a click.
  L().MouseUp(xmbLeft, 0, 700, 60, 700, 60, false, plot.PopupMenu());
  EXPECT_EQ(clicks, 1);
}

// With no channel to show, even the opaque background is left out, and the required size keeps the
// values of the last filled layout instead of falling to zero.
TEST_F(Legend, WithoutVisibleChannelsNothingIsDrawnAndTheSizeStays) {
  L().SetRect(TRect{400, 0, 600, 200});
  L().SetBackGroundTransparent(false);
  L().Layout(canvas);
  const int width = L().RequiredWidth(), height = L().RequiredHeight();
  EXPECT_GT(width, 0);
  Channel().SetVisibleInLegend(false);
  canvas.Clear();
  L().Draw(canvas, clBlack);
  L().Draw(canvas, clBlack);
  EXPECT_TRUE(canvas.Calls().empty());
  EXPECT_EQ(L().RequiredWidth(), width);
  EXPECT_EQ(L().RequiredHeight(), height);
}

// Takes the sizes a layout could divide by down to nothing or almost nothing, in a rectangle
// smaller than its own margins. Both orientations run, the horizontal one with automatic column
// counting and a maximum of 0, and each must still give at least one column and one row.
TEST_F(Legend, SizesOfNothingDoNotDivideByZero) {
  AddChannels(3);
  for (int i = 0; i < 3; ++i) Channel(i).SetTitleText("");
  L().SetRowSpacing(0);
  L().SetWrapColSpacingMin(0);
  L().SetChannelNameMaxWidth(0.01);
  L().SetShowColumnLine(false);
  L().SetWrapColAutoCountMax(0);
  L().SetRect(TRect{0, 0, 4, 4});
  for (bool horizontal : {false, true}) {
    L().SetHorizontal(horizontal);
    L().SetWrapColAutoCountEnabled(horizontal);
    L().Layout(canvas);
    EXPECT_GE(L().ItemColumnCount(), 1);
    EXPECT_GE(L().ItemRowCount(), 1);
    L().Draw(canvas, clBlack);
  }
}

// A legend of three channels drawn on a bitmap, for a look and for pixel probes.
TEST_F(Legend, ALegendOnABitmap) {
  AddChannels(3);
  Channel(0).SetTitleText("Shear stress");
  Channel(1).SetTraceLineStyle(xplsDash);
  Channel(1).SetMarkersStyle(xpmsDiamond);
  Channel(2).SetMarkersStyle(xpmsTriangleUp);
  for (int i = 0; i < 3; ++i) {
    Channel(i).SetMarkersVisible(true);
    Channel(i).AddXY(i, 10 * i + 1);
  }
  L().SetShowColumnMarker(true);
  L().SetShowColumnYValue(true);
  L().SetColumnTitlesVisible(true);
  L().SetBackGroundTransparent(false);
  L().SetRect(TRect{0, 0, 320, 110});
  Channel(2).SetFocused(true);
  TBitmap bitmap;
  bitmap.SetSize(320, 110);
  TCanvas& c = bitmap.Canvas();
  // The bitmap starts black so that the grey found by the probe below can only come from the
  // legend's own background.
  c.Brush.Color = clBlack;
  c.FillRect(TRect{0, 0, 320, 110});
  L().Layout(c);
  L().Draw(c, clBlack);
  // The picture is written only when the variable is set; the pixel checks do not depend on it.
  if (const char* dir = std::getenv("SARNIX_PICTURE_DIR")) bitmap.SaveToFile(std::string(dir) + "/legend.bmp");
  const TxPlotLegendItem& first = L().Item(0);
  // Eight pixels down is the middle of a 16 pixel text row, where the line sample runs.
  EXPECT_EQ(c.Pixels(first.Left + 2, first.Top + 8), Channel(0).Color());  // the line sample
  // Four pixels left of the item is inside the margin, where only the background is drawn.
  EXPECT_EQ(c.Pixels(first.Left - 4, first.Top + 8), TColor(0x808080));  // the background
  const TRect selected = Channel(2).LegendRect();
  // Right and Bottom are exclusive, so the last pixel of the title is one less in each direction.
  EXPECT_EQ(c.Pixels(selected.Right - 1, selected.Bottom - 1), clYellow);
}

}  // namespace

namespace {

// A channel focused through its legend title opens its menu from the keyboard (Shift+F10 and
// the menu key) at the centre of its title; without a title in a legend it opens none.
TEST_F(Legend, AChannelsMenuOpensFromTheKeyboardAtTheCentreOfItsTitle) {
  AddChannels(2);
  L().SetRect(TRect{400, 0, 600, 200});
  L().Layout(canvas);
  L().Draw(canvas, clBlack);
  const TRect title = Channel(1).LegendRect();
  ASSERT_GT(title.Right, title.Left);
  Channel(1).SetFocused(true);
  // The menu position is compared in screen coordinates, so the centre of the title is converted
  // first.
  const TPoint centre = plot.ClientToScreenPoint(TPoint{(title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2});
  int shown = 0;
  for (const auto& [key, shift] : {std::pair{kVkF10, std::uint8_t{xpsShift}}, std::pair{kVkApps, std::uint8_t{0}}}) {
    // The key goes to whichever object has the focus, which ties the menu to the focused channel.
    plot.ObjectManager()->KeyDownFocused(key, shift, plot.PopupMenu());
    ASSERT_EQ(plot.PopupMenu().ShownCount(), ++shown) << key;
    EXPECT_EQ(plot.PopupMenu().LastX(), centre.X);
    EXPECT_EQ(plot.PopupMenu().LastY(), centre.Y);
    EXPECT_GT(plot.PopupMenu().Count(), 0);
  }
  Channel(1).SetVisibleInLegend(false);
  // The key is sent straight to the channel, so the unchanged count does not depend on where the
  // focus is.
  Channel(1).KeyDown(kVkApps, 0, plot.PopupMenu());
  EXPECT_EQ(plot.PopupMenu().ShownCount(), shown);
}

}  // namespace
