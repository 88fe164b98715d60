// The owner-drawn check box and radio group: toggling and selecting by mouse and keys, the
// order of their events, sizing and layout, clamping, and their painted marks.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <string>
#include <vector>

#include "Clock.h"
#include "PlotInput.h"
#include "UiTestEnvironment.h"
#include "xCheckBox.h"
#include "xRadioGroup.h"

namespace {

using namespace plottest;

// The clock is declared before the object that refers to it: members are destroyed in reverse
// order, so the clock outlives its use as the default.
class CheckRadio : public testing::Test {
protected:
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
};

using CheckBox = CheckRadio;

TEST_F(CheckBox, ClickTogglesOnlyWhenReleasedInsideAndReportsChangeThenUserChange) {
  TxCheckBox box;
  box.SetBounds(0, 0, 120, 20);
  std::vector<std::string> events;
  box.OnPropertyChanged = [&](TxComponent*, const std::string& name) { events.push_back("prop:" + name); };
  box.OnChange = [&](TxCheckBox*) { events.push_back("change"); };
  box.OnChangeUser = [&](TxCheckBox*) { events.push_back("user"); };

  // The press lands inside the box, but x = 300 lies beyond its width of 120, so the release
  // abandons the click.
  Press(box, 5, 5);
  Release(box, 300, 5);
  EXPECT_FALSE(box.Checked());
  EXPECT_TRUE(events.empty());

  Click(box, 5, 5);
  EXPECT_TRUE(box.Checked());
  // The order is part of the contract: the property notification first, then the general change
  // event, and the user event last.
  EXPECT_EQ(events, (std::vector<std::string>{"prop:Checked", "change", "user"}));

  // A release without a press on the box does nothing; a right click neither.
  events.clear();
  Release(box, 5, 5);
  Mouse(box, QEvent::MouseButtonPress, 5, 5, Qt::RightButton, Qt::RightButton);
  Mouse(box, QEvent::MouseButtonRelease, 5, 5, Qt::RightButton, Qt::NoButton);
  EXPECT_TRUE(box.Checked());
  EXPECT_TRUE(events.empty());
}

TEST_F(CheckBox, ChangeFromCodeFiresNoUserChangeAndTheSameValueNothing) {
  TxCheckBox box;
  int change = 0, user = 0;
  box.OnChange = [&](TxCheckBox*) { ++change; };
  box.OnChangeUser = [&](TxCheckBox*) { ++user; };
  box.SetChecked(true);
  // The second call sets the value the box already has, so the count stays at 1.
  box.SetChecked(true);
  EXPECT_EQ(change, 1);
  EXPECT_EQ(user, 0);

  // While the control is being read nothing fires.
  box.BeginLoading();
  // Loading silences the events but not the assignment: the box does end up unchecked.
  box.SetChecked(false);
  box.EndLoading();
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(change, 1);
}

TEST_F(CheckBox, VetoKeepsTheStateAndFiresNothing) {
  TxCheckBox box;
  box.SetBounds(0, 0, 120, 20);
  int change = 0;
  std::string asked;
  box.OnChange = [&](TxCheckBox*) { ++change; };
  // `allow` is passed by reference, and clearing it stops the assignment before the value changes.
  // The same veto has to hold for a change from code and for a click.
  box.OnPropertyChanging = [&](TxComponent*, const std::string& name, bool& allow) {
    asked = name;
    allow = false;
  };
  box.SetChecked(true);
  Click(box, 5, 5);
  EXPECT_EQ(asked, "Checked");
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(change, 0);
}

TEST_F(CheckBox, SpaceTogglesOnReleaseAsAUserChange) {
  TxCheckBox box;
  int user = 0;
  box.OnChangeUser = [&](TxCheckBox*) { ++user; };
  // The press only arms the toggle. The release carries it out and disarms it, which is why the
  // second release further down changes nothing.
  KeyPress(box, Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_FALSE(box.Checked());
  KeyRelease(box, Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(user, 1);
  // A release without its press does nothing.
  KeyRelease(box, Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_TRUE(box.Checked());
}

TEST_F(CheckBox, AutoSizeLeftJustifiedGrowsToTheLeft) {
  TxCheckBox box;
  box.SetAlignment(taLeftJustify);
  box.SetCaption("A");
  box.SetBounds(200, 10, box.width(), box.height());
  // With this alignment the right edge is the anchor: whatever width the longer caption adds must
  // be taken off x. A box 100 pixels wider has to start 100 pixels further left.
  const int right = box.x() + box.width();
  box.SetCaption("A much longer caption");
  EXPECT_GT(box.width(), 40);
  EXPECT_EQ(box.x() + box.width(), right);
  EXPECT_LT(box.x(), 200);

  // Alignment alone does not re-size; right-justified the left edge stays.
  const int w = box.width();
  // The new alignment takes effect at the next caption change, which then keeps x and moves the
  // right edge instead.
  box.SetAlignment(taRightJustify);
  EXPECT_EQ(box.width(), w);
  const int left = box.x();
  box.SetCaption("Short");
  EXPECT_EQ(box.x(), left);
  EXPECT_LT(box.width(), w);
}

TEST_F(CheckBox, PaintsTheCheckMarkOnlyWhenChecked) {
  TxCheckBox box;
  // Automatic sizing is turned off so that the height stays 21 and the rows sampled below are
  // known: cy is 10, so they are rows 11, 12 and 6.
  box.SetAutoSize(false);
  box.SetBounds(0, 0, 100, 21);
  const int cy = 21 / 2;
  const TRect b = box.BoxRect();
  // The mark's middle vertex column: (L + 5, cy + 2) for the lowest of the three lines.
  QImage image = box.grab().toImage();
  // The same pixel is read before and after checking, so its turn from white to black comes from
  // the mark and not from the box's frame.
  EXPECT_EQ(image.pixel(b.Left + 5, cy + 1), qRgb(255, 255, 255));
  box.SetChecked(true);
  image = box.grab().toImage();
  EXPECT_EQ(image.pixel(b.Left + 5, cy + 1), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(b.Left + 5, cy + 2), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(b.Left + 9, cy - 4), qRgb(0, 0, 0));
}

TEST_F(CheckBox, PropertiesFileRoundTrip) {
  const std::string file = testing::TempDir() + "checkbox-properties.txt";
  TxCheckBox a;
  a.SetCaption("Grid");
  a.SetChecked(true);
  a.SetAlignment(taLeftJustify);
  a.Font()->SetColor(clNavy);
  a.SavePropertiesToFile(file);
  // The file is loaded into a second, fresh control, so the values set on the first can reach it
  // only through the file.
  TxCheckBox b;
  b.LoadPropertiesFromFile(file);
  EXPECT_EQ(b.Caption(), "Grid");
  EXPECT_TRUE(b.Checked());
  EXPECT_EQ(b.Alignment(), taLeftJustify);
  EXPECT_EQ(b.Font()->Color(), clNavy);
  std::remove(file.c_str());

  // The group reuses the file name, which is why the file is removed after each half.
  TxRadioGroup g;
  g.SetColumns(3);
  g.SetCaption("Style");
  g.SavePropertiesToFile(file);
  TxRadioGroup h;
  h.LoadPropertiesFromFile(file);
  EXPECT_EQ(h.Columns(), 3);
  EXPECT_EQ(h.Caption(), "Style");
  std::remove(file.c_str());
}

using RadioGroup = CheckRadio;

// Returns the group it was given; the caller keeps ownership. The bounds are set before the grab
// because ButtonCenter and ItemAt answer from the layout that painting computes, and a later
// change of size would need another paint.
TxRadioGroup* MakeGroup(TxRadioGroup& g, int count, int columns, int w = 200, int h = 100) {
  std::vector<std::string> items;
  for (int i = 0; i < count; ++i) items.push_back("Item " + std::to_string(i));
  g.SetItems(items);
  g.SetColumns(columns);
  g.SetBounds(0, 0, w, h);
  g.grab();  // lays the items out
  return &g;
}

TEST_F(RadioGroup, FiveItemsInTwoColumnsMakeThreeRows) {
  TxRadioGroup g;
  MakeGroup(g, 5, 2);
  // Five items over two columns round up to three rows, filled column by column: items 0 to 2
  // stand in the first column, 3 and 4 in the second. Item 3 is thus level with item 0 and to the
  // right of item 2.
  EXPECT_EQ(g.RowsPerColumn(), 3);
  const TPoint third = g.ButtonCenter(3);
  EXPECT_EQ(third.Y, g.ButtonCenter(0).Y);
  EXPECT_GT(third.X, g.ButtonCenter(2).X);
  // The point tested is 10 pixels right of the button's centre, so an item must answer for more
  // than its exact centre.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g.ItemAt(g.ButtonCenter(i).X + 10, g.ButtonCenter(i).Y), i) << i;
}

TEST_F(RadioGroup, ItemAtWithoutALayoutIsMinusOne) {
  TxRadioGroup g;
  g.SetItems(std::vector<std::string>{"a", "b"});
  EXPECT_EQ(g.ItemAt(20, 20), -1);  // never painted
  g.SetBounds(0, 0, 60, 8);         // too small for a row
  // Painting alone is not enough: at a height of 8 no row fits, so there is still no item to hit.
  g.grab();
  EXPECT_EQ(g.ItemAt(20, 20), -1);
}

TEST_F(RadioGroup, ArrowKeysStepOneItemAndWrap) {
  TxRadioGroup g;
  MakeGroup(g, 3, 1);
  int change = 0, user = 0;
  g.OnChange = [&](TxRadioGroup*) { ++change; };
  g.OnChangeUser = [&](TxRadioGroup*) { ++user; };
  struct Step {
    int from;
    Qt::Key key;
    int to;
  };
  // Down and Right step forward, Up and Left step back, and both directions wrap: 2 goes to 0 and
  // 0 goes to 2. With nothing selected, Down takes the first item while Up leaves the index at -1.
  const Step steps[] = {{0, Qt::Key_Down, 1}, {1, Qt::Key_Right, 2}, {2, Qt::Key_Down, 0},
                        {0, Qt::Key_Up, 2},   {2, Qt::Key_Left, 1},  {-1, Qt::Key_Down, 0},
                        {-1, Qt::Key_Up, -1}};
  for (const Step& s : steps) {
    // Setting the start index from code raises OnChange as well, so the change count is only
    // checked to be above zero. The user count must stay exactly 0, since arrow keys do not report
    // a user change.
    g.SetItemIndex(s.from);
    Key(g, s.key);
    EXPECT_EQ(g.ItemIndex(), s.to) << s.from << " " << s.key;
  }
  EXPECT_EQ(user, 0);
  EXPECT_GT(change, 0);
}

TEST_F(RadioGroup, ClampingRaisesNoChangeAndZeroColumnsAreIgnored) {
  TxRadioGroup g;
  MakeGroup(g, 4, 1);
  g.SetItemIndex(3);
  int change = 0;
  // The handler is attached after the index was set to 3, so that setup step is not counted.
  g.OnChange = [&](TxRadioGroup*) { ++change; };
  // Going from four items to two pulls index 3 down to 1 silently. Of the later calls, 7 clamps to
  // the current 1 and raises nothing, while -5 clamps to -1, a real change and the single event
  // counted.
  g.SetItems(std::vector<std::string>{"a", "b"});
  EXPECT_EQ(g.ItemIndex(), 1);
  EXPECT_EQ(change, 0);
  g.SetItemIndex(7);  // clamped to the last item, which it already is
  EXPECT_EQ(change, 0);
  g.SetItemIndex(-5);
  EXPECT_EQ(g.ItemIndex(), -1);
  EXPECT_EQ(change, 1);

  // Column counts below 1 are dropped, not clamped, and the earlier value of 1 stays.
  g.SetColumns(0);
  g.SetColumns(-2);
  EXPECT_EQ(g.Columns(), 1);
}

TEST_F(RadioGroup, PressMoveReleaseOverAnotherItemSelectsNothing) {
  TxRadioGroup g;
  MakeGroup(g, 3, 1);
  g.SetItemIndex(0);
  std::vector<std::string> events;
  g.OnChange = [&](TxRadioGroup*) { events.push_back("change"); };
  g.OnChangeUser = [&](TxRadioGroup*) { events.push_back("user"); };
  // Item 0 is selected at the start, so a wrong selection of either item 1 or item 2 would show.
  const TPoint a = g.ButtonCenter(1), b = g.ButtonCenter(2);
  Press(g, a.X, a.Y);
  Move(g, b.X, b.Y);
  Release(g, b.X, b.Y);
  EXPECT_EQ(g.ItemIndex(), 0);
  EXPECT_TRUE(events.empty());

  // Moving away and back to the pressed item still selects it.
  Press(g, b.X, b.Y);
  Move(g, a.X, a.Y);
  Move(g, b.X, b.Y);
  // The release is 20 pixels from the point of the press: what must match is the item under the
  // mouse, not the position.
  Release(g, b.X + 20, b.Y);
  EXPECT_EQ(g.ItemIndex(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"change", "user"}));
}

TEST_F(RadioGroup, PaintsTheDotOnTheSelectedItemOnly) {
  TxRadioGroup g;
  MakeGroup(g, 3, 1);
  g.SetItemIndex(1);
  // Both samples come from one image and sit at the same offset from their button's centre, so
  // they differ only in which item is selected.
  const QImage image = g.grab().toImage();
  const TPoint sel = g.ButtonCenter(1), other = g.ButtonCenter(2);
  EXPECT_EQ(image.pixel(sel.X + 1, sel.Y), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(other.X + 1, other.Y), qRgb(255, 255, 255));
}

}  // namespace
