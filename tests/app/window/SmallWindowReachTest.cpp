// The main window as small as a 1920 x 1080 screen scaled 200 % leaves it (958 x 527 of the
// program's pixels): the Tests page's run commands and step table, the hopper's Calculate,
// results and Choose, and the flow function graph's command row can each be brought into view
// whole by scrolling the page; on a 1024 x 768 screen's window the pages do not scroll.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWidget>

#include <string>
#include <vector>

#include "CommandsInReach.h"
#include "MainWindowFixture.h"
#include "Monitors.h"
#include "widgets/MainFormWidgets.h"

using namespace apptest;

namespace {

// Makes every page on the way to `widget` the current one of its tab widget.
void ShowPagesOf(QWidget* widget) {
  for (QWidget* child = widget; child && child->parentWidget(); child = child->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget()))
      if (const int index = tabs->indexOf(child); index >= 0) {
        tabs->setTabVisible(index, true);
        tabs->setCurrentWidget(child);
      }
}

class SmallWindowReachTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    previous = SetMonitors(&monitors);
  }
  void TearDown() override {
    if (form) form->close();
    form.reset();
    module.reset();
    SetMonitors(previous);
    MainWindowFixture::TearDown();
  }

  QScrollArea* PagesFrame() { return form->findChild<QScrollArea*>(QStringLiteral("pages_scroller")); }

  TFixedMonitors monitors = TFixedMonitors({{{0, 0, 960, 540}, {0, 0, 960, 540}, true}});
  const TMonitors* previous = nullptr;
};

TEST_F(SmallWindowReachTest, EachCommandCanBeBroughtIntoViewWhole) {
  Start();
  form->showNormal();
  form->resize(958, 527);
  QApplication::processEvents();
  ASSERT_LE(form->width(), 960);
  ASSERT_LE(form->height(), 540);
  const std::string controls[] = {"btn_RunTest", "btn_StopTest", "LoadsGrid", "btn_Calculate2", "M1ResGrid",
                                  "H1WallResGrid", "btn_HopperFile", "plt3_tlbr"};
  for (const std::string& name : controls) {
    SCOPED_TRACE(name);
    QWidget* control = form->Widgets().Widget(name);
    ASSERT_NE(control, nullptr);
    ShowPagesOf(control);
    QApplication::processEvents();
    ASSERT_TRUE(control->isVisible());
    // Scrolled to once, the page settles (a toolbar takes its width on its first show).
    e2e::BringIntoView(*control);
    QApplication::processEvents();
    // A control taller than the window's view (the step table) is reached by its top and its
    // bottom (its last rows and its scroll bars) in turn.
    const QRect whole = control->rect();
    std::vector<QRect> parts{whole};
    if (whole.height() > 300) parts = {QRect(0, 0, whole.width(), 100), QRect(0, whole.height() - 100, whole.width(), 100)};
    for (const QRect& part : parts) {
      e2e::BringIntoView(*control, part);
      QApplication::processEvents();
      e2e::BringIntoView(*control, part);
      const QRect shown = e2e::ShownPart(*control);
      EXPECT_TRUE(shown.contains(part)) << control->width() << "x" << control->height() << ", shown " << shown.x() << ","
                                        << shown.y() << " " << shown.width() << "x" << shown.height() << ", part at y="
                                        << part.y();
    }
  }
  // The pages scroll to them.
  ASSERT_NE(PagesFrame(), nullptr);
  EXPECT_GT(PagesFrame()->verticalScrollBar()->maximum(), 0);
}

TEST_F(SmallWindowReachTest, AWindowOfA1024x768ScreenDoesNotScrollItsPages) {
  monitors = TFixedMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 768}, true}});
  Start();
  form->showNormal();
  // What a window manager's title bar leaves of the screen.
  form->resize(1024, 768 - 30);
  QApplication::processEvents();
  ASSERT_NE(PagesFrame(), nullptr);
  EXPECT_EQ(PagesFrame()->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(PagesFrame()->verticalScrollBar()->maximum(), 0);
}

}  // namespace
