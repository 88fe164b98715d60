#pragma once
// The application's key pipeline: one application event filter on shortcut-override and
// key-press events of every window that offers each key, in this order, to
//   1. the shortcut hooks (the popup menus of the key's form),
//   2. the main-window hooks as an application key-down (toolbars that process shortcuts,
//      of the active form first and then of the main form),
//   3. the Alt handling: Alt pressed and released with no key between, F10, and Alt with a
//      character become a key-menu command (character 0, or the character) for the
//      main-window hooks; pressing Alt first tells them a dialog key (the menu bar shows its
//      accelerator underlines).
// A key that one of them handles is accepted and eaten: the focused widget (an edit) neither
// types it nor sees it as a shortcut.
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "ShortCut.h"

class QWidget;

enum TAppMessageKind {
  amKeyDown,     // a key press offered as a shortcut
  amSysCommand,  // the key-menu command (Alt alone, F10, Alt+character)
  amDialogKey,   // a dialog key: Alt pressed (VK_MENU)
};

struct TAppMessage {
  TAppMessageKind Kind = amKeyDown;
  TShortCut ShortCut = 0;  // amKeyDown: key and modifiers
  int Key = 0;             // amDialogKey: the virtual key
  char32_t Char = 0;       // amSysCommand: the menu character, 0 for the first item
  QWidget* ActiveForm = nullptr;
  QWidget* MainForm = nullptr;
  int Result = 0;
};

class TKeyPipeline : public QObject {
public:
  // Answers true when it handled the message.
  using MainWindowHook = std::function<bool(TAppMessage& message)>;
  using ShortCutHook = std::function<bool(QWidget* form, TShortCut shortCut)>;

  // The pipeline of this thread's application; the filter is installed while a hook is.
  static TKeyPipeline& Instance();

  int HookMainWindow(MainWindowHook hook);
  void UnhookMainWindow(int id);
  int AddShortCutHook(ShortCutHook hook);
  void RemoveShortCutHook(int id);
  int HookCount() const { return static_cast<int>(mainHooks_.size() + shortCutHooks_.size()); }

  // The program's main window (none: only the active form is offered keys).
  void SetMainForm(QWidget* form) { mainForm_ = form; }
  QWidget* MainForm() const { return mainForm_; }

  // Offers a message to the main-window hooks in registration order; true when one handled it.
  bool SendAppMessage(TAppMessage& message);
  // Whether Alt is held with no other key pressed since (the underlines show).
  bool AltDown() const { return altAlone_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TKeyPipeline() = default;
  void UpdateFilter();
  bool Offer(QWidget* form, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);

  struct Entry {
    int Id;
    MainWindowHook Hook;
  };
  struct ShortCutEntry {
    int Id;
    ShortCutHook Hook;
  };
  std::vector<Entry> mainHooks_;
  std::vector<ShortCutEntry> shortCutHooks_;
  int nextId_ = 1;
  bool installed_ = false;
  QPointer<QWidget> mainForm_;
  bool altAlone_ = false;
  // The key press (key, modifiers, time) whose shortcut override this filter handled: the
  // press itself is eaten.
  int eatKey_ = 0;
  Qt::KeyboardModifiers eatModifiers_;
  quint64 eatTime_ = 0;
  // The key press whose override was offered and not handled: not offered a second time.
  int seenKey_ = 0;
  Qt::KeyboardModifiers seenModifiers_;
  quint64 seenTime_ = 0;
};
