#pragma once
// What a translator remembers of the forms it translated: for every translated property
// value its native text (so that a later language change starts again from it), and for
// every control it laid out whether its position is mirrored.
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TComponent;

struct TLxTranslatorTableItem {
  const void* Object = nullptr;  // the object's address (not owned)
  std::string Context;            // the component's name or empty
  std::string PropertyName;
  std::string NativeText;
  std::string NativeStripped;   // without accelerator marks for a menu item
  std::string CurrentStripped;  // the value last written, stripped the same way
};

class TLxTranslatorTable {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TLxTranslatorTableItem& Items(int index) { return *items_.at(static_cast<std::size_t>(index)); }
  const TLxTranslatorTableItem& Items(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
  void Add(std::unique_ptr<TLxTranslatorTableItem> item) { items_.push_back(std::move(item)); }
  void Clear() { items_.clear(); }

private:
  std::vector<std::unique_ptr<TLxTranslatorTableItem>> items_;
};

struct TLxBidirectionalState {
  TComponent* Control = nullptr;  // not owned; none for a widget that is no component
  QWidget* Widget = nullptr;      // the control's widget (not owned)
  bool Flipped = false;
  int OriginalLeft = 0;
  int RightToLeft = 0;  // 0 or 1: the layout the control is in
};
