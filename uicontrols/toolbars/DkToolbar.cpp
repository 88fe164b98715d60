/*
 * Joins an item tree to a dockable window. The constructor makes the root item, a chevron linked
 * to the root's subitems and a view on the client widget; the setters pass values to these and lay
 * out again where the size may depend on them. Layout gathers the dock, frame and size into one
 * place record, from which the view's orientation and limits are computed. The client's events
 * come in through eventFilter, which paints, shows hints and notes added or removed controls.
 * Mouse moves update the view's selection, and a press on an item enters the tracking loop.
 */
#include "DkToolbar.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

#include "Canvas.h"
#include "DkChevronItem.h"
#include "DkConsts.h"
#include "DkToolbarView.h"
#include "DkView.h"
#include "EdgeAlign.h"
#include "QtCanvas.h"
#include "SystemSettings.h"
#include "TypeInfo.h"

namespace {
// By default a toolbar's press, accelerator or menu key runs the menu tracking loop on its view.
TDkToolbarLoopEntry& LoopEntry() {
  // A function-local static exists from its first use, whichever caller comes first.
  static TDkToolbarLoopEntry entry = [](TDkView* view, unsigned options) { view->EnterToolbarLoop(options); };
  return entry;
}
}  // namespace

// Returns the former entry so that the caller can put it back later. An empty entry turns
// DkEnterToolbarLoop into a no-op.
TDkToolbarLoopEntry SetDkToolbarLoopEntry(TDkToolbarLoopEntry entry) {
  TDkToolbarLoopEntry old = std::move(LoopEntry());
  LoopEntry() = std::move(entry);
  return old;
}

void DkEnterToolbarLoop(TDkView* view, unsigned options) {
  if (LoopEntry()) LoopEntry()(view, options);
}

TDkCustomToolbar::TDkCustomToolbar(TComponent* owner) : TDkCustomDockableWindow(owner) {
  RegisterDkItemClasses();
  // The root comes first: the chevron links to its subitems and the view is built on it.
  items_ = new TDkRootItem(this);
  items_->SetOwningComponent(this);
  chevron_ = new TDkChevronItem(this);
  chevron_->SetLinkSubitems(items_);
  QWidget* client = Client();
  client->setMouseTracking(true);
  client->installEventFilter(this);
  view_ = new TDkToolbarView(this, items_, client, !IsDesigning());
  view_->BackgroundColor = clBtnFace;
  font_ = SystemSettings().MenuFont;
  ResizeStyles = 0;
  setGeometry(x(), y(), 23, 22);
}

TDkCustomToolbar::~TDkCustomToolbar() {
  Destroying();
  // From here on client events no longer reach eventFilter, which would use the view and items
  // deleted below.
  Client()->removeEventFilter(this);
  for (auto& [control, item] : controlItems_) item->RemoveFreeNotification(this);
  controlItems_.clear();
  UnregisterMainHook();
  // The view goes before the items it shows, and the chevron before the root it links to. Each
  // pointer is cleared at once; eventFilter tests view_ because it also serves the hosted
  // controls.
  delete view_;
  view_ = nullptr;
  delete chevron_;
  chevron_ = nullptr;
  delete items_;
  items_ = nullptr;
}

const TClassInfo& TDkCustomToolbar::StaticClassInfo() {
  using T = TDkCustomToolbar;
  static const TClassInfo info =
      TClassBuilder<T>("TDkCustomToolbar", &TDkCustomDockableWindow::StaticClassInfo()).Build();
  return info;
}

// ---- settings ----

std::string TDkCustomToolbar::ChevronHint() const { return chevron_->Hint(); }
void TDkCustomToolbar::SetChevronHint(const std::string& value) { chevron_->SetHint(value); }

void TDkCustomToolbar::SetChevronMoveItems(bool value) {
  if (value == chevronMoveItems_) return;
  chevronMoveItems_ = value;
  // The priority list stays off while designing, whatever the value.
  view_->SetUsePriorityList(value && !IsDesigning());
}

void TDkCustomToolbar::SetFloatingWidth(int value) {
  if (value == floatingWidth_) return;
  floatingWidth_ = value;
  // Docked or placed, the new width is just kept; nothing is arranged for it until the toolbar
  // floats.
  if (Floating()) {
    SetViewParameters();
    ArrangeWindow();
  }
}

