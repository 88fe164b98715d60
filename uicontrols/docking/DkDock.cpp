#include "DkDock.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QLayout>
#include <QPainter>

#include "DkConsts.h"
#include "DkDockableWindow.h"
#include "Exceptions.h"
#include "QtCanvas.h"
#include "TypeInfo.h"

TDkDock* DockOfParent(const QWidget* parent) {
  if (!parent) return nullptr;
  return dynamic_cast<TDkDock*>(parent->parentWidget());
}

TComponent* ParentComponentOf(const QWidget* widget) {
  for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* c = dynamic_cast<TComponent*>(w)) return c;
  return nullptr;
}

QWidget* ContainerWidgetOf(QWidget* container) {
  if (auto* framed = dynamic_cast<TNonClientControl*>(container)) return framed->Client();
  return container;
}

const TClassInfo& TDkDock::StaticClassInfo() {
  using D = TDkDock;
  static const TClassInfo info =
      TClassBuilder<D>("TDkDock", &TComponent::StaticClassInfo())
          .Enumeration("Position", {"dpTop", "dpBottom", "dpLeft", "dpRight"}, &D::Position, &D::SetPosition)
          .Default(dpTop)
          .Boolean("AllowDrag", &D::AllowDrag, &D::SetAllowDrag)
          .Default(1)
          .Object("Background", &D::Background, &D::SetBackground)
          .Boolean("BackgroundOnToolbars", &D::BackgroundOnToolbars, &D::SetBackgroundOnToolbars)
          .Default(1)
          .Set("BoundLines", {"blTop", "blBottom", "blLeft", "blRight"}, &D::BoundLines, &D::SetBoundLines)
          .Default(0)
          .Integer("Color", [](const D& d) { return static_cast<std::int64_t>(d.Color()); },
                   [](D& d, std::int64_t v) { d.SetColor(static_cast<TColor>(v)); })
          .Default(static_cast<std::int64_t>(clBtnFace))
          .Boolean("FixAlign", &D::FixAlign, &D::SetFixAlign)
          .Default(0)
          .Boolean("LimitToOneRow", &D::LimitToOneRow, &D::SetLimitToOneRow)
          .Default(0)
          .Boolean("PackRows", &D::PackRows, &D::SetPackRows)
          .Default(0)
          .Boolean("Visible", [](const D& d) { return !d.isHidden(); }, [](D& d, bool v) { d.setVisible(v); })
          .Default(1)
          .Method("OnInsertRemoveBar")
          .Method("OnRequestDock")
          .Factory([](TComponent* owner) { return new TDkDock(owner); })
          .Build();
  return info;
}

TDkDock::TDkDock(TComponent* owner, QWidget* parent) : TNonClientControl(owner, nullptr) {
  resize(0, 0);
  if (parent) SetDockParent(parent);
}

TDkDock::~TDkDock() {
  Destroying();
  if (background_) {
    background_->RemoveChangeListener(&BackgroundChanged, this);
    background_->RemoveFreeNotification(this);
    background_ = nullptr;
  }
  // The windows go while the dock is whole: their teardown leaves its lists.
  for (TDkCustomDockableWindow* w : std::vector<TDkCustomDockableWindow*>(docked_)) w->RemoveFreeNotification(this);
  const QObjectList children = Client()->children();
  for (QObject* child : children)
    if (auto* w = dynamic_cast<TDkCustomDockableWindow*>(child)) delete w;
  docked_.clear();
  visible_.clear();
}

void TDkDock::SetDockParent(QWidget* parent) {
  for (QWidget* w = parent; w; w = w->parentWidget()) {
    if (dynamic_cast<TDkCustomDockableWindow*>(w) || dynamic_cast<TDkDock*>(w))
      throw EInvalidOperation(DkResourceString(TDkResource::DockInsideDockable));
    if (w->isWindow()) break;
  }
  if (QWidget* old = parentWidget()) old->removeEventFilter(this);
  ReparentWidget(this, ContainerWidgetOf(parent));
  if (QWidget* now = parentWidget()) now->installEventFilter(this);
  SetAlign(this, static_cast<TAlign>(static_cast<int>(alTop) + static_cast<int>(position_)));
}

