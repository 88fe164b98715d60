#include "DkDockableWindow.h"

#include <QMoveEvent>

#include <algorithm>
#include <cstdio>

#include "DkCommon.h"
#include "DkDragLoop.h"
#include "DkFloatingWindowParent.h"
#include "DkHook.h"
#include "DkFloatingRules.h"
#include "Exceptions.h"
#include "Reader.h"
#include "SystemSettings.h"
#include "TypeInfo.h"
#include "Writer.h"

namespace {
std::vector<TDkCustomDockableWindow*>& FloatingList() {
  static std::vector<TDkCustomDockableWindow*> list;
  return list;
}

// Rows of the close box's cross, top row first, bit 7 the leftmost pixel.
constexpr unsigned char kCrossGlyph[8] = {0x00, 0xCC, 0x78, 0x30, 0x78, 0xCC, 0x00, 0x00};
}  // namespace

TBarOrientation OrientationOf(const TDkDock* dock, bool floating) {
  if (floating) return boFloating;
  if (!dock) return boNone;
  return dock->Vertical() ? boVertical : boHorizontal;
}

const std::vector<TDkCustomDockableWindow*>& TDkCustomDockableWindow::FloatingWindows() { return FloatingList(); }

const TClassInfo& TDkCustomDockableWindow::StaticClassInfo() {
  using W = TDkCustomDockableWindow;
  auto notDockedOrFloating = [](const W& w) { return !w.Docked(); };
  static const TClassInfo info =
      TClassBuilder<W>("TDkCustomDockableWindow", &TComponent::StaticClassInfo())
          .Boolean("ActivateParent", &W::ActivateParent, &W::ActivateParent)
          .Default(1)
          .Enumeration("BorderStyle", {"bsNone", "bsSingle"}, &W::BorderStyle, &W::SetBorderStyle)
          .Default(bsSingle)
          .String("Caption", &W::Caption, &W::SetCaption)
          .Boolean("CloseButton", &W::CloseButton, &W::SetCloseButton)
          .Default(1)
          .Boolean("CloseButtonWhenDocked", &W::CloseButtonWhenDocked, &W::SetCloseButtonWhenDocked)
          .Default(0)
          .Integer("Color", [](const W& w) { return static_cast<std::int64_t>(w.Color()); },
                   [](W& w, std::int64_t v) { w.SetColor(static_cast<TColor>(v)); })
          .Default(static_cast<std::int64_t>(clBtnFace))
          .Object("CurrentDock", &W::CurrentDock, &W::SetCurrentDock)
          .Object("DefaultDock", &W::DefaultDock, &W::SetDefaultDock)
          .Set("DockableTo", {"dpTop", "dpBottom", "dpLeft", "dpRight"}, &W::DockableTo, &W::SetDockableTo)
          .Default(0xF)
          .Enumeration("DockMode", {"dmCanFloat", "dmCannotFloat", "dmCannotFloatOrChangeDocks"}, &W::DockMode,
                       &W::SetDockMode)
          .Default(dmCanFloat)
          .Integer("DockPos", &W::DockPos, &W::SetDockPos)
          .Default(-1)
          .Integer("DockRow", &W::DockRow, &W::SetDockRow)
          .Default(0)
          .Enumeration("DragHandleStyle", {"dhDouble", "dhNone", "dhSingle"}, &W::DragHandleStyle,
                       &W::SetDragHandleStyle)
          .Default(dhSingle)
          // Whether the window floats at run time; stored only when it does (while designing:
          // when it was made floating, which puts it on its form).
          .Boolean("Floating", [](const W& w) { return w.floating_ || w.floatAfterLoading_; },
                   &W::SetFloatingFlagForLoad)
          .Default(0)
          .Enumeration("FloatingMode", {"fmOnTopOfParentForm", "fmOnTopOfAllForms"}, &W::FloatingMode,
                       &W::SetFloatingMode)
          .Default(fmOnTopOfParentForm)
          .Boolean("FullSize", &W::FullSize, &W::SetFullSize)
          .Default(0)
          .Boolean("HideWhenInactive", &W::HideWhenInactive, &W::HideWhenInactive)
          .Default(1)
          .Object("LastDock", &W::LastDock, &W::SetLastDock)
          .Stored([](const W& w) { return w.CurrentDock() == nullptr; })
          .Integer("Left", [](const W& w) { return w.floating_ ? w.floatingPosition_.X : w.x(); },
                   [](W& w, std::int64_t v) { w.SetWindowBounds(static_cast<int>(v), w.y(), w.width(), w.height()); })
          .Stored(notDockedOrFloating)
          .Integer("Top", [](const W& w) { return w.floating_ ? w.floatingPosition_.Y : w.y(); },
                   [](W& w, std::int64_t v) { w.SetWindowBounds(w.x(), static_cast<int>(v), w.width(), w.height()); })
          .Stored(notDockedOrFloating)
          .Integer("Width", [](const W& w) { return w.width(); },
                   [](W& w, std::int64_t v) { w.SetWindowBounds(w.x(), w.y(), static_cast<int>(v), w.height()); })
          .Stored(notDockedOrFloating)
          .Integer("Height", [](const W& w) { return w.height(); },
                   [](W& w, std::int64_t v) { w.SetWindowBounds(w.x(), w.y(), w.width(), static_cast<int>(v)); })
          .Stored(notDockedOrFloating)
          .Boolean("Resizable", &W::Resizable, &W::SetResizable)
          .Default(1)
          .Boolean("ShowCaption", &W::ShowCaption, &W::SetShowCaption)
          .Default(1)
          .Boolean("SmoothDrag", &W::SmoothDrag, &W::SmoothDrag)
          .Default(1)
          .Boolean("Stretch", &W::Stretch, &W::SetStretch)
          .Default(0)
          .Boolean("UseLastDock", &W::UseLastDock, &W::SetUseLastDock)
          .Default(1)
          .Boolean("Visible", [](const W& w) { return !w.isHidden(); }, [](W& w, bool v) { w.setVisible(v); })
          .Default(1)
          .Method("OnClose")
          .Method("OnCloseQuery")
          .Method("OnDockChanged")
          .Method("OnDockChanging")
          .Method("OnDockChangingHidden")
          .Method("OnMove")
          .Method("OnRecreated")
          .Method("OnRecreating")
          .Method("OnVisibleChanged")
          .Build();
  return info;
}

