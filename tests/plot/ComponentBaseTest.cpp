// The plot controls' base: repaint folding, buffered paint, properties files, property
// lookup, timer, keys and the component stream (the OPC binding is in OPCItemTest).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>

#include "Bitmap.h"
#include "Clock.h"
#include "DemoControl.h"
#include "Exceptions.h"
#include "PropertyText.h"
#include "Reader.h"
#include "Streams.h"
#include "StringList.h"
#include "UiTestEnvironment.h"
#include "Writer.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

// Owns a folder for the length of one test. The destructor removes it with its contents, also when
// a failed assertion leaves the test early. File only builds a path and creates nothing, so it can
// also name files that must be missing.
class TempDir {
public:
  TempDir() {
    path_ = testsupport::MakePrivateTempFolder("plot-component");
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
  fs::path path_;
};

std::string ReadAll(const std::string& fileName) {
  // Binary mode keeps carriage returns as they are, so a check on line endings sees the real
  // bytes. A file that cannot be opened reads as an empty string.
  std::ifstream in(fileName, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The value of the line "name = value", or nothing when no line has that name.
std::optional<std::string> LineValue(const TStringList& lines, const std::string& name) {
  // The first line whose left part equals the name wins, letter case included. An empty value
  // comes back as an empty string, which differs from having no such line.
  for (int i = 0; i < lines.Count(); ++i) {
    std::string left, right;
    if (SplitAt(lines[i], '=', left, right) && left == name) return right;
  }
  return std::nullopt;
}

// Makes a virtual clock the default, so frame intervals and timers move only when a test advances
// it. The clock is declared first because the second member refers to it and has to be destroyed
// before it.
class ControlFixture : public testing::Test {
protected:
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
};

using ComponentRepaint = ControlFixture;

TEST_F(ComponentRepaint, UpdateLockIsAFlagAndFoldsChangesIntoOneRepaint) {
  TxDemoControl c;
  // Repaints are measured from a starting count, because building and setting up a control may
  // already have caused some.
  const int before = c.RepaintCount();
  // The lock is taken twice but a single EndUpdate releases it, since calls are not counted. Both
  // changes made under it result in one repaint, and the second EndUpdate finds nothing left to
  // do.
  c.BeginUpdate();
  c.BeginUpdate();
  c.SetValue(10);
  c.SetCaption("two");
  EXPECT_EQ(c.RepaintCount(), before);
  EXPECT_TRUE(c.RepaintPending());
  c.EndUpdate();
  EXPECT_FALSE(c.Updating());
  EXPECT_EQ(c.RepaintCount(), before + 1);
  EXPECT_FALSE(c.RepaintPending());
  c.EndUpdate();
  EXPECT_EQ(c.RepaintCount(), before + 1);

  // A lock without a change ends without a repaint; a setter given the same value asks none.
  c.BeginUpdate();
  c.EndUpdate();
  c.SetValue(10);
  EXPECT_EQ(c.RepaintCount(), before + 1);
}

// Without the frame-rate limit every change repaints, but a shown control asks the window
// system once until the paint comes: the paint shows every change made before it, and a change
// after it asks again. A hidden control keeps nothing outstanding, so its first paint on
// showing is not mistaken for one still to come.
TEST_F(ComponentRepaint, AShownControlAsksTheWindowSystemOnceUntilThePaintComes) {
  QWidget window;
  window.resize(200, 100);
  // The parent window owns the control and deletes it at the end of the test, so there is no
  // delete here.
  auto* c = new TxDemoControl(nullptr, &window);
  c->SetBounds(0, 0, 200, 100);
  c->SetAutoFrameRate(false);
  for (int v = 1; v <= 3; ++v) c->SetValue(v);
  EXPECT_EQ(c->UpdateRequestCount(), c->RepaintCount()) << "hidden: nothing is outstanding";

  window.show();
  QApplication::processEvents();
  const int repaints = c->RepaintCount();
  const int requests = c->UpdateRequestCount();
  // These are 1000 values, each different from the one before, since an equal value would ask for
  // no repaint. No events are processed inside the loop, so the paint cannot arrive and all of
  // them share one outstanding request.
  for (int v = 10; v < 1010; ++v) c->SetValue(v);
  EXPECT_EQ(c->RepaintCount(), repaints + 1000);
  EXPECT_EQ(c->UpdateRequestCount(), requests + 1);
  QApplication::processEvents();
  EXPECT_FALSE(c->RepaintPending());
  for (int round = 1; round <= 3; ++round) {
    c->SetValue(2000 + round);
    // The burst above accounts for the 1, and each round adds one more: after round 1 the total is
    // requests + 2. Processing events at the end of a round delivers the paint, which is what lets
    // the next change ask again.
    EXPECT_EQ(c->UpdateRequestCount(), requests + 1 + round) << "a change after a paint asks again";
    QApplication::processEvents();
  }
}

TEST_F(ComponentRepaint, FrameRateZeroRepaintsEveryRequest) {
  TxDemoControl c;
  // A rate of 0 means no limit, even with the automatic frame rate switched on, so five changes
  // give five repaints.
  c.SetUpdateFrameRate(0);
  c.SetAutoFrameRate(true);
  const int before = c.RepaintCount();
  for (int v = 1; v <= 5; ++v) c.SetValue(v);
  EXPECT_EQ(c.RepaintCount(), before + 5);
}

TEST_F(ComponentRepaint, ABurstUnderTheFrameRateLimitPaintsItsLastState) {
  TxDemoControl c;
  c.SetBounds(0, 0, 200, 120);
  c.SetUpdateFrameRate(10);  // at most one repaint each 100 ms
  c.SetAutoFrameRate(true);
  // Moves well past the 100 ms interval, so a repaint made during setup cannot hold back the first
  // change below.
  clock.Advance(500);
  const int before = c.RepaintCount();
  c.SetValue(10);
  EXPECT_EQ(c.RepaintCount(), before + 1);
  // Counted from the repaint just made, the changes come at 10, 20, 30 and 40 ms. All fall within
  // the interval and only leave a repaint pending; 59 ms later it is 99 ms, still too early, and
  // the next millisecond completes the 100.
  for (int v = 20; v <= 50; v += 10) {
    clock.Advance(10);
    c.SetValue(v);
  }
  EXPECT_EQ(c.RepaintCount(), before + 1);
  EXPECT_TRUE(c.RepaintPending());
  clock.Advance(59);
  EXPECT_EQ(c.RepaintCount(), before + 1);
  clock.Advance(1);  // the end of the frame interval
  EXPECT_EQ(c.RepaintCount(), before + 2);
  EXPECT_FALSE(c.RepaintPending());
  // The held-back repaint happens once and does not repeat: another full second brings no more.
  clock.Advance(1000);
  EXPECT_EQ(c.RepaintCount(), before + 2);

  const QImage shown = c.grab().toImage();
  const TRect bar = c.BarRect();
  // The last value, 50, fills half of the available width: 200 - 24 = 176, and half of that is 88.
  // A width from an earlier value would mean that the burst's final state was lost.
  EXPECT_EQ(bar.Width(), (200 - 24) / 2);
  // Right is the first column past the bar, so Right - 1 is its last filled column, and the sample
  // beyond it must show the background.
  EXPECT_EQ(shown.pixel(bar.Right - 1, bar.Top + 4), qRgb(0, 128, 0));
  EXPECT_EQ(shown.pixel(bar.Right + 1, bar.Top + 4), qRgb(255, 255, 255));
}

TEST_F(ComponentRepaint, TurningAutoFrameRateOffEndsTheLockAndMakesThePendingRepaint) {
  TxDemoControl c;
  c.SetAutoFrameRate(true);
  c.BeginUpdate();
  c.SetValue(5);
  // Taken after the locked change, so the one repaint expected at the end is the pending one.
  // Advancing the clock in between shows that the lock holds it however much time passes.
  const int before = c.RepaintCount();
  clock.Advance(1000);
  EXPECT_EQ(c.RepaintCount(), before);  // the lock holds it
  c.SetAutoFrameRate(false);
  EXPECT_FALSE(c.Updating());
  EXPECT_EQ(c.RepaintCount(), before + 1);
}

// A control may outlive the clock its held-back repaint waits on: turning the frame pacing off
// makes the repaint at once and leaves no timer behind.
TEST_F(ComponentRepaint, TurningAutoFrameRateOffLeavesNoHeldBackTimer) {
  TxDemoControl c;
  c.SetUpdateFrameRate(10);
  c.SetAutoFrameRate(true);
  clock.Advance(500);
  // Enough time has passed for this change to repaint at once; it starts the interval in which the
  // next change is held back.
  c.SetValue(10);
  c.SetValue(20);  // within the frame interval: held back on the clock
  ASSERT_TRUE(c.RepaintPending());
  // Shows that a timer really is waiting before the option is turned off. Without this the final
  // check for -1, which means no timer, could pass for the wrong reason.
  ASSERT_GE(clock.MsToNextTimer(), 0);
  const int before = c.RepaintCount();
  c.SetAutoFrameRate(false);
  EXPECT_EQ(c.RepaintCount(), before + 1);
  EXPECT_FALSE(c.RepaintPending());
  EXPECT_EQ(clock.MsToNextTimer(), -1);
}

// Throws from the paint method, so a test can see what the base class does with an exception that
// comes up during drawing.
class FailingControl : public TxDemoControl {
public:
  void PaintToCanvas(TCanvas&) override { throw Exception("Drawing failed here"); }
};

TEST_F(ComponentRepaint, AFailingPaintShowsItsMessageWhiteOnBlack) {
  FailingControl c;
  c.SetBounds(0, 0, 160, 60);
  const QImage shown = c.grab().toImage();
  // Two points away from the text must be black, which shows that the error display fills the
  // whole control and not just the area behind the message.
  EXPECT_EQ(shown.pixel(159, 59), qRgb(0, 0, 0));
  EXPECT_EQ(shown.pixel(80, 45), qRgb(0, 0, 0));
  // The exact glyph pixels depend on the font, so the test counts white pixels in the top left
  // area, each match adding 1, and asks for more than 20. From row 30 down no pixel may differ
  // from black, so the text stays at the top.
  int white = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 120; ++x) white += shown.pixel(x, y) == qRgb(255, 255, 255);
  EXPECT_GT(white, 20);
  for (int y = 30; y < 60; ++y)
    for (int x = 0; x < 160; ++x) ASSERT_EQ(shown.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
}

TEST_F(ComponentRepaint, BackgroundAndBorders) {
  TxDemoControl c;
  c.SetBounds(0, 0, 120, 100);
  c.SetBackGroundColor(clAqua);
  QImage shown = c.grab().toImage();
  // Opposite corners are sampled because a border would show there; before a style is set both
  // have the background colour.
  EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 255, 255));
  EXPECT_EQ(shown.pixel(119, 99), qRgb(0, 255, 255));
  c.SetBorderStyle(xbsRaised);
  shown = c.grab().toImage();
  EXPECT_EQ(shown.pixel(0, 0), qRgb(212, 208, 200));  // the raised edge's light outer ring
  EXPECT_EQ(shown.pixel(1, 1), qRgb(255, 255, 255));
  EXPECT_EQ(shown.pixel(119, 99), qRgb(64, 64, 64));
  c.SetBorderStyle(xbsLowered);
  shown = c.grab().toImage();
  // Lowering reverses the lighting: the top left corner turns from light to grey, and the bottom
  // right from dark to white.
  EXPECT_EQ(shown.pixel(0, 0), qRgb(128, 128, 128));
  EXPECT_EQ(shown.pixel(119, 99), qRgb(255, 255, 255));
}

// The background cache is made when asked for, at the control's size then, and not while
// the option is off.
TEST_F(ComponentRepaint, TheBackgroundCacheHasTheControlsSizeWhenAskedFor) {
  TxDemoControl c;
  c.SetBounds(0, 0, 120, 100);
  TBitmap* cache = c.BackgroundCache();
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->Width(), 120);
  EXPECT_EQ(cache->Height(), 100);
  c.SetBounds(0, 0, 200, 50);
  // The bitmap is asked for again after the resize and the earlier pointer is not reused, since
  // the size is settled by the call: 120 by 100 before, 200 by 50 now.
  cache = c.BackgroundCache();
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->Width(), 200);
  EXPECT_EQ(cache->Height(), 50);
  c.SetBackgroundCacheEnabled(false);
  EXPECT_EQ(c.BackgroundCache(), nullptr);
}

