/*
 * Presents a QTabBar to screen readers as a list of page tabs followed by its scroll buttons. Qt
 * asks the installed factory for the row's interface; the row makes an interface for a tab when
 * that child is first asked for, registers it with Qt and keeps its id under the tab's index. The
 * tab interfaces hold no copy of captions or states but read the bar at each request. The row owns
 * them and deletes them when it goes. The row's name is searched for outwards, from the bar itself
 * to the window title.
 */
#include "AccessibleTabRow.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include <map>

#include "CaptionBuddies.h"

namespace {


// One tab of a row: a page tab named by its text. It has no widget of its own; it lives as long
// as the row's interface, which made it.
class TAccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
  TAccessibleTab(QTabBar* row, int index) : row_(row), index_(index) {}

  int Index() const { return index_; }

  // row_ turns null when the bar is destroyed, and the index can fall past the end when tabs are
  // removed. An interface stands for a place in the row, not for a particular tab: after an
  // insertion in front it describes whichever tab is now at index_.
  bool isValid() const override { return row_ && index_ < row_->count(); }
  // Without a widget there is no object to return; the row's indexOfChild relies on this null to
  // tell tabs from scroll buttons.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return row_ ? row_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(row_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  void setText(QAccessible::Text, const QString&) override {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    switch (t) {
      case QAccessible::Name: {
        const QString given = row_->accessibleTabName(index_);
        // A name given for accessibility goes out unchanged; only the visible caption, which may
        // carry mnemonic marks, is converted.
        return given.isEmpty() ? CaptionAsItReads(row_->tabText(index_)) : given;
      }
      case QAccessible::Accelerator: {
        // A caption "&Scale" gives Alt+S; one without a mnemonic gives an empty sequence and so no
        // text.
        const QKeySequence key = QKeySequence::mnemonic(row_->tabText(index_));
        return key.isEmpty() ? QString() : key.toString(QKeySequence::NativeText);
      }
      case QAccessible::Description: return row_->tabToolTip(index_);
      case QAccessible::Help: return row_->tabWhatsThis(index_);
      default: return {};
    }
  }

  QRect rect() const override {
    if (!isValid() || !row_->isTabVisible(index_)) return {};
    const QRect tab = row_->tabRect(index_);
    // tabRect is in the bar's coordinates, while accessibility rectangles are in screen
    // coordinates.
    return QRect(row_->mapToGlobal(tab.topLeft()), tab.size());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    // A hidden tab is not there for the eye: nor is it for a screen reader.
    const bool shown = row_->isVisible() && row_->isTabVisible(index_);
    s.invisible = !shown;
    s.offscreen = !shown;
    s.disabled = !row_->isEnabled() || !row_->isTabEnabled(index_);
    s.selectable = true;
    s.focusable = row_->focusPolicy() != Qt::NoFocus;
    s.selected = index_ == row_->currentIndex();
    // Keyboard focus lies on the bar as a whole, so the current tab is reported as the focused
    // one.
    s.focused = s.selected && row_->hasFocus();
    return s;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    // The same conditions a user meets apply here: a hidden or disabled tab is not switched to.
    if (isValid() && action == pressAction() && row_->isTabVisible(index_) && row_->isTabEnabled(index_))
      row_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
  QPointer<QTabBar> row_;
  int index_;
};