TDkCustomDockableWindow::TDkCustomDockableWindow(TComponent* owner) : TNonClientControl(owner, nullptr) {
  RegisterDockableHook(IsDesigning());
}

TDkCustomDockableWindow::~TDkCustomDockableWindow() {
  Destroying();
  UnregisterDockableHook();
  std::erase(FloatingList(), this);
  if (currentDock_) {
    currentDock_->AttachWindow(false, this);
    currentDock_ = nullptr;
  }
  if (lastDock_) {
    lastDock_->AttachWindow(false, this);
    lastDock_ = nullptr;
  }
  if (floatParent_) {
    TDkFloatingWindowParent* parent = floatParent_;
    floatParent_ = nullptr;
    parent->hosted_ = nullptr;
    if (parentWidget() == parent->Client()) {
      ForgetFocusIn(*parent);
      QWidget::setParent(nullptr);
    }
    delete parent;
  }
}

void TDkCustomDockableWindow::ForgetFocusIn(QWidget& frame) {
  if (QWidget* focus = frame.focusWidget(); focus && (focus == this || isAncestorOf(focus))) focus->clearFocus();
}

// ---- places ----

TForm* TDkCustomDockableWindow::TopForm() const {
  TForm* form = nullptr;
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* f = dynamic_cast<TForm*>(w)) form = f;
    if (w->isWindow()) break;
  }
  if (auto* floating = dynamic_cast<TDkFloatingWindowParent*>(form)) return floating->OwnerForm();
  if (!form) form = dynamic_cast<TForm*>(Owner());
  return form;
}

TForm* TDkCustomDockableWindow::RequireTopForm() const {
  TForm* form = TopForm();
  if (!form) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  return form;
}

