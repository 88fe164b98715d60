/*
 * Routes keyboard input from the application's hooks to toolbars, and manages those hooks.
 * Toolbars that process shortcuts or are menu bars share one hook installation, counted in
 * State(): the first registration installs it and the last removal takes it out. DkAppHookProc
 * passes shortcuts to DoShortCut, Alt characters to DialogChar and then KeyMenuCommand, and dialog
 * keys to DialogKey. The character paths meet in KeyboardSelect, which describes the view's items
 * to DkKeyboardSelectDecision and carries out its answer.
 */
#include "DkToolbarKeys.h"

#include <QWidget>

#include <algorithm>

#include "DkHook.h"
#include "DkMenuBarAccessible.h"
#include "DkToolbar.h"
#include "DkToolbarView.h"
#include "SoundSink.h"


namespace {
// Shared by all toolbars. count equals the number of toolbars whose mainHookOn_ is set, and the
// two hook ids are in use only while it is above 0.
struct MainHookState {
  std::vector<TDkCustomToolbar*> registered;
  int count = 0;
  int hookId = 0;
  int popupHookId = 0;
};
MainHookState& State() {
  static MainHookState state;
  return state;
}

void MessageHookCallback(THookEvent, QWidget*, std::intptr_t, std::intptr_t) { DkMenuBarMessageHook(); }

// The form a toolbar counts as on: its top form (a floating parent stands for its owner).
QWidget* FormOf(const TDkCustomToolbar* toolbar) { return static_cast<QWidget*>(toolbar->TopForm()); }

bool OfferShortCut(QWidget* form, TShortCut shortCut) {
  if (!form || !form->isEnabled()) return false;
  // Works on a copy because a shortcut handler may unregister or destroy toolbars. Each pointer is
  // looked up in the live list before it is followed.
  const std::vector<TDkCustomToolbar*> toolbars = State().registered;
  for (TDkCustomToolbar* toolbar : toolbars) {
    const auto& now = State().registered;
    if (std::find(now.begin(), now.end(), toolbar) == now.end()) continue;  // gone meanwhile
    if (!toolbar->ProcessShortCuts() || FormOf(toolbar) != form) continue;
    if (toolbar->DoShortCut(shortCut)) return true;
  }
  return false;
}

// Depth-first over the shown windows of a form: the first menu bar that takes the command.
int SendKeyMenu(QWidget* parent, char32_t ch) {
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    // Separate windows are skipped, so floating menu bars are reached through their dock below. A
    // hidden widget keeps its whole subtree out of the search.
    if (!w || w->isWindow() || !w->isVisible()) continue;
    if (auto* dock = dynamic_cast<TDkDock*>(w); dock && dock->isEnabled()) {
      // A dock passes the command on to its floating menu bars.
      for (TDkCustomDockableWindow* window : dock->DockedWindows())
        if (auto* bar = dynamic_cast<TDkCustomToolbar*>(window); bar && bar->Floating() && bar->MenuBar())
          if (bar->KeyMenuCommand(ch)) return 1;
    }
    if (auto* bar = dynamic_cast<TDkCustomToolbar*>(w); bar && bar->MenuBar() && bar->isEnabled())
      if (bar->KeyMenuCommand(ch)) return 1;
    if (int r = SendKeyMenu(w, ch)) return r;
  }
  return 0;
}

std::vector<TDkCustomToolbar*> ToolbarsOf(QWidget* parent) {
  std::vector<TDkCustomToolbar*> list;
  // Toolbars are no Qt meta-object classes: look at every widget.
  for (QWidget* w : parent->findChildren<QWidget*>())
    if (auto* bar = dynamic_cast<TDkCustomToolbar*>(w)) list.push_back(bar);
  return list;
}
}  // namespace

bool DkFormPopupMenusShortCut(QWidget* form, TShortCut shortCut) {
  auto* component = dynamic_cast<TComponent*>(form);
  if (!component) return false;
  for (int i = 0; i < component->ComponentCount(); ++i) {
    TComponent* c = component->Components(i);
    // Toolbars get shortcuts through OfferShortCut, which checks ProcessShortCuts and lets
    // OnShortCut go first; searching them here would bypass both.
    if (dynamic_cast<TDkCustomToolbar*>(c)) continue;
    if (auto* owner = dynamic_cast<IDkItemsOwner*>(c))
      if (TDkCustomItem* items = owner->GetItems(); items && items->IsShortCut(shortCut)) return true;
  }
  return false;
}

