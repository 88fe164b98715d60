/*
 * Keeps a list of viewers in step with the children of a menu or toolbar item, lays them out,
 * paints them and tracks the selection and the open child popup. Item notifications edit the list
 * and mark the layout invalid; TryValidate then lays out again unless an update or loading is in
 * progress. Hit testing, selection and painting call ValidatePositions themselves, so they work on
 * current bounds. selected_, openViewer_ and priorityList_ are plain pointers into viewers_ and
 * must be cleared or redirected before a viewer is freed.
 */
#include "DkView.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>

#include "Bitmap.h"
#include "Canvas.h"
#include "DkCommon.h"
#include "DkItems.h"
#include "DkMenuLoop.h"
#include "SystemSettings.h"

TDkView::TDkView(TComponent* owner, TDkView* parentView, TDkCustomItem* parentItem, QWidget* window, bool isToolbar,
                 bool customizing, bool usePriorityList)
    : TComponent(owner),
      parentView_(parentView),
      parentItem_(parentItem),
      window_(window),
      isToolbar_(isToolbar),
      isPopup_(!isToolbar),
      customizing_(customizing),
      usePriorityList_(usePriorityList) {
  // Both callbacks are kept as members because the same objects are needed again to unregister
  // them.
  itemChangedProc_ = [this](TDkCustomItem* sender, bool relayed, TDkItemChangeKind action, int index,
                            TDkCustomItem* item) { ItemChanged(sender, relayed, action, index, item); };
  parentItemChangedProc_ = [this](TDkCustomItem* sender, bool relayed, TDkItemChangeKind action, int index,
                                  TDkCustomItem* item) { ParentItemChanged(sender, relayed, action, index, item); };
  if (parentItem_) {
    parentItem_->RegisterNotification(parentItemChangedProc_);
    // Asks for the opRemove notice that lets Notification drop parentItem_ when the item is
    // destroyed first.
    parentItem_->FreeNotification(this);
  }
  ShownItemChanged();
}

TDkView::~TDkView() {
  Destroying();
  if (parentView_ && parentView_->IsToolbar()) {
    // Tells the parent toolbar that a popup has just closed; TDkPopupWindow::ShowPopup reads the
    // flag and shows the next popup without animation.
    parentView_->State |= vsChildClosed;
    if (parentView_->OpenViewer()) parentView_->InvalidateViewer(parentView_->OpenViewer());
  }
  CloseChildPopup();
  StopAllTimers();
  // Unregistered while the callbacks still exist, since a later notification would call into a
  // destroyed view.
  if (shownItem_) shownItem_->UnregisterNotification(itemChangedProc_);
  if (parentItem_) parentItem_->UnregisterNotification(parentItemChangedProc_);
  priorityList_.clear();
  selected_ = openViewer_ = nullptr;
  viewers_.clear();
}

TColor TDkView::WindowColor() const {
  if (BackgroundColor != clDefault) return BackgroundColor;
  return isToolbar_ ? clBtnFace : clMenu;
}

void TDkView::SetOrientation(TDkViewOrientation value) {
  if (value == orientation_) return;
  orientation_ = value;
  InvalidatePositions();
}

int TDkView::IndexOfViewer(const TDkItemViewer* viewer) const {
  for (std::size_t i = 0; i < viewers_.size(); ++i)
    if (viewers_[i].get() == viewer) return static_cast<int>(i);
  return -1;
}

TDkItemViewer* TDkView::Find(const TDkCustomItem* item) const {
  for (const auto& v : viewers_)
    if (v->Item() == item) return v.get();
  return nullptr;
}

void TDkView::PositionsChanged(int, int) {}

TRect TDkView::GetMargins(TDkViewOrientation orientation) const {
  return orientation == dkvoFloating ? Rect(4, 2, 4, 1) : TRect{};
}

TFont TDkView::GetFont() const { return SystemSettings().MenuFont; }

void TDkView::InvalidatePositions() {
  // When the layout is already invalid, a repaint has been asked for or is not needed yet.
  // Painting validates the layout itself, so update() is enough here.
  if (!validated_) return;
  validated_ = false;
  if (window_) window_->update();
}

std::unique_ptr<TDkItemViewer> TDkView::CreateViewer(TDkCustomItem* item) {
  if (item->ItemStyle() & dksSeparator) return std::make_unique<TDkSeparatorItemViewer>(this, item);
  return std::make_unique<TDkItemViewer>(this, item);
}

