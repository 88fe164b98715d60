// The shared helpers: arithmetic, caption texts, settings from the registry, the drag frame
// and monitor areas.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DkCommon.h"
#include "Monitors.h"
#include "RecordingCanvas.h"
#include "Registry.h"
#include "TextMeasurer.h"
#include "PrivateTempFolder.h"

// Checks the shared helpers by fixed inputs and expected results, from rounding and caption marks
// to sorting, drag frames and monitor lookup. Most tests stand alone; the two that read settings
// share a fixture whose registry is backed by a file in a private folder, so they write a key and
// read it back through the helper. The monitor test swaps a process-wide monitor list and has to
// put the earlier one back.
TEST(DkCommon, DivRoundOut) {
  EXPECT_EQ(DivRoundOut(7, 2), 4);
  EXPECT_EQ(DivRoundOut(-7, 2), -4);
  EXPECT_EQ(DivRoundOut(6, 2), 3);
  EXPECT_EQ(DivRoundOut(7, -2), -4);
  EXPECT_EQ(DivRoundOut(0, 5), 0);
  EXPECT_EQ(SmallerOf(3, -2), -2);
  EXPECT_TRUE(SamePoint({1, 2}, {1, 2}));
  EXPECT_FALSE(SamePoint({1, 2}, {2, 1}));
}

TEST(DkCommon, AcceleratorCharOf) {
  struct Case {
    const char* caption;
    char32_t accel;
  };
  // The last single mark wins, a doubled mark is literal text and a trailing mark selects nothing.
  // In "&&&x" the first two form a literal and the third marks x. The last literal is split before
  // "e" because the hex escape would otherwise take that letter as another digit.
  const Case cases[] = {
      {"&File", U'F'}, {"Tom && Jerry", 0}, {"a&", 0}, {"&a&b", U'b'},
      {"Save &As", U'A'}, {"&&&x", U'x'}, {"", 0}, {"Gr\xC3\xB6&\xC3\x9F" "e", U'\u00DF'},
  };
  for (const Case& c : cases) EXPECT_EQ(AcceleratorCharOf(c.caption), c.accel) << c.caption;
}

TEST(DkCommon, CaptionTextWidthIgnoresAcceleratorMarks) {
  TFixedTextMeasurer measurer(7, 13, 10);
  TRecordingCanvas canvas;
  canvas.SetTextMeasurer(&measurer);
  struct Case {
    const char* caption;
    bool strip;
    int width;
  };
  const Case cases[] = {
      {"Save &As", true, 7 * 7},  // as "Save As"
      {"A&&B", true, 3 * 7},      // as "A&B"
      {"A&&B", false, 4 * 7},
      {"&", true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CaptionTextWidth(canvas, c.caption, c.strip), c.width) << c.caption;
  EXPECT_EQ(StripAccelChars("Tom && &Jerry"), "Tom & Jerry");
  EXPECT_EQ(FontLineHeight(canvas), 13);
}

TEST(DkCommon, SortListWithACompareFunction) {
  std::vector<int> list{5, 3, 9, 1, 5, 7, 2, 8, 0, 4};
  SortList(list, [](int a, int b) { return a - b; });
  EXPECT_EQ(list, (std::vector<int>{0, 1, 2, 3, 4, 5, 5, 7, 8, 9}));
  std::vector<int> one{1};
  // A single element needs no comparison, so the throwing compare function must stay uncalled.
  SortList(one, [](int, int) -> int { throw std::logic_error("not called"); });
  std::vector<int> empty;
  SortList(empty, [](int a, int b) { return a - b; });
  EXPECT_TRUE(empty.empty());
}

TEST(DkCommon, ListAddUniqueAndRemoveAndFree) {
  // Starts without a list: the first add creates it, and removing the last entry resets the
  // pointer to null. The entries are addresses of locals, so only the list itself may be freed.
  std::unique_ptr<std::vector<int*>> list;
  int a = 0, b = 0;
  EXPECT_TRUE(ListAddUnique(list, &a));
  EXPECT_FALSE(ListAddUnique(list, &a));
  EXPECT_TRUE(ListAddUnique(list, &b));
  ListRemoveAndFree(list, &a);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 1u);
  ListRemoveAndFree(list, &b);
  EXPECT_FALSE(list);
  ListRemoveAndFree(list, &b);  // no list: nothing
}

namespace {

class RegistrySettings : public testing::Test {
protected:
  RegistrySettings()
      : dir_(testsupport::MakePrivateTempFolder("dkcommon")),
        registry_(TRegistryFiles{(dir_ / "user.reg").string(), ""}, [](const std::string&) {}) {
    std::filesystem::create_directories(dir_);
  }
  ~RegistrySettings() override { std::filesystem::remove_all(dir_); }
  // Leaves the key open, created if it was missing, so that a value write can be chained onto the
  // returned registry.
  TRegistry& Write(const std::string& key) {
    registry_.SetRootKey(HKEY_CURRENT_USER);
    EXPECT_TRUE(registry_.OpenKey(key, true));
    return registry_;
  }

  // Declared before registry_, whose initialiser builds its file path from dir_.
  std::filesystem::path dir_;
  TRegistry registry_;
};

}  // namespace