using ComponentProperties = ControlFixture;

TEST_F(ComponentProperties, SavedFileLeavesOutNameAndPositionUnlessAllAreAsked) {
  TempDir dir;
  TxDemoControl c;
  c.SetName("Demo1");
  c.SetBounds(7, 9, 150, 90);
  c.SetValue(33);
  // The file holds one property per line, so a caption with a line break inside it tests that the
  // break is encoded on saving and restored on loading.
  c.SetCaption("Line one\r\nLine two");
  c.SavePropertiesToFile(dir.File("a.txt"));
  TStringList lines;
  lines.LoadFromFile(dir.File("a.txt"));
  ASSERT_GT(lines.Count(), 3);
  EXPECT_EQ(lines[0], "File Type = TxDemoControl");
  EXPECT_EQ(LineValue(lines, "Left"), std::nullopt);
  EXPECT_EQ(LineValue(lines, "Top"), std::nullopt);
  EXPECT_EQ(LineValue(lines, "Name"), std::nullopt);
  EXPECT_EQ(LineValue(lines, "Tag"), std::nullopt);
  EXPECT_NE(LineValue(lines, "Value"), std::nullopt);
  // A nested object's properties are saved under a dotted path.
  EXPECT_NE(LineValue(lines, "Font.Color"), std::nullopt);
  // The string list splits the text into lines and so hides how they end; the raw bytes show that
  // each half of the line ending was written.
  EXPECT_NE(ReadAll(dir.File("a.txt")).find("File Type = TxDemoControl\r\n"), std::string::npos);

  c.SetOptionSaveAllProperties(true);
  c.SavePropertiesToFile(dir.File("b.txt"));
  lines.LoadFromFile(dir.File("b.txt"));
  EXPECT_EQ(LineValue(lines, "Left"), "7");
  EXPECT_EQ(LineValue(lines, "Top"), "9");
  // The name stays out even when all properties are asked for, so a control loaded from the file
  // keeps its own, here an empty one.
  EXPECT_EQ(LineValue(lines, "Name"), std::nullopt);

  TxDemoControl d;
  d.LoadPropertiesFromFile(dir.File("b.txt"));
  EXPECT_EQ(d.Value(), 33);
  EXPECT_EQ(d.Caption(), "Line one\r\nLine two");
  EXPECT_EQ(d.x(), 7);
  EXPECT_EQ(d.width(), 150);
  // The option is itself among the saved properties and travels with the file.
  EXPECT_TRUE(d.OptionSaveAllProperties());
  EXPECT_EQ(d.Name(), "");
}