// ---- item notifications ----

void TDkView::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == parentItem_) {
    parentItem_ = nullptr;
    ShownItemChanged();
    if (parentView_) parentView_->CloseChildPopup();
  }
  // A child view can go away without CloseChildPopup. SetOpenPopup asked for this notice, so both
  // pointers are dropped before they dangle.
  if (component == openView_) {
    openView_ = nullptr;
    openViewer_ = nullptr;
  }
  if (component == ChevronSourceView) ChevronSourceView = nullptr;
}

void TDkView::ShownItemChanged() {
  // The view shows the children of the linked item, which may be another item than the parent. A
  // change of link therefore means new registrations and a new set of viewers.
  TDkCustomItem* shown = parentItem_ ? parentItem_->LinkedItem() : nullptr;
  if (shown == shownItem_) return;
  // The open popup belongs to a viewer of the old item, so it closes before those viewers are
  // replaced.
  CloseChildPopup();
  if (shownItem_) shownItem_->UnregisterNotification(itemChangedProc_);
  shownItem_ = shown;
  if (shownItem_) shownItem_->RegisterNotification(itemChangedProc_);
  RecreateAllViewers();
  if (!IsDesigning())
    for (const auto& v : viewers_) v->Item()->UpdateFromAction();
}

// Listens to the parent item for a changed link and for new submenu images. When parent and shown
// item are the same, the image change already arrives through ItemChanged and is not handled twice
// here.
void TDkView::ParentItemChanged(TDkCustomItem*, bool, TDkItemChangeKind action, int, TDkCustomItem*) {
  if (action == ickSubitemsChanged)
    ShownItemChanged();
  else if (action == ickSubMenuImagesChanged && parentItem_ != shownItem_)
    ImagesChanged();
}

void TDkView::ItemChanged(TDkCustomItem* sender, bool, TDkItemChangeKind action, int index, TDkCustomItem* item) {
  // The cases change viewers or mark the layout invalid, and the shared TryValidate at the end
  // does the layout once. Actions not listed return early and cause none.
  switch (action) {
    case ickInserted: InsertViewers(sender, index, item); break;
    case ickDeleted: DeleteViewers(item); break;
    case ickSubitemsChanged: RecreateAllViewers(); break;
    case ickBeginUpdate: BeginUpdate(); break;
    case ickEndUpdate: EndUpdate(); break;
    case ickInvalidate:
      for (const auto& v : viewers_)
        if (v->Item() == item) InvalidateViewer(v.get());
      break;
    case ickInvalidateAndResize: InvalidatePositions(); break;
    case ickRecreateViewers:
      InvalidatePositions();
      for (auto& v : viewers_)
        if (v->Item() == item) {
          TDkItemViewer* old = v.get();
          auto fresh = CreateViewer(item);
          // The pointers to the old viewer are moved to the new one before the assignment below
          // frees it, so priority, selection and open state survive the exchange.
          std::replace(priorityList_.begin(), priorityList_.end(), old, fresh.get());
          if (selected_ == old) selected_ = fresh.get();
          if (openViewer_ == old) openViewer_ = fresh.get();
          v = std::move(fresh);
        }
      break;
    case ickSubMenuImagesChanged: ImagesChanged(); break;
    default: return;
  }
  TryValidate();
}

void TDkView::AddViewer(int at, TDkCustomItem* item) {
  auto viewer = CreateViewer(item);
  TDkItemViewer* raw = viewer.get();
  viewers_.insert(viewers_.begin() + at, std::move(viewer));
  // A new viewer starts with the lowest priority, at the end of the list. The raw pointer stays
  // valid when viewers_ grows, because the vector moves the owning pointers and not the viewers.
  if (usePriorityList_) priorityList_.push_back(raw);
}

void TDkView::FreeViewer(int index) {
  TDkItemViewer* v = viewers_[static_cast<std::size_t>(index)].get();
  // References go before the viewer does; the erase at the end frees it.
  if (selected_ == v) selected_ = nullptr;
  if (openViewer_ == v) openViewer_ = nullptr;
  std::erase(priorityList_, v);
  viewers_.erase(viewers_.begin() + index);
}

