// A page changed in steps under a hold: at the end it is laid out to the window and painted once.
// The page nests page controls as the window does (a page control's sheet holding another page
// control), so a changed least size at the bottom climbs level by level, each page control
// laying out its pages and repainting all it holds at its level's request.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTabWidget>
#include <QBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "UiTestEnvironment.h"
#include "widgets/PageChangeHold.h"

namespace pagechangeholdtest {

// Paint events of one widget.
struct Paints : QObject {
  explicit Paints(QWidget& widget) { widget.installEventFilter(this); }
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

// Runs the events until a pass delivers none, as the event loop does between inputs.
void Settle() {
  for (int pass = 0; pass < 20; ++pass) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents);
  }
}

// The window's page control, a sheet with a page control of its own, and a box on its sheet.
struct NestedPages {
  QWidget window;
  QTabWidget* pages = new QTabWidget;
  QTabWidget* inner = new QTabWidget;
  QWidget* box = new QWidget;

  NestedPages() {
    (new QVBoxLayout(&window))->addWidget(pages);
    auto* sheet = new QWidget;
    pages->addTab(sheet, QStringLiteral("Page"));
    (new QVBoxLayout(sheet))->addWidget(inner);
    auto* innerSheet = new QWidget;
    inner->addTab(innerSheet, QStringLiteral("Sheet"));
    auto* column = new QVBoxLayout(innerSheet);
    column->addWidget(box);
    column->addStretch();
    box->setMinimumHeight(40);
    window.resize(400, 500);
    window.show();
    Settle();
  }
};

TEST(PageChangeHold, ThePageIsLaidOutToTheWindowBeforeItsOnePaint) {
  NestedPages f;
  Paints pagePaints(*f.pages);
  Paints innerPaints(*f.inner);
  {
    TPageChangeHold hold(*f.pages);
    // Changed in steps, with the event loop running between them (a question shown).
    f.box->setMinimumHeight(10);
    Settle();
    f.box->setMinimumHeight(300);
    Settle();
    EXPECT_EQ(pagePaints.count, 0);
    EXPECT_EQ(innerPaints.count, 0);
  }
  // Laid out at the hold's end, to the window, before anything paints.
  EXPECT_GE(f.inner->minimumSizeHint().height(), 300);
  EXPECT_GE(f.window.minimumSizeHint().height(), 300);
  EXPECT_EQ(pagePaints.count, 0);
  Settle();
  EXPECT_EQ(pagePaints.count, 1);
  EXPECT_EQ(innerPaints.count, 1);
  EXPECT_GE(f.box->height(), 300);
}

// A widget shown on the held page (a warning brought into view above a box) lays out nothing
// while held: Qt lays out a shown widget's ancestors at once, past the layout requests kept
// back; the page is laid out at the end, once, with the widget in it.
TEST(PageChangeHold, AWidgetShownWhileHeldIsLaidOutAtTheEnd) {
  NestedPages f;
  auto* warning = new QWidget;
  warning->setMinimumHeight(120);
  static_cast<QBoxLayout*>(f.box->parentWidget()->layout())->insertWidget(0, warning);
  warning->hide();
  Settle();
  const QRect box = f.box->geometry();
  const QRect sheet = f.inner->geometry();
  {
    TPageChangeHold hold(*f.pages);
    warning->show();
    Settle();
    EXPECT_EQ(f.box->geometry(), box);
    EXPECT_EQ(f.inner->geometry(), sheet);
  }
  EXPECT_GE(warning->height(), 120);
  EXPECT_GE(f.box->y(), warning->y() + warning->height());
}

}  // namespace pagechangeholdtest