const std::vector<TDkCustomToolbar*>& DkRegisteredToolbars() { return State().registered; }
int DkMainHookCount() { return State().count; }
void DkMenuBarMessageHook() {}

bool DkAppHookProc(TAppMessage& m) {
  switch (m.Kind) {
    case amKeyDown:
      if (State().registered.empty()) return false;
      // The main form is asked only when it differs from the active one, so the same toolbars are
      // not offered the key twice.
      if (OfferShortCut(m.ActiveForm, m.ShortCut) ||
          (m.MainForm && m.MainForm != m.ActiveForm && OfferShortCut(m.MainForm, m.ShortCut))) {
        m.Result = 1;
        return true;
      }
      return false;
    case amSysCommand:
      if (!m.ActiveForm) return false;
      // Alt+character is first a dialog character, which toolbars that are no menu bar take
      // for their accelerators; only then the key-menu command of the form's menu bar.
      if (m.Char != 0)
        for (TDkCustomToolbar* bar : ToolbarsOf(m.ActiveForm))
          if (bar->DialogChar(m.Char)) {
            m.Result = 1;
            return true;
          }
      // A zero character skips the dialog step but still gets here; KeyboardSelect then takes it
      // as a request for the first selectable item.
      if (SendKeyMenu(m.ActiveForm, m.Char)) {
        m.Result = 1;
        return true;
      }
      return false;
    case amDialogKey:
      if (m.ActiveForm)
        for (TDkCustomToolbar* bar : ToolbarsOf(m.ActiveForm)) bar->DialogKey(m.Key);
      return false;
  }
  return false;
}

// ---- the toolbar's keys ----

void TDkCustomToolbar::SetMenuBar(bool value) {
  if (value == menuBar_) return;
  menuBar_ = value;
  if (value)
    view_->Style |= vstHideAccelsUntilKeyboard;
  else
    view_->Style &= ~vstHideAccelsUntilKeyboard;
  view_->SetAccelsVisibility(false);
  // While loading, the dependent settings are left alone so that streamed values are not
  // overwritten by these defaults.
  if (!IsLoading()) {
    SetFullSize(value);
    SetShrinkMode(value ? dksmWrap : dksmChevron);
    SetCloseButton(!value);
    SetProcessShortCuts(value);
  }
  // A reader finds the menu bar with its menus.
  if (value) InstallDkMenuBarAccessible();
  if (value && !messageHookOn_) {
    RegisterHookProc(MessageHookCallback, static_cast<THookEvents>(1u << heGetMessage), IsDesigning());
    messageHookOn_ = true;
  } else if (!value && messageHookOn_) {
    UnregisterHookProc(MessageHookCallback);
    messageHookOn_ = false;
  }
  // Needed although SetProcessShortCuts also updates the hook: during loading that call is
  // skipped. A repeat changes nothing.
  UpdateMainHook();
}

void TDkCustomToolbar::SetProcessShortCuts(bool value) {
  processShortCuts_ = value;
  UpdateMainHook();
}

void TDkCustomToolbar::UpdateMainHook() {
  if ((processShortCuts_ || menuBar_) && !IsDesigning())
    RegisterMainHook();
  else
    UnregisterMainHook();
}

void TDkCustomToolbar::RegisterMainHook() {
  // Counts a toolbar once however often its settings change. With two toolbars the count goes 1, 2
  // and the hooks are installed just at the first.
  if (mainHookOn_) return;
  MainHookState& s = State();
  if (s.count++ == 0) {
    s.popupHookId = TKeyPipeline::Instance().AddShortCutHook(DkFormPopupMenusShortCut);
    s.hookId = TKeyPipeline::Instance().HookMainWindow(DkAppHookProc);
  }
  if (std::find(s.registered.begin(), s.registered.end(), this) == s.registered.end()) s.registered.push_back(this);
  mainHookOn_ = true;
}