void TDkView::InsertViewers(TDkCustomItem* sender, int index, TDkCustomItem* item) {
  InvalidatePositions();
  // New viewers must stay in front of the internal ones at the end, the MDI buttons and the
  // chevron.
  const int endLimit = ViewerCount() - internalAtEnd_;
  auto indexOfItem = [&](const TDkCustomItem* x, int from) {
    for (int i = from; i < endLimit; ++i)
      if (Viewer(i)->Item() == x) return i;
    return -1;
  };
  if (sender == shownItem_) {
    int at = endLimit;
    // The place is found through the next sibling's viewer, because internal viewers and embedded
    // groups make viewer and item indices differ. The item is already in the sender: with A, X, B
    // and X new at index 1, B's viewer is looked up and X goes in front of it. Without a next
    // sibling, or a viewer for it, X goes to the end.
    if (index + 1 < sender->Count()) {
      const int found = indexOfItem(sender->ItemAt(index + 1), 0);
      if (found >= 0) at = found;
    }
    AddViewer(at, item);
    // The group's children follow its own viewer directly. While customizing, the group stands for
    // itself and is not expanded.
    if ((item->ItemStyle() & dksEmbeddedGroup) && !customizing_) {
      TDkCustomItem* linked = item->LinkedItem();
      for (int i = 0; i < linked->Count(); ++i) AddViewer(at + 1 + i, linked->ItemAt(i));
    }
    return;
  }
  // A child of an embedded group shown in this view.
  int group = -1;
  for (int i = 0; i < endLimit; ++i) {
    TDkCustomItem* x = Viewer(i)->Item();
    if ((x->ItemStyle() & dksEmbeddedGroup) && x->LinkedItem() == sender) {
      group = i;
      break;
    }
  }
  if (group < 0) return;
  // Finds the end of the run of viewers that belong to the group. With the group at 2 and children
  // at 3 and 4, last is 4: an item appended to the group goes to 5, and one placed before the
  // second child goes to 4.
  int last = group;
  while (last + 1 < endLimit && Viewer(last + 1)->Item()->Parent() == sender) ++last;
  int at = last + 1;
  if (index + 1 < sender->Count()) {
    const int found = indexOfItem(sender->ItemAt(index + 1), group + 1);
    if (found >= 0 && found <= last) at = found;
  }
  AddViewer(at, item);
}

void TDkView::DeleteViewers(TDkCustomItem* item) {
  // An item without a viewer gives a null pointer, for which IndexOfViewer answers -1.
  const int i = IndexOfViewer(Find(item));
  if (i < 0) return;
  InvalidatePositions();
  // Read before the viewer is freed. Once it is gone, the next viewer moves into index i, so the
  // loop below keeps freeing at the same index until the group's children are gone.
  TDkCustomItem* linked = item->LinkedItem();
  FreeViewer(i);
  while (i < ViewerCount() && Viewer(i)->Item()->Parent() == linked) FreeViewer(i);
}

void TDkView::BeginUpdate() { ++updating_; }

void TDkView::EndUpdate() {
  // Updates nest, and the layout waits for the outermost end. A surplus call is ignored, so the
  // count cannot become negative.
  if (updating_ > 0 && --updating_ == 0) TryValidate();
}

void TDkView::TryValidate() {
  if (updating_ > 0) return;
  // While the item or its owner is loading, the layout stays invalid and is left to a later
  // validation.
  if (parentItem_ && (parentItem_->IsLoading() || (parentItem_->Owner() && parentItem_->Owner()->IsLoading())))
    return;
  ValidatePositions();
}

void TDkView::ValidatePositions() {
  if (validated_) return;
  TSize size{0, 0};
  UpdatePositions(size);
}

void TDkView::ImagesChanged() {
  InvalidatePositions();
  TryValidate();
  // Passes the change down through the chain of open popups, so each open level is laid out again.
  if (openView_) openView_->ImagesChanged();
}