TEST_F(ComponentProperties, FailuresCarryTheirPrefixAndALoadFailureEndsTheLock) {
  TempDir dir;
  TxDemoControl c;
  {
    // The inner block closes the stream, so the text is on disk before the load opens the file. A
    // foreign type in the first line does not stop the load; it fails at the word "fast", where a
    // number is needed, after Value was applied and before Caption is reached.
    std::ofstream out(dir.File("bad.txt"), std::ios::binary);
    out << "File Type = Something Else\r\nValue = 12\r\nUpdateFrameRate = fast\r\nCaption = never\r\n";
  }
  try {
    c.LoadPropertiesFromFile(dir.File("bad.txt"));
    ADD_FAILURE() << "the load did not fail";
  } catch (const EConvertError& e) {
    // The prefix is added without changing the exception's type, as the catch clause requires.
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // message begins.
    EXPECT_EQ(e.Message().rfind("Error Loading Properties - ", 0), 0u) << e.Message();
  }
  EXPECT_EQ(c.Value(), 12);  // the lines before the failing one stay applied
  EXPECT_NE(c.Caption(), "never");
  EXPECT_FALSE(c.Updating());
  // After the failed load a change must repaint at once; a lock left behind would hold it back for
  // good.
  const int before = c.RepaintCount();
  c.SetValue(13);
  EXPECT_EQ(c.RepaintCount(), before + 1);

  try {
    c.LoadPropertiesFromFile(dir.File("missing.txt"));
    ADD_FAILURE() << "a missing file was read";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("Error Loading Properties - ", 0), 0u) << e.Message();
  }
  try {
    c.SavePropertiesToFile(dir.File("no/such/folder/x.txt"));
    ADD_FAILURE() << "saving into a missing folder succeeded";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("Error Saving Properties - ", 0), 0u) << e.Message();
  }
}