bool TDkDock::ContainsControls() const {
  const QObjectList children = Client()->children();
  return std::any_of(children.begin(), children.end(), [](QObject* o) { return o->isWidgetType(); });
}

void TDkDock::SetPosition(TDkDockPosition value) {
  if (value == position_) return;
  if (ContainsControls()) throw EInvalidOperation(DkResourceString(TDkResource::DockPositionWithControls));
  position_ = value;
  SetAlign(this, static_cast<TAlign>(static_cast<int>(alTop) + static_cast<int>(position_)));
  LayoutDockRows();
}

void TDkDock::SetAllowDrag(bool value) {
  if (value == allowDrag_) return;
  allowDrag_ = value;
  for (TDkCustomDockableWindow* w : visible_) w->RecalcFrame();
  LayoutDockRows();
}

void TDkDock::SetBoundLines(TDkDockBoundLines value) {
  value &= 0xFu;
  if (value == boundLines_) return;
  boundLines_ = value;
  lineCountX_ = ((value & blLeft) ? 1 : 0) + ((value & blRight) ? 1 : 0);
  lineCountY_ = ((value & blTop) ? 1 : 0) + ((value & blBottom) ? 1 : 0);
  RecalcFrame();
  LayoutDockRows();
}

void TDkDock::SetFixAlign(bool value) {
  if (value == fixAlign_) return;
  fixAlign_ = value;
  LayoutDockRows();
}

void TDkDock::SetPackRows(bool value) {
  if (value == packRows_) return;
  packRows_ = value;
  LayoutDockRows();
}

void TDkDock::SetBackground(TDkBasicBackground* value) {
  if (value == background_) return;
  if (background_) {
    background_->RemoveChangeListener(&BackgroundChanged, this);
    background_->RemoveFreeNotification(this);
  }
  background_ = value;
  if (background_) {
    background_->FreeNotification(this);
    background_->AddChangeListener(&BackgroundChanged, this);
  }
  RepaintAll();
}

void TDkDock::SetBackgroundOnToolbars(bool value) {
  if (value == backgroundOnToolbars_) return;
  backgroundOnToolbars_ = value;
  RepaintAll();
}

void TDkDock::BackgroundChanged(TComponent* dock) {
  if (auto* d = dynamic_cast<TDkDock*>(dock)) d->RepaintAll();
}

void TDkDock::PaintDockBackground(TCanvas& canvas, const TRect& rect) {
  if (background_) background_->PaintBackground(canvas, rect);
}

bool TDkDock::BackgroundInUse() const { return background_ && background_->HasBackground(); }

TDkBackgroundPalette TDkDock::GetPalette() const {
  return BackgroundInUse() ? background_->GetBackgroundPalette() : TDkBackgroundPalette{};
}

bool TDkDock::PaintBackgroundFor(TCanvas& canvas, const QWidget& widget, const TRect& rect) {
  if (!BackgroundInUse()) return false;
  // The picture lies in the coordinates of the dock's parent: the rectangle is shifted by the
  // widget's offset there and the painter's origin moved back by as much.
  const QWidget* base = parentWidget() ? parentWidget() : this;
  const QPoint offset = widget.mapTo(base, QPoint(0, 0));
  const int saved = canvas.SaveDC();
  canvas.IntersectClipRect(rect);
  const TRect shifted{rect.Left + offset.x(), rect.Top + offset.y(), rect.Right + offset.x(), rect.Bottom + offset.y()};
  if (auto* qt = dynamic_cast<TQtCanvas*>(&canvas)) {
    QPainter& painter = qt->Painter();
    painter.save();
    painter.translate(-offset.x(), -offset.y());
    PaintDockBackground(canvas, shifted);
    painter.restore();
  } else {
    PaintDockBackground(canvas, shifted);
  }
  canvas.RestoreDC(saved);
  return true;
}