void TDkCustomDockableWindow::SetParent(QWidget* target) {
  QWidget* widget = target;
  auto* newFloatParent = dynamic_cast<TDkFloatingWindowParent*>(target);
  if (newFloatParent)
    widget = newFloatParent->Client();
  else if (target)
    widget = ContainerWidgetOf(target);
  TDkDock* oldDock = DockOfParent(parentWidget());
  auto* newDock = dynamic_cast<TDkDock*>(target);
  const bool toFloat = newFloatParent != nullptr;
  if (widget == parentWidget()) {
    currentDock_ = newDock;
    floating_ = toFloat;
    docked_ = newDock != nullptr;
    UpdateFloatingList();
    return;
  }
  const bool events = !IsDestroying() && target;
  if (events) {
    if (OnDockChanging) OnDockChanging(this, toFloat, newDock);
    if (OnRecreating) OnRecreating(this);
  }
  ++hiddenCount_;
  ++moveEventLockCount_;
  if (oldDock) oldDock->LockLayout();
  if (newDock) newDock->LockLayout();
  ++boundsUpdateCount_;
  struct Release {
    TDkCustomDockableWindow* w;
    TDkDock* oldDock;
    TDkDock* newDock;
    ~Release() {
      --w->boundsUpdateCount_;
      if (newDock) newDock->UnlockLayout();
      if (oldDock) oldDock->UnlockLayout();
      --w->moveEventLockCount_;
      --w->hiddenCount_;
    }
  };
  {
    Release release{this, oldDock, newDock};
    if (target) NotifyDockChangingHidden(toFloat, newDock);
    LockArrange();
    sizeLimit_ = 0;
    if (oldDock) {
      if (!(useLastDock_ && lastDock_ == oldDock)) oldDock->AttachWindow(false, this);
      oldDock->UpdateVisibleList(this, true);
    }
    TDkFloatingWindowParent* oldFloatParent = floating_ ? floatParent_ : nullptr;
    try {
      ReparentWidget(this, widget);
    } catch (...) {
      currentDock_ = DockOfParent(parentWidget());
      floating_ = FloatingParentOf(parentWidget()) != nullptr;
      docked_ = currentDock_ != nullptr;
      --arrangeLockCount_;
      throw;
    }
    currentDock_ = newDock;
    floating_ = toFloat;
    docked_ = newDock != nullptr;
    laidOutRow_ = -1;
    if (oldFloatParent && oldFloatParent != target) {
      // A live drag keeps it for when the window floats again; the drag frees it at its end.
      oldFloatParent->hide();
      if (!smoothDragging_) {
        floatParent_ = nullptr;
        oldFloatParent->hosted_ = nullptr;
        oldFloatParent->deleteLater();
      }
    }
    if (newDock) {
      if (!useLastDock_) {
        newDock->AttachWindow(true, this);
      } else {
        SetLastDock(newDock);
        newDock->UpdateVisibleList(this);
      }
    }
    UpdateFloatingList();
    RecalcFrame();
    ArrangeWindow();
    UnlockArrange();
  }
  if (parentWidget()) NotifyMove();
  if (events) {
    if (OnRecreated) OnRecreated(this);
    if (OnDockChanged) OnDockChanged(this);
  }
}

void TDkCustomDockableWindow::UpdateFloatingList() {
  auto& list = FloatingList();
  const bool listed = std::find(list.begin(), list.end(), this) != list.end();
  if (floating_ && !listed) list.push_back(this);
  if (!floating_ && listed) std::erase(list, this);
  if (floating_ && floatParent_) floatParent_->move(floatingPosition_.X, floatingPosition_.Y);
}

TDkFloatingWindowParent* FloatingParentOf(const QWidget* parent) {
  if (!parent) return nullptr;
  auto* form = dynamic_cast<TDkFloatingWindowParent*>(parent->parentWidget());
  return form && form->Client() == parent ? form : nullptr;
}

void TDkCustomDockableWindow::NotifyDockChangingHidden(bool floating, TDkDock* dockingTo) {
  if (!IsDestroying() && OnDockChangingHidden) OnDockChangingHidden(this, floating, dockingTo);
}

void TDkCustomDockableWindow::SetCurrentDock(TDkDock* dock) {
  if (IsLoading()) return;
  if (dock) {
    if (dock != currentDock_ || !docked_) SetParent(dock);
    return;
  }
  TForm* form = RequireTopForm();
  if (parentWidget() != ContainerWidgetOf(form)) SetParent(form);
}

void TDkCustomDockableWindow::SetDefaultDock(TDkDock* dock) {
  if (dock == defaultDock_) return;
  defaultDock_ = dock;
  if (dock) dock->FreeNotification(this);
}

void TDkCustomDockableWindow::SetLastDock(TDkDock* dock) {
  if (useLastDock_ && currentDock_) dock = currentDock_;
  if (dock == lastDock_) return;
  if (lastDock_ && lastDock_ != currentDock_) lastDock_->AttachWindow(false, this);
  lastDock_ = dock;
  if (dock) {
    useLastDock_ = true;
    dock->FreeNotification(this);
    dock->AttachWindow(true, this);
  }
}

