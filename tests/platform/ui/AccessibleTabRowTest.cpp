// What a screen reader hears of a tab row: named by what it chooses among (the name given to its
// page control, else the caption of the sheet it lies on, else its window's title), never by a
// tab, so the name stays when another tab comes to the front; the tab in front is its value and
// is marked selected; a hidden tab is told invisible.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <string>
#include <vector>

#include "AccessibleTabRow.h"
#include "UiTestEnvironment.h"

namespace tabrowtest {

QString Heard(QWidget* widget, QAccessible::Text text) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(text) : QString();
}

// A window titled "Analysis Window" with a page control of three sheets, the first one hidden;
// the "Stress &Data" sheet holds a page control of its own.
struct Pages {
  QWidget window;
  QTabWidget* outer = new QTabWidget(&window);
  QTabWidget* inner = new QTabWidget;
  Pages() {
    InstallAccessibleTabRows();
    window.setWindowTitle(QStringLiteral("Analysis Window"));
    (new QVBoxLayout(&window))->addWidget(outer);
    outer->addTab(new QLabel(QStringLiteral("raw")), QStringLiteral("Raw Data"));
    auto* stress = new QWidget;
    (new QVBoxLayout(stress))->addWidget(inner);
    outer->addTab(stress, QStringLiteral("Stress &Data"));
    outer->addTab(new QLabel(QStringLiteral("density")), QStringLiteral("Density"));
    inner->addTab(new QLabel(QStringLiteral("graph")), QStringLiteral("Graph"));
    inner->addTab(new QLabel(QStringLiteral("results")), QStringLiteral("Results"));
    outer->setTabVisible(0, false);
    window.show();
  }
};

TEST(AccessibleTabRow, IsNamedByWhatItChoosesAmongAndKeepsThatNameAcrossChanges) {
  Pages pages;
  QTabBar* outerRow = pages.outer->tabBar();
  QTabBar* innerRow = pages.inner->tabBar();
  ASSERT_EQ(pages.outer->currentIndex(), 1);
  struct Case {
    const char* what;
    QTabBar* row;
    int front;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"the window's row, the hidden sheet first", outerRow, 1, "Analysis Window", "Stress Data"},
      {"the window's row, another sheet in front", outerRow, 2, "Analysis Window", "Density"},
      {"a sheet's row", innerRow, 0, "Stress Data", "Graph"},
      {"a sheet's row, another sheet in front", innerRow, 1, "Stress Data", "Results"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.row->setCurrentIndex(c.front);
    EXPECT_EQ(Heard(c.row, QAccessible::Name), c.name);
    EXPECT_EQ(Heard(c.row, QAccessible::Value), c.value);
  }
  // A name given to the page control names its row.
  pages.outer->setAccessibleName(QStringLiteral("Main Pages"));
  EXPECT_EQ(Heard(outerRow, QAccessible::Name), "Main Pages");
  EXPECT_EQ(TabRowName(*outerRow), "Main Pages");
}

TEST(AccessibleTabRow, TellsItsTabsTheHiddenOneInvisibleAndTheOneInFrontSelected) {
  Pages pages;
  QTabBar* row = pages.outer->tabBar();
  row->setCurrentIndex(2);
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::PageTabList);
  ASSERT_GE(face->childCount(), 3);
  std::vector<std::string> heard;
  for (int i = 0; i < row->count(); ++i) {
    QAccessibleInterface* tab = face->child(i);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_EQ(tab->parent(), face);
    EXPECT_EQ(face->indexOfChild(tab), i);
    EXPECT_EQ(face->child(i), tab);  // the same interface each time it is asked for
    const QAccessible::State state = tab->state();
    heard.push_back(tab->text(QAccessible::Name).toStdString() + (state.invisible ? " invisible" : "") +
                    (state.selected ? " selected" : ""));
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"Raw Data invisible", "Stress Data", "Density selected"}));
  // Pressed, a tab comes to the front.
  QAccessibleInterface* stress = face->child(1);
  ASSERT_NE(stress->actionInterface(), nullptr);
  stress->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(row->currentIndex(), 1);
  EXPECT_TRUE(stress->state().selected);
  EXPECT_FALSE(face->child(2)->state().selected);
}

}  // namespace tabrowtest