// The row: its tabs, then its scroll buttons.
class TAccessibleTabRow : public QAccessibleWidget {
public:
  explicit TAccessibleTabRow(QTabBar* row) : QAccessibleWidget(row, QAccessible::PageTabList) {}
  ~TAccessibleTabRow() override {
    // The tabs have no QObject whose destruction would make Qt drop them, so the row has to delete
    // each one it registered.
    for (const auto& [index, id] : tabs_) QAccessible::deleteAccessibleInterface(id);
  }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: return TabRowName(*Row());
      case QAccessible::Value: {
        const int current = Row()->currentIndex();
        return current >= 0 && Row()->isTabVisible(current) ? CaptionAsItReads(Row()->tabText(current)) : QString();
      }
      default: return QAccessibleWidget::text(t);
    }
  }

  int childCount() const override { return Row()->count() + static_cast<int>(ScrollButtons().size()); }

  QAccessibleInterface* child(int index) const override {
    if (index < 0) return nullptr;
    if (index < Row()->count()) {
      // The same interface is handed out for an index as long as Qt still knows its id, so a
      // reader keeps one identity per tab. An id Qt no longer knows falls through, and its entry
      // is overwritten below.
      if (const auto known = tabs_.find(index); known != tabs_.end())
        if (QAccessibleInterface* tab = QAccessible::accessibleInterface(known->second)) return tab;
      auto* tab = new TAccessibleTab(Row(), index);
      tabs_[index] = QAccessible::registerAccessibleInterface(tab);
      return tab;
    }
    const QList<QToolButton*> buttons = ScrollButtons();
    // Scroll buttons come after the tabs: with 3 tabs, child 4 is button 1. An index beyond the
    // last button gives nullptr.
    const int button = index - Row()->count();
    return button < buttons.size() ? QAccessible::queryAccessibleInterface(buttons[button]) : nullptr;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    if (child->object()) {
      // An object that is not a tool button casts to null, is not found in the list and so gives
      // -1.
      const int button = static_cast<int>(ScrollButtons().indexOf(qobject_cast<QToolButton*>(child->object())));
      return button < 0 ? -1 : Row()->count() + button;
    }
    // Only tabs already handed out by child() are in the map, so an interface from elsewhere
    // matches none.
    for (const auto& [index, id] : tabs_)
      if (QAccessible::accessibleInterface(id) == child) return index;
    return -1;
  }

  QAccessibleInterface* focusChild() const override {
    const int current = Row()->currentIndex();
    // Agrees with the tab's own state(), which reports focus under the same condition.
    return Row()->hasFocus() && current >= 0 ? child(current) : nullptr;
  }

private:
  QTabBar* Row() const { return static_cast<QTabBar*>(object()); }
  QList<QToolButton*> ScrollButtons() const { return Row()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly); }

  // Tab index to registered id; mutable because the const child() fills it on demand.
  mutable std::map<int, QAccessible::Id> tabs_;
};

QAccessibleInterface* TabRowInterface(const QString& className, QObject* object) {
  if (className != QLatin1String("QTabBar")) return nullptr;
  auto* row = qobject_cast<QTabBar*>(object);
  return row ? new TAccessibleTabRow(row) : nullptr;
}

}  // namespace

QString TabRowName(const QTabBar& row) {
  // A name set on the bar wins, then one set on the tab widget that directly holds it.
  if (!row.accessibleName().isEmpty()) return row.accessibleName();
  auto* pages = qobject_cast<const QTabWidget*>(row.parentWidget());
  if (pages && !pages->accessibleName().isEmpty()) return pages->accessibleName();
  // The sheet the row lies on: a page of a page control further out.
  for (QWidget* up = row.parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
    // A QTabWidget keeps its pages in a QStackedWidget, so a page is recognised by its parent
    // being a stack and its grandparent a tab widget. A row on the page "Setup" of an outer
    // control is thus named "Setup"; the nearest such page wins.
    auto* stack = qobject_cast<QStackedWidget*>(up->parentWidget());
    auto* outer = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (const int index = outer ? outer->indexOf(up) : -1; index >= 0) return CaptionAsItReads(outer->tabText(index));
  }
  // Reached when no enclosing page was found before the window.
  return row.window()->windowTitle();
}

void InstallAccessibleTabRows() {
  // Factories installed later are asked first: this one comes before Qt's own.
  static const bool installed = [] {
    QAccessible::installFactory(TabRowInterface);
    return true;
  }();
  (void)installed;
}