void TDkCustomDockableWindow::SetUseLastDock(bool value) {
  if (value == useLastDock_) return;
  useLastDock_ = value;
  if (value) {
    SetLastDock(currentDock_);
  } else {
    TDkDock* old = lastDock_;
    lastDock_ = nullptr;
    if (old && old != currentDock_) old->AttachWindow(false, this);
  }
}

void TDkCustomDockableWindow::SetFloatingFlagForLoad(bool value) {
  if (IsLoading()) {
    floatAfterLoading_ = value;
    return;
  }
  MakeFloating(value);
}

void TDkCustomDockableWindow::MakeFloating(bool floating) {
  if (!floating || IsDesigning()) {
    floatAfterLoading_ = floating && IsDesigning();
    TForm* form = RequireTopForm();
    if (parentWidget() != ContainerWidgetOf(form)) SetParent(form);
    return;
  }
  if (floating_) return;
  TForm* form = RequireTopForm();
  if (!floatingPositionSet_ && parentWidget()) {
    // Never placed yet: the floating window's client area lands where the window is now.
    const QPoint at = mapToGlobal(QPoint(0, 0));
    const TDkFloatingFrameOptions o{FloatingFrameSize(), GetSystemMetrics(SM_CYSMCAPTION), showCaption_};
    const TRect client = DkFloatingClientRect(o, 0, 0);
    floatingPosition_ = {at.x() - client.Left, at.y() - client.Top};
  }
  if (!floatParent_ || floatParent_->OwnerForm() != form) {
    auto* parent = new TDkFloatingWindowParent(form, this);
    try {
      char name[48];
      std::snprintf(name, sizeof name, "DkFloatingWindowParent_%.8x",
                    static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(parent)));
      parent->SetName(name);
      parent->SetCaption(Caption());
      parent->SetHostedSize(width(), height());
    } catch (...) {
      delete parent;
      throw;
    }
    if (floatParent_ && parentWidget() != floatParent_->Client()) {
      floatParent_->hosted_ = nullptr;
      delete floatParent_;
    }
    floatParent_ = parent;
  }
  form->FreeNotification(this);
  SetParent(floatParent_);
  SetBoundsByLibrary(Bounds(0, 0, width(), height()));
  floatParent_->SetHostedSize(width(), height());
  floatParent_->move(floatingPosition_.X, floatingPosition_.Y);
  UpdateVisibility();
}

void TDkCustomDockableWindow::SetFloatingPosition(TPoint p) {
  floatingPosition_ = p;
  floatingPositionSet_ = true;
  if (floating_ && floatParent_) floatParent_->move(p.X, p.Y);
}

void TDkCustomDockableWindow::KeepOnScreen(bool onlyWhenOff) {
  if (!floating_ || !floatParent_) return;
  const TRect r = Bounds(floatingPosition_.X, floatingPosition_.Y, floatParent_->width(), floatParent_->height());
  const TRect area = MonitorAreaOfRect(r, true);
  if (onlyWhenOff && !IntersectRect(r, area).IsEmpty()) return;
  SetFloatingPosition(DkKeepOnScreen(r, area, false).TopLeft());
}

void TDkCustomDockableWindow::KeepCloseBoxOnScreen() {
  if (!floating_ || !floatParent_) return;
  const TRect r = Bounds(floatingPosition_.X, floatingPosition_.Y, floatParent_->width(), floatParent_->height());
  const TRect area = MonitorAreaOfRect(r, true);
  const TDkFloatingFrameOptions options = floatParent_->FrameOptions();
  TRect box = options.CloseButton ? DkFloatingCloseButtonRect(options, r.Width())
                                  : TRect{r.Width() - 1, 0, r.Width(), 1};  // the top-right corner
  box = {box.Left + r.Left, box.Top + r.Top, box.Right + r.Left, box.Bottom + r.Top};
  const bool boxShown = box.Left >= area.Left && box.Top >= area.Top && box.Right <= area.Right &&
                        box.Bottom <= area.Bottom;
  if (boxShown && !IntersectRect(r, area).IsEmpty()) return;
  SetFloatingPosition(DkKeepOnScreen(r, area, false).TopLeft());
}

// ---- row and position ----

void TDkCustomDockableWindow::SetDockRow(int value) {
  if (value == dockRow_) return;
  dockRow_ = value;
  if (docked_ && currentDock_) currentDock_->LayoutDockRows();
}

