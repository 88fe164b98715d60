#pragma once
// Items and views for the viewer and view tests: a root with children shown in a toolbar or a
// menu view, measured with fixed metrics (6-pixel characters, 13-pixel lines).
#include <memory>

#include "DkItems.h"
#include "DkView.h"
#include "TextMeasurer.h"

namespace viewtest {

// An item whose style tests can set (submenu, split).
class StyledItem : public TDkItem {
public:
  using TDkItem::TDkItem;
  using TDkCustomItem::SetItemStyle;
  void AddStyle(TDkItemStyle style) { SetItemStyle(static_cast<TDkItemStyle>(ItemStyle() | style)); }
};

struct ViewFixture {
  explicit ViewFixture(bool toolbar, QWidget* window = nullptr)
      : root(std::make_unique<TDkRootItem>()),
        view(std::make_unique<TDkView>(nullptr, nullptr, root.get(), window, toolbar, false, false)) {
    view->SetTextMeasurer(&measurer);
  }
  ~ViewFixture() { view.reset(); }

  StyledItem* Add(const std::string& caption) {
    auto* item = new StyledItem(root.get());
    item->SetCaption(caption);
    root->Add(item);
    return item;
  }
  TDkSeparatorItem* AddSeparator() {
    auto* item = new TDkSeparatorItem(root.get());
    root->Add(item);
    return item;
  }
  TDkItemViewer* ViewerOf(TDkCustomItem* item) { return view->Find(item); }
  TSize SizeOf(TDkCustomItem* item) {
    view->ValidatePositions();
    const TRect& b = ViewerOf(item)->Bounds;
    return {b.Width(), b.Height()};
  }

  TFixedTextMeasurer measurer{6, 13, 10};
  std::unique_ptr<TDkRootItem> root;
  std::unique_ptr<TDkView> view;
};

}  // namespace viewtest
