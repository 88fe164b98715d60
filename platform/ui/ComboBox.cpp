#include "ComboBox.h"

#include "AccessibleComboBox.h"
#include "Application.h"
#include "Exceptions.h"

TComboBox::TComboBox(TComponent* owner, QWidget* parent) : QComboBox(parent), TComponent(owner) {
  InstallAccessibleComboBoxes();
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
  QComboBox::showPopup();
}