void TDkCustomDockableWindow::SetDockPos(int value) {
  if (value == dockPos_) return;
  dockPos_ = value;
  if (docked_ && currentDock_) currentDock_->LayoutDockRows();
}

void TDkCustomDockableWindow::SetFullSize(bool value) {
  if (value == fullSize_) return;
  fullSize_ = value;
  if (docked_ && currentDock_) currentDock_->LayoutDockRows();
}

void TDkCustomDockableWindow::SetStretch(bool value) {
  if (value == stretch_) return;
  stretch_ = value;
  if (docked_ && currentDock_) currentDock_->LayoutDockRows();
}

// ---- frame ----

TDkFrameOptions TDkCustomDockableWindow::FrameOptions() const {
  TDkFrameOptions o;
  o.Docked = docked_ && currentDock_;
  o.Vertical = o.Docked && currentDock_->Vertical();
  o.AllowDrag = o.Docked && currentDock_->AllowDrag();
  o.CloseButtonWhenDocked = closeButtonWhenDocked_;
  o.Style = dragHandleStyle_;
  return o;
}

void TDkCustomDockableWindow::DockedFrameSize(TPoint& size) const { size = DkDockedFrameSize(FrameOptions()); }

TRect TDkCustomDockableWindow::DockedCloseBox(bool vertical) const {
  TDkFrameOptions o = FrameOptions();
  o.Vertical = vertical;
  return DkDockedCloseBox(o, ClientRectInWindow().Width());
}

void TDkCustomDockableWindow::RecalcFrameIfDocked() {
  if (docked_) {
    RecalcFrame();
    if (currentDock_) currentDock_->LayoutDockRows();
  }
}

void TDkCustomDockableWindow::SetBorderStyle(TBorderStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  RecalcFrameIfDocked();
}

void TDkCustomDockableWindow::SetDragHandleStyle(TDkDragHandleStyle value) {
  if (value == dragHandleStyle_) return;
  dragHandleStyle_ = value;
  RecalcFrameIfDocked();
}

void TDkCustomDockableWindow::SetCloseButtonWhenDocked(bool value) {
  if (value == closeButtonWhenDocked_) return;
  closeButtonWhenDocked_ = value;
  RecalcFrameIfDocked();
}

void TDkCustomDockableWindow::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  update();
}

std::string TDkCustomDockableWindow::Caption() const { return windowTitle().toStdString(); }

void TDkCustomDockableWindow::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
  if (floatParent_ && floating_) floatParent_->SetCaption(caption);
}

void TDkCustomDockableWindow::NCCalcSize(TRect& rect) {
  rect = DkDockedClientRect(FrameOptions(), rect.Width(), rect.Height());
}

int TDkCustomDockableWindow::NCHitTest(TPoint p) {
  if (!docked_) return TNonClientControl::NCHitTest(p);
  return DkDockedHitTest(FrameOptions(), width(), height(), p);
}

Qt::CursorShape TDkCustomDockableWindow::NCCursor(int hit, TPoint p) {
  return DkHandleCursorAt(FrameOptions(), hit, p) ? Qt::SizeAllCursor : Qt::ArrowCursor;
}

// The dock whose background this docked window paints too, or none.
TDkDock* TDkCustomDockableWindow::BackgroundDock() const {
  TDkDock* dock = FrameOptions().Docked ? currentDock_ : nullptr;
  return dock && dock->BackgroundOnToolbars() && dock->BackgroundInUse() ? dock : nullptr;
}

void TDkCustomDockableWindow::PaintClient(TCanvas& canvas) {
  if (TDkDock* dock = BackgroundDock(); dock && dock->PaintBackgroundFor(canvas, *this, ClientRectInWindow())) return;
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = color_;
  canvas.FillRect(ClientRectInWindow());
}