TEST_F(ComponentProperties, FindPropertyKindThroughNestedObjects) {
  TxDemoControl c;
  // Letter case is ignored and a dot steps into the nested object. The search does not descend by
  // itself, so "Color" alone finds nothing although "Font.Color" exists. A boolean property counts
  // as an enumeration.
  EXPECT_EQ(c.FindPropertyKind("font.color"), tkInteger);
  EXPECT_EQ(c.FindPropertyKind("FONT.NAME"), tkString);
  EXPECT_EQ(c.FindPropertyKind("Font"), tkClass);
  EXPECT_EQ(c.FindPropertyKind("autoframerate"), tkEnumeration);
  EXPECT_EQ(c.FindPropertyKind("Color"), std::nullopt);
  EXPECT_EQ(c.FindPropertyKind("Font.Nothing"), std::nullopt);
}

TEST_F(ComponentProperties, SetPropertyByPathConvertsTheValuesText) {
  TxDemoControl c;
  // An empty path, or one of blanks only, means the component itself. The value may be text, an
  // integer or a floating-point number and is converted to the property's type; for a boolean the
  // text "2" counts as true, as "true" does.
  TxWinComponent::SetPropertyByPath(c, "", std::string("true"), "autoframerate");
  EXPECT_TRUE(c.AutoFrameRate());
  c.SetAutoFrameRate(false);
  TxWinComponent::SetPropertyByPath(c, "  ", std::string("2"), "AutoFrameRate");
  EXPECT_TRUE(c.AutoFrameRate());
  TxWinComponent::SetPropertyByPath(c, "", std::string("FALSE"), "AutoFrameRate");
  EXPECT_FALSE(c.AutoFrameRate());
  // The lowest byte of a colour holds red, so 255 alone is pure red.
  TxWinComponent::SetPropertyByPath(c, "", std::int64_t{255}, "font.color");
  EXPECT_EQ(c.Font()->Color(), clRed);
  TxWinComponent::SetPropertyByPath(c, "", 42.0, "Value");
  EXPECT_EQ(c.Value(), 42);
  TxWinComponent::SetPropertyByPath(c, "", std::string("hello"), "caption");
  EXPECT_EQ(c.Caption(), "hello");
  // Text that is no number fails for an integer. For the border style "7" fails too, because it is
  // a number that names no style, while "2" names xbsLowered.
  EXPECT_THROW(TxWinComponent::SetPropertyByPath(c, "", std::string("x"), "Value"), EConvertError);
  EXPECT_THROW(TxWinComponent::SetPropertyByPath(c, "", std::string("7"), "BorderStyle"), EConvertError);
  TxWinComponent::SetPropertyByPath(c, "", std::string("2"), "BorderStyle");
  EXPECT_EQ(c.BorderStyle(), xbsLowered);
}