void TDkView::RecreateAllViewers() {
  // Popup and selection are given up while the old viewers still exist, because Select calls
  // Leaving on the old viewer.
  CloseChildPopup();
  Select(nullptr);
  InvalidatePositions();
  priorityList_.clear();
  selected_ = openViewer_ = nullptr;
  viewers_.clear();
  internalAtEnd_ = internalAtFront_ = 0;
  if (TDkCustomItem* mdi = MDISystemMenuItem()) {
    // Added directly instead of through AddViewer, so internal viewers stay out of the priority
    // list; the same holds for the MDI buttons and the chevron below.
    viewers_.push_back(CreateViewer(mdi));
    ++internalAtFront_;
  }
  if (shownItem_)
    for (int i = 0; i < shownItem_->Count(); ++i) {
      TDkCustomItem* child = shownItem_->ItemAt(i);
      AddViewer(ViewerCount(), child);
      // A group's children must directly follow its viewer: InsertViewers and DeleteViewers find
      // them as an unbroken run.
      if ((child->ItemStyle() & dksEmbeddedGroup) && !customizing_) {
        TDkCustomItem* linked = child->LinkedItem();
        for (int j = 0; j < linked->Count(); ++j) AddViewer(ViewerCount(), linked->ItemAt(j));
      }
    }
  if (TDkCustomItem* buttons = MDIButtonsItem())
    for (int i = 0; i < buttons->Count(); ++i) {
      viewers_.push_back(CreateViewer(buttons->ItemAt(i)));
      ++internalAtEnd_;
    }
  if (TDkCustomItem* chevron = ChevronItem()) {
    viewers_.push_back(CreateViewer(chevron));
    ++internalAtEnd_;
  }
}

// ---- layout ----

bool TDkView::IsViewerControlItem(const TDkItemViewer* viewer) const {
  return dynamic_cast<const TDkControlItem*>(viewer->Item()) != nullptr;
}

// Measures the viewers into plain entries, lets LayoutEntries arrange them, and copies the result
// back when apply is true. With apply false it reports line count and sizes for a trial
// orientation and leaves the viewers' bounds alone. The answer tells whether an applied layout
// changed a viewer.
bool TDkView::LayoutViewers(bool apply, TDkViewOrientation orientation, int& lineCount, TSize& size,
                            TPoint& baseSize, int chevronSize, int chevronOffset, int wrapOffset) {
  const TDkViewOrientation savedOrientation = orientation_;
  // Whatever asks the view for its orientation during measuring sees the one being tried. The
  // Restore object puts the old value back on each way out.
  orientation_ = orientation;
  struct Restore {
    TDkView* view;
    TDkViewOrientation orientation;
    ~Restore() { view->orientation_ = orientation; }
  } restore{this, savedOrientation};

  // The tiny bitmap just provides a canvas for measuring text.
  TBitmap measuring(1, 1);
  TCanvas& canvas = measuring.Canvas();
  if (measurer_) canvas.SetTextMeasurer(measurer_);
  const TFont font = GetFont();
  const TDkCustomItem* chevronItem = ChevronItem();

  std::vector<TDkLayoutEntry> entries(viewers_.size());
  for (std::size_t i = 0; i < viewers_.size(); ++i) {
    TDkItemViewer* v = viewers_[i].get();
    TDkCustomItem* item = v->Item();
    TDkLayoutEntry& e = entries[i];
    const auto* control = dynamic_cast<const TDkControlItem*>(item);
    const TDkItemStyle style = item->ItemStyle();
    e.Control = control != nullptr;
    e.Separator = (style & dksSeparator) != 0;
    e.RightAlign = (style & dksRightAlign) != 0;
    e.NoLineBreak = (style & dksNoLineBreak) != 0;
    e.Chevron = item == chevronItem;
    e.ToolbarSize = v->IsToolbarSize();
    if (control) {
      QWidget* w = control->Control();
      // Tests isHidden() and not isVisible(), since children of a window not yet shown are never
      // visible and would drop out of the first layout.
      e.Visible = w && w->parentWidget() == window_ && (!w->isHidden() || item->IsDesigning());
      if (w) e.Size = {w->width(), w->height()};
    } else {
      // An embedded group takes up room itself only while customizing; otherwise its children
      // stand in its place.
      e.Visible = (style & dksEmbeddedGroup) ? customizing_ : item->Visible();
      // Set afresh for each item, so the bold of a default item does not carry over to the next.
      canvas.Font = font;
      if (item->EffectiveOptions() & DkOption(dkoDefault)) canvas.Font.Style |= fsBold;
      v->CalcSize(canvas, e.Size.cx, e.Size.cy);
      e.SameWidth = v->UsesSameWidth();
    }
    if (ChevronSourceView) {
      // This view has no counterpart for the source's internal viewers at the front, so the index
      // is shifted: with one of them, entry 0 matches source viewer 1.
      const int j = static_cast<int>(i) + ChevronSourceView->internalAtFront_;
      e.CounterpartOffEdge = j < ChevronSourceView->ViewerCount() && ChevronSourceView->Viewer(j)->OffEdge;
    }
  }

  TDkLayoutParams p;
  p.Orientation = orientation;
  p.Margins = GetMargins(orientation);
  p.IsToolbar = isToolbar_;
  p.IsChevronPopup = ChevronSourceView != nullptr;
  p.ChevronOffset = chevronOffset;
  p.ChevronSize = chevronSize;
  p.WrapOffset = wrapOffset;
  p.MaxHeight = MaxHeight;
  p.ScrollOffset = ScrollOffset;
  if (usePriorityList_)
    for (TDkItemViewer* v : priorityList_) p.Priority.push_back(IndexOfViewer(v));

  const TDkLayoutResult r = LayoutEntries(entries, p, size);
  lineCount = r.LineCount;
  size = r.Size;
  baseSize = r.BaseSize;
  if (!apply) return false;

  // The scroll offset is taken back from the layout, which may have settled on another value than
  // the one passed in.
  ScrollOffset = r.ScrollOffset;
  ShowUpArrow = r.ShowUpArrow;
  ShowDownArrow = r.ShowDownArrow;
  if (chevronItem && chevronOffset > 0) const_cast<TDkCustomItem*>(chevronItem)->SetEnabled(r.ChevronEnabled);
  bool changed = false;
  for (std::size_t i = 0; i < viewers_.size(); ++i) {
    TDkItemViewer* v = viewers_[i].get();
    const TDkLayoutEntry& e = entries[i];
    // Replaces the line separator bit and keeps the others, such as a pending repaint. The
    // comparison below must come before the assignments, as it decides whether the window is
    // repainted.
    const unsigned state = (v->State & ~kDkViewerLineSeparator) | (e.LineSeparator ? kDkViewerLineSeparator : 0);
    if (v->Bounds != e.Bounds || v->Shown != e.Shown || v->OffEdge != e.OffEdge || v->Clipped != e.Clipped ||
        v->State != state)
      changed = true;
    v->Bounds = e.Bounds;
    v->Shown = e.Shown;
    v->OffEdge = e.OffEdge;
    v->Clipped = e.Clipped;
    v->State = state;
    if (const auto* control = dynamic_cast<const TDkControlItem*>(v->Item()); control && control->Control()) {
      QWidget* w = control->Control();
      if (e.Shown) {
        const QRect target(e.Bounds.Left, e.Bounds.Top, e.Bounds.Width(), e.Bounds.Height());
        if (w->geometry() != target) w->setGeometry(target);
      } else if ((e.OffEdge || e.Clipped) && window_) {
        // A control that does not fit is moved past the window's bottom right corner rather than
        // hidden. Hiding it would make the isHidden() test above leave it out of the next layout,
        // and it could not come back when there is room again.
        w->move(window_->width(), window_->height());
      }
    }
  }
  return changed;
}