TCustomImageList* TDkCustomToolbar::Images() const { return items_->SubMenuImages(); }
void TDkCustomToolbar::SetImages(TCustomImageList* value) { items_->SetSubMenuImages(value); }
TDkCustomItem* TDkCustomToolbar::LinkSubitems() const { return items_->LinkSubitems(); }
void TDkCustomToolbar::SetLinkSubitems(TDkCustomItem* value) { items_->SetLinkSubitems(value); }
TDkItemOptions TDkCustomToolbar::Options() const { return items_->Options(); }
void TDkCustomToolbar::SetOptions(TDkItemOptions value) { items_->SetOptions(value); }

void TDkCustomToolbar::SetShrinkMode(TDkShrinkMode value) {
  if (value == shrinkMode_) return;
  shrinkMode_ = value;
  // A docked toolbar shares its dock with others, so the dock lays out its rows again. A floating
  // one is left as it is, and any other arranges itself.
  if (Docked() && CurrentDock())
    CurrentDock()->LayoutDockRows();
  else if (!Floating())
    ArrangeWindow();
}

void TDkCustomToolbar::SetSystemFont(bool value) {
  if (value == systemFont_) return;
  systemFont_ = value;
  view_->InvalidatePositions();
  ArrangeWindow();
}

void TDkCustomToolbar::SetToolbarFont(const TFont& value) {
  font_ = value;
  // The font is stored even while the system font is in use; turning SystemFont off later lays the
  // items out again with it.
  if (!systemFont_) {
    view_->InvalidatePositions();
    ArrangeWindow();
  }
}

// ---- layout ----

TDkToolbarPlace TDkCustomToolbar::PlaceFor(const TDkDock* dock, bool floating) const {
  // The floating argument overrides the toolbar's real state: when it is true, Docked and HasDock
  // are false even if a dock is passed. This lets a layout be computed for a place the toolbar is
  // not in yet.
  TDkToolbarPlace p;
  p.Docked = Docked() && !floating;
  p.Floating = floating;
  p.HasDock = dock != nullptr && !floating;
  if (p.HasDock) {
    p.DockVertical = dock->Vertical();
    p.DockWidth = dock->width();
    p.DockHeight = dock->height();
    p.DockLineCountX = dock->LineCountX();
    p.DockLineCountY = dock->LineCountY();
    p.DockIsCurrent = dock == CurrentDock();
  }
  p.ShrinkMode = shrinkMode_;
  TPoint frame;
  DockedFrameSize(frame);
  p.DockedFrame = frame;
  p.SizeLimit = SizeLimit();
  p.FloatingWidth = floatingWidth_;
  p.Width = width();
  p.AutoResize = AutoResize();
  const TAlign align = AlignOf(this);
  // With these alignments the container sets the width from both sides, so the toolbar counts as
  // anchored left and right.
  p.AnchoredLeftAndRight = align == alTop || align == alBottom || align == alClient;
  return p;
}

// A null dock is taken as floating, which is how ArrangeForOrientation asks for the floating
// limit.
int TDkCustomToolbar::WrapLimit(const TDkDock* dock) const { return DkWrapLimit(PlaceFor(dock, dock == nullptr)); }

int TDkCustomToolbar::ChevronLimit(const TDkDock* dock, TDkViewOrientation orientation) const {
  return DkChevronLimit(PlaceFor(dock, dock == nullptr), orientation);
}

void TDkCustomToolbar::SetViewParameters() {
  const TDkViewParameters p = DkViewParameters(PlaceFor(CurrentDock(), Floating()));
  view_->SetOrientation(p.Orientation);
  view_->ChevronSize = p.ChevronSize;
  view_->ChevronOffset = p.ChevronOffset;
  view_->WrapOffset = p.WrapOffset;
}

void TDkCustomToolbar::ContentSize(TPoint& size) {
  // Pending position changes are worked off first, so that ViewSize is not read stale.
  view_->ValidatePositions();
  size = ViewSize;
}

