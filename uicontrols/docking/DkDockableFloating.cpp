// How floating windows follow their owner form and the application: whether they show, who
// owns their floating parent, whether it stays on top, and the window-event hook that
// re-evaluates all of it.
#include <QEvent>
#include <QWidget>

#include <algorithm>

#include "Application.h"
#include "ApplicationState.h"
#include "DkDockableWindow.h"
#include "DkFloatingWindowParent.h"
#include "DkHook.h"

namespace {

constexpr THookEvents kDockableHookEvents =
    HookEventBit(heActivateApp) | HookEventBit(heWindowPosChanged) | HookEventBit(heDestroyWindow);

bool IsInside(const QWidget* widget, const QWidget* ancestor) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w == ancestor) return true;
  return false;
}

// Gives a floating parent a new owner (none: the application) keeping it shown as it was.
void SetOwner(TDkFloatingWindowParent* parent, QWidget* owner) {
  if (parent->parentWidget() == owner) return;
  const bool shown = parent->isVisible();
  const QPoint at = parent->pos();
  parent->setParent(owner, parent->windowFlags());
  parent->move(at);
  if (shown) parent->show();
}

void SetTopmost(TDkFloatingWindowParent* parent, bool topmost) {
  if (parent->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topmost) return;
  // Changing the flags hides the window: show it again as it was.
  const bool shown = parent->isVisible();
  parent->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
  if (shown) parent->show();
}

void DockableHook(THookEvent event, QWidget* window, std::intptr_t, std::intptr_t) {
  // UpdateVisibility may change the list (never adds or removes windows): walk a copy.
  const std::vector<TDkCustomDockableWindow*> floating = TDkCustomDockableWindow::FloatingWindows();
  switch (event) {
    case heActivateApp:
      for (TDkCustomDockableWindow* w : floating) w->UpdateVisibility();
      break;
    case heWindowPosChanged:
      if (!window) break;
      for (TDkCustomDockableWindow* w : floating) {
        if (w->FloatingMode() != fmOnTopOfParentForm) continue;
        TForm* form = w->TopForm();
        if (form && (form == window || IsInside(form, window))) w->UpdateVisibility();
      }
      break;
    case heDestroyWindow:
      // Floating parents owned by a window that goes survive it, owned by the application.
      for (TDkCustomDockableWindow* w : floating) {
        TDkFloatingWindowParent* parent = w->FloatParent();
        if (parent && parent->parentWidget() == window) SetOwner(parent, nullptr);
      }
      break;
    default:
      break;
  }
}

}  // namespace

void TDkCustomDockableWindow::RegisterDockableHook(bool onlyCount) {
  RegisterHookProc(DockableHook, kDockableHookEvents, onlyCount);
  hookRegistered_ = true;
}

void TDkCustomDockableWindow::UnregisterDockableHook() {
  if (!hookRegistered_) return;
  hookRegistered_ = false;
  UnregisterHookProc(DockableHook);
}

void TDkCustomDockableWindow::AddDockForm(TForm* form) {
  if (!form || std::find(dockForms_.begin(), dockForms_.end(), form) != dockForms_.end()) return;
  dockForms_.push_back(form);
  form->FreeNotification(this);
}

void TDkCustomDockableWindow::RemoveDockForm(TForm* form) { std::erase(dockForms_, form); }

bool TDkCustomDockableWindow::ShouldBeVisible() const {
  TDkVisibilityState s;
  // The window's own wish: not hidden by the program (a floating window's parent may be).
  s.Showing = !isHidden() && (floating_ || isVisible());
  s.HiddenCount = hiddenCount_;
  s.Floating = floating_;
  s.Designing = IsDesigning();
  s.Mode = floatingMode_;
  s.HideWhenInactive = HideWhenInactive;
  const TForm* form = floatParent_ ? floatParent_->OwnerForm() : TopForm();
  s.FormsHaveHandles = form != nullptr;
  s.FormsVisible = form && form->isVisible();
  s.FormsMinimised = form && form->isMinimized();
  s.ApplicationActive = TApplicationState::Active();
  return DkShouldBeVisible(s);
}

void TDkCustomDockableWindow::UpdateVisibility() {
  TDkVisibilityState s;
  s.Floating = floating_;
  s.HideWhenInactive = HideWhenInactive;
  s.ApplicationActive = TApplicationState::Active();
  const bool inactive = DkCaptionInactive(s);
  if (inactive != captionInactive_) {
    captionInactive_ = inactive;
    if (floatParent_) floatParent_->update();
  }
  if (!floating_ || !floatParent_) return;
  const bool show = ShouldBeVisible();
  if (show) {
    // Always-on-top windows belong to the application; others to their owner form, which
    // the window manager keeps them above.
    SetOwner(floatParent_, floatingMode_ == fmOnTopOfAllForms ? nullptr : floatParent_->OwnerForm());
    const QWidget* owner = floatParent_->parentWidget();
    const bool ownerTopmost = owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    SetTopmost(floatParent_, DkFloatingTopmostWanted(floatingMode_, isEnabled(), ownerTopmost));
  }
  floatParent_->SetWantShown(show);
}

void TDkCustomDockableWindow::SetCloseButton(bool value) {
  if (value == closeButton_) return;
  closeButton_ = value;
  if (floatParent_) floatParent_->update();
}

void TDkCustomDockableWindow::SetFloatingMode(TDkFloatingMode value) {
  if (value == floatingMode_) return;
  floatingMode_ = value;
  if (floating_) UpdateVisibility();
}

void TDkCustomDockableWindow::changeEvent(QEvent* event) {
  TNonClientControl::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && floating_ && floatingMode_ == fmOnTopOfAllForms)
    Guarded([this] { UpdateVisibility(); });
}

void TDkCustomDockableWindow::SetResizable(bool value) {
  if (value == resizable_) return;
  resizable_ = value;
  if (floating_ && floatParent_) floatParent_->SetHostedSize(width(), height());
}

void TDkCustomDockableWindow::SetShowCaption(bool value) {
  if (value == showCaption_) return;
  showCaption_ = value;
  if (floating_ && floatParent_) floatParent_->SetHostedSize(width(), height());
}
