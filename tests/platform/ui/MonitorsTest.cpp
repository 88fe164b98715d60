// The monitors service: nearest monitor to a point or a rectangle, and the sound sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Monitors.h"
#include "SoundSink.h"
#include "UiTestEnvironment.h"

namespace {
// A secondary monitor left of the primary one (negative x) and one above-right.
const TFixedMonitors kDesk({
    {Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true},
    {Rect(-1280, 0, 0, 1024), Rect(-1280, 0, 0, 1024), false},
    {Rect(1920, -600, 2720, 0), Rect(1920, -600, 2720, -40), false},
});
}  // namespace

TEST(MonitorsTest, NearestMonitorToAPoint) {
  struct Case {
    TPoint p;
    int left;
  };
  const Case cases[] = {
      {{100, 100}, 0},       {{-1, 500}, -1280},   {{-5000, 500}, -1280}, {{2000, -10}, 1920},
      {{1919, 1079}, 0},     {{500, 5000}, 0},     {{-100, 1050}, -1280}, {{3000, -700}, 1920},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kDesk.NearestToPoint(c.p).BoundsRect.Left, c.left) << c.p.X << "," << c.p.Y;
}

TEST(MonitorsTest, NearestMonitorToARectangle) {
  // the larger share wins
  EXPECT_EQ(kDesk.NearestToRect(Rect(-300, 10, 100, 60)).BoundsRect.Left, -1280);
  EXPECT_EQ(kDesk.NearestToRect(Rect(-100, 10, 300, 60)).BoundsRect.Left, 0);
  // off every monitor: the closest
  EXPECT_EQ(kDesk.NearestToRect(Rect(-2000, 2000, -1900, 2100)).BoundsRect.Left, -1280);
  EXPECT_EQ(kDesk.Primary().WorkareaRect, Rect(0, 0, 1920, 1040));
  EXPECT_EQ(kDesk.MonitorCount(), 3);
  EXPECT_EQ(TFixedMonitors({}).NearestToPoint({1, 1}).BoundsRect, TRect{});
}

TEST(MonitorsTest, InstalledServiceAndQtScreens) {
  // the offscreen platform has one screen
  ASSERT_GE(Monitors().MonitorCount(), 1);
  EXPECT_TRUE(Monitors().Primary().Primary);
  EXPECT_EQ(SetMonitors(&kDesk), nullptr);
  EXPECT_EQ(Monitors().MonitorCount(), 3);
  EXPECT_EQ(SetMonitors(nullptr), &kDesk);
  EXPECT_NE(Monitors().MonitorCount(), 3);
}

TEST(MonitorsTest, SoundSinkCanBeReplaced) {
  struct Recorder : TSoundSink {
    std::vector<std::string> heard;
    void Beep() override { heard.push_back("beep"); }
    void PlayEventSound(const std::string& name) override { heard.push_back(name); }
  } recorder;
  EXPECT_EQ(SetSoundSink(&recorder), nullptr);
  SoundSink().Beep();
  SoundSink().PlayEventSound("MenuCommand");
  EXPECT_EQ(SetSoundSink(nullptr), &recorder);
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"beep", "MenuCommand"}));
}