TEST_F(ComponentProperties, StreamRoundTripWritesNoOPCItems) {
  TxDemoControl c;
  c.SetBackGroundColor(clRed);
  c.SetBorderStyle(xbsLowered);
  c.SetUpdateFrameRate(25);
  c.SetAutoFrameRate(true);
  c.SetOptionSaveAllProperties(true);
  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteRootComponent(c);
  // Property names are stored as plain text in the stream, so searching its bytes shows whether
  // the items were written.
  EXPECT_EQ(stream.Bytes().find("OPCItems"), std::string::npos);

  TxDemoControl d;
  // Writing leaves the position at the end; without going back to the start the reader would find
  // no data.
  stream.Seek(0, soBeginning);
  TReader reader(stream);
  reader.ReadRootComponent(d);
  EXPECT_EQ(d.BackGroundColor(), clRed);
  EXPECT_EQ(d.BorderStyle(), xbsLowered);
  EXPECT_EQ(d.UpdateFrameRate(), 25);
  EXPECT_TRUE(d.AutoFrameRate());
  EXPECT_TRUE(d.OptionSaveAllProperties());

  // With an item the manager's data is stored and read back.
  c.OPCItems().Add().SetPropertyName("Value");
  TMemoryStream withItems;
  TWriter itemWriter(withItems);
  itemWriter.WriteRootComponent(c);
  EXPECT_NE(withItems.Bytes().find("OPCItems"), std::string::npos);
  TxDemoControl e;
  withItems.Seek(0, soBeginning);
  TReader itemReader(withItems);
  itemReader.ReadRootComponent(e);
  // Stops the test if no item was read, so the next line does not index an empty list.
  ASSERT_EQ(e.OPCItems().Count(), 1);
  EXPECT_EQ(e.OPCItems().Item(0).PropertyName(), "Value");
}

