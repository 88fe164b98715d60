// The LED: Active with its hook and events, the lamp colours, the square round lamp, its
// stream, and the painted lamp, ring and reflection.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "Canvas.h"
#include "Clock.h"
#include "PlotColors.h"
#include "Reader.h"
#include "Streams.h"
#include "UiTestEnvironment.h"
#include "Writer.h"
#include "xLed.h"

namespace {

// useClock takes a reference to clock, so clock has to be declared first: members are built in
// this order and destroyed in reverse.
class Led : public testing::Test {
protected:
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
};

// Every call paints a new bitmap, so the colour reflects the properties as they are now. The
// colour is returned by value and outlives the bitmap, which is freed on return.
TColor PixelOf(TxLedRound& led, int x, int y) {
  std::unique_ptr<TBitmap> image = led.PaintToBitmap();
  return image->Canvas().Pixels(x, y);
}

TEST_F(Led, ActiveAsksTheHookThenReportsTheChange) {
  TxLedRound led;
  std::vector<std::string> events;
  // The hook leaves its bool alone, and the change still goes through: a hook that does not object
  // counts as consent.
  led.OnPropertyChanging = [&](TxComponent*, const std::string& name, bool&) { events.push_back("asked:" + name); };
  led.OnPropertyChanged = [&](TxComponent*, const std::string& name) { events.push_back("changed:" + name); };
  led.OnChange = [&](TxLed* sender) {
    // By the time OnChange runs the new state is already stored, so a handler can read Active()
    // from its sender.
    EXPECT_EQ(sender, &led);
    EXPECT_TRUE(led.Active());
    events.push_back("change");
  };
  led.SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"asked:Active", "changed:Active", "change"}));

  // The same value again asks nothing and raises nothing.
  events.clear();
  led.SetActive(true);
  EXPECT_TRUE(events.empty());
}

TEST_F(Led, ARefusingHookLeavesTheStateAndRepaintsNothing) {
  TxLedRound led;
  int changes = 0;
  led.OnChange = [&](TxLed*) { ++changes; };
  led.OnPropertyChanging = [](TxComponent*, const std::string&, bool& allow) { allow = false; };
  // The setters may have repainted before this point, so the count is compared with this starting
  // value and not with zero.
  const int repaints = led.RepaintCount();
  led.SetActive(true);
  EXPECT_FALSE(led.Active());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(led.RepaintCount(), repaints);

  // Without a hook (as the program's lamp) the change is never refused.
  led.OnPropertyChanging = nullptr;
  led.SetActive(true);
  EXPECT_TRUE(led.Active());
  EXPECT_EQ(changes, 1);
  EXPECT_GT(led.RepaintCount(), repaints);
}

TEST_F(Led, LampCentreShowsTheActiveOrInactiveColour) {
  TxLedRound led;
  led.SetBounds(0, 0, 18, 18);
  led.SetInactiveColor(clRed);  // ignored while the colour is automatic
  struct Case {
    TxBevelStyle bevel;
    bool active;
    bool autoInactive;
    TColor expected;
  };
  // The automatic inactive colour is a third of each active channel: clLime is (0, 255, 0), which
  // gives (0, 85, 0). Only the fourth case, switched off with the automatic colour disabled, shows
  // the red set above.
  const Case cases[] = {
      {xbsRaised, true, true, clLime},           {xbsRaised, false, true, RGB(0, 85, 0)},
      {xbsLowered, false, true, RGB(0, 85, 0)},  {xbsLowered, false, false, clRed},
      {xbsNone, true, false, clLime},
  };
  // One lamp serves all cases, so every round sets all three properties and nothing carries over
  // from the round before.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bevel << c.active << c.autoInactive);
    led.SetBevelStyle(c.bevel);
    led.SetActive(c.active);
    led.SetAutoInactiveColor(c.autoInactive);
    // In a lamp 18 pixels wide, (9, 9) is the centre and (11, 11) lies towards the lower right,
    // away from the reflection in the upper left.
    EXPECT_EQ(PixelOf(led, 9, 9), c.expected);
    EXPECT_EQ(PixelOf(led, 11, 11), c.expected);
  }

  // Another active colour gives its own third when off.
  led.SetActive(false);
  led.SetAutoInactiveColor(true);
  led.SetActiveColor(RGB(255, 96, 30));
  // Each channel is divided by itself: 255 / 3 = 85, 96 / 3 = 32 and 30 / 3 = 10.
  EXPECT_EQ(led.LampColor(), RGB(85, 32, 10));
}