void TDkView::UpdatePositions(TSize& size) {
  int lineCount = 1;
  const bool changed =
      LayoutViewers(true, orientation_, lineCount, size, BaseSize, ChevronSize, ChevronOffset, WrapOffset);
  // Marked valid before PositionsChanged, which may resize the window; events from that resize can
  // ask for the layout again and must not start another one.
  validated_ = true;
  size_ = size;
  PositionsChanged(size.cx, size.cy);
  if (!changed || !window_) return;
  if (IsDesigning() || (parentItem_ && parentItem_->IsDesigning())) {
    window_->update();
    return;
  }
  if (!window_->isVisible() || window_->width() <= 0 || window_->height() <= 0) return;
  // Inside the window's own paint the new layout is drawn by that paint.
  if (painting_)
    window_->update();
  else
    window_->repaint();
}

// ---- selection ----

TDkItemViewer* TDkView::ViewerFromPoint(TPoint p) {
  ValidatePositions();
  for (const auto& v : viewers_)
    if (v->Shown && v->Bounds.Contains(p)) return v.get();
  return nullptr;
}

void TDkView::GivePriority(TDkItemViewer* viewer) {
  // In a chevron popup the priority belongs to the matching viewer of the source toolbar, found
  // with the same index shift as in LayoutViewers.
  if (ChevronSourceView) {
    const int i = IndexOfViewer(viewer);
    const int j = i + ChevronSourceView->internalAtFront_;
    if (i >= 0 && j < ChevronSourceView->ViewerCount()) ChevronSourceView->GivePriority(ChevronSourceView->Viewer(j));
    return;
  }
  if (usePriorityList_) {
    auto it = std::find(priorityList_.begin(), priorityList_.end(), viewer);
    if (it != priorityList_.end()) {
      priorityList_.erase(it);
      priorityList_.insert(priorityList_.begin(), viewer);
      // An off-edge viewer is laid out again at once, so that its new priority can bring it into
      // view.
      if (!validated_ || viewer->OffEdge) {
        validated_ = false;
        TSize size{0, 0};
        UpdatePositions(size);
      }
    }
  }
  // Goes up the chain, so using an item deep in a submenu also raises the toolbar item it was
  // opened from.
  if (parentView_ && parentView_->OpenViewer()) parentView_->GivePriority(parentView_->OpenViewer());
}

