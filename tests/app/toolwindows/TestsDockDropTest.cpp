// Panes dragged by the mouse within and onto the Tests page's dock of the real window on a
// 1280 x 800 screen (offscreen, the drag loop fed scripted mouse events): each pane docks where
// it was released, and the dock shows no empty band above or between its panes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QRect>
#include <QTimer>

#include <string>
#include <vector>

#include "DkDock.h"
#include "DkFloatingWindowParent.h"
#include "DkToolWindow.h"
#include "DockGaps.h"
#include "window/MainWindowFixture.h"
#include "window/ScriptedPointer.h"
#include "Monitors.h"
#include "widgets/MainFormWidgets.h"

using namespace apptest;

namespace {

std::string Text(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
         std::to_string(r.y());
}

class TestsDockDropTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    previous = SetMonitors(&monitors);
    Start();
    sample = dynamic_cast<TDkToolWindow*>(form->Widgets().Widget("sample_tlwn"));
    test = dynamic_cast<TDkToolWindow*>(form->Widgets().Widget("test_tlwn"));
    dock = dynamic_cast<TDkDock*>(form->Widgets().Widget("tests_dock"));
    sheet = form->Widgets().Widget("tbsht_Tests");
    ASSERT_TRUE(sample && test && dock && sheet);
    Settle();
    ASSERT_TRUE(sheet->isVisible());
  }
  void TearDown() override {
    if (form) {
      form->close();
      form.reset();
      module.reset();
    }
    SetMonitors(previous);
    MainWindowFixture::TearDown();
  }

  static void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  // Presses `from` on `pressed` (a pane's drag handle or a floating frame's caption), moves the
  // pointer to `to` in a few steps with the button held and releases it there.
  void Drag(QWidget* pressed, QPoint from, QPoint to) {
    EXPECT_TRUE(DragByScript(*form, pressed, from, to)) << "the drag never started";
  }
  // Drags a docked pane by its handle (above its client area) to `to` (screen).
  void DragDocked(TDkToolWindow* pane, QPoint to) { Drag(pane, pane->mapToGlobal(QPoint(40, 5)), to); }
  // Drags a floating pane by its frame's caption to `to` (screen).
  void DragFloating(TDkToolWindow* pane, QPoint to) {
    TDkFloatingWindowParent* parent = pane->FloatParent();
    ASSERT_NE(parent, nullptr);
    Drag(parent, parent->mapToGlobal(QPoint(40, parent->ClientRectInWindow().Top / 2)), to);
  }
  // A point of the dock's client area (dock coordinates) on the screen.
  QPoint OnDock(int x, int y) const { return dock->Client()->mapToGlobal(QPoint(x, y)); }
  // The screen point `p` in the sheet's coordinates.
  QPoint OnSheet(QPoint p) const { return sheet->mapFromGlobal(p); }

  void DefaultPositions() {
    form->Widgets().Action("DockDefBtn")->trigger();
    Settle();
  }

  // The docked panes shown on the page leave no empty band: each column's first pane starts at
  // the top of the dock's client area and every other starts where the one above it ends.
  void ExpectNoEmptyBand(const std::string& when) {
    for (const e2e::DockGap& gap : e2e::DockGaps(*sheet, *dock, {sample, test}))
      ADD_FAILURE() << when << ": the pane " << Text(gap.at) << " leaves an empty band of "
                    << gap.at.top() - gap.shouldTop << " px above it";
  }

  TFixedMonitors monitors = TFixedMonitors({{{0, 0, 1280, 800}, {0, 0, 1280, 800}, true}});
  const TMonitors* previous = nullptr;
  TDkToolWindow* sample = nullptr;
  TDkToolWindow* test = nullptr;
  TDkDock* dock = nullptr;
  QWidget* sheet = nullptr;
};