TEST_F(RegistrySettings, MenuShowDelay) {
  EXPECT_EQ(ReadMenuShowDelay(registry_), 400);  // no key
  Write("Control Panel\\Desktop");
  EXPECT_EQ(ReadMenuShowDelay(registry_), 400);  // no value
  struct Case {
    const char* text;
    int delay;
  };
  // A value that is present but is not a plain non-negative number gives 0, unlike a missing one,
  // which gives the default of 400.
  const Case cases[] = {{"250", 250}, {"0", 0}, {"fast", 0}, {"-100", 0}, {"12ms", 0}, {"", 0},
                        {"123456789012345678901234567890123", 0}};
  for (const Case& c : cases) {
    Write("Control Panel\\Desktop").WriteString("MenuShowDelay", c.text);
    EXPECT_EQ(ReadMenuShowDelay(registry_), c.delay) << c.text;
  }
  Write("Control Panel\\Desktop").WriteInteger("MenuShowDelay", 100);  // another type
  EXPECT_EQ(ReadMenuShowDelay(registry_), 0);
  EXPECT_GE(SystemMenuShowDelay(), 0);
}

TEST_F(RegistrySettings, SoundEventEnabled) {
  EXPECT_FALSE(SoundEventEnabled(registry_, "MenuCommand"));
  Write("AppEvents\\Schemes\\Apps\\.Default\\MenuCommand\\.Current").WriteString("", "");
  EXPECT_FALSE(SoundEventEnabled(registry_, "MenuCommand"));
  Write("AppEvents\\Schemes\\Apps\\.Default\\MenuCommand\\.Current").WriteString("", "/usr/share/sounds/click.wav");
  EXPECT_TRUE(SoundEventEnabled(registry_, "MenuCommand"));
  // Each event is looked up under its own key, so a sound set for MenuCommand does not enable
  // MenuPopup.
  EXPECT_FALSE(SoundEventEnabled(registry_, "MenuPopup"));
}

TEST(DkCommon, XorDragFrameMovesOnlyTheChangedPixels) {
  const TRect oldRect = Rect(0, 0, 10, 10);
  const TRect newRect = Rect(2, 0, 12, 10);
  const TSize thick{2, 2};
  const QRegion oldFrame = DragFrameRegion(&oldRect, thick);
  EXPECT_EQ(oldFrame.boundingRect(), QRect(0, 0, 10, 10));
  // With a thickness of 2 the left edge covers x 0 and 1, so (1, 5) is on the frame and (5, 5) is
  // in the hollow middle.
  EXPECT_FALSE(oldFrame.contains(QPoint(5, 5)));
  EXPECT_TRUE(oldFrame.contains(QPoint(1, 5)));
  // Both frames are merged into one region in which pixels common to old and new cancel out;
  // inverting that region once erases the old frame and draws the new one.
  const auto same = XorDragFrameRegions(&newRect, &oldRect, thick, thick, true);
  ASSERT_EQ(same.size(), 1u);
  EXPECT_TRUE(same[0].contains(QPoint(0, 5)));    // old left edge goes
  EXPECT_TRUE(same[0].contains(QPoint(11, 5)));   // new right edge comes
  EXPECT_FALSE(same[0].contains(QPoint(5, 0)));   // shared top edge stays untouched
  // With the last argument false the frames stay separate, old first; without an old rectangle the
  // first region is empty.
  const auto two = XorDragFrameRegions(&newRect, nullptr, thick, thick, false);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_TRUE(two[0].isEmpty());
  EXPECT_EQ(two[1].boundingRect(), QRect(2, 0, 10, 10));
  EXPECT_TRUE(DragFrameRegion(nullptr, thick).isEmpty());
  EXPECT_EQ(CheckerPatternRows().size(), 8u);
}

TEST(DkCommon, MonitorAreas) {
  // Each entry gives the full area, the work area and the primary flag. The second monitor lies
  // left of the primary one, hence its negative coordinates.
  const TFixedMonitors desk({
      {Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true},
      {Rect(-1280, 0, 0, 1024), Rect(-1280, 30, 0, 1024), false},
  });
  const TMonitors* previous = SetMonitors(&desk);
  EXPECT_TRUE(MultiMonitorSystem());
  EXPECT_EQ(MonitorAreaOfPoint({-10, 10}, true), Rect(-1280, 30, 0, 1024));
  EXPECT_EQ(MonitorAreaOfPoint({-10, 10}, false), Rect(-1280, 0, 0, 1024));
  // The rectangle has 50 columns on the left monitor and 400 on the primary one, so the larger
  // share decides.
  EXPECT_EQ(MonitorAreaOfRect(Rect(-50, 100, 400, 200), true), Rect(0, 0, 1920, 1040));
  EXPECT_EQ(PrimaryScreenArea(true), Rect(0, 0, 1920, 1040));
  const TFixedMonitors single({{Rect(0, 0, 800, 600), Rect(0, 0, 800, 570), true}});
  SetMonitors(&single);
  EXPECT_FALSE(MultiMonitorSystem());
  // A point outside every monitor still gets an area, here that of the only monitor.
  EXPECT_EQ(MonitorAreaOfPoint({-3000, 10}, false), Rect(0, 0, 800, 600));
  // desk and single are locals, so the earlier list must be back in place before they go out of
  // scope.
  SetMonitors(previous);
}
