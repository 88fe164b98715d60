#include "AccessibleTable.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QPointer>
#include <QTableView>
#include <QTreeView>

namespace {

// Set while Qt's own interface for a table is made: the factory below then leaves it to Qt's.
thread_local bool gMakingQtsOwn = false;

// Qt's interface for the table, with the column descriptions taken from the model's accessible
// header text. Everything else is Qt's interface's answer. Qt's interface stays registered (its
// cells find the table through the view, which now gives this one) and goes with this one.
class TAccessibleTable : public QAccessibleInterface, public QAccessibleTableInterface {
public:
  TAccessibleTable(QAbstractItemView* view, QAccessibleInterface* qts) : view_(view), qts_(qts), qtsId_(QAccessible::uniqueId(qts)) {}
  ~TAccessibleTable() override {
    if (QAccessible::accessibleInterface(qtsId_) == qts_) QAccessible::deleteAccessibleInterface(qtsId_);
  }

  // The interface.
  bool isValid() const override { return qts_->isValid(); }
  QObject* object() const override { return qts_->object(); }
  QWindow* window() const override { return qts_->window(); }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    return qts_->relations(match);
  }
  QAccessibleInterface* focusChild() const override { return qts_->focusChild(); }
  QAccessibleInterface* childAt(int x, int y) const override { return qts_->childAt(x, y); }
  QAccessibleInterface* parent() const override { return qts_->parent(); }
  QAccessibleInterface* child(int index) const override {
    QAccessibleInterface* found = qts_->child(index);
    if (found && !found->isValid()) {
      ForgetCells();
      found = qts_->child(index);
    }
    return found;
  }
  int childCount() const override { return qts_->childCount(); }
  int indexOfChild(const QAccessibleInterface* child) const override { return qts_->indexOfChild(child); }
  QString text(QAccessible::Text t) const override { return qts_->text(t); }
  void setText(QAccessible::Text t, const QString& text) override { qts_->setText(t, text); }
  QRect rect() const override { return qts_->rect(); }
  QAccessible::Role role() const override { return qts_->role(); }
  QAccessible::State state() const override { return qts_->state(); }
  QColor foregroundColor() const override { return qts_->foregroundColor(); }
  QColor backgroundColor() const override { return qts_->backgroundColor(); }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return Qts() ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
    return qts_->interface_cast(type);
  }

  // The table.
  QString columnDescription(int column) const override {
    const QAbstractItemModel* model = view_ ? view_->model() : nullptr;
    const QString heard = model ? model->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString() : QString();
    if (!heard.isEmpty()) return heard;
    return Qts() ? Qts()->columnDescription(column) : QString();
  }
  QAccessibleInterface* caption() const override { return Qts() ? Qts()->caption() : nullptr; }
  QAccessibleInterface* summary() const override { return Qts() ? Qts()->summary() : nullptr; }
  QString rowDescription(int row) const override { return Qts() ? Qts()->rowDescription(row) : QString(); }
  int columnCount() const override { return Qts() ? Qts()->columnCount() : 0; }
  int rowCount() const override { return Qts() ? Qts()->rowCount() : 0; }
  int selectedCellCount() const override { return Qts() ? Qts()->selectedCellCount() : 0; }
  int selectedColumnCount() const override { return Qts() ? Qts()->selectedColumnCount() : 0; }
  int selectedRowCount() const override { return Qts() ? Qts()->selectedRowCount() : 0; }
  // No cell outside the table (a reader asks for a column's header by the cell of its first row,
  // of an empty table too): Qt's interface would warn of the invalid place each time.
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (!Qts() || row < 0 || column < 0 || row >= Qts()->rowCount() || column >= Qts()->columnCount()) return nullptr;
    QAccessibleInterface* cell = Qts()->cellAt(row, column);
    const QAccessibleTableCellInterface* place = cell ? cell->tableCellInterface() : nullptr;
    if (cell && (!cell->isValid() || (place && (place->rowIndex() != row || place->columnIndex() != column)))) {
      ForgetCells();
      cell = Qts()->cellAt(row, column);
    }
    return cell;
  }
  QList<QAccessibleInterface*> selectedCells() const override { return Qts() ? Qts()->selectedCells() : QList<QAccessibleInterface*>(); }
  QList<int> selectedColumns() const override { return Qts() ? Qts()->selectedColumns() : QList<int>(); }
  QList<int> selectedRows() const override { return Qts() ? Qts()->selectedRows() : QList<int>(); }
  bool isColumnSelected(int column) const override { return Qts() && Qts()->isColumnSelected(column); }
  bool isRowSelected(int row) const override { return Qts() && Qts()->isRowSelected(row); }
  bool selectRow(int row) override { return Qts() && Qts()->selectRow(row); }
  bool selectColumn(int column) override { return Qts() && Qts()->selectColumn(column); }
  bool unselectRow(int row) override { return Qts() && Qts()->unselectRow(row); }
  bool unselectColumn(int column) override { return Qts() && Qts()->unselectColumn(column); }
  // Qt's interface keeps the cells it made: it hears of the model's changes as before.
  void modelChange(QAccessibleTableModelChangeEvent* event) override {
    if (Qts()) Qts()->modelChange(event);
  }

private:
  QPointer<QAbstractItemView> view_;
  QAccessibleInterface* qts_;
  QAccessible::Id qtsId_;

  QAccessibleTableInterface* Qts() const { return qts_->tableInterface(); }

  // Qt's interface keeps the cells it made by their place, and hears of the model's changes
  // only while the platform's accessibility is active: a cell it gives of a row since gone (its
  // index no longer valid) says the model changed unheard. Its cells are dropped, made again
  // when asked.
  void ForgetCells() const {
    if (!view_ || !Qts()) return;
    QAccessibleTableModelChangeEvent reset(view_.data(), QAccessibleTableModelChangeEvent::ModelReset);
    Qts()->modelChange(&reset);
  }
};

QAccessibleInterface* TableInterface(const QString& className, QObject* object) {
  if (gMakingQtsOwn || (className != QLatin1String("QTableView") && className != QLatin1String("QTreeView"))) return nullptr;
  auto* view = qobject_cast<QAbstractItemView*>(object);
  if (!view) return nullptr;
  gMakingQtsOwn = true;
  QAccessibleInterface* qts = QAccessible::queryAccessibleInterface(object);
  gMakingQtsOwn = false;
  if (!qts || !qts->tableInterface()) return nullptr;
  return new TAccessibleTable(view, qts);
}

}  // namespace

void InstallAccessibleTables() {
  // Factories installed later are asked first: this one comes before Qt's own.
  static const bool installed = [] {
    QAccessible::installFactory(TableInterface);
    return true;
  }();
  (void)installed;
}