TEST_F(Led, BevelRingLampAndReflectionArePainted) {
  TxLedRound led;
  led.SetBounds(0, 0, 18, 18);
  led.SetBackGroundColor(clBlue);
  led.SetActive(true);
  led.SetBevelStyle(xbsRaised);
  std::unique_ptr<TBitmap> image = led.PaintToBitmap();
  TCanvas& c = image->Canvas();
  // clBtnFace names a system colour, so it is resolved to real channels before its green part can
  // be compared with painted pixels.
  const TColor face = ColorToRGB(clBtnFace);
  EXPECT_EQ(c.Pixels(0, 0), clBlue);  // outside the circle: the background
  // The ring: near the light tint at the top left, near the dark one at the bottom right.
  const TColor topLeft = c.Pixels(3, 3), bottomRight = c.Pixels(15, 15);
  // One channel is enough to tell lighter from darker here, and an inequality leaves room for
  // blended edge pixels.
  EXPECT_GT(GetGValue(topLeft), GetGValue(face));
  EXPECT_LT(GetGValue(bottomRight), GetGValue(face));
  // Row 1 at the middle of the top edge lies within the 2 pixel ring, so the lamp colour must not
  // reach it.
  EXPECT_NE(c.Pixels(9, 1), clLime);
  // The reflection: white pixels in the upper-left quarter, none in the lower-right one.
  int upperLeft = 0, lowerRight = 0;
  // The condition picks the counter to raise. White in the upper right or lower left quarter also
  // lands in lowerRight, so the zero expected below covers all three other quarters.
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 18; ++x)
      if (c.Pixels(x, y) == clWhite) ++(x < 9 && y < 9 ? upperLeft : lowerRight);
  EXPECT_GE(upperLeft, 2);
  EXPECT_EQ(lowerRight, 0);

  led.SetShowReflection(false);
  // A bitmap is a snapshot, so each property change needs a new one. The assignment frees the
  // first bitmap, to which c belongs, so later reads go through image.
  image = led.PaintToBitmap();
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 18; ++x) ASSERT_NE(image->Canvas().Pixels(x, y), clWhite) << x << "," << y;

  // Lowered swaps the tints.
  led.SetBevelStyle(xbsLowered);
  image = led.PaintToBitmap();
  EXPECT_LT(GetGValue(image->Canvas().Pixels(3, 3)), GetGValue(face));
}

TEST_F(Led, WithoutBevelTheLampFillsTheClientRectangle) {
  TxLedRound led;
  led.SetBounds(0, 0, 18, 18);
  led.SetBevelStyle(xbsNone);
  led.SetShowReflection(false);
  led.SetBackGroundColor(clBlue);
  const TColor off = RGB(0, 85, 0);
  // The points are the middles of the four edges, with coordinates running from 0 to 17. The first
  // pair names its type so that the type of the list can be deduced, and the other braces convert
  // to it.
  for (auto [x, y] : {std::pair{9, 0}, {0, 9}, {17, 9}, {9, 17}}) EXPECT_EQ(PixelOf(led, x, y), off) << x << "," << y;
  // The lamp is a circle, so the corner keeps the background even where the edges are touched.
  EXPECT_EQ(PixelOf(led, 0, 0), clBlue);
  // With a ring the lamp starts 2 pixels in.
  led.SetBevelStyle(xbsRaised);
  EXPECT_NE(PixelOf(led, 9, 1), off);
  EXPECT_EQ(PixelOf(led, 9, 2), off);
}