void TDkDock::RepaintAll() {
  update();
  for (TDkCustomDockableWindow* w : visible_) w->update();
}

void TDkDock::moveEvent(QMoveEvent* event) {
  TNonClientControl::moveEvent(event);
  if (BackgroundInUse()) RepaintAll();
}

void TDkDock::showEvent(QShowEvent* event) {
  TNonClientControl::showEvent(event);
  LeastLengthMayHaveChanged();
}

void TDkDock::hideEvent(QHideEvent* event) {
  TNonClientControl::hideEvent(event);
  LeastLengthMayHaveChanged();
}

void TDkDock::changeEvent(QEvent* event) {
  TNonClientControl::changeEvent(event);
  if (background_ && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
    background_->SystemColorsChanged();
}

void TDkDock::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  update();
}

void TDkDock::UnlockLayout() {
  if (layoutLockCount_ > 0) --layoutLockCount_;
  if (layoutLockCount_ == 0 && layoutPending_) LayoutDockRows();
}

void TDkDock::AttachWindow(bool add, TDkCustomDockableWindow* window) {
  if (!window) return;
  if (add) {
    if (std::find(docked_.begin(), docked_.end(), window) == docked_.end()) {
      docked_.push_back(window);
      FreeNotification(window);
    }
  } else {
    std::erase(docked_, window);
  }
  UpdateVisibleList(window, !add);
}

void TDkDock::UpdateVisibleList(TDkCustomDockableWindow* window, bool leaving) {
  const bool should = !leaving && window->parentWidget() == Client() &&
                      (!window->isHidden() || window->IsDesigning()) && !window->IsDestroying();
  const bool is = std::find(visible_.begin(), visible_.end(), window) != visible_.end();
  if (should == is) return;
  if (should)
    visible_.push_back(window);
  else
    std::erase(visible_, window);
  LayoutDockRows();
  if (OnInsertRemoveBar && !IsDestroying()) OnInsertRemoveBar(this, should, window);
}