void TDkCustomToolbar::UnregisterMainHook() {
  // Comes before the mainHookOn_ test so that a toolbar without the main hook still drops its
  // message hook.
  if (messageHookOn_) {
    UnregisterHookProc(MessageHookCallback);
    messageHookOn_ = false;
  }
  if (!mainHookOn_) return;
  mainHookOn_ = false;
  MainHookState& s = State();
  std::erase(s.registered, this);
  if (--s.count == 0) {
    TKeyPipeline::Instance().UnhookMainWindow(s.hookId);
    TKeyPipeline::Instance().RemoveShortCutHook(s.popupHookId);
    s.hookId = s.popupHookId = 0;
  }
}

bool TDkCustomToolbar::KeyboardSelect(char32_t key, bool requireEnabled) {
  view_->SetAccelsVisibility(true);
  // Positions are brought up to date first because the entries below read each viewer's Shown and
  // Clipped flags. There is one entry per viewer in the same order, so the decision's index is
  // also a viewer index.
  view_->ValidatePositions();
  std::vector<TDkKeySelectEntry> entries;
  for (int i = 0; i < view_->ViewerCount(); ++i) {
    TDkItemViewer* v = view_->Viewer(i);
    TDkCustomItem* item = v->Item();
    TDkKeySelectEntry e;
    e.Shown = v->Shown || v->Clipped;
    e.Visible = item->Visible();
    e.Selectable = (item->ItemStyle() & dksSelectable) != 0;
    e.DontSelectFirst = (item->ItemStyle() & dksDontSelectFirst) != 0;
    e.Enabled = item->Enabled();
    e.CaptionShown = v->CaptionShown();
    e.Caption = v->GetCaptionText();
    e.Submenu = (item->ItemStyle() & dksSubmenu) != 0;
    entries.push_back(std::move(e));
  }
  const TDkKeyboardSelectResult r = DkKeyboardSelectDecision(entries, key, requireEnabled, menuBar_);
  TDkItemViewer* found = r.Index >= 0 ? view_->Viewer(r.Index) : nullptr;
  bool handled = true;
  switch (r.Kind) {
    case dkksNotHandled: handled = false; break;
    case dkksClick: found->Item()->Click(); break;
    case dkksDropDown:
      view_->Select(found);
      DkEnterToolbarLoop(view_, kDkLoopDropdown | kDkLoopSelectFirst);
      break;
    case dkksSelectLoop:
      view_->Select(found);
      DkEnterToolbarLoop(view_, kDkLoopSelectFirst);
      break;
    case dkksHandled: break;
  }
  // A match, even a disabled one, ends the underline display; with no match the underlines stay
  // for another try.
  if (found) view_->SetAccelsVisibility(false);
  return handled;
}

bool TDkCustomToolbar::DoShortCut(TShortCut shortCut) {
  bool handled = false;
  if (OnShortCut) OnShortCut(this, shortCut, handled);
  if (!handled) handled = items_->IsShortCut(shortCut);
  return handled;
}

bool TDkCustomToolbar::DialogKey(int virtualKey) {
  if (virtualKey == VK_MENU && menuBar_) view_->SetAccelsVisibility(true);
  return false;
}

bool TDkCustomToolbar::DialogChar(char32_t ch) {
  if (menuBar_ || !isEnabled() || !isVisible() || ch == 0) return false;
  return KeyboardSelect(ch, true);
}

int TDkCustomToolbar::KeyMenuCommand(char32_t ch) {
  // Space is left for the window's system menu, and nothing is taken while a widget holds the
  // mouse.
  if (!menuBar_ || !isEnabled() || !isVisible() || ch == U' ' || QWidget::mouseGrabber()) return 0;
  if (KeyboardSelect(ch, false)) return 1;
  // '-' is left to a document window's system menu; anything else beeps.
  if (ch == U'-') return 0;
  // Returning 1 after the beep ends SendKeyMenu's search: an Alt+X that matches nothing on this
  // bar is not offered to another.
  SoundSink().Beep();
  return 1;
}
