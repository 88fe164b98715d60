#include "ComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>

#include "AccessibleComboBox.h"
#include "Application.h"
#include "Exceptions.h"

namespace {

bool IsListChoosingKey(const QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The Enter that chooses an item in the open list does only that. The list chooses on the key's
// shortcut check; Qt then hands the same key's press (known by its time stamp) on to the box once
// the list has closed, after whatever the choice ran (a question included), and from the box it
// would go on to the window's default button.
class TListEnterGuard : public QObject {
public:
  explicit TListEnterGuard(QComboBox* combo) : QObject(combo), combo_(combo) {
    setObjectName(QStringLiteral("ListEnterGuard"));
    combo->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!IsListChoosingKey(event)) return false;
    const quint64 time = static_cast<QKeyEvent*>(event)->timestamp();
    QAbstractItemView* list = combo_->view();
    if (watched == list && list->isVisible()) {
      seen_ = time != 0;
      time_ = time;
    } else if ((watched == combo_ || watched == list) && seen_ && time == time_) {
      // The press comes to the box, or (handed back late by a screen reader's desktop) to the
      // closed list, whose shortcut check would choose its item once more.
      if (event->type() == QEvent::KeyPress) seen_ = false;
      event->accept();
      return true;
    }
    return false;
  }

  // The list is watched while it is open (it may be replaced between openings).
  void WatchList() {
    seen_ = false;
    if (QAbstractItemView* list = combo_->view()) list->installEventFilter(this);
  }

private:
  QComboBox* combo_;
  bool seen_ = false;
  quint64 time_ = 0;
};

}  // namespace

TComboBox::TComboBox(TComponent* owner, QWidget* parent) : QComboBox(parent), TComponent(owner) {
  InstallAccessibleComboBoxes();
  new TListEnterGuard(this);
  QObject::connect(this, &QComboBox::activated, this, [this](int) {
    if (OnChange) Guarded([this] { OnChange(); });
  });
}

std::string TComboBox::Items(int index) const {
  if (index < 0 || index >= count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return itemText(index).toStdString();
}

void TComboBox::AddItem(const std::string& text) {
  addItem(QString::fromStdString(text));
  // A new list has no selection until one is made.
  if (count() == 1) setCurrentIndex(-1);
}

void TComboBox::SetItemIndex(int index) {
  setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

void TComboBox::showPopup() {
  if (OnDropDown) Guarded([this] { OnDropDown(); });
  if (QObject* guard = findChild<QObject*>(QStringLiteral("ListEnterGuard"), Qt::FindDirectChildrenOnly))
    static_cast<TListEnterGuard*>(guard)->WatchList();
  QComboBox::showPopup();
}
