// A page changed in steps under a hold: at the end it is laid out to the window and painted once.
// The page nests page controls as the window does (a page control's sheet holding another page
// control), so a changed least size at the bottom climbs level by level, each page control
// laying out its pages and repainting all it holds at its level's request.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "UiTestEnvironment.h"
#include "widgets/PageChangeHold.h"
#include "widgets/PageScroller.h"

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

// Paint events of every widget within one tree (the tree's root included).
struct TreePaints : QObject {
  explicit TreePaints(QWidget& tree) : tree_(tree) { QCoreApplication::instance()->installEventFilter(this); }
  ~TreePaints() override { QCoreApplication::instance()->removeEventFilter(this); }
  QHash<const QObject*, int> count;
  int Total() const {
    int total = 0;
    for (int n : count) total += n;
    return total;
  }
  // The widgets of the tree painted more than once, by class and name.
  QStringList PaintedTwice() const {
    QStringList names;
    for (auto it = count.begin(); it != count.end(); ++it)
      if (it.value() > 1)
        names << QStringLiteral("%1 '%2' x%3")
                     .arg(QLatin1String(it.key()->metaObject()->className()), it.key()->objectName())
                     .arg(it.value());
    return names;
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget == &tree_ || tree_.isAncestorOf(widget)) ++count[watched];
    }
    return false;
  }

private:
  QWidget& tree_;
};

// The window's pages as the window holds them: in the frame that scrolls them below their least
// size, a page holding a page control of its own with a few controls on its sheet.
struct ScrolledPages {
  QWidget window;
  QTabWidget* pages = new QTabWidget(&window);
  QTabWidget* inner = new QTabWidget;
  QLabel* caption = new QLabel(QStringLiteral("Readings"));
  QCheckBox* shown = new QCheckBox(QStringLiteral("Shown"));

  ScrolledPages() {
    pages->setObjectName(QStringLiteral("pages"));
    QWidget* page = NewWindowPage();
    pages->addTab(page, QStringLiteral("Analysis"));
    pages->addTab(NewWindowPage(), QStringLiteral("Setup"));
    auto* column = new QVBoxLayout(page);
    column->addWidget(inner);
    auto* sheet = new QWidget;
    inner->addTab(sheet, QStringLiteral("Raw Data"));
    auto* rows = new QVBoxLayout(sheet);
    rows->addWidget(caption);
    rows->addWidget(shown);
    rows->addStretch();
    (new QVBoxLayout(&window))->addWidget(ScrollPagesBelowLeastSize(*pages));
    const QSize least = LeastPageSize();
    window.resize(least.width() + 100, least.height() + 100);
    window.show();
    Settle();
  }
};

TEST(PageChangeHold, EachWidgetOfTheScrolledPagesIsPaintedOnceAtTheEnd) {
  ScrolledPages f;
  TreePaints paints(*f.pages);
  {
    TPageChangeHold hold(*f.pages);
    f.caption->setText(QStringLiteral("Readings of the data set"));
    f.shown->setChecked(true);
    Settle();
    EXPECT_EQ(paints.Total(), 0);
  }
  Settle();
  // Every widget on the shown page once, the page controls and their tab rows included; none
  // a second time in the same pass.
  EXPECT_EQ(paints.count.value(f.pages), 1);
  EXPECT_EQ(paints.count.value(f.inner), 1);
  EXPECT_EQ(paints.count.value(f.caption), 1);
  EXPECT_EQ(paints.count.value(f.shown), 1);
  EXPECT_TRUE(paints.PaintedTwice().isEmpty()) << paints.PaintedTwice().join(QStringLiteral(", ")).toStdString();
}

// The pages leave their background to the frame's view below them: the window shows the same
// pixels as with the pages filling it themselves.
TEST(PageChangeHold, TheScrolledPagesShowTheBackgroundTheyWouldFill) {
  ScrolledPages f;
  const QImage shown = f.window.grab().toImage();
  f.pages->setAutoFillBackground(true);
  const QImage filled = f.window.grab().toImage();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown, filled);
}

}  // namespace pagechangeholdtest
