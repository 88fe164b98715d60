/*
 * Answers accessibility queries for toolbars in menu bar mode. The factory wraps such a toolbar in
 * a bar interface, which counts the visible items and makes a title interface for a position when
 * it is first asked for. A title holds a position, not an item, and looks the item up again for
 * each query, so it follows insertions, removals and hiding.
 */
#include "DkMenuBarAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

#include "DkCommon.h"
#include "DkCustomItem.h"
#include "DkToolbar.h"

namespace {

// The bar's items a reader finds: those shown.
std::vector<TDkCustomItem*> ShownItems(const TDkCustomToolbar& bar) {
  std::vector<TDkCustomItem*> items;
  const TDkCustomItem* root = bar.Items();
  for (int i = 0; root && i < root->Count(); ++i)
    if (TDkCustomItem* item = root->ItemAt(i); item->Visible()) items.push_back(item);
  return items;
}

class TDkMenuTitleAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
  TDkMenuTitleAccessible(TDkCustomToolbar* bar, int index) : bar_(bar), index_(index) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast moves the pointer to the second base class; a bare this would point at the wrong
    // one.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  // No QObject stands behind a title, so Qt cannot find it by object and the bar registers it by
  // id instead.
  QObject* object() const override { return nullptr; }
  bool isValid() const override { return Item() != nullptr; }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    const TDkCustomItem* item = Item();
    if (!item) {
      state.invalid = true;
      return state;
    }
    state.disabled = !item->Enabled();
    state.hasPopup = (item->ItemStyle() & dksSubmenu) != 0;
    return state;
  }
  QRect rect() const override { return {}; }
  QString text(QAccessible::Text t) const override {
    const TDkCustomItem* item = Item();
    if (!item || t != QAccessible::Name) return {};
    return QString::fromStdString(StripAccelChars(item->Caption()));
  }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (TDkCustomItem* item = Item(); item && action == pressAction() && item->Enabled()) item->Click();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  int Index() const { return index_; }

private:
  TDkCustomItem* Item() const {
    // The pointer clears itself when the toolbar is destroyed; the title then reports itself as
    // invalid.
    if (!bar_) return nullptr;
    const std::vector<TDkCustomItem*> items = ShownItems(*bar_);
    // A position can outlive its item: with three titles left, index 3 gives null.
    return index_ < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index_)] : nullptr;
  }

  QPointer<TDkCustomToolbar> bar_;
  int index_;
};

class TDkMenuBarAccessible : public QAccessibleWidget {
public:
  explicit TDkMenuBarAccessible(TDkCustomToolbar* bar) : QAccessibleWidget(bar, QAccessible::MenuBar), bar_(bar) {}
  ~TDkMenuBarAccessible() override {
    // Registered interfaces belong to Qt's cache, so they are deleted through their ids.
    for (QAccessible::Id id : titles_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return static_cast<int>(ShownItems(*bar_).size()); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    // Zero marks a position not asked for yet: a first request for index 2 makes three entries and
    // fills the last.
    if (index >= static_cast<int>(titles_.size())) titles_.resize(static_cast<std::size_t>(index) + 1, 0);
    QAccessible::Id& id = titles_[static_cast<std::size_t>(index)];
    if (id == 0) id = QAccessible::registerAccessibleInterface(new TDkMenuTitleAccessible(bar_, index));
    return QAccessible::accessibleInterface(id);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // The cast below is unchecked, so role and parent must both match first.
    if (!child || child->role() != QAccessible::MenuItem || child->parent() != this) return -1;
    return static_cast<const TDkMenuTitleAccessible*>(child)->Index();
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

private:
  TDkCustomToolbar* bar_;
  mutable std::vector<QAccessible::Id> titles_;
};

QAccessibleInterface* MenuBarInterface(const QString&, QObject* object) {
  auto* bar = dynamic_cast<TDkCustomToolbar*>(object);
  // Null lets Qt go on to its other factories.
  return bar && bar->MenuBar() ? new TDkMenuBarAccessible(bar) : nullptr;
}

}  // namespace

void InstallDkMenuBarAccessible() {
  // The static is initialised once, so repeated calls do not add the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(MenuBarInterface);
    return true;
  }();
  (void)installed;
}