using ComponentTimer = ControlFixture;

TEST_F(ComponentTimer, FirstShotDelayThenInterval) {
  TxDemoControl c;
  int ticks = 0;
  TxWinComponent* sender = nullptr;
  c.OnTimer = [&](TxWinComponent* s) {
    ++ticks;
    sender = s;
  };
  // The first tick comes after 500 ms and the later ones every 50 ms, so one step of 499 and one
  // of 1 find the exact edge.
  c.StartTimer(500, 50);
  EXPECT_TRUE(c.TimerActive());
  clock.Advance(499);
  EXPECT_EQ(ticks, 0);
  clock.Advance(1);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(sender, &c);
  // Had this call restarted the timer, a tick would come after 10 ms. The next one still takes the
  // full 50, and the 100 ms after it bring two more, which makes 4.
  c.StartTimer(10, 10);  // already running: no change
  clock.Advance(49);
  EXPECT_EQ(ticks, 1);
  clock.Advance(1);
  EXPECT_EQ(ticks, 2);
  clock.Advance(100);
  EXPECT_EQ(ticks, 4);
  c.StopTimer();
  EXPECT_FALSE(c.TimerActive());
  clock.Advance(1000);
  EXPECT_EQ(ticks, 4);

  // Without a delay or an interval there is nothing to wait for, so the timer does not start.
  c.StartTimer(0, 0);
  EXPECT_FALSE(c.TimerActive());
  // A first delay of 0 with an interval of 20 does not add an extra tick at once: after 20 ms the
  // count has risen by exactly one, from 4 to 5.
  c.StartTimer(0, 20);
  clock.Advance(20);
  EXPECT_EQ(ticks, 5);
}

// Counts the calls that reach the key hooks and keeps the last key code. WantsTabHook answers from
// a field, so one control can change between keeping Tab and letting it go during a test.
class KeyCountingControl : public TxDemoControl {
public:
  using TxDemoControl::TxDemoControl;
  int downs = 0, ups = 0, presses = 0;
  int lastKey = 0;
  bool wantsTab = false;
  void KeyDownHook(int& key, TShiftState) override {
    ++downs;
    lastKey = key;
  }
  void KeyUpHook(int&, TShiftState) override { ++ups; }
  void KeyPressHook(char&) override { ++presses; }

protected:
  bool WantsTabHook() override { return wantsTab; }
};

TEST_F(ComponentTimer, AKeyReachesTheKeyDownHookOnce) {
  KeyCountingControl c;
  c.SetBounds(0, 0, 100, 60);
  c.show();
  c.setFocus();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  // The event is delivered directly and handled before the call returns, so the counters can be
  // checked at once. The hook receives the Windows-style key code, not Qt's.
  QApplication::sendEvent(&c, &press);
  EXPECT_EQ(c.downs, 1);
  EXPECT_EQ(c.lastKey, VK_RIGHT);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(&c, &release);
  EXPECT_EQ(c.ups, 1);
}