void TDkCustomToolbar::ArrangeForOrientation(bool canMoveControls, TBarOrientation, bool floating, TDkDock* dock,
                                             TPoint& size) {
  // With canMoveControls the layout is real: it uses the toolbar's present dock and floating
  // state, not the arguments. Otherwise the view is measured for the dock passed in, and its
  // orientation and chevron settings are left alone.
  if (canMoveControls) {
    SetViewParameters();
    TSize s{0, 0};
    view_->UpdatePositions(s);
    size = {s.cx, s.cy};
    return;
  }
  const TDkViewOrientation orientation = DkViewOrientationOf(floating, dock != nullptr, dock && dock->Vertical());
  int lines = 1;
  TSize s{0, 0};
  TPoint base;
  const TDkDock* target = floating ? nullptr : dock;
  view_->LayoutViewers(false, orientation, lines, s, base, kDkChevronSize, ChevronLimit(target, orientation),
                       WrapLimit(target));
  size = {s.cx, s.cy};
  // Written by the measuring path too, so the count belongs to the place last measured.
  WrappedLineCount = lines;
}

// The least length still leaves room for the most important item, the frame and the chevron. In a
// horizontal dock an item 23 wide and a frame of 10 give 33 plus kDkChevronSize; with no such item
// the length part is 0.
void TDkCustomToolbar::ShrinkLimit(int& minLength) {
  const bool vertical = CurrentDock() && CurrentDock()->Vertical();
  int length = 0;
  if (TDkItemViewer* v = view_->HighestPriorityViewer()) length = vertical ? v->Bounds.Height() : v->Bounds.Width();
  TPoint frame;
  DockedFrameSize(frame);
  minLength = length + (vertical ? frame.Y : frame.X) + kDkChevronSize;
}

void TDkCustomToolbar::ClearHotItem() {
  // While a widget holds the mouse grab, the hot item is kept.
  if (QWidget::mouseGrabber()) return;
  view_->UpdateSelection(std::nullopt, true);
}

void TDkCustomToolbar::InitiateAction() {
  if (!UpdateActions || IsDesigning()) return;
  // Goes by viewers, so an item without a viewer in this view is not updated here.
  for (int i = 0; i < view_->ViewerCount(); ++i) view_->Viewer(i)->Item()->UpdateFromAction();
}

void TDkCustomToolbar::Resize() {
  TDkCustomDockableWindow::Resize();
  // A placed toolbar follows its width (the container aligns it); the view's own moves of
  // controls (AlignLock) and arranges already running do not start another.
  if (Docked() || Floating() || alignLock_ > 0 || resizing_ || IsLoading()) return;
  resizing_ = true;
  // Clears the flag on leaving the scope, even by an exception; left set, it would make later
  // resizes be ignored.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{resizing_};
  ArrangeWindow();
}

// The frame is added to the client height: 22 with a frame of 4 gives 26. An equal height returns
// early, so a settled toolbar does not set its parent aligning again.
void TDkCustomToolbar::FitPlacedHeight(int clientHeight) {
  TPoint frame;
  DockedFrameSize(frame);
  const int wanted = clientHeight + frame.Y;
  if (wanted == height()) return;
  SetBoundsByLibrary(Bounds(x(), y(), width(), wanted));
  // Aligned siblings take their place from this height, so the parent lays them out again.
  if (AlignOf(this) != alNone && parentWidget()) RealignChildren(parentWidget());
}

// ---- streaming ----

void TDkCustomToolbar::GetChildren(const TGetChildProc& proc, TComponent* root) {
  items_->GetChildren(proc, root);
  // Plain Qt widgets fail the cast and are passed over; hosted components follow the items.
  for (QObject* child : Client()->children())
    if (auto* component = dynamic_cast<TComponent*>(child); component && component->HasParent()) proc(component);
}

void TDkCustomToolbar::SetChildOrder(TComponent* child, int order) { items_->SetChildOrder(child, order); }

void TDkCustomToolbar::Loaded() {
  // Controls read from a stream without a parent widget join the toolbar their item is on.
  for (int i = 0; i < items_->Count(); ++i)
    if (auto* item = dynamic_cast<TDkControlItem*>(items_->ItemAt(i)); item && item->Control())
      if (!item->Control()->parentWidget()) ReparentWidget(item->Control(), Client());
  // Comes after the loop, so the controls just moved are already children of the client.
  CreateMissingControlItems();
  TDkCustomDockableWindow::Loaded();
}

// ---- mouse, hints, painting ----

