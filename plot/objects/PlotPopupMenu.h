#pragma once
// The plot's popup menu: the items that objects fill in BuildPopupMenu, and where it was
// last shown. Showing goes through OnPopup, which the window layer (or a test) provides.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A menu item with a tag and the name of the plot object it stands for. An item with items
// of its own opens them as a submenu.
struct TxMenuItem {
  std::string Caption;
  int Tag = 0;
  std::string ObjectName;
  bool Visible = true;
  bool Enabled = true;
  bool Checked = false;
  // Shows a check mark when checked and room for one when not (a mode that is on or off).
  bool Checkable = false;
  std::function<void()> OnClick;
  std::vector<std::unique_ptr<TxMenuItem>> Items;

  int Count() const { return static_cast<int>(Items.size()); }
  TxMenuItem& Item(int index) { return *Items.at(static_cast<std::size_t>(index)); }
  TxMenuItem& Add(std::string caption) {
    Items.push_back(std::make_unique<TxMenuItem>());
    Items.back()->Caption = std::move(caption);
    return *Items.back();
  }
};

class TxPopupMenu {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TxMenuItem& Item(int index) { return *items_.at(static_cast<std::size_t>(index)); }
  TxMenuItem& Add(std::string caption) {
    items_.push_back(std::make_unique<TxMenuItem>());
    items_.back()->Caption = std::move(caption);
    return *items_.back();
  }
  // A new item at index (0..Count).
  TxMenuItem& Insert(int index, std::string caption) {
    auto at = items_.begin() + std::clamp(index, 0, Count());
    auto item = items_.insert(at, std::make_unique<TxMenuItem>());
    (*item)->Caption = std::move(caption);
    return **item;
  }
  // Frees every item, last to first.
  void Clear() {
    while (!items_.empty()) items_.pop_back();
  }
  void Popup(int screenX, int screenY) {
    ++shownCount_;
    lastX_ = screenX;
    lastY_ = screenY;
    if (OnPopup) OnPopup(*this, screenX, screenY);
  }
  int ShownCount() const { return shownCount_; }
  int LastX() const { return lastX_; }
  int LastY() const { return lastY_; }
  std::function<void(TxPopupMenu&, int, int)> OnPopup;

private:
  std::vector<std::unique_ptr<TxMenuItem>> items_;
  int shownCount_ = 0;
  int lastX_ = 0, lastY_ = 0;
};
