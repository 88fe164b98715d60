#include "AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLineEdit>

namespace {

// The item a chooser shows marked selected in its list, as the desktop's accessibility bus
// tells a screen reader which item is in force. Only the selection changes: the list's current
// item, which the chooser reports as highlighted, stays as the list left it.
void MarkShownItem(QComboBox* combo) {
  QAbstractItemView* view = combo->view();
  QItemSelectionModel* selection = view ? view->selectionModel() : nullptr;
  if (!selection || selection->model() != combo->model()) return;
  const QModelIndex shown = combo->model()->index(combo->currentIndex(), combo->modelColumn(), combo->rootModelIndex());
  if (shown.isValid()) {
    if (!selection->isSelected(shown) || selection->selectedIndexes().size() != 1)
      selection->select(shown, QItemSelectionModel::ClearAndSelect);
  } else if (selection->hasSelection()) {
    selection->clearSelection();
  }
}

// The same as a chooser changes, while a reader listens. The list is the chooser's popup, made
// when first asked for: with no reader nothing is marked, and a reader that comes later reaches
// the list through the chooser, which marks it then.
void MarkShownItemForReader(QComboBox* combo) {
  if (QAccessible::isActive()) MarkShownItem(combo);
}

// The list's items as a reader has them made afresh after the list is emptied or filled: Qt's
// interface for the list keeps the cells it made by their place in the list, and is told of the
// model's changes only while the platform's accessibility is active; a reader asking later for
// the new items got the cells of the old ones (unnamed, none selected). The list's interface
// drops its cells (they are made again when asked), and a listening reader is told of the reset.
void ForgetListCells(QComboBox* combo) {
  QAbstractItemView* view = combo->view();
  if (!view) return;
  QAccessibleTableModelChangeEvent reset(view, QAccessibleTableModelChangeEvent::ModelReset);
  if (QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view); list && list->tableInterface())
    list->tableInterface()->modelChange(&reset);
  if (QAccessible::isActive()) QAccessible::updateAccessibility(&reset);
}

// A non-editable chooser's shown item is also offered as read-only text: the bus exports the
// text of an object that has it, and a screen reader reads a combo box's value from it (an
// editable chooser's text is its line edit's, a child of its own).
class TAccessibleComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
  explicit TAccessibleComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {
    // Made once for each chooser (the interface lives as long as the widget); the list's
    // selection follows the shown item from here on.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo] { MarkShownItemForReader(combo); });
    QObject::connect(combo->model(), &QAbstractItemModel::modelReset, combo, [combo] { MarkShownItemForReader(combo); });
    QAbstractItemModel* model = combo->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, combo, [combo] { ForgetListCells(combo); });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, combo, [combo] { ForgetListCells(combo); });
    QObject::connect(model, &QAbstractItemModel::rowsMoved, combo, [combo] { ForgetListCells(combo); });
    QObject::connect(model, &QAbstractItemModel::modelReset, combo, [combo] { ForgetListCells(combo); });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, combo, [combo] { ForgetListCells(combo); });
    MarkShownItemForReader(combo);
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface && !Combo()->isEditable())
      return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Value: return Shown();
      case QAccessible::Accelerator: return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
      // The name given to the widget, else its buddy label's text (QAccessibleWidget's rule).
      default: return QAccessibleWidget::text(t);
    }
  }

  int childCount() const override { return Combo()->isEditable() ? 2 : 1; }

  QAccessibleInterface* child(int index) const override {
    if (index == 0) {
      // A list refilled or given another model since the last change keeps no selection: it is
      // marked again before a reader looks at its items.
      MarkShownItem(Combo());
      return QAccessible::queryAccessibleInterface(Combo()->view());
    }
    if (index == 1 && Combo()->isEditable()) return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
    return nullptr;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    if (child->object() == Combo()->view()) return 0;
    if (Combo()->isEditable() && child->object() == Combo()->lineEdit()) return 1;
    return -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    if (!Combo()->isEditable()) return nullptr;
    const QLineEdit* edit = Combo()->lineEdit();
    return QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y) ? child(1) : nullptr;
  }

  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

  void doAction(const QString& action) override {
    if (action != showMenuAction() && action != pressAction()) return;
    if (Combo()->view()->isVisible())
      Combo()->hidePopup();
    else
      Combo()->showPopup();
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // The read-only text: the shown item, with no selection and the caret at its start.
  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    const QString shown = Shown();
    if (startOffset < 0 || endOffset < startOffset || startOffset > shown.size()) return {};
    return shown.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Shown().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

private:
  QComboBox* Combo() const { return static_cast<QComboBox*>(object()); }
  QString Shown() const { return Combo()->isEditable() ? Combo()->lineEdit()->text() : Combo()->currentText(); }
};

QAccessibleInterface* ComboBoxInterface(const QString& className, QObject* object) {
  if (className != QLatin1String("QComboBox")) return nullptr;
  auto* combo = qobject_cast<QComboBox*>(object);
  return combo ? new TAccessibleComboBox(combo) : nullptr;
}

}  // namespace

void InstallAccessibleComboBoxes() {
  // Factories installed later are asked first: this one comes before Qt's own.
  static const bool installed = [] {
    QAccessible::installFactory(ComboBoxInterface);
    return true;
  }();
  (void)installed;
}