void TDkDock::LayoutDockRows() {
  if (IsDestroying()) return;
  if (layoutLockCount_ > 0 || IsLoading()) {
    layoutPending_ = true;
    return;
  }
  ++layoutLockCount_;
  struct Unlock {
    TDkDock* dock;
    ~Unlock() {
      --dock->layoutLockCount_;
      dock->layoutPending_ = false;
      dock->CommitPositions = false;
    }
  } unlock{this};

  std::erase_if(docked_, [](TDkCustomDockableWindow* w) { return w->IsDestroying(); });
  std::erase_if(visible_, [](TDkCustomDockableWindow* w) { return w->IsDestroying(); });
  if (limitToOneRow_)
    for (TDkCustomDockableWindow* w : docked_) w->dockRow_ = 0;

  TDkLayoutInput in;
  in.Vertical = Vertical();
  in.DockLength = Vertical() ? height() : width();
  in.LineCountX = lineCountX_;
  in.LineCountY = lineCountY_;
  in.LimitToOneRow = limitToOneRow_;
  in.PackRows = packRows_;
  in.SplitMode = SplitMode;
  in.FixAlign = fixAlign_;
  in.Designing = IsDesigning();
  in.CrossLimit = RoomAcross();
  lastRoom_ = in.CrossLimit;
  for (std::size_t i = 0; i < docked_.size(); ++i) {
    TDkCustomDockableWindow* w = docked_[i];
    TDkLayoutWindow rec;
    rec.DockRow = w->dockRow_;
    rec.DockPos = w->dockPos_;
    rec.Visible = std::find(visible_.begin(), visible_.end(), w) != visible_.end();
    rec.FullSize = w->fullSize_;
    rec.Stretch = w->stretch_;
    rec.NewRowBefore = w->NewRowBefore;
    if (rec.Visible) {
      TPoint content;
      w->ContentSize(content);
      TPoint frame;
      w->DockedFrameSize(frame);
      rec.FullLength = Vertical() ? content.Y + frame.Y : content.X + frame.X;
      // The row engine adds the 4 pixels of the frame across the dock itself.
      rec.CrossSize = Vertical() ? content.X : content.Y;
      int minLength = 0;
      w->ShrinkLimit(minLength);
      rec.MinLength = minLength;
      rec.Shrink = w->ShrinkBehaviour();
      rec.MinCrossSize = w->MinCrossSize(*this);
      rec.LeastLength = LeastFramedLength(*w);
      rec.PreviousSizeLimit = w->sizeLimit_;
    }
    if (w == DraggedWindow) in.DraggedIndex = static_cast<int>(i);
    in.Windows.push_back(rec);
  }
  in.Remeasure = [this](int index, int limit) {
    TDkCustomDockableWindow* w = docked_[static_cast<std::size_t>(index)];
    w->sizeLimit_ = limit;
    TPoint size;
    w->ArrangeForOrientation(false, OrientationOf(this, false), false, this, size);
    return Vertical() ? size.X : size.Y;
  };

  const TDkDockLayoutResult r = LayoutDockRecords(in);
  fullRowsThickness_ = r.FullRowsThickness;
  // The parent's layout is told the rows' least thickness while they run past the room it left
  // them (after a drop, or when that room shrank), follows it while told, and is told nothing
  // again once the rows fit there at their own thickness: given back its room, a page no longer
  // scrolls. Between the two (the rows fit only made thinner) what it was told stands, so that
  // the room a told page grew to does not make the dock take it back and ask again.
  leastThickness_ = r.LeastThickness;
  const int lines = Vertical() ? lineCountX_ : lineCountY_;
  int told = toldLeast_ > 0 ? leastThickness_ : 0;
  if (in.CrossLimit > 0 && r.LeastThickness - lines > in.CrossLimit)
    told = leastThickness_;
  else if (in.CrossLimit > 0 && r.FullRowsThickness <= in.CrossLimit)
    told = 0;
  if (told != toldLeast_) {
    toldLeast_ = told;
    LeastSizeChanged();
  }
  const std::vector<TDkCustomDockableWindow*> before = docked_;
  SplitAllowed = r.SplitAllowed;
  for (std::size_t i = 0; i < docked_.size(); ++i) {
    TDkCustomDockableWindow* w = docked_[i];
    const TDkLayoutWindowResult& res = r.Windows[i];
    w->laidOutRow_ = res.Row;
    w->laidOutPos_ = res.Pos;
    w->NewRowBefore = false;
    if (!in.Windows[i].Visible) continue;
    w->sizeLimit_ = res.SizeLimit;
    w->measuredThickness_ = res.Thickness;
    w->thinnedByDock_ = (Vertical() ? res.Bounds.Width() : res.Bounds.Height()) < res.Thickness + 4;
    w->shortenedByDock_ = res.Length < in.Windows[i].FullLength;
    w->SetBoundsByLibrary(res.Bounds);
    if (res.Remeasured) {
      // Cut to a new length: its controls move to fit.
      TPoint size;
      w->ArrangeForOrientation(true, OrientationOf(this, false), false, this, size);
    }
  }
  if (CommitPositions) {
    for (std::size_t i = 0; i < docked_.size(); ++i) {
      docked_[i]->dockRow_ = r.Windows[i].Row;
      docked_[i]->dockPos_ = r.Windows[i].Pos;
    }
    std::vector<TDkCustomDockableWindow*> sorted;
    for (int index : r.Order) sorted.push_back(before[static_cast<std::size_t>(index)]);
    docked_ = sorted;
  }
  // The visible list follows the layout order.
  std::vector<TDkCustomDockableWindow*> visibleSorted;
  for (int index : r.Order) {
    TDkCustomDockableWindow* w = before[static_cast<std::size_t>(index)];
    if (std::find(visible_.begin(), visible_.end(), w) != visible_.end()) visibleSorted.push_back(w);
  }
  if (visibleSorted.size() == visible_.size()) visible_ = visibleSorted;
  ResizeToThickness(r.DockThickness);
  // Windows shown, hidden, docked, undocked or moved to another row.
  LeastLengthMayHaveChanged();
}