TDkItemViewer* TDkView::HighestPriorityViewer() {
  ValidatePositions();
  auto usable = [](const TDkItemViewer* v) { return v->Shown && !(v->Item()->ItemStyle() & dksSeparator); };
  if (usePriorityList_) {
    for (TDkItemViewer* v : priorityList_)
      if (usable(v)) return v;
    return nullptr;
  }
  for (const auto& v : viewers_)
    if (usable(v.get())) return v.get();
  return nullptr;
}

void TDkView::SetUsePriorityList(bool value) {
  if (value == usePriorityList_) return;
  usePriorityList_ = value;
  // The priority list is filled as viewers are added, so a change of the setting needs a full
  // rebuild.
  RecreateAllViewers();
}

void TDkView::GetOffEdgeControls(std::vector<QWidget*>& list) const {
  for (const auto& v : viewers_) {
    const auto* control = dynamic_cast<const TDkControlItem*>(v->Item());
    if (control && v->OffEdge && control->Control()) list.push_back(control->Control());
  }
}

void TDkView::InvalidateViewer(TDkItemViewer* viewer) {
  // With an invalid layout the bounds are stale, and the coming layout takes care of painting.
  // Control items are drawn by their own widgets.
  if (!validated_ || !window_ || !viewer->Shown || viewer->Bounds.IsEmpty() || IsViewerControlItem(viewer)) return;
  viewer->State |= kDkViewerNeedsRepaint;
  const TRect& b = viewer->Bounds;
  window_->update(QRect(b.Left, b.Top, b.Width(), b.Height()));
}

void TDkView::RepaintViewer(TDkItemViewer* viewer) {
  if (!viewer || !window_ || !viewer->Shown || viewer->Bounds.IsEmpty()) return;
  const TRect& b = viewer->Bounds;
  if (window_->isVisible())
    window_->repaint(QRect(b.Left, b.Top, b.Width(), b.Height()));
}

void TDkView::SetAccelsVisibility(bool show) {
  // Underlines are hidden when the style asks for it, the caller does not want them shown, and the
  // system does not show them permanently.
  const bool visible = show || !(Style & vstHideAccelsUntilKeyboard) || AccelUnderlinesAlwaysShown();
  if (visible == ((State & vsAccelsVisible) != 0)) return;
  if (visible)
    State |= vsAccelsVisible;
  else
    State &= ~vsAccelsVisible;
  for (const auto& v : viewers_)
    if (v->CaptionShown() && AcceleratorCharOf(v->Item()->Caption()) != 0) InvalidateViewer(v.get());
}

void TDkView::Select(TDkItemViewer* viewer) {
  const bool newViewer = viewer != selected_;
  TDkItemViewer* old = selected_;
  if (newViewer) {
    // Capture belonged to the old viewer and must not pass to the new one. Leaving runs while the
    // old viewer is still selected_; Entering runs last, after the repaints.
    Capture = false;
    if (old) old->Leaving();
    selected_ = viewer;
  }
  bool mouseOver = false;
  if (viewer && window_) {
    const QPoint global = QCursor::pos();
    // Another window lying over this one at the cursor means that the mouse is not over the
    // viewer. While captured, just the button part of the viewer counts.
    if (QApplication::widgetAt(global) == window_) {
      const QPoint local = window_->mapFromGlobal(global);
      mouseOver = ViewerFromPoint({local.x(), local.y()}) == viewer &&
                  (!Capture ||
                   viewer->IsPtInButtonPart(local.x() - viewer->Bounds.Left, local.y() - viewer->Bounds.Top));
    }
  }
  // Reselecting the same viewer can still change the hover state. While captured, that state
  // decides whether DrawItem paints the item pushed, so it is repainted.
  if (!newViewer) {
    if (mouseOver != MouseOverSelected) {
      MouseOverSelected = mouseOver;
      if (Capture && viewer && (viewer->Item()->ItemStyle() & dksRepaintOnHot)) RepaintViewer(viewer);
    }
    return;
  }
  MouseOverSelected = mouseOver;
  if (old && (old->Item()->ItemStyle() & dksRepaintOnSelect)) RepaintViewer(old);
  if (viewer && (viewer->Item()->ItemStyle() & dksRepaintOnSelect)) RepaintViewer(viewer);
  if (viewer) viewer->Entering();
}