void TDkCustomToolbar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!IsDesigning() && button == mbLeft && !(shift & ssDouble)) {
    const QPoint global = Client()->mapToGlobal(QPoint(x, y));
    // Selects again at the press point, since the selection may date from an earlier pointer
    // position.
    view_->UpdateSelection(TPoint{global.x(), global.y()}, true);
    TDkItemViewer* v = view_->Selected();
    if (v && !(v->Item()->ItemStyle() & dksMouseTransparent)) {
      // A press on an item works the item; only a press on free space drags.
      KeepHotOnLeave = true;
      // While the flag is set, leaveEvent does not clear the hot item, so it survives the tracking
      // loop. The destructor resets the flag even if the loop throws.
      struct Reset {
        TDkCustomToolbar* t;
        ~Reset() { t->KeepHotOnLeave = false; }
      } reset{this};
      DkEnterToolbarLoop(view_, kDkLoopStartedByMouse);
      return;
    }
  }
  TDkCustomDockableWindow::MouseDown(button, shift, x, y);
}

void TDkCustomToolbar::MouseMove(TShiftState shift, int x, int y) {
  if (!IsDesigning()) {
    const QPoint global = Client()->mapToGlobal(QPoint(x, y));
    view_->UpdateSelection(TPoint{global.x(), global.y()}, true);
    // Starts empty, so moving to free space, or to an item with dkoLongHintInMenuOnly, clears the
    // previous hint.
    std::string hint;
    if (TDkItemViewer* v = view_->Selected())
      if (!(v->Item()->EffectiveOptions() & DkOption(dkoLongHintInMenuOnly))) hint = v->Item()->Hint();
    hint_ = hint;
  }
  TDkCustomDockableWindow::MouseMove(shift, x, y);
}

void TDkCustomToolbar::NCMouseMove(int hit, TPoint windowPoint) {
  // The pointer is on the frame here, outside the items, so neither hint nor hot item may remain.
  hint_.clear();
  ClearHotItem();
  TDkCustomDockableWindow::NCMouseMove(hit, windowPoint);
}

void TDkCustomToolbar::leaveEvent(QEvent* event) {
  if (!KeepHotOnLeave) ClearHotItem();
  TDkCustomDockableWindow::leaveEvent(event);
}

void TDkCustomToolbar::contextMenuEvent(QContextMenuEvent* event) {
  ClearHotItem();
  TDkCustomDockableWindow::contextMenuEvent(event);
}

void TDkCustomToolbar::changeEvent(QEvent* event) {
  TDkCustomDockableWindow::changeEvent(event);
  if (event->type() == QEvent::FontChange && !systemFont_) {
    view_->InvalidatePositions();
    ArrangeWindow();
  }
}

void TDkCustomToolbar::PaintClient(TCanvas& canvas) {
  TDkCustomDockableWindow::PaintClient(canvas);
  if (IsDesigning() && !Docked()) {
    canvas.Pen.Style = psDot;
    canvas.Pen.Color = clBtnShadow;
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(ClientRectInWindow());
    // The canvas is the caller's, so pen and brush styles go back to solid for whatever is drawn
    // next.
    canvas.Pen.Style = psSolid;
    canvas.Brush.Style = bsSolid;
  }
}

void TDkCustomToolbar::PaintView(QWidget* window, const QRect& rect) {
  QPainter painter(window);
  TQtCanvas canvas(painter);
  // QRect's right and bottom are the last pixels inside, while TRect's lie one past them: left 0
  // and width 10 give right() 9, hence the 1 added.
  canvas.SetClipRect(Rect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1));
  view_->BackgroundColor = Color();
  view_->DrawSubitems(canvas);
}

void TDkCustomToolbar::ShowItemHint(QEvent* event) {
  auto* help = static_cast<QHelpEvent*>(event);
  TDkItemViewer* v = view_->ViewerFromPoint({help->pos().x(), help->pos().y()});
  if (!v || v->Bounds.IsEmpty() || v->Item()->HintText().empty()) {
    QToolTip::hideText();
    return;
  }
  const TRect& b = v->Bounds;
  // Given the item's bounds, Qt hides the tip when the cursor leaves them.
  QToolTip::showText(help->globalPos(), QString::fromStdString(v->Item()->HintText()), Client(),
                     QRect(b.Left, b.Top, b.Width(), b.Height()));
}

