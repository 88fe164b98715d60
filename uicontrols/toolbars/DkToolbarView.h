#pragma once
// The view of a toolbar: its size follows the toolbar's place (at least as thick as the other
// windows of its dock row, a FullSize toolbar as long as the wrap width), its font is the menu
// font unless the toolbar says otherwise, and its chevron is the toolbar's.
#include "DkView.h"

class TDkCustomToolbar;

class TDkToolbarView : public TDkView {
public:
  // EInvalidCast when `owner` is not a toolbar.
  TDkToolbarView(TComponent* owner, TDkCustomItem* parentItem, QWidget* window, bool usePriorityList);
  TDkCustomToolbar* OwnerToolbar() const { return toolbar_; }

  void PositionsChanged(int width, int height) override;
  void UpdatePositions(TSize& size) override;
  TDkCustomItem* ChevronItem() const override;
  TDkCustomItem* MDIButtonsItem() const override;
  TDkCustomItem* MDISystemMenuItem() const override;
  TFont GetFont() const override;
  void InvalidatePositions() override;
  std::unique_ptr<TDkItemViewer> CreateViewer(TDkCustomItem* item) override;

private:
  TDkCustomToolbar* toolbar_;
};
