#pragma once
// A drop-down list. Setting the items or the index from code fires no handler; OnChange
// follows only the user's choice.
#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

#include "Component.h"

class TComboBox : public QComboBox, public TComponent {
public:
  explicit TComboBox(TComponent* owner = nullptr, QWidget* parent = nullptr);
  // Announces the teardown and tells the listeners while the widget is whole.
  ~TComboBox() override { Destroying(); }

  int ItemCount() const { return count(); }
  std::string Items(int index) const;
  void AddItem(const std::string& text);
  void ClearItems() { clear(); }
  // -1 for no selection.
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index);
  std::string Text() const { return currentText().toStdString(); }

  std::function<void()> OnChange;
  // Runs before the list opens, so it can refill the items.
  std::function<void()> OnDropDown;

  void showPopup() override;
};