void TDkView::UpdateSelection(std::optional<TPoint> screenPoint, bool allowNewSelection) {
  ValidatePositions();
  // A popup, or a toolbar in its modal loop, starts from the current selection; a toolbar outside
  // the loop loses it unless the mouse is over an item.
  TDkItemViewer* candidate = (isPopup_ || (State & vsModalLoop)) ? selected_ : nullptr;
  const bool wasInside = (State & vsMouseInWindow) != 0;
  bool overWindow = false;
  if (screenPoint && window_) overWindow = QApplication::widgetAt(QPoint(screenPoint->X, screenPoint->Y)) == window_;
  if (overWindow) {
    // Over a gap between items, a popup drops its selection, but a toolbar in its modal loop keeps
    // it.
    if (!(isToolbar_ && (State & vsModalLoop))) candidate = nullptr;
    State |= vsMouseInWindow;
    // When new selections are not allowed and nothing is selected, the mouse alone does not start
    // one.
    if (allowNewSelection || selected_) {
      const QPoint local = window_->mapFromGlobal(QPoint(screenPoint->X, screenPoint->Y));
      if (TDkItemViewer* under = ViewerFromPoint({local.x(), local.y()})) candidate = under;
    }
  } else {
    State &= ~vsMouseInWindow;
  }
  if (Capture) candidate = selected_;
  const bool inside = (State & vsMouseInWindow) != 0;
  if (isPopup_ && candidate) {
    // Moving out of the popup clears the selection, except on a submenu item while a child popup
    // is open: it stays marked as the way to that child.
    if (!Capture && wasInside && !inside && !(openView_ && (candidate->Item()->ItemStyle() & dksSubmenu)))
      candidate = nullptr;
    // On its way into this popup the mouse may have crossed other items of the parent. The
    // parent's selection returns to the item that opened this popup, and its pending open and
    // close timers are stopped so that they do not replace or close it.
    if (inside && parentView_) {
      if (parentView_->Selected() != parentView_->OpenViewer()) parentView_->Select(parentView_->OpenViewer());
      parentView_->StopTimer(dkvtClose);
      parentView_->StopTimer(dkvtOpen);
    }
  }
  Select(candidate);
}

void TDkView::CloseChildPopup() {
  // Closes from the innermost popup outwards. With nothing open the call has no effect beyond
  // clearing pointers.
  if (openView_) openView_->CloseChildPopup();
  if (openWindow_) delete openWindow_.data();
  openWindow_ = nullptr;
  openView_ = nullptr;
  openViewer_ = nullptr;
}

// ---- painting ----

void TDkView::DrawSubitems(TCanvas& canvas) {
  // Restores the earlier value, so a nested call does not end the outer painting state. While the
  // flag is set, UpdatePositions schedules an update instead of repainting from within a paint.
  struct Painting {
    bool& flag;
    bool saved;
    ~Painting() { flag = saved; }
  } painting{painting_, painting_};
  painting_ = true;
  ValidatePositions();
  const bool inOrder = (State & vsDrawInOrder) != 0;
  for (const auto& v : viewers_)
    if (inOrder || v.get() != selected_) DrawItem(v.get(), canvas);
  if (!inOrder && selected_) DrawItem(selected_, canvas);
  // The request to draw in order holds for one pass; after that the selected viewer is painted
  // last again, over its neighbours.
  State &= ~vsDrawInOrder;
}

