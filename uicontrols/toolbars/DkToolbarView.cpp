/*
 * Feeds the toolbar's place into the base view's layout and the result back to the toolbar.
 * UpdatePositions drops the old size limit, derives a starting size from the dock row and wrap
 * width, then lets the base class arrange the viewers. PositionsChanged hands the resulting
 * extents to the toolbar, while the chevron, MDI items and font are looked up there on request.
 */
#include "DkToolbarView.h"

#include "DkChevronItem.h"
#include "DkToolbar.h"
#include "Exceptions.h"
#include "SystemSettings.h"

namespace {
TDkCustomToolbar* RequireToolbar(TComponent* owner) {
  auto* toolbar = dynamic_cast<TDkCustomToolbar*>(owner);
  if (!toolbar) throw EInvalidCast("Invalid class typecast");
  return toolbar;
}
}  // namespace

// The comma expression checks the owner before the base constructor runs, so a wrong owner throws
// before any part of the view is built.
TDkToolbarView::TDkToolbarView(TComponent* owner, TDkCustomItem* parentItem, QWidget* window, bool usePriorityList)
    : TDkView((RequireToolbar(owner), owner), nullptr, parentItem, window, true, false, usePriorityList),
      toolbar_(RequireToolbar(owner)) {
  // The base constructor built its viewers before this class existed: again, with the chevron.
  RecreateAllViewers();
}

void TDkToolbarView::PositionsChanged(int width, int height) {
  toolbar_->ViewSize = BaseSize;
  // A placed toolbar without AutoResize keeps its width; only its height follows, and only when
  // its items may wrap.
  if (toolbar_->AutoResize() || toolbar_->Docked() || toolbar_->Floating())
    toolbar_->ApplyContentSize({width, height});
  else if (WrapOffset > 0)
    toolbar_->FitPlacedHeight(height);
  toolbar_->UpdateOffEdgeFocus();
}

void TDkToolbarView::UpdatePositions(TSize& size) {
  toolbar_->ResetSizeLimit();
  size = {0, 0};
  if (toolbar_->Docked() && toolbar_->CurrentDock()) {
    TDkDock* dock = toolbar_->CurrentDock();
    const int others = dock->OthersRowSize(toolbar_->DockRow(), toolbar_);
    if (dock->Vertical())
      size.cx = others;
    else
      size.cy = others;
  }
  if (toolbar_->FullSize()) {
    if (Orientation() == dkvoVertical)
      size.cy = std::max(size.cy, WrapOffset);
    else
      size.cx = std::max(size.cx, WrapOffset);
  }
  toolbar_->IncAlignLock();
  try {
    TDkView::UpdatePositions(size);
  } catch (...) {
    // The lock is a count, so a layout that throws has to release it too, or the toolbar would
    // stay locked.
    toolbar_->DecAlignLock();
    throw;
  }
  toolbar_->DecAlignLock();
}

TDkCustomItem* TDkToolbarView::ChevronItem() const { return toolbar_->Chevron(); }
TDkCustomItem* TDkToolbarView::MDIButtonsItem() const { return toolbar_->MDIButtons; }
TDkCustomItem* TDkToolbarView::MDISystemMenuItem() const { return toolbar_->MDISystemMenu; }

TFont TDkToolbarView::GetFont() const {
  return toolbar_->SystemFont() ? SystemSettings().MenuFont : toolbar_->ToolbarFont();
}

void TDkToolbarView::InvalidatePositions() {
  toolbar_->ResetSizeLimit();
  TDkView::InvalidatePositions();
}

std::unique_ptr<TDkItemViewer> TDkToolbarView::CreateViewer(TDkCustomItem* item) {
  if (item == toolbar_->Chevron()) return std::make_unique<TDkChevronItemViewer>(this, item);
  return TDkView::CreateViewer(item);
}