int TDkDock::LeastRowsLength() const {
  if (!isVisible()) return 0;
  // Per laid-out row: its windows end to end, each at its least length in its docked frame.
  std::vector<std::pair<int, int>> rows;  // row, length
  for (TDkCustomDockableWindow* w : visible_) {
    const int length = LeastFramedLength(*w);
    if (length <= 0) continue;
    auto row = std::find_if(rows.begin(), rows.end(), [w](const auto& r) { return r.first == w->laidOutRow_; });
    if (row == rows.end())
      rows.emplace_back(w->laidOutRow_, length);
    else
      row->second += length;
  }
  int longest = 0;
  for (const auto& row : rows) longest = std::max(longest, row.second);
  // The bound lines along the dock's length.
  return longest > 0 ? longest + (Vertical() ? lineCountY_ : lineCountX_) : 0;
}

int TDkDock::LeastFramedLength(const TDkCustomDockableWindow& window) const {
  const int least = window.LeastLength(*this);
  if (least <= 0) return 0;
  TPoint frame;
  window.DockedFrameSize(frame);
  return least + (Vertical() ? frame.Y : frame.X);
}

QSize TDkDock::minimumSizeHint() const {
  // A dock on a sheet not shown asks for nothing: its windows' least sizes are not known there
  // (their contents are laid out when shown), and the room it needs is its own sheet's alone.
  const int across = isVisible() ? toldLeast_ : 0;
  const int along = LeastRowsLength();
  if (across == 0 && along == 0) return TNonClientControl::minimumSizeHint();
  return Vertical() ? QSize(across, along) : QSize(along, across);
}

void TDkDock::LeastLengthMayHaveChanged() {
  // A window shortened or thinned below what its controls now need is given that much (the dock
  // asks its parent for it where its rows then run past).
  if (std::any_of(visible_.begin(), visible_.end(), [this](const TDkCustomDockableWindow* w) {
        const int along = Vertical() ? w->height() : w->width();
        const int across = Vertical() ? w->width() : w->height();
        return (w->shortenedByDock_ && along < LeastFramedLength(*w)) ||
               (w->thinnedByDock_ && across < w->MinCrossSize(*this) + 4);
      }))
    LayoutDockRows();
  const int least = LeastRowsLength();
  if (least == notifiedLength_) return;
  notifiedLength_ = least;
  LeastSizeChanged();
}

namespace {

// Marks `layout` and the layouts within it that hold `widget` as changed; whether it holds it.
bool InvalidateLayoutsHolding(QLayout& layout, const QWidget& widget) {
  for (int i = 0; i < layout.count(); ++i) {
    QLayoutItem* item = layout.itemAt(i);
    QLayout* inner = item->layout();
    if (item->widget() == &widget || (inner && InvalidateLayoutsHolding(*inner, widget))) {
      layout.invalidate();
      return true;
    }
  }
  return false;
}

}  // namespace

void TDkDock::LeastSizeChanged() {
  // Qt carries a changed least size up through the parents' layouts as each is activated, and a
  // hidden widget's layout is not: there the change stops, and the layouts above keep the size
  // they read before, in a row nested in a layout as well. A page control stops it too, shown
  // or not: it lays out its stack of pages by hand, and the layout it stands in keeps the least
  // size it read of it (a page grown wide for a sheet now hidden stays so, and the sheet shown
  // in its stead is laid out that wide, past the window's edge). So the dock itself tells each
  // parent, up to the window.
  for (QWidget* widget = this; widget && !widget->isWindow(); widget = widget->parentWidget()) {
    widget->updateGeometry();
    if (QWidget* parent = widget->parentWidget(); parent && parent->layout())
      InvalidateLayoutsHolding(*parent->layout(), *widget);
  }
}