void TDkCustomDockableWindow::NCPaint(TCanvas& canvas) {
  const TDkFrameOptions o = FrameOptions();
  if (!o.Docked) return;
  TRect r{0, 0, width(), height()};
  canvas.Brush.Style = bsSolid;
  if (borderStyle_ == bsSingle) {
    TRect edge = r;
    canvas.DrawEdge(edge, BDR_RAISEDINNER, BF_RECT);
  } else {
    canvas.Brush.Color = color_;
    canvas.FrameRect(r);
  }
  const TRect client = ClientRectInWindow();
  TDkDock* backgroundDock = BackgroundDock();
  if (backgroundDock) {
    // The frame inside the border shows the dock's picture, the client area left out.
    const TRect inner{1, 1, width() - 1, height() - 1};
    for (const TRect& strip : {TRect{inner.Left, inner.Top, inner.Right, client.Top},
                               TRect{inner.Left, client.Bottom, inner.Right, inner.Bottom},
                               TRect{inner.Left, client.Top, client.Left, client.Bottom},
                               TRect{client.Right, client.Top, inner.Right, client.Bottom}})
      if (!strip.IsEmpty()) backgroundDock->PaintBackgroundFor(canvas, *this, strip);
  } else {
    canvas.Brush.Color = color_;
    canvas.FrameRect({1, 1, width() - 1, height() - 1});
  }
  if (o.AllowDrag) {
    const int handle = DkDragHandleWidth(closeButtonWhenDocked_, dragHandleStyle_);
    // The handle area along the dock, as long as the client area across it.
    const TRect area = o.Vertical ? Bounds(2, 2, client.Width(), handle) : Bounds(2, 2, handle, client.Height());
    canvas.Brush.Color = color_;
    if (!backgroundDock) canvas.FillRect(area);
    if (dragHandleStyle_ != dhNone) {
      const int bars = dragHandleStyle_ == dhDouble ? 2 : 1;
      const int start = closeButtonWhenDocked_ ? (dragHandleStyle_ == dhDouble ? 5 : 7)
                                               : (dragHandleStyle_ == dhDouble ? 4 : 3);
      const int inset = dragHandleStyle_ == dhSingle ? 3 : 2;
      const TRect box = DockedCloseBox(o.Vertical);
      for (int i = 0; i < bars; ++i) {
        TRect bar;
        if (o.Vertical) {
          int right = width() - inset;
          if (closeButtonWhenDocked_) right = box.Left - 1;
          bar = {inset, start + 3 * i, right, start + 3 * i + 3};
        } else {
          int top = inset;
          if (closeButtonWhenDocked_) top = box.Bottom + 1;
          bar = {start + 3 * i, top, start + 3 * i + 3, height() - inset};
        }
        if (bar.IsEmpty()) continue;
        TRect drawn = bar;
        canvas.DrawEdge(drawn, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
        if (o.Vertical)
          canvas.SetPixel(bar.Right - 1, bar.Top, clBtnHighlight);
        else
          canvas.SetPixel(bar.Left, bar.Bottom - 1, clBtnHighlight);
      }
    }
  }
  if (closeButtonWhenDocked_ && o.AllowDrag) {
    TRect box = DockedCloseBox(o.Vertical);
    canvas.Brush.Color = color_;
    canvas.FillRect(box);
    TRect edge = box;
    if (closeBoxPressed_)
      canvas.DrawEdge(edge, BDR_SUNKENOUTER, BF_RECT);
    else if (closeBoxHot_)
      canvas.DrawEdge(edge, BDR_RAISEDINNER, BF_RECT);
    const int shift = closeBoxPressed_ ? 1 : 0;
    const int gx = box.Left + (box.Width() - 8) / 2 + shift;
    const int gy = box.Top + (box.Height() - 8) / 2 + shift;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (kCrossGlyph[y] & (0x80u >> x)) canvas.SetPixel(gx + x, gy + y, clBtnText);
  }
}

// ---- mouse ----

bool TDkCustomDockableWindow::CanDrag() const {
  return (docked_ && currentDock_ && currentDock_->AllowDrag()) || floating_;
}

void TDkCustomDockableWindow::NCMouseDown(TMouseButton button, int hit, TPoint p) {
  if (button != mbLeft) return;
  if (hit == kDkHitCloseBox) {
    closeBoxTracking_ = true;
    closeBoxPressed_ = true;
    update();
  } else if (hit == kDkHitHandle && CanDrag()) {
    const TRect client = ClientRectInWindow();
    const QPoint global = mapToGlobal(QPoint(p.X, p.Y));
    StartDrag({p.X - client.Left, p.Y - client.Top}, {global.x(), global.y()});
  }
}

void TDkCustomDockableWindow::NCDoubleClick(int hit, TPoint) {
  if (hit == kDkHitHandle && CanDrag()) DoubleClickDock();
}

void TDkCustomDockableWindow::NCMouseMove(int hit, TPoint p) {
  if (closeBoxTracking_) {
    const bool inside = DockedCloseBox(FrameOptions().Vertical).Contains(p);
    if (inside != closeBoxPressed_) {
      closeBoxPressed_ = inside;
      update();
    }
    return;
  }
  const bool hot = hit == kDkHitCloseBox;
  if (hot != closeBoxHot_) {
    closeBoxHot_ = hot;
    update();
  }
}

void TDkCustomDockableWindow::NCMouseUp(TMouseButton button, TPoint p) {
  if (closeBoxTracking_) {
    closeBoxTracking_ = false;
    const bool inside = DockedCloseBox(FrameOptions().Vertical).Contains(p);
    closeBoxPressed_ = false;
    update();
    if (button == mbLeft && inside) CloseWindow();
    return;
  }
  if (button == mbRight && !IsDesigning()) {
    bool handled = false;
    if (OnContextPopup) OnContextPopup(this, p, handled);
  }
}

void TDkCustomDockableWindow::NCMouseLeave() {
  if (closeBoxHot_) {
    closeBoxHot_ = false;
    update();
  }
}

void TDkCustomDockableWindow::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button != mbLeft || !CanDrag()) return;
  if (shift & ssDouble) {
    DoubleClickDock();
  } else {
    const QPoint global = Client()->mapToGlobal(QPoint(x, y));
    StartDrag({x, y}, {global.x(), global.y()});
  }
}