TEST_F(Led, RoundLampStaysSquareExceptWhileLoading) {
  TxLedRound led;
  EXPECT_EQ(led.width(), 20);
  EXPECT_EQ(led.height(), 20);
  // The side that differs from the current size decides. From 20 by 20 the width changes to 30 and
  // the height follows; from 30 by 30 the height changes to 12 and the width follows.
  led.SetBounds(0, 0, 30, 20);
  EXPECT_EQ(led.width(), 30);
  EXPECT_EQ(led.height(), 30);
  led.SetBounds(0, 0, 30, 12);
  EXPECT_EQ(led.width(), 12);
  EXPECT_EQ(led.height(), 12);

  led.BeginLoading();
  led.SetBounds(0, 0, 40, 18);
  led.EndLoading();
  EXPECT_EQ(led.width(), 40);
  EXPECT_EQ(led.height(), 18);
}

TEST_F(Led, PublishesItsPropertiesInStreamOrderWithDefaults) {
  std::vector<std::string> own;
  bool afterBase = false;
  for (const TPropInfo* p : TxLedRound::StaticClassInfo().Properties()) {
    // The inherited properties come first in the list, so everything from Active onwards belongs
    // to the lamp classes.
    if (p->Name == "Active") afterBase = true;
    if (afterBase) own.push_back(p->Name);
  }
  EXPECT_EQ(own, (std::vector<std::string>{"Active", "ActiveColor", "AutoInactiveColor", "InactiveColor", "BevelStyle",
                                           "OnChange", "ShowReflection", "BackGroundColor", "Transparent"}));
  const TClassInfo& info = TxLedRound::StaticClassInfo();
  const auto& all = info.Properties();
  // A name that is not found gives the position one past the end, so a missing Width or Height
  // would fail the comparisons below instead of passing unnoticed.
  const auto at = [&](const char* name) { return std::find(all.begin(), all.end(), info.FindProperty(name)) - all.begin(); };
  EXPECT_LT(at("Width"), at("Active"));
  EXPECT_LT(at("Height"), at("Active"));
  TxLedRound led;
  for (const char* name : {"Active", "ActiveColor", "AutoInactiveColor", "InactiveColor", "BevelStyle",
                           "ShowReflection", "BackGroundColor", "Transparent"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(info.FindProperty(name)->IsDefault(led));
  }
  // The lookup on the base class must not find a property that only the round lamp publishes.
  EXPECT_EQ(TxLed::StaticClassInfo().FindProperty("ShowReflection"), nullptr);
}

TEST_F(Led, StreamKeepsTheStoredSizeAndProperties) {
  TxLedRound source;
  source.SetName("InstrLED");
  source.SetBounds(8, 6, 18, 18);
  source.SetInactiveColor(RGB(0, 40, 0));
  source.SetBevelStyle(xbsRaised);
  source.SetShowReflection(false);
  source.SetActive(true);
  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteRootComponent(source);

  TxLedRound target;
  // Writing leaves the position at the end of the stream, so the reader would find nothing without
  // going back to the start.
  stream.Seek(0, soBeginning);
  TReader reader(stream);
  reader.ReadRootComponent(target);
  EXPECT_EQ(target.width(), 18);
  EXPECT_EQ(target.height(), 18);
  EXPECT_EQ(target.InactiveColor(), RGB(0, 40, 0));
  EXPECT_EQ(target.BevelStyle(), xbsRaised);
  EXPECT_FALSE(target.ShowReflection());
  EXPECT_TRUE(target.Active());
  // The source never set its active colour, so the target must still hold the default after
  // reading.
  EXPECT_EQ(target.ActiveColor(), clLime);

  // After the load the lamp keeps itself square again.
  target.SetBounds(0, 0, 24, 18);
  EXPECT_EQ(target.height(), 24);

  // A stored size that is not square is applied as it stands.
  TxLedRound wide;
  // Outside loading SetBounds would make the size square, so this is how the source gets 40 by 18
  // in the first place.
  wide.BeginLoading();
  wide.SetBounds(0, 0, 40, 18);
  wide.EndLoading();
  TMemoryStream wideStream;
  TWriter wideWriter(wideStream);
  wideWriter.WriteRootComponent(wide);
  TxLedRound loaded;
  wideStream.Seek(0, soBeginning);
  TReader wideReader(wideStream);
  wideReader.ReadRootComponent(loaded);
  EXPECT_EQ(loaded.width(), 40);
  EXPECT_EQ(loaded.height(), 18);
}

}  // namespace