// Serves two kinds of object: the client widget, and the controls of control items, which are
// looked up in controlItems_. True for paint and tooltip events keeps the client from handling
// them itself; the rest go on to the inherited filter.
bool TDkCustomToolbar::eventFilter(QObject* watched, QEvent* event) {
  // A control of a control item changed size or visibility: the items are laid out again,
  // unless the view is moving the controls itself.
  if (watched != Client() && view_ && alignLock_ == 0 && !IsLoading() &&
      (event->type() == QEvent::Resize || event->type() == QEvent::ShowToParent ||
       event->type() == QEvent::HideToParent) &&
      controlItems_.count(watched) > 0) {
    view_->InvalidatePositions();
    ArrangeWindow();
  }
  if (watched == Client() && view_) {
    switch (event->type()) {
      case QEvent::Paint:
        PaintView(Client(), static_cast<QPaintEvent*>(event)->rect());
        return true;
      case QEvent::ToolTip:
        ShowItemHint(event);
        return true;
      case QEvent::ChildAdded: {
        // Not yet whole while its constructor runs: looked at once the event loop is back.
        QPointer<QObject> child(static_cast<QChildEvent*>(event)->child());
        // The child may be deleted before the queued call runs, so it is held in a QPointer; Qt
        // drops the call if the toolbar goes first. The cast also passes over children that are
        // not widgets.
        QMetaObject::invokeMethod(
            this,
            [this, child] {
              if (auto* control = qobject_cast<QWidget*>(child.data())) ControlInserted(control);
            },
            Qt::QueuedConnection);
        break;
      }
      case QEvent::ChildRemoved:
        // Handled at once, unlike an addition, because the child may no longer exist when the
        // event loop runs.
        ControlRemoved(static_cast<QChildEvent*>(event)->child());
        break;
      default: break;
    }
  }
  return TDkCustomDockableWindow::eventFilter(watched, event);
}

// ---- TDkToolbar ----

TDkToolbar::TDkToolbar(TComponent* owner) : TDkCustomToolbar(owner) {
  // The comma expression gives the static a value, so the class is registered once, by the first
  // toolbar made.
  static const bool registered = (RegisterClass(StaticClassInfo()), true);
  (void)registered;
}

const TClassInfo& TDkToolbar::StaticClassInfo() {
  using T = TDkToolbar;
  // Built on first use and shared by all toolbars. The Options names must keep the order of
  // TDkItemOption, where a position is a bit number: dkoShowHint at position 6 is 64. The
  // ShrinkMode names likewise stand for enumeration values.
  static const TClassInfo info =
      TClassBuilder<T>("TDkToolbar", &TDkCustomToolbar::StaticClassInfo())
          .String("ChevronHint", &T::ChevronHint, &T::SetChevronHint)
          .Stored([](const T& t) { return t.ChevronHint() != DkResourceString(TDkResource::MoreButtons); })
          .Boolean("ChevronMoveItems", &T::ChevronMoveItems, &T::SetChevronMoveItems)
          .Default(1)
          .Integer("FloatingWidth", [](const T& t) { return std::int64_t{t.FloatingWidth()}; },
                   [](T& t, std::int64_t v) { t.SetFloatingWidth(static_cast<int>(v)); })
          .Default(0)
          .Object("Images", &T::Images, &T::SetImages)
          .Object("LinkSubitems", &T::LinkSubitems, &T::SetLinkSubitems)
          .Boolean("MenuBar", &T::MenuBar, &T::SetMenuBar)
          .Default(0)
          .Set("Options",
               {"dkoDefault", "dkoDropdownArrow", "dkoImageAboveCaption", "dkoLongHintInMenuOnly", "dkoNoRotation",
                "dkoSameWidth", "dkoShowHint", "dkoToolbarStyle", "dkoToolbarSize"},
               &T::Options, &T::SetOptions)
          .Default(0)
          .Boolean("ProcessShortCuts", &T::ProcessShortCuts, &T::SetProcessShortCuts)
          .Default(0)
          .Enumeration("ShrinkMode", {"dksmNone", "dksmWrap", "dksmChevron"}, &T::ShrinkMode, &T::SetShrinkMode)
          .Default(dksmChevron)
          .Boolean("SystemFont", &T::SystemFont, &T::SetSystemFont)
          .Default(1)
          .Boolean("UpdateActions", [](const T& t) { return t.UpdateActions; },
                   [](T& t, bool v) { t.UpdateActions = v; })
          .Default(1)
          .Method("OnShortCut")
          .Factory([](TComponent* owner) { return new TDkToolbar(owner); })
          .Build();
  return info;
}