// Tab and Shift+Tab move the focus on from a control, forwards and back, so the keyboard is never
// trapped in it; only a control that keeps them just now (editing text) receives them.
TEST_F(ComponentTimer, TabAndShiftTabLeaveAControlUnlessItKeepsThem) {
  // The window is declared first so that its children on the stack are destroyed before it and
  // have left it by the time it goes; otherwise it would try to delete them.
  QWidget window;
  window.resize(300, 100);
  QWidget before(&window), after(&window);
  // A plain widget takes no keyboard focus by default, and without it neither neighbour could be a
  // tab stop.
  for (QWidget* w : {&before, &after}) w->setFocusPolicy(Qt::StrongFocus);
  KeyCountingControl c(nullptr, &window);
  // The control is created after both neighbours, so the order has to be set explicitly to put it
  // between them.
  QWidget::setTabOrder(&before, &c);
  QWidget::setTabOrder(&c, &after);
  window.show();
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool wantsTab;
    QWidget* focusAfter;  // nullptr: the control itself
  };
  const Case cases[] = {
      {"Tab", Qt::Key_Tab, Qt::NoModifier, false, &after},
      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false, &before},
      {"Tab kept while editing", Qt::Key_Tab, Qt::NoModifier, true, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.downs = 0;
    c.wantsTab = k.wantsTab;
    // The focus is put back in each round because the case before may have moved it to a
    // neighbour. It is read from the window, so the test does not depend on the window being the
    // active one.
    c.setFocus();
    ASSERT_EQ(window.focusWidget(), &c);
    QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, "\t");
    QApplication::sendEvent(&c, &press);
    EXPECT_EQ(window.focusWidget(), k.focusAfter ? k.focusAfter : &c);
    // A Tab that moves the focus must not reach the hook at all; one that is kept reaches it once.
    EXPECT_EQ(c.downs, k.focusAfter ? 0 : 1);
    if (!k.focusAfter) {
      EXPECT_EQ(c.lastKey, VK_TAB);
    }
  }
}

// Records the hook calls in order. The mouse-down hook notes its call before it throws, so the
// list shows both that it ran and that later events still arrived.
class MouseRecordingControl : public TxDemoControl {
public:
  std::vector<std::string> calls;
  bool wantWheel = false;
  void MouseDownHook(TMouseButton, TShiftState shift, int x, int y) override {
    calls.push_back("down " + std::to_string(x) + "," + std::to_string(y) + ((shift & ssDouble) ? " double" : ""));
    throw Exception("swallowed by the window layer");
  }
  void MouseUpHook(TMouseButton, TShiftState, int, int) override { calls.push_back("up"); }
  void DoubleClickHook() override { calls.push_back("dblclick"); }
  bool MouseWheelHook(int delta, TShiftState, TPoint) override {
    calls.push_back("wheel " + std::to_string(delta));
    return wantWheel;
  }
};

TEST_F(ComponentTimer, MouseHooksRunAndTheirFailuresAreSwallowed) {
  MouseRecordingControl c;
  c.SetBounds(0, 0, 100, 60);
  const QPointF at(10, 12);
  QMouseEvent press(QEvent::MouseButtonPress, at, c.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&c, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, c.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(&c, &release);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, c.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  // One double-click event leads to two calls: the double-click hook first, then the down hook
  // with the double flag set.
  QApplication::sendEvent(&c, &dbl);
  QWheelEvent wheel(at, c.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&c, &wheel);
  // The hook's return value decides whether the event is accepted. It runs both times, which is
  // why the list ends with two wheel entries.
  EXPECT_FALSE(wheel.isAccepted());
  c.wantWheel = true;
  QApplication::sendEvent(&c, &wheel);
  EXPECT_TRUE(wheel.isAccepted());
  EXPECT_EQ(c.calls, (std::vector<std::string>{"down 10,12", "up", "dblclick", "down 10,12 double", "wheel 120",
                                               "wheel 120"}));
}

}  // namespace
