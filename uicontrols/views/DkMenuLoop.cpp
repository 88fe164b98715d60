#include "DkMenuLoop.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <vector>

#include "AppHint.h"
#include "Application.h"
#include "DkAnimation.h"
#include "DkCommon.h"
#include "DkItemViewer.h"
#include "DkLayout.h"
#include "DkView.h"
#include "Hints.h"
#include "ModalLoop.h"
#include "MouseCapture.h"
#include "SoundSink.h"

namespace {

int gShowDelayOverride = -1;

std::vector<TDkView*> Chain(TDkView* root) {
  std::vector<TDkView*> chain;
  for (TDkView* v = root; v; v = v->OpenView()) chain.push_back(v);
  return chain;
}

TDkView* Deepest(TDkView* root) {
  TDkView* v = root;
  while (v->OpenView()) v = v->OpenView();
  return v;
}

TPoint ToPoint(QPointF p) { return {static_cast<int>(p.x()), static_cast<int>(p.y())}; }

TPoint LocalOf(const TDkView* view, TPoint screen) {
  if (!view->Window()) return screen;
  const QPoint p = view->Window()->mapFromGlobal(QPoint(screen.X, screen.Y));
  return {p.x(), p.y()};
}

void CancelHint() { QToolTip::hideText(); }

class TDkMenuTracker;
thread_local TDkMenuTracker* tTracker = nullptr;

class TDkMenuTracker {
public:
  TDkMenuTracker(TDkView* root, bool trackRightButton, TDkDoneActionData& done)
      : root_(root),
        trackRight_(trackRightButton),
        captureWindow_(root->Window()),
        loop_([this](QObject* receiver, QEvent* e) { return Filter(receiver, e); }) {
    state_.RootView = root;
    state_.DoneAction = &done;
    previous_ = tTracker;
    tTracker = this;
  }
  ~TDkMenuTracker() { tTracker = previous_; }

  TDkLoopState& State() { return state_; }

  bool StillCapturing() const { return HasMouseCapture(captureWindow_); }

  void Run() {
    if (state_.EndLoop || !StillCapturing()) return;
    loop_.Exec();
  }

  // After every handled event or timer: a reset mouse point is read again, the application
  // hint follows the deepest selection, and an ended loop (or a lost capture) stops.
  void AfterMessage() {
    if (!state_.EndLoop && SamePoint(LastMousePoint(), kNoMousePoint)) {
      const QPoint p = QCursor::pos();
      SetLastMousePoint({p.x(), p.y()});
      DkMenuMouseMoved(root_, {p.x(), p.y()}, true);
    }
    std::string hint;
    for (TDkView* v : Chain(root_))
      if (v->Selected()) hint = GetLongHint(v->Selected()->Item()->Hint());
    SetApplicationHint(hint);
    if (state_.EndLoop || !StillCapturing()) loop_.Quit();
  }

private:
  bool ButtonHeld() const {
    const Qt::MouseButtons b = QGuiApplication::mouseButtons();
    return (b & Qt::LeftButton) || (trackRight_ && (b & Qt::RightButton));
  }