void TDkView::DrawItem(TDkItemViewer* viewer, TCanvas& canvas) {
  ValidatePositions();
  viewer->State &= ~kDkViewerNeedsRepaint;
  if (!viewer->Shown || viewer->Bounds.IsEmpty() || IsViewerControlItem(viewer)) return;
  const bool isOpen = viewer == openViewer_;
  const bool isSelected = viewer == selected_;
  // An item looks pushed while its popup is open, or while the mouse is held on it; dragging off
  // the button part releases the look but keeps the selection.
  const bool isPushed = isSelected && (isOpen || (MouseOverSelected && Capture));
  const TRect& b = viewer->Bounds;
  const int level = canvas.SaveDC();
  canvas.IntersectClipRect(b);
  const std::optional<TRect> clip = canvas.ClipRect();
  // The item lies wholly outside the area being painted, so the off-screen work is skipped; the
  // saved canvas state still has to be restored.
  if (clip && clip->IsEmpty()) {
    canvas.RestoreDC(level);
    return;
  }
  // Painted off-screen on the window's background, then copied.
  TBitmap offscreen(b.Width(), b.Height());
  TCanvas& c = offscreen.Canvas();
  if (measurer_) c.SetTextMeasurer(measurer_);
  const TColor windowColor = WindowColor();
  c.Brush.Style = bsSolid;
  c.Brush.Color = windowColor;
  c.FillRect(Rect(0, 0, b.Width(), b.Height()));
  const bool menuStyle = !viewer->IsToolbarStyle();
  if (menuStyle && isSelected) {
    c.Brush.Color = FlatMenusOn() ? clMenuHighlight : clHighlight;
  } else {
    c.Brush.Style = bsClear;
  }
  c.Font = GetFont();
  const bool enabled = viewer->Item()->Enabled() || customizing_;
  bool useDisabledShadow = false;
  if (enabled) {
    c.Font.Color = menuStyle && isSelected ? clHighlightText : !menuStyle ? clBtnText : clMenuText;
  } else {
    c.Font.Color = clGrayText;
    const TColor window = ColorToRGB(windowColor);
    // Toolbar style uses the shadow for all disabled items. In menu style it depends on the window
    // colour: an unselected item gets it when that equals the button face or the grey text colour,
    // a selected one just for the grey text colour.
    if (!menuStyle)
      useDisabledShadow = true;
    else if (isSelected)
      useDisabledShadow = window == ColorToRGB(clGrayText);
    else
      useDisabledShadow = window == ColorToRGB(clBtnFace) || window == ColorToRGB(clGrayText);
  }
  c.BkMode = bkTransparent;
  viewer->Paint(c, Rect(0, 0, b.Width(), b.Height()), isSelected, isPushed, useDisabledShadow);
  canvas.Draw(b.Left, b.Top, offscreen);
  canvas.RestoreDC(level);
}

// ---- timers ----

void TDkView::StartTimer(TDkViewTimer timer, int ms) {
  // Restarting replaces the running timer of the same kind, so its handle is not overwritten while
  // still active.
  StopTimer(timer);
  // Timers run for popups whose native window exists; in other cases the call ends with the old
  // timer stopped and none started.
  if (!isPopup_ || !window_ || !window_->testAttribute(Qt::WA_WState_Created)) return;
  if (!timerClock_) timerClock_ = &DefaultClock();
  timers_[static_cast<std::size_t>(timer)] =
      timerClock_->StartTimer(ms, true, [this, timer] { DkViewTimerFired(this, timer); });
  activeTimers_ |= 1u << timer;
}

void TDkView::StopTimer(TDkViewTimer timer) {
  if (!(activeTimers_ & (1u << timer))) return;
  if (timerClock_) timerClock_->StopTimer(timers_[static_cast<std::size_t>(timer)]);
  activeTimers_ &= ~(1u << timer);
}

void TDkView::StopAllTimers() {
  // Relies on the timer constants being consecutive from dkvtOpen to dkvtScrollDown; one added
  // outside that range would not be stopped here.
  for (int t = dkvtOpen; t <= dkvtScrollDown; ++t) StopTimer(static_cast<TDkViewTimer>(t));
}

void TDkView::SetOpenPopup(QWidget* window, TDkView* view, TDkItemViewer* viewer) {
  // Records the new popup without closing an earlier one, so CloseChildPopup has to come first if
  // one is open.
  openWindow_ = window;
  openView_ = view;
  openViewer_ = viewer;
  if (view) view->FreeNotification(this);
}