int TDkDock::RoomAcross() const {
  // A hidden parent's size is not its own yet (a tab sheet learns it when shown): no limit.
  QWidget* parent = parentWidget();
  if (!parent || !parent->isVisible()) return 0;
  const TAlign align = AlignOf(this);
  if (align == alClient || align == alCustom || align == alNone) return 0;
  // What the parent's other edge controls across the same way leave.
  int room = Vertical() ? parent->contentsRect().width() : parent->contentsRect().height();
  const QObjectList children = parent->children();
  for (QObject* object : children) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child || child == this || child->isWindow() || child->isHidden()) continue;
    const TAlign other = AlignOf(child);
    if (Vertical() ? (other == alLeft || other == alRight) : (other == alTop || other == alBottom))
      room -= Vertical() ? child->width() : child->height();
  }
  room -= Vertical() ? lineCountX_ : lineCountY_;
  return std::max(1, room);
}

void TDkDock::ResizeToThickness(int thickness) {
  const TAlign align = AlignOf(this);
  if (align == alClient || align == alCustom) return;
  const int current = Vertical() ? width() : height();
  if (current == thickness) return;
  if (Vertical())
    resize(thickness, height());
  else
    resize(width(), thickness);
  if (QWidget* parent = parentWidget()) RealignChildren(parent);
}

void TDkDock::Resize() {
  TNonClientControl::Resize();
  const int length = Vertical() ? height() : width();
  if (length != lastLength_) {
    lastLength_ = length;
    LayoutDockRows();
  }
}

bool TDkDock::eventFilter(QObject* watched, QEvent* event) {
  // A dock that asked for more room than its parent had: the room counts while it shows.
  if (watched == parentWidget() && (event->type() == QEvent::Show || event->type() == QEvent::Hide) && toldLeast_ > 0)
    LeastSizeChanged();
  if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
      !IsDestroying()) {
    const int room = RoomAcross();
    // Laid out again only where the rows were or will be made thinner.
    const auto fits = [this](int r) { return r == 0 || r >= fullRowsThickness_; };
    if (room != lastRoom_) {
      if (fits(room) && fits(lastRoom_))
        lastRoom_ = room;
      else
        LayoutDockRows();
    }
  }
  return TNonClientControl::eventFilter(watched, event);
}

int TDkDock::RowThickness(int row, bool* hasFullSize) const {
  if (hasFullSize) *hasFullSize = false;
  if (row < 0) return 0;
  int result = 0;
  for (TDkCustomDockableWindow* w : visible_) {
    if (w->laidOutRow_ != row) continue;
    result = std::max(result, Vertical() ? w->width() : w->height());
    if (hasFullSize && w->fullSize_) *hasFullSize = true;
  }
  return result;
}

int TDkDock::OthersRowSize(int row, const TDkCustomDockableWindow* except) const {
  int result = 0;
  for (TDkCustomDockableWindow* w : visible_)
    if (w != except && w->laidOutRow_ == row) result = std::max(result, w->measuredThickness_);
  return result;
}

int TDkDock::RowAtOffset(int offset) const {
  const int highest = HighestRow(true);
  int end = 0;
  for (int row = 0; row <= highest; ++row) {
    const int t = RowThickness(row);
    if (t == 0) continue;
    end += t;
    if (end > offset) return row;
  }
  return highest + 1;
}

int TDkDock::HighestRow(bool effective) const {
  int highest = -1;
  for (TDkCustomDockableWindow* w : docked_) highest = std::max(highest, effective ? w->laidOutRow_ : w->dockRow_);
  return highest;
}

bool TDkDock::HasVisibleWindows() const {
  return std::any_of(docked_.begin(), docked_.end(), [this](TDkCustomDockableWindow* w) {
    return w->parentWidget() == Client() && (!w->isHidden() || w->IsDesigning());
  });
}