  bool Filter(QObject* receiver, QEvent* e) {
    // The loop has ended but is still handing out the batch of events it was in (keys typed
    // right after the Escape that ended it): they go where they would with no menu open.
    if (state_.EndLoop) return false;
    const bool windowLevel = qobject_cast<QWindow*>(receiver) != nullptr;
    if (windowLevel) passingRelease_ = false;
    bool pass = false;
    switch (e->type()) {
      case QEvent::ShortcutOverride:
        e->accept();  // no shortcut acts while a menu is open
        return true;
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        Key(k->key(), k->modifiers(), k->text());
        break;
      }
      case QEvent::MouseMove: MouseMove(ToPoint(static_cast<QMouseEvent*>(e)->globalPosition())); break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton && m->button() != Qt::RightButton) return true;
        if (!PressBelongsToMenus(*m)) {
          loop_.QuitAndReplay(*m);
          return true;
        }
        if (m->button() == Qt::LeftButton || trackRight_)
          ButtonDown(ToPoint(m->globalPosition()), e->type() == QEvent::MouseButtonDblClick);
        break;
      }
      case QEvent::MouseButtonRelease: {
        // The copy for a widget of a release that passed its window (below) is no new release.
        if (passingRelease_ && !windowLevel) {
          passingRelease_ = false;
          return true;
        }
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton || (trackRight_ && m->button() == Qt::RightButton))
          ButtonUp(ToPoint(m->globalPosition()));
        // The window hears of every release: it clears its record of the pressed widget, so
        // that the mouse moves reach the widget under the pointer again (hover) and not the
        // toolbar that was clicked. Its widgets do not see it.
        pass = windowLevel;
        passingRelease_ = pass;
        break;
      }
      case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(e);
        TDkView* view = nullptr;
        TDkItemViewer* viewer = nullptr;
        DkMenuMouseTarget(root_, view, viewer);
        if (viewer) {
          const TPoint p = viewer->ScreenToViewer(ToPoint(w->globalPosition()));
          viewer->MouseWheel(w->angleDelta().y(), p.X, p.Y);
        }
        break;
      }
      default:  // key releases and context-menu requests are swallowed
        return true;
    }
    AfterMessage();
    return !pass;
  }

  // A press on one of the chain's popups is the loop's; on a toolbar root it is the loop's
  // when it falls on the selected, clickable item (a right press always); anywhere else it
  // ends the loop and goes to the window clicked.
  bool PressBelongsToMenus(const QMouseEvent& m) {
    const TPoint p = ToPoint(m.globalPosition());
    QWidget* under = QApplication::widgetAt(QPoint(p.X, p.Y));
    for (TDkView* v : Chain(root_))
      if (v->IsPopup() && under && v->Window() && under->window() == v->Window()->window()) return true;
    if (root_->IsToolbar() && root_->Window()) {
      QWidget* w = root_->Window();
      const TPoint local = LocalOf(root_, p);
      if (w->rect().contains(QPoint(local.X, local.Y))) {
        if (m.button() == Qt::RightButton) return true;
        DkMenuMouseMoved(root_, p, true);
        TDkItemViewer* sel = root_->Selected();
        return sel && root_->ViewerFromPoint(local) == sel && !(sel->Item()->ItemStyle() & dksMouseTransparent);
      }
    }
    return false;
  }

  void Key(int key, Qt::KeyboardModifiers mods, const QString& text) {
    CancelHint();
    const bool held = ButtonHeld();
    if (held && key != Qt::Key_F1) return;
    if (KeyDown(key, mods)) return;
    if (state_.EndLoop || held || text.isEmpty()) return;
    const char32_t c = text.toUcs4().value(0);
    if (c >= 0x20 && c != 0x7F) Char(c);
  }

  // The deepest view's selected viewer, then that view; true when handled.
  bool KeyDown(int key, Qt::KeyboardModifiers mods) {
    TDkView* view = Deepest(root_);
    if (TDkItemViewer* sel = view->Selected())
      if (sel->KeyDown(key, mods, state_)) return true;
    return view->KeyDown(key, mods, state_);
  }

  // A typed character: the item with it as accelerator (or first letter) is selected, and
  // chosen when it is the only one; ' ' and '-' on a bar are the window menu's keys.
  void Char(char32_t c) {
    TDkView* view = Deepest(root_);
    bool isOnly = false;
    if (TDkItemViewer* found = view->NextViewerWithAccel(view->Selected(), c, false, isOnly)) {
      view->Select(found);
      if (isOnly)
        KeyDown(Qt::Key_Return, Qt::NoModifier);
      else
        view->ScrollSelectedIntoView();
      return;
    }
    QWidget* active = QApplication::activeWindow();
    if ((c == U' ' || c == U'-') && view == root_ && root_->IsToolbar() && active) {
      state_.DoneAction->DoneAction = dkdaSystemMenuKey;
      state_.DoneAction->Window = active;
      state_.DoneAction->Key = static_cast<int>(c);
      state_.EndLoop = true;
      return;
    }
    SoundSink().Beep();
  }

  void MouseMove(TPoint p) {
    TDkAnimation::SetLastPointerPosition(p);
    if (SamePoint(p, LastMousePoint())) return;
    SetLastMousePoint(p);
    DkMenuMouseMoved(root_, p, true);
    HintAfterMove(p);
    TDkView* view = nullptr;
    TDkItemViewer* viewer = nullptr;
    DkMenuMouseTarget(root_, view, viewer);
    if (viewer) {
      const TPoint local = viewer->ScreenToViewer(p);
      viewer->MouseMove(local.X, local.Y);
    }
  }

  // While tracking, hints show only for a chevron's popup and for items that open on
  // clicks only (the chevron itself); any other move hides the hint.
  void HintAfterMove(TPoint p) {
    TDkView* deepest = nullptr;
    for (TDkView* v : Chain(root_))
      if (v->Selected()) deepest = v;
    TDkItemViewer* sel = deepest ? deepest->Selected() : nullptr;
    const bool wanted = sel && !deepest->Capture &&
                        ((deepest->Style & vstChevronHint) || (sel->Item()->ItemStyle() & dksOpenOnClickOnly));
    const std::string text = wanted ? sel->Item()->HintText() : std::string();
    if (text.empty() || !deepest->Window()) {
      CancelHint();
      return;
    }
    const TRect& b = sel->Bounds;
    QToolTip::showText(QPoint(p.X, p.Y), QString::fromStdString(text), deepest->Window(),
                       QRect(b.Left, b.Top, b.Width(), b.Height()));
  }

  void ButtonDown(TPoint p, bool dbl) {
    CancelHint();
    state_.CloseOnRelease = false;
    root_->State &= ~vsIgnoreFirstButtonUp;
    DkMenuMouseMoved(root_, p, true);
    TDkView* view = nullptr;
    TDkItemViewer* viewer = nullptr;
    DkMenuMouseTarget(root_, view, viewer);
    if (viewer) {
      const TPoint local = viewer->ScreenToViewer(p);
      viewer->MouseDown(dbl ? kDkShiftDouble : 0, local.X, local.Y, state_);
    }
    if (state_.EndLoop) return;
    SetLastMousePoint(p);
  }

  void ButtonUp(TPoint p) {
    DkMenuMouseMoved(root_, p, false);
    TDkView* view = nullptr;
    TDkItemViewer* viewer = nullptr;
    DkMenuMouseTarget(root_, view, viewer);
    if (viewer) {
      const TPoint local = viewer->ScreenToViewer(p);
      viewer->MouseUp(local.X, local.Y, state_);
    } else if (view && !(view == root_ && root_->IsToolbar())) {
      // over a popup but no item: the loop goes on
    } else if (root_->State & vsIgnoreFirstButtonUp) {
      root_->State &= ~vsIgnoreFirstButtonUp;  // the release of the press that opened the menu
    } else {
      state_.EndLoop = true;
    }
  }

  TDkView* root_;
  bool trackRight_;
  QWidget* captureWindow_;
  TDkLoopState state_;
  TModalLoop loop_;
  TDkMenuTracker* previous_ = nullptr;
  bool passingRelease_ = false;
};

}  // namespace

