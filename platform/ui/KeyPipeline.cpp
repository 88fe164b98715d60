#include "KeyPipeline.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

TKeyPipeline& TKeyPipeline::Instance() {
  static TKeyPipeline* pipeline = new TKeyPipeline;
  return *pipeline;
}

int TKeyPipeline::HookMainWindow(MainWindowHook hook) {
  const int id = nextId_++;
  mainHooks_.push_back({id, std::move(hook)});
  UpdateFilter();
  return id;
}

void TKeyPipeline::UnhookMainWindow(int id) {
  std::erase_if(mainHooks_, [id](const Entry& e) { return e.Id == id; });
  UpdateFilter();
}

int TKeyPipeline::AddShortCutHook(ShortCutHook hook) {
  const int id = nextId_++;
  shortCutHooks_.push_back({id, std::move(hook)});
  UpdateFilter();
  return id;
}

void TKeyPipeline::RemoveShortCutHook(int id) {
  std::erase_if(shortCutHooks_, [id](const ShortCutEntry& e) { return e.Id == id; });
  UpdateFilter();
}

void TKeyPipeline::UpdateFilter() {
  const bool wanted = HookCount() > 0 && QCoreApplication::instance();
  if (wanted == installed_) return;
  if (wanted)
    QCoreApplication::instance()->installEventFilter(this);
  else if (QCoreApplication::instance())
    QCoreApplication::instance()->removeEventFilter(this);
  installed_ = wanted;
  altAlone_ = false;
}

bool TKeyPipeline::SendAppMessage(TAppMessage& message) {
  // A hook may unhook itself (or others) while it runs: walk a copy of the ids.
  std::vector<int> ids;
  for (const Entry& e : mainHooks_) ids.push_back(e.Id);
  for (int id : ids) {
    auto it = std::find_if(mainHooks_.begin(), mainHooks_.end(), [id](const Entry& e) { return e.Id == id; });
    if (it == mainHooks_.end()) continue;
    MainWindowHook hook = it->Hook;
    if (hook(message)) return true;
  }
  return false;
}

namespace {
// The character Alt+key stands for: letters and digits from the key (the layout's text may be
// empty or odd with Alt held), other keys from their text.
char32_t MenuCharOf(int qtKey, const QString& text) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<char32_t>(U'a' + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<char32_t>(U'0' + (qtKey - Qt::Key_0));
  if (qtKey == Qt::Key_Space) return U' ';
  if (qtKey == Qt::Key_Minus) return U'-';
  const QList<uint> ucs = text.toUcs4();
  return ucs.isEmpty() ? 0 : static_cast<char32_t>(ucs.front());
}
}  // namespace

bool TKeyPipeline::Offer(QWidget* form, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
  const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // 1 and 2: shortcuts.
  if (const TShortCut shortCut = ShortCutOfKeyPress(qtKey, modifiers); shortCut != 0) {
    std::vector<ShortCutHook> hooks;
    for (const ShortCutEntry& e : shortCutHooks_) hooks.push_back(e.Hook);
    for (const ShortCutHook& hook : hooks)
      if (hook(form, shortCut)) return true;
    TAppMessage m;
    m.Kind = amKeyDown;
    m.ShortCut = shortCut;
    m.ActiveForm = form;
    m.MainForm = mainForm_;
    if (SendAppMessage(m)) return true;
  }
  // 3: the menu keys.
  TAppMessage m;
  m.Kind = amSysCommand;
  m.ActiveForm = form;
  m.MainForm = mainForm_;
  if (qtKey == Qt::Key_F10 && mods == Qt::NoModifier) {
    m.Char = 0;
    return SendAppMessage(m);
  }
  if (mods == Qt::AltModifier && qtKey != Qt::Key_Alt) {
    m.Char = MenuCharOf(qtKey, text);
    if (m.Char == 0) return false;
    return SendAppMessage(m);
  }
  return false;
}

bool TKeyPipeline::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Alt counts as pressed alone only until something else happens: a click, or the window
  // or the application losing the keyboard (Alt+Tab), must not open the menu on release.
  if (type == QEvent::MouseButtonPress || type == QEvent::WindowDeactivate ||
      type == QEvent::ApplicationStateChange)
    altAlone_ = false;
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
    return QObject::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  // Only the first receiver: the focus widget, or the window when nothing has the focus (a
  // key the widget ignores travels on to its parents, which must not be offered it again).
  QWidget* focus = QApplication::focusWidget();
  if (focus ? widget != focus : !widget->isWindow()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  QWidget* form = widget->window();
  const int qtKey = key->key();
  const Qt::KeyboardModifiers mods = key->modifiers();

  if (type == QEvent::KeyRelease) {
    if (qtKey == Qt::Key_Alt && altAlone_ && !key->isAutoRepeat()) {
      altAlone_ = false;
      TAppMessage m;
      m.Kind = amSysCommand;
      m.Char = 0;
      m.ActiveForm = form;
      m.MainForm = mainForm_;
      if (SendAppMessage(m)) {
        key->accept();
        return true;
      }
    }
    return false;
  }

  if (qtKey != Qt::Key_Alt) altAlone_ = false;
  // The override and the press of one key are offered once: the press of a handled key is
  // eaten, that of an unhandled one goes to the widget.
  if (eatKey_ != 0 && qtKey == eatKey_ && mods == eatModifiers_ && key->timestamp() == eatTime_) {
    if (type == QEvent::KeyPress) eatKey_ = 0;
    key->accept();
    return true;
  }
  if (seenKey_ != 0 && qtKey == seenKey_ && mods == seenModifiers_ && key->timestamp() == seenTime_) {
    if (type == QEvent::KeyPress) seenKey_ = 0;
    return false;
  }

  if (qtKey == Qt::Key_Alt) {
    if (type == QEvent::KeyPress && !key->isAutoRepeat()) {
      altAlone_ = true;
      TAppMessage m;
      m.Kind = amDialogKey;
      m.Key = VK_MENU;
      m.ActiveForm = form;
      m.MainForm = mainForm_;
      SendAppMessage(m);
    }
    return false;
  }
  if (qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Meta) return false;

  const bool handled = Offer(form, qtKey, mods, key->text());
  if (type == QEvent::ShortcutOverride) {
    if (handled) {
      eatKey_ = qtKey;
      eatModifiers_ = mods;
      eatTime_ = key->timestamp();
      key->accept();
      return true;
    }
    seenKey_ = qtKey;
    seenModifiers_ = mods;
    seenTime_ = key->timestamp();
    return false;
  }
  if (handled) key->accept();
  return handled;
}