// The test pane grabbed by its handle and released over its own column part way down the page:
// it stays in its column, its top at the dock's top, the sample pane beside it as before.
TEST_F(TestsDockDropTest, APaneReleasedPartWayDownItsColumnStaysAtTheTop) {
  const QRect sampleBefore = e2e::OnPage(sheet, sample);
  const QRect testBefore = e2e::OnPage(sheet, test);
  Shot("drop-test-pane-before.png");
  const QPoint release = OnDock(test->x() + test->width() / 2, dock->Client()->height() * 2 / 5);
  DragDocked(test, release);
  Shot("drop-test-pane-down.png");
  ASSERT_TRUE(test->Docked());
  EXPECT_EQ(e2e::OnPage(sheet, sample), sampleBefore);
  const QRect after = e2e::OnPage(sheet, test);
  EXPECT_TRUE(after.left() <= OnSheet(release).x() && OnSheet(release).x() <= after.right())
      << "released at x=" << OnSheet(release).x() << ", the test pane stands at " << Text(after);
  EXPECT_EQ(after.left(), testBefore.left());
  ExpectNoEmptyBand("the test pane released part way down");
}

// The sample pane grabbed by its handle and released over the right end of the test pane (which
// reaches the page's right edge), part way down: it docks to the right of the test pane, both at
// the dock's top.
TEST_F(TestsDockDropTest, APaneReleasedRightOfTheOtherDocksRightOfItAtTheTop) {
  const QPoint release = OnDock(test->x() + test->width() - 20, dock->Client()->height() / 2);
  DragDocked(sample, release);
  Shot("drop-sample-right.png");
  ASSERT_TRUE(sample->Docked());
  const QRect s = e2e::OnPage(sheet, sample);
  const QRect t = e2e::OnPage(sheet, test);
  EXPECT_GE(s.left(), t.right()) << "the sample pane " << Text(s) << ", the test pane " << Text(t);
  EXPECT_TRUE(s.left() <= OnSheet(release).x() && OnSheet(release).x() <= s.right())
      << "released at x=" << OnSheet(release).x() << ", the sample pane stands at " << Text(s);
  ExpectNoEmptyBand("the sample pane moved right of the test pane");
  // The default layout puts it back, and again no band.
  DefaultPositions();
  EXPECT_LT(e2e::OnPage(sheet, sample).right(), e2e::OnPage(sheet, test).left());
  ExpectNoEmptyBand("default positions");
}

// The sample pane floating, dragged by its caption back onto the dock (the test pane alone in it
// then spans the page) and released at points over the dock's left half: it docks at the left,
// before the test pane; released over the right half, after it. No empty band either way.
TEST_F(TestsDockDropTest, AFloatingPaneDocksAtTheEndOfTheDockItIsReleasedOver) {
  struct Case {
    int x, y;  // per cent of the dock's client width and height
    bool left;
  };
  const Case cases[] = {{5, 20, true}, {15, 70, true}, {25, 40, true}, {35, 85, true}, {45, 10, true},
                        {60, 50, false}, {90, 30, false}};
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("released at " + std::to_string(c.x) + "% across, " + std::to_string(c.y) + "% down");
    sample->MakeFloating(true);
    Settle();
    ASSERT_TRUE(sample->Floating());
    const QPoint release = OnDock(dock->Client()->width() * c.x / 100, dock->Client()->height() * c.y / 100);
    DragFloating(sample, release);
    Shot("drop-floating-sample-" + std::to_string(++index) + ".png");
    ASSERT_FALSE(sample->Floating());
    const QRect s = e2e::OnPage(sheet, sample);
    const QRect t = e2e::OnPage(sheet, test);
    if (c.left)
      EXPECT_LT(s.right(), t.left()) << "the sample pane " << Text(s) << ", the test pane " << Text(t);
    else
      EXPECT_GT(s.left(), t.right()) << "the sample pane " << Text(s) << ", the test pane " << Text(t);
    ExpectNoEmptyBand("the floating sample pane docked");
    DefaultPositions();
  }
}

}  // namespace