void RunMenuTracking(TDkView* view, bool startedByMouseDown, bool dropdownMode, bool selectFirst,
                     bool trackRightButton, TDkDoneActionData& done) {
  view->ValidatePositions();
  if (dropdownMode)
    view->State |= vsDropdownMode;
  else
    view->State &= ~vsDropdownMode;
  view->State |= vsModalLoop;
  CaptureMouse(view->Window());
  TDkMenuTracker tracker(view, trackRightButton, done);
  struct Cleanup {
    TDkView* view;
    ~Cleanup() {
      view->CancelCapture();
      view->State &= ~vsModalLoop;
      ReleaseMouse();
      SetApplicationHint("");
    }
  } cleanup{view};
  TDkLoopState& state = tracker.State();
  if (startedByMouseDown) {
    if (TDkItemViewer* sel = view->Selected()) {
      const QPoint p = QCursor::pos();
      const TPoint local = sel->ScreenToViewer({p.x(), p.y()});
      sel->MouseDown(0, local.X, local.Y, state);
    }
    if (state.EndLoop) return;
    state.CloseOnRelease = false;
  }
  if (dropdownMode) view->OpenChildPopup(selectFirst);
  tracker.Run();
}

bool DkMenuLoopRunning() { return tTracker != nullptr; }

void DkMenuMouseMoved(TDkView* root, TPoint p, bool allowNewSelection) {
  std::vector<TDkView*> chain = Chain(root);
  TDkView* capturing = nullptr;
  for (TDkView* v : chain)
    if (v->Capture) {
      capturing = v;
      break;
    }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    TDkView* v = *it;
    if (capturing && v != capturing) continue;
    TDkItemViewer* before = v->Selected();
    v->UpdateSelection(p, allowNewSelection);
    TDkItemViewer* sel = v->Selected();
    const bool inside = (v->State & vsMouseInWindow) != 0;
    if (inside && sel != v->OpenViewer() && (v->OpenView() || (sel && (sel->Item()->ItemStyle() & dksSubmenu)))) {
      if (v->IsToolbar()) {
        if (v != root && !v->Capture) v->State |= vsDropdownMode;
        if (v->State & vsDropdownMode) v->OpenChildPopup(false);
      } else {
        const int delay = DkMenuShowDelay();
        const bool openRunning = v->TimerActive(dkvtOpen);
        if (!openRunning) v->StartTimer(dkvtClose, delay);
        if (!openRunning || sel != before) v->StartTimer(dkvtOpen, delay);
      }
    }
    // The scroll arrows of a tall popup scroll while the pointer rests on them.
    const TPoint local = LocalOf(v, p);
    const int height = v->Window() ? v->Window()->height() : 0;
    if (inside && v->ShowUpArrow && local.Y < kDkScrollArrowBand) {
      v->StopTimer(dkvtScrollDown);
      if (!v->TimerActive(dkvtScrollUp)) v->StartTimer(dkvtScrollUp, 100);
    } else if (inside && v->ShowDownArrow && local.Y >= height - kDkScrollArrowBand) {
      v->StopTimer(dkvtScrollUp);
      if (!v->TimerActive(dkvtScrollDown)) v->StartTimer(dkvtScrollDown, 100);
    } else {
      v->StopTimer(dkvtScrollUp);
      v->StopTimer(dkvtScrollDown);
    }
  }
}

