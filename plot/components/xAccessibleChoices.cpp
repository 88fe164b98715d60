/*
 * Gives Qt's accessibility layer its own interfaces for check boxes and radio groups. Once the
 * factory is installed, Qt calls ChoiceInterface for an object and gets a wrapper that reads the
 * live control on each query. A radio group's wrapper makes item interfaces on demand and owns
 * their registrations, which it ends when it is destroyed. The two Tell functions go the other
 * way, pushing an event after a change so that a client knows to ask again.
 */
#include "xAccessibleChoices.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <vector>

#include "xCheckBox.h"
#include "xRadioGroup.h"

namespace {

QString WithoutMnemonic(const std::string& caption) {
  QString text = QString::fromStdString(caption);
  // Doubled ampersands are parked as a control character so that removing the single ones spares
  // them: "&Save && Close" becomes "Save & Close".
  text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text;
}

class TAccessibleCheckBox : public QAccessibleWidget {
public:
  explicit TAccessibleCheckBox(TxCheckBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

  QString text(QAccessible::Text t) const override {
    // A name set explicitly on the widget takes precedence over the caption.
    if (t == QAccessible::Name && Box()->accessibleName().isEmpty()) return WithoutMnemonic(Box()->Caption());
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = Box()->Checked();
    return s;
  }

  QStringList actionNames() const override { return QStringList{toggleAction()} + QAccessibleWidget::actionNames(); }

  void doAction(const QString& action) override {
    // Press and toggle do the same thing here; other actions go to the base class.
    if (action != toggleAction() && action != pressAction()) return QAccessibleWidget::doAction(action);
    // A disabled box ignores the request, as it would a click.
    if (Box()->isEnabled()) Box()->SetChecked(!Box()->Checked());
  }

private:
  TxCheckBox* Box() const { return static_cast<TxCheckBox*>(object()); }
};

// One item of a radio group: a radio button, checked when it is the chosen one.
class TAccessibleRadioItem : public QAccessibleInterface {
public:
  TAccessibleRadioItem(TxRadioGroup* group, int index) : group_(group), index_(index) {}

  // The index is checked against the current item list on each call, because an interface can
  // outlive the item it was made for when the list shrinks.
  bool isValid() const override { return group_ && index_ < group_->Items().Count(); }
  // An item is no QObject of its own; it exists only as an index into its group.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return Parent() ? Parent()->window() : nullptr; }
  QAccessibleInterface* parent() const override { return Parent(); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    return WithoutMnemonic(group_->Items()[index_]);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const TPoint centre = group_->ButtonCenter(index_);
    // The row is centred on its button: with a centre at Y 50 and a row height of 20, the
    // rectangle starts at 40. It is mapped to screen coordinates, which accessibility clients
    // expect.
    const int height = static_cast<int>(group_->RowHeight());
    const QPoint topLeft = group_->mapToGlobal(QPoint(group_->ColumnLeft(), centre.Y - height / 2));
    return {topLeft, QSize(static_cast<int>(group_->ColumnWidth()), height)};
  }
  QAccessible::Role role() const override { return QAccessible::RadioButton; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.checkable = true;
    s.checked = group_->ItemIndex() == index_;
    s.disabled = !group_->isEnabled();
    s.invisible = !group_->isVisible();
    return s;
  }

private:
  TxRadioGroup* group_;
  int index_;
  // Looked up through Qt on each call instead of being stored, so the item holds no pointer to the
  // group's interface.
  QAccessibleInterface* Parent() const { return group_ ? QAccessible::queryAccessibleInterface(group_) : nullptr; }
};

class TAccessibleRadioGroup : public QAccessibleWidget {
public:
  explicit TAccessibleRadioGroup(TxRadioGroup* group) : QAccessibleWidget(group, QAccessible::Grouping) {}
  ~TAccessibleRadioGroup() override {
    // The items are registered in Qt's cache by id and have no QObject whose end would remove
    // them, so they must be deleted here.
    for (QAccessible::Id id : items_) QAccessible::deleteAccessibleInterface(id);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && Group()->accessibleName().isEmpty()) return WithoutMnemonic(Group()->Caption());
    if (t == QAccessible::Value) {
      const int chosen = Group()->ItemIndex();
      // With no valid choice, such as an index of -1, the value is an empty string.
      return chosen >= 0 && chosen < Group()->Items().Count() ? WithoutMnemonic(Group()->Items()[chosen]) : QString();
    }
    return QAccessibleWidget::text(t);
  }

  int childCount() const override { return Group()->Items().Count(); }

  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    // Missing items are made in order up to the one asked for, which keeps position i in items_
    // equal to radio item i. Asking for child 2 first creates 0, 1 and 2.
    while (static_cast<int>(items_.size()) <= index) {
      auto* item = new TAccessibleRadioItem(Group(), static_cast<int>(items_.size()));
      // Registering hands the new object to Qt's cache; only the id is kept.
      items_.push_back(QAccessible::registerAccessibleInterface(item));
    }
    return QAccessible::accessibleInterface(items_[static_cast<std::size_t>(index)]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    // Only items already handed out by child() can match, and others give -1.
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (QAccessible::accessibleInterface(items_[i]) == child) return static_cast<int>(i);
    return -1;
  }

  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

private:
  mutable std::vector<QAccessible::Id> items_;
  TxRadioGroup* Group() const { return static_cast<TxRadioGroup*>(object()); }
};

QAccessibleInterface* ChoiceInterface(const QString&, QObject* object) {
  // Returning null tells Qt that this factory does not handle the object, so it can try others.
  if (!object || !object->isWidgetType()) return nullptr;
  if (auto* box = dynamic_cast<TxCheckBox*>(object)) return new TAccessibleCheckBox(box);
  if (auto* group = dynamic_cast<TxRadioGroup*>(object)) return new TAccessibleRadioGroup(group);
  return nullptr;
}

}  // namespace

void InstallAccessibleChoices() {
  // The static's initializer runs once however often this is called, so the factory is not
  // installed twice.
  static const bool installed = [] {
    QAccessible::installFactory(ChoiceInterface);
    return true;
  }();
  (void)installed;
}

void TellCheckedChanged(TxCheckBox& box) {
  // Without an accessibility client there is no one to tell, and building the event is skipped.
  if (!QAccessible::isActive()) return;
  QAccessible::State changed;
  // This flag marks which state changed, not its new value; a box just cleared sets it too, and
  // the client then reads state().
  changed.checked = true;
  QAccessibleStateChangeEvent event(&box, changed);
  QAccessible::updateAccessibility(&event);
}

void TellChoiceChanged(TxRadioGroup& group) {
  if (!QAccessible::isActive()) return;
  // The event carries the item's index, while a query for the value returns the item's text.
  QAccessibleValueChangeEvent event(&group, group.ItemIndex());
  QAccessible::updateAccessibility(&event);
}
