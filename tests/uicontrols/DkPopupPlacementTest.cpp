// Popup placement as a pure function on two fake monitors: the primary one and a secondary
// one left of it at negative x.
#include <gtest/gtest.h>

#include <string>

#include "DkPopupPlacement.h"

namespace {

// Feeds rectangles and flags to PlacePopup and checks the position, the leftward mark and the
// animation directions it returns, without opening a window. Small builders fill the input for a
// popup at a point, a drop-down or a submenu, and wrappers such as Vertical or Chevron add one
// property to it. One table covers the single cases; a separate test feeds each result into the
// next call to follow a chain of submenus.
const TRect kPrimary = Rect(0, 0, 1280, 1024);
const TRect kSecondary = Rect(-1024, 0, 0, 768);

// A point is passed as an empty item rectangle, with left equal to right and top equal to bottom.
// HasParentView and the other flags keep their defaults.
TDkPopupPlacementInput AtPoint(TPoint p, TSize size, TDkPopupAlignment align, TRect monitor = kPrimary) {
  TDkPopupPlacementInput in;
  in.ItemRect = Rect(p.X, p.Y, p.X, p.Y);
  in.MonitorRect = monitor;
  in.Size = size;
  in.Alignment = align;
  return in;
}

TDkPopupPlacementInput DropDown(TRect item, TSize size, TRect monitor = kPrimary) {
  TDkPopupPlacementInput in;
  in.ItemRect = item;
  in.MonitorRect = monitor;
  in.Size = size;
  in.HasParentView = true;
  return in;
}

// Builds on DropDown, so HasParentView is set as well. leftwardInherited stands for the
// OpenedLeftward result of the parent popup.
TDkPopupPlacementInput Submenu(TRect item, TSize size, bool leftwardInherited, TRect monitor = kPrimary) {
  TDkPopupPlacementInput in = DropDown(item, size, monitor);
  in.AsSubmenu = true;
  in.LeftwardInherited = leftwardInherited;
  return in;
}

// Takes the input by value and returns the changed copy, so wrappers can be nested directly in a
// table row.
TDkPopupPlacementInput Vertical(TDkPopupPlacementInput in) {
  in.ParentVertical = true;
  return in;
}

TDkPopupPlacementInput RightDrop(TDkPopupPlacementInput in) {
  in.DropRightAligned = true;
  return in;
}

TDkPopupPlacementInput Chevron(TDkPopupPlacementInput in) {
  in.Chevron = true;
  return in;
}

// A second toolbar line right below the item: a popup below would cover it.
TDkPopupPlacementInput WithLineBelow(TDkPopupPlacementInput in) {
  // The list holds the item itself and two 60 x 20 neighbours under it. For an item at 400..420, a
  // 300-high popup below would cover the line at 420..440, while above it fits at 100..400 and
  // covers nothing, so it opens upward.
  in.ParentViewers = {in.ItemRect, Bounds(in.ItemRect.Left, in.ItemRect.Bottom, 60, 20),
                      Bounds(in.ItemRect.Left + 60, in.ItemRect.Bottom, 60, 20)};
  return in;
}

// Leftward is the mark handed on to further submenus, not simply the side taken: a point popup or
// one beside a vertical bar that opens left expects false here, with L in Directions.
struct TCase {
  std::string Name;
  TDkPopupPlacementInput In;
  TPoint Position;
  bool Leftward;
  std::uint8_t Directions;
};

// The flags combine, as in D | R for a popup growing away from a corner. That expression is an
// int, but a constant one that fits, so it may initialise the uint8_t field inside braces.
constexpr std::uint8_t L = kDkAnimLeftward, R = kDkAnimRightward, D = kDkAnimDownward, U = kDkAnimUpward;

}  // namespace