void DkMenuMouseTarget(TDkView* root, TDkView*& view, TDkItemViewer*& viewer) {
  const std::vector<TDkView*> chain = Chain(root);
  view = nullptr;
  viewer = nullptr;
  for (TDkView* v : chain)
    if (v->Capture) {
      view = v;
      viewer = v->Selected();
      return;
    }
  for (TDkView* v : chain)
    if (v->Selected() && v->MouseOverSelected) {
      view = v;
      viewer = v->Selected();
      return;
    }
  for (TDkView* v : chain)
    if (v->State & vsMouseInWindow) {
      view = v;
      return;
    }
}

void DkViewTimerFired(TDkView* view, int timer) {
  Guarded([&] {
    switch (timer) {
      case dkvtOpen:
        view->CloseChildPopup();
        view->OpenChildPopup(false);
        break;
      case dkvtClose:
        view->StopTimer(dkvtClose);
        view->CloseChildPopup();
        break;
      case dkvtScrollUp:
        if (view->ShowUpArrow)
          view->ScrollOneItem(false);
        else
          view->StopTimer(dkvtScrollUp);
        break;
      case dkvtScrollDown:
        if (view->ShowDownArrow)
          view->ScrollOneItem(true);
        else
          view->StopTimer(dkvtScrollDown);
        break;
      default: break;
    }
    if (tTracker) tTracker->AfterMessage();
  });
}

int DkMenuShowDelay() { return gShowDelayOverride >= 0 ? gShowDelayOverride : SystemMenuShowDelay(); }

void SetDkMenuShowDelay(int ms) { gShowDelayOverride = ms; }