void TDkDock::FreezePositions() {
  for (TDkCustomDockableWindow* w : visible_) {
    w->dockRow_ = w->laidOutRow_;
    w->dockPos_ = w->laidOutPos_;
  }
}

void TDkDock::NCCalcSize(TRect& rect) {
  if (boundLines_ & blTop) ++rect.Top;
  if (boundLines_ & blBottom) --rect.Bottom;
  if (boundLines_ & blLeft) ++rect.Left;
  if (boundLines_ & blRight) --rect.Right;
}

void TDkDock::NCPaint(TCanvas& canvas) {
  TRect r{0, 0, width(), height()};
  if (boundLines_ != 0 && (IsDesigning() || HasVisibleWindows())) {
    canvas.Pen.Width = 1;
    canvas.Pen.Style = psSolid;
    auto line = [&](int x1, int y1, int x2, int y2, TColor color) {
      canvas.Pen.Color = color;
      canvas.MoveTo(x1, y1);
      canvas.LineTo(x2, y2);
    };
    if (boundLines_ & blTop) {
      line(r.Left, r.Top, r.Right, r.Top, clBtnShadow);
      ++r.Top;
    }
    if (boundLines_ & blLeft) {
      line(r.Left, r.Top, r.Left, r.Bottom, clBtnShadow);
      ++r.Left;
    }
    if (boundLines_ & blBottom) {
      line(r.Left, r.Bottom - 1, r.Right, r.Bottom - 1, clBtnHighlight);
      --r.Bottom;
    }
    if (boundLines_ & blRight) {
      line(r.Right - 1, r.Top, r.Right - 1, r.Bottom, clBtnHighlight);
      --r.Right;
    }
  }
  const TRect client = ClientRectInWindow();
  if (!(r == client)) {
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = color_;
    // The strips between the remaining rectangle and the client rectangle.
    canvas.FillRect({r.Left, r.Top, r.Right, client.Top});
    canvas.FillRect({r.Left, client.Bottom, r.Right, r.Bottom});
    canvas.FillRect({r.Left, client.Top, client.Left, client.Bottom});
    canvas.FillRect({client.Right, client.Top, r.Right, client.Bottom});
  }
}

void TDkDock::PaintClient(TCanvas& canvas) {
  const TRect client = ClientRectInWindow();
  if (!PaintBackgroundFor(canvas, *this, client)) {
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = color_;
    canvas.FillRect(client);
  }
  if (IsDesigning()) {
    canvas.Pen.Color = clBtnShadow;
    canvas.Pen.Style = psDot;
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(client);
    canvas.Pen.Style = psSolid;
    canvas.Brush.Style = bsSolid;
  }
}

void TDkDock::Notification(TComponent* component, TOperation operation) {
  TNonClientControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == background_) {
    background_ = nullptr;
    if (!IsDestroying()) RepaintAll();
    return;
  }
  auto* w = dynamic_cast<TDkCustomDockableWindow*>(component);
  if (!w) return;
  const bool wasVisible = std::find(visible_.begin(), visible_.end(), w) != visible_.end();
  std::erase(docked_, w);
  std::erase(visible_, w);
  if (wasVisible && !IsDestroying()) LayoutDockRows();
}

void TDkDock::Loaded() {
  TNonClientControl::Loaded();
  LayoutDockRows();
}

void TDkDock::setVisible(bool visible) {
  TNonClientControl::setVisible(visible);
  if (QWidget* parent = parentWidget()) RealignChildren(parent);
}

TComponent* TDkDock::GetParentComponent() const { return ParentComponentOf(this); }

void TDkDock::SetParentComponent(TComponent* parent) {
  if (auto* widget = dynamic_cast<QWidget*>(parent)) SetDockParent(widget);
}

void TDkDock::GetChildren(const TGetChildProc& proc, TComponent* root) {
  (void)root;
  const QObjectList children = Client()->children();
  for (QObject* child : children)
    if (auto* w = dynamic_cast<TDkCustomDockableWindow*>(child)) proc(w);
}