TEST(DkPopupPlacementTest, Table) {
  // Submenus overlap their item by the 3-pixel frame. An item at 100..300, top 100, gives x = 300
  // - 3 = 297 and y = 100 - 3 = 97; opening left from 1100 with width 200 gives 1100 + 3 - 200 =
  // 903. Near the bottom the popup's end is aligned instead: 1020 + 3 - 100 = 923. A popup that is
  // pushed in gets the monitor edge minus its size, as in 1280 - 200 = 1080.
  const TCase cases[] = {
      // Popups at a point.
      {"point, room everywhere", AtPoint({100, 100}, {200, 300}, dkpaLeft), {100, 100}, false, D | R},
      {"point near the right edge, left alignment opens left of the point",
       AtPoint({1200, 100}, {200, 300}, dkpaLeft), {1000, 100}, false, D | L},
      {"point near the right edge, centred, is pushed in", AtPoint({1250, 100}, {200, 300}, dkpaCenter),
       {1080, 100}, false, D},
      {"right alignment near the left edge opens right of the point", AtPoint({50, 100}, {200, 300}, dkpaRight),
       {50, 100}, false, D | R},
      {"centred", AtPoint({640, 500}, {200, 100}, dkpaCenter), {540, 500}, false, D},
      {"point near the bottom opens above it", AtPoint({100, 900}, {200, 300}, dkpaLeft), {100, 600}, false, U | R},
      {"taller than the monitor starts at its top", AtPoint({100, 900}, {200, 1100}, dkpaLeft), {100, 0}, false, R},
      {"secondary monitor, bottom right corner", AtPoint({-10, 700}, {200, 100}, dkpaLeft, kSecondary),
       {-210, 600}, false, U | L},

      // Drop-downs from a horizontal bar.
      {"drop-down below its item", DropDown(Rect(100, 0, 160, 20), {200, 300}), {100, 20}, false, D},
      {"drop-down aligned to the item's right edge", RightDrop(DropDown(Rect(300, 0, 360, 20), {200, 300})),
       {160, 20}, false, D},
      {"drop-down near the right edge is pushed in", DropDown(Rect(1200, 0, 1260, 20), {200, 300}), {1080, 20},
       false, D},
      {"drop-down that does not fit below opens above its item", DropDown(Rect(100, 900, 160, 920), {200, 300}),
       {100, 600}, false, U},
      {"drop-down fitting neither way stays on the monitor, beside its item",
       DropDown(Rect(100, 500, 160, 520), {200, 800}), {160, 224}, false, R},
      {"drop-down prefers the side covering no second toolbar line",
       WithLineBelow(DropDown(Rect(100, 400, 160, 420), {200, 300})), {100, 100}, false, U},
      {"drop-down on the secondary monitor never crosses to the primary",
       DropDown(Rect(-100, 0, -40, 20), {200, 300}, kSecondary), {-200, 20}, false, D},
      {"chevron below a horizontal bar ends at the chevron's right edge",
       Chevron(DropDown(Rect(500, 0, 520, 20), {150, 200})), {370, 20}, false, D},

      // Beside a vertical bar.
      {"vertical bar at the left edge opens right of it", Vertical(DropDown(Rect(0, 100, 30, 120), {200, 300})),
       {30, 100}, false, R},
      {"vertical bar at the right edge opens left of it",
       Vertical(DropDown(Rect(1250, 100, 1280, 120), {200, 300})), {1050, 100}, false, L},
      {"vertical bar near the bottom keeps the popup on the monitor",
       Vertical(DropDown(Rect(0, 1000, 30, 1020), {200, 300})), {30, 724}, false, R},

      // Submenus.
      {"submenu to the right", Submenu(Rect(100, 100, 300, 120), {200, 100}, false), {297, 97}, false, R},
      {"submenu that does not fit on the right opens left",
       Submenu(Rect(1100, 100, 1270, 120), {200, 100}, false), {903, 97}, true, L},
      {"inherited leftward keeps opening left", Submenu(Rect(905, 150, 1100, 170), {200, 100}, true), {708, 147},
       true, L},
      {"inherited leftward flips back right when the left has no room",
       Submenu(Rect(100, 200, 300, 220), {200, 100}, true), {297, 197}, false, R},
      {"no room on either side: left, clamped to the monitor",
       Submenu(Rect(100, 200, 1200, 220), {200, 100}, true), {0, 197}, true, L},
      {"submenu near the bottom ends level with its item", Submenu(Rect(300, 1000, 500, 1020), {200, 100}, false),
       {497, 923}, false, R},
      {"submenu on the secondary monitor opens left at its right edge",
       Submenu(Rect(-220, 100, -20, 120), {200, 100}, false, kSecondary), {-417, 97}, true, L},
  };
  for (const TCase& c : cases) {
    // Names the table row in a failure message; the loop goes on to the remaining rows after a
    // failed EXPECT.
    SCOPED_TRACE(c.Name);
    const TDkPopupPlacement p = PlacePopup(c.In);
    EXPECT_EQ(p.Position.X, c.Position.X);
    EXPECT_EQ(p.Position.Y, c.Position.Y);
    EXPECT_EQ(p.OpenedLeftward, c.Leftward);
    // Cast to int so that a failure prints numbers, not characters.
    EXPECT_EQ(static_cast<int>(p.Directions), static_cast<int>(c.Directions));
    // Whatever the case, a popup no larger than its monitor stays inside it.
    const TRect popup = Bounds(p.Position.X, p.Position.Y, c.In.Size.cx, c.In.Size.cy);
    const TRect& m = c.In.MonitorRect;
    // Right and Bottom are exclusive, so touching the monitor's edge is allowed. The 1100-high
    // popup on the 1024-high monitor is skipped here.
    if (c.In.Size.cx <= m.Width() && c.In.Size.cy <= m.Height()) {
      EXPECT_GE(popup.Left, m.Left);
      EXPECT_GE(popup.Top, m.Top);
      EXPECT_LE(popup.Right, m.Right);
      EXPECT_LE(popup.Bottom, m.Bottom);
    }
  }
}

TEST(DkPopupPlacementTest, SubmenuChainOpensLeftUntilNoRoomThenFlipsBack) {
  // Each submenu opens from the top item of the previous one; the mark is passed down.
  TRect item = Rect(1000, 50, 1270, 70);
  bool leftward = false;
  std::vector<bool> marks;
  for (int level = 0; level < 6; ++level) {
    // With width 260 the first submenu would end at 1267 + 260 = 1527 on the right, so it opens
    // left at 1000 + 3 - 260 = 743. The fourth would start at 238 + 3 - 260 = -19 and flips to 492
    // - 3 = 489. The last two then fit on the right, at 743 and 997.
    const TDkPopupPlacement p = PlacePopup(Submenu(item, {260, 100}, leftward));
    marks.push_back(p.OpenedLeftward);
    leftward = p.OpenedLeftward;
    // The next item is the popup's top row inside its frame: 260 less 3 on each side leaves 254.
    item = Bounds(p.Position.X + 3, p.Position.Y + 3, 254, 20);
  }
  // Left at 743, 489 and 235; then no room on the left: right again (489), and right stays.
  EXPECT_EQ(marks, (std::vector<bool>{true, true, true, false, false, false}));
}

// When the first argument is true, the second decides the order: true shows the popup before the
// sound, false after it.
TEST(DkPopupPlacementTest, SoundOrder) {
  EXPECT_EQ(PopupSoundOrder(false, true), TDkPopupSoundOrder::ShowOnly);
  EXPECT_EQ(PopupSoundOrder(true, true), TDkPopupSoundOrder::ShowThenSound);
  EXPECT_EQ(PopupSoundOrder(true, false), TDkPopupSoundOrder::SoundThenShow);
}