void TDkCustomDockableWindow::StartDrag(TPoint clientPoint, TPoint screenPoint) {
  if (OnStartDrag)
    OnStartDrag(this, clientPoint);
  else
    TrackDockDrag(this, clientPoint, screenPoint);
}

TPoint TDkCustomDockableWindow::FloatingFrameSize() const {
  if (resizable_) return {GetSystemMetrics(SM_CXSIZEFRAME), GetSystemMetrics(SM_CYSIZEFRAME)};
  return {GetSystemMetrics(SM_CXFIXEDFRAME), GetSystemMetrics(SM_CYFIXEDFRAME)};
}

void TDkCustomDockableWindow::DoubleClickDock() {
  if (floating_ || !docked_) {
    if (lastDock_) {
      SetCurrentDock(lastDock_);
    } else if (defaultDock_) {
      dockRow_ = 0;
      dockPos_ = -8;
      SetCurrentDock(defaultDock_);
    }
  } else if (dockMode_ == dmCanFloat) {
    MakeFloating(true);
    KeepCloseBoxOnScreen();
  }
}

void TDkCustomDockableWindow::CloseWindow() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) return;
  hide();
  if (OnClose) OnClose(this);
}

// ---- arranging and bounds ----

void TDkCustomDockableWindow::ArrangeWindow() {
  if (arrangeLockCount_ > 0 || IsLoading() || !parentWidget()) {
    arrangeNeeded_ = true;
    return;
  }
  arrangeNeeded_ = false;
  TPoint size;
  ArrangeForOrientation(true, OrientationOf(currentDock_, floating_), floating_, currentDock_, size);
  if (autoResize_ || docked_ || floating_) ApplyArrangedSize(size);
}

void TDkCustomDockableWindow::UnlockArrange() {
  if (arrangeLockCount_ > 0) --arrangeLockCount_;
  if (arrangeLockCount_ == 0 && arrangeNeeded_) ArrangeWindow();
}

void TDkCustomDockableWindow::SetAutoResize(bool value) {
  if (value == autoResize_) return;
  autoResize_ = value;
  if (value) ArrangeWindow();
}

void TDkCustomDockableWindow::ApplyArrangedSize(TPoint size) {
  if (docked_ && currentDock_) {
    currentDock_->LayoutDockRows();
    return;
  }
  TPoint frame;
  DockedFrameSize(frame);
  SetBoundsByLibrary(Bounds(x(), y(), size.X + frame.X, size.Y + frame.Y));
  if (floating_ && floatParent_) floatParent_->SetHostedSize(width(), height());
}

void TDkCustomDockableWindow::SetBoundsByLibrary(const TRect& b) {
  ++boundsUpdateCount_;
  setGeometry(b.Left, b.Top, b.Width(), b.Height());
  --boundsUpdateCount_;
}

