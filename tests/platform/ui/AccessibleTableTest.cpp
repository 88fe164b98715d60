// What a screen reader hears of a table's columns: asked of the table (a column's description,
// what the desktop's accessibility bus hands a reader) as well as of its header cells, each column
// by its title as heard ("Intercept (kPa)"), not by the unit its header row shows; the rest of
// the table (cells, header cells, model changes) as Qt tells it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QHeaderView>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>

#include <memory>

#include "AccessibleTable.h"
#include "UiTestEnvironment.h"

namespace {

// A results table: its header row shows the units only, its model gives each column's title as
// heard (none for the first).
struct ResultsTable {
  QStandardItemModel model{2, 3};
  std::unique_ptr<QTableView> view = std::make_unique<QTableView>();
  ResultsTable() {
    InstallAccessibleTables();
    QAccessible::setActive(true);
    const char* shown[] = {"Curve", "(kPa)", "(kPa)"};
    const char* heard[] = {"", "Intercept (kPa)", "Arching Stress (kPa)"};
    for (int c = 0; c < 3; ++c) {
      model.setHeaderData(c, Qt::Horizontal, QString::fromLatin1(shown[c]));
      if (*heard[c]) model.setHeaderData(c, Qt::Horizontal, QString::fromLatin1(heard[c]), Qt::AccessibleTextRole);
      for (int r = 0; r < 2; ++r) model.setItem(r, c, new QStandardItem(QStringLiteral("%1.%2").arg(r).arg(c)));
    }
    view->setModel(&model);
    view->show();
  }
  ~ResultsTable() { QAccessible::setActive(false); }
  QAccessibleInterface* Heard() const { return QAccessible::queryAccessibleInterface(view.get()); }
  QStringList Descriptions() const {
    QStringList described;
    QAccessibleTableInterface* table = Heard()->tableInterface();
    for (int c = 0; table && c < table->columnCount(); ++c) described << table->columnDescription(c);
    return described;
  }
  // The names of the column header cells a cell of the first row gives (what the bus hands a
  // reader that asks a table for a column's header).
  QStringList Headers() const {
    QStringList named;
    QAccessibleTableInterface* table = Heard()->tableInterface();
    for (int c = 0; table && c < table->columnCount(); ++c) {
      QAccessibleInterface* cell = table->cellAt(0, c);
      const QList<QAccessibleInterface*> headers =
          cell && cell->tableCellInterface() ? cell->tableCellInterface()->columnHeaderCells() : QList<QAccessibleInterface*>();
      named << (headers.isEmpty() ? QStringLiteral("(none)") : headers.first()->text(QAccessible::Name));
      // Made for the asker: registered, then let go.
      for (QAccessibleInterface* header : headers) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(header));
    }
    return named;
  }
};

TEST(AccessibleTable, EachColumnIsDescribedByItsTitleAsHeard) {
  ResultsTable t;
  ASSERT_NE(t.Heard()->tableInterface(), nullptr);
  EXPECT_EQ(t.Heard()->role(), QAccessible::Table);
  const QStringList heard{"Curve", "Intercept (kPa)", "Arching Stress (kPa)"};
  EXPECT_EQ(t.Descriptions(), heard);
  EXPECT_EQ(t.Headers(), heard);
  // Read when asked: a change of units is heard at once.
  t.model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Intercept (Pa)"), Qt::AccessibleTextRole);
  t.model.setHeaderData(1, Qt::Horizontal, QStringLiteral("(Pa)"));
  EXPECT_EQ(t.Descriptions().at(1).toStdString(), "Intercept (Pa)");
  EXPECT_EQ(t.Headers().at(1).toStdString(), "Intercept (Pa)");
}

// The table is Qt's for the rest: its cells lie in it and read their values, also after the
// rows are emptied and filled again unheard (no reader listened then), and it goes with its view.
TEST(AccessibleTable, CellsAndModelChangesAreQtsAsBefore) {
  ResultsTable t;
  QAccessibleInterface* table = t.Heard();
  QAccessibleInterface* cell = table->tableInterface()->cellAt(1, 2);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), "1.2");
  EXPECT_EQ(cell->parent(), table);
  EXPECT_EQ(table->indexOfChild(cell), table->indexOfChild(table->tableInterface()->cellAt(1, 2)));
  ASSERT_EQ(table->tableInterface()->cellAt(0, 1)->text(QAccessible::Name).toStdString(), "0.1");
  QAccessible::setActive(false);
  t.model.removeRows(0, 2);
  t.model.appendRow({new QStandardItem(QStringLiteral("a")), new QStandardItem(QStringLiteral("b")),
                     new QStandardItem(QStringLiteral("c"))});
  QAccessible::setActive(true);
  EXPECT_EQ(table->tableInterface()->rowCount(), 1);
  ASSERT_NE(table->tableInterface()->cellAt(0, 1), nullptr);
  EXPECT_EQ(table->tableInterface()->cellAt(0, 1)->text(QAccessible::Name).toStdString(), "b");
  EXPECT_EQ(table->child(table->indexOfChild(table->tableInterface()->cellAt(0, 2)))->text(QAccessible::Name).toStdString(), "c");
  EXPECT_EQ(t.Descriptions().at(2).toStdString(), "Arching Stress (kPa)");
  // No cell outside it, and no warning for the asking (an empty table is asked for its headers).
  EXPECT_EQ(table->tableInterface()->cellAt(1, 0), nullptr);
  EXPECT_EQ(table->tableInterface()->cellAt(0, 3), nullptr);
  t.model.removeRows(0, 1);
  EXPECT_EQ(table->tableInterface()->cellAt(0, 0), nullptr);
  EXPECT_EQ(t.Descriptions().at(1).toStdString(), "Intercept (kPa)");
  const QAccessible::Id id = QAccessible::uniqueId(table);
  t.view.reset();
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

// A list of data sets shown as a tree with its columns, still empty: a reader asks it for its
// columns' headers by the cells of its first row, and gets none, with no warning.
TEST(AccessibleTable, AnEmptyTreeGivesNoCells) {
  InstallAccessibleTables();
  QTreeWidget tree;
  tree.setHeaderLabels({QStringLiteral("Sample"), QStringLiteral("Date")});
  tree.show();
  QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(&tree);
  ASSERT_NE(heard->tableInterface(), nullptr);
  EXPECT_EQ(heard->tableInterface()->columnCount(), 2);
  EXPECT_EQ(heard->tableInterface()->cellAt(0, 0), nullptr);
  EXPECT_EQ(heard->tableInterface()->columnDescription(1).toStdString(), "Date");
  new QTreeWidgetItem(&tree, {QStringLiteral("Flour"), QStringLiteral("2026-12-17")});
  tree.doItemsLayout();
  ASSERT_NE(heard->tableInterface()->cellAt(0, 1), nullptr);
  EXPECT_EQ(heard->tableInterface()->cellAt(0, 1)->text(QAccessible::Name).toStdString(), "2026-12-17");
}

}  // namespace