void TDkCustomDockableWindow::SetWindowBounds(int left, int top, int w, int h) {
  if (floating_ && !IsDesigning() && floatParent_) {
    floatParent_->SetHostedSize(w, h);
    left = 0;
    top = 0;
  }
  if ((w != width() || h != height()) && boundsUpdateCount_ == 0) BoundsChanging(w, h);
  if (IsDesigning() && docked_ && currentDock_ && !IsLoading() && boundsUpdateCount_ == 0 &&
      (left != x() || top != y())) {
    const bool vertical = currentDock_->Vertical();
    const int centre = vertical ? left + w / 2 : top + h / 2;
    dockRow_ = currentDock_->RowAtOffset(centre);
    dockPos_ = vertical ? top : left;
    SetBoundsByLibrary(Bounds(x(), y(), w, h));
    currentDock_->LayoutDockRows();
    return;
  }
  setGeometry(left, top, w, h);
}

void TDkCustomDockableWindow::setVisible(bool visible) {
  const bool was = !isHidden();
  TNonClientControl::setVisible(visible);
  // While it changes place the window is only re-shown: no visibility change to tell.
  if (was == visible || hiddenCount_ > 0) return;
  if (docked_ && currentDock_ && !IsDesigning()) currentDock_->UpdateVisibleList(this);
  if (floating_ && floatParent_) UpdateVisibility();
  if (OnVisibleChanged && !IsDestroying()) OnVisibleChanged(this);
}

void TDkCustomDockableWindow::moveEvent(QMoveEvent* event) {
  TNonClientControl::moveEvent(event);
  wasMoved_ = true;
  // A picture continued from the dock moves under the window.
  if (BackgroundDock()) update();
  NotifyMove();
}

void TDkCustomDockableWindow::NotifyMove() {
  if (IsLoading() || moveEventLockCount_ > 0 || IsDestroying()) return;
  if (OnMove) OnMove(this);
}

// ---- components and streams ----

void TDkCustomDockableWindow::Notification(TComponent* component, TOperation operation) {
  TNonClientControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == defaultDock_) defaultDock_ = nullptr;
  std::erase_if(dockForms_, [component](TForm* f) { return static_cast<TComponent*>(f) == component; });
  if (component == lastDock_) lastDock_ = nullptr;
  if (component == currentDock_) {
    currentDock_ = nullptr;
    docked_ = false;
  }
  if (floatParent_ && component == floatParent_->OwnerForm()) {
    if (parentWidget() != floatParent_->Client()) {
      floatParent_->hosted_ = nullptr;
      delete floatParent_;
      floatParent_ = nullptr;
    } else {
      // Floating over a form that goes: an always-on-top window stays without one, any other
      // leaves its floating parent and waits, hidden, for a new place.
      floatParent_->ownerForm_ = nullptr;
      if (floatingMode_ == fmOnTopOfParentForm && !IsDestroying()) {
        // The frame, freed later, forgets a control of ours holding its focus: one leaving for
        // no parent stays its focus child, and the control may go before the frame does.
        ForgetFocusIn(*floatParent_);
        SetParent(nullptr);
      }
    }
  }
}

TComponent* TDkCustomDockableWindow::GetParentComponent() const {
  if (floating_) return nullptr;
  return ParentComponentOf(this);
}

void TDkCustomDockableWindow::SetParentComponent(TComponent* parent) {
  if (auto* widget = dynamic_cast<QWidget*>(parent)) SetParent(widget);
}

void TDkCustomDockableWindow::DefineProperties(TFiler& filer) {
  TNonClientControl::DefineProperties(filer);
  filer.DefineProperty(
      "SavedAtRunTime", [this](TReader& reader) { savedAtRunTime_ = reader.ReadBoolean(); },
      [](TWriter& writer) { writer.WriteBoolean(true); }, !IsDesigning());
}

void TDkCustomDockableWindow::Loaded() {
  TNonClientControl::Loaded();
  if (floatAfterLoading_ && !IsDesigning()) {
    floatAfterLoading_ = false;
    TPoint position{x(), y()};
    if (!savedAtRunTime_) {
      // The designer stored the bounds relative to the form's client area.
      if (TForm* form = TopForm()) {
        const QPoint global = ContainerWidgetOf(form)->mapToGlobal(QPoint(position.X, position.Y));
        position = {global.x(), global.y()};
      }
    }
    floatingPosition_ = position;
    floatingPositionSet_ = true;
    MakeFloating(true);
    if (!savedAtRunTime_) KeepOnScreen(false);
  }
  AfterLoading();
  ArrangeWindow();
}
