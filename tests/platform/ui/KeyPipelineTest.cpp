// The application key pipeline: shortcut hooks before main-window hooks, the Alt keys as
// key-menu commands, handled keys eaten before the focused edit sees them, and the filter
// present only while someone listens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "Controls.h"
#include "KeyPipeline.h"
#include "UiTestEnvironment.h"

namespace {

// Counts the key presses that reach a widget.
struct PressCounter : QObject {
  int presses = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) ++presses;
    return false;
  }
};

void KeyDown(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
  // Sent by the program, a press goes through the shortcut override first, as a typed one does.
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
}
void KeyUp(QWidget* w, int key, Qt::KeyboardModifiers mods) {
  QKeyEvent release(QEvent::KeyRelease, key, mods);
  QApplication::sendEvent(w, &release);
}
void AltWith(QWidget* w, int key, const QString& text) {
  KeyDown(w, Qt::Key_Alt, Qt::AltModifier);
  KeyDown(w, key, Qt::AltModifier, text);
  KeyUp(w, key, Qt::AltModifier);
  KeyUp(w, Qt::Key_Alt, Qt::NoModifier);
}

struct Fixture {
  Fixture() {
    form.resize(200, 100);
    edit = new QLineEdit(&form);
    edit->installEventFilter(&counter);
    form.show();
    form.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    hook = TKeyPipeline::Instance().HookMainWindow([this](TAppMessage& m) {
      std::string text = m.Kind == amKeyDown ? "key " + ShortCutToText(m.ShortCut)
                         : m.Kind == amSysCommand ? "menu " + std::to_string(static_cast<int>(m.Char))
                                                  : "dialog " + std::to_string(m.Key);
      log.push_back(text);
      if (m.ActiveForm != &form) log.push_back("wrong form");
      return (m.Kind == amKeyDown && m.ShortCut == (scCtrl | 'O')) || (m.Kind == amSysCommand && m.Char != U' ');
    });
  }
  ~Fixture() { TKeyPipeline::Instance().UnhookMainWindow(hook); }
  TForm form;
  QLineEdit* edit;
  PressCounter counter;
  int hook;
  std::vector<std::string> log;
};

}  // namespace

TEST(KeyPipeline, AHandledShortcutIsEatenBeforeTheEdit) {
  Fixture f;
  KeyDown(f.edit, Qt::Key_O, Qt::ControlModifier, "\x0f");
  EXPECT_EQ(f.log, (std::vector<std::string>{"key Ctrl+O"}));
  EXPECT_EQ(f.counter.presses, 0);
  f.log.clear();
  KeyDown(f.edit, Qt::Key_P, Qt::ControlModifier, "\x10");  // not handled: offered once, the edit has it
  EXPECT_EQ(f.log, (std::vector<std::string>{"key Ctrl+P"}));
  EXPECT_EQ(f.counter.presses, 1);
  f.log.clear();
  KeyDown(f.edit, Qt::Key_A, Qt::NoModifier, "a");
  EXPECT_EQ(f.edit->text(), "a");
}

TEST(KeyPipeline, AltKeysBecomeKeyMenuCommands) {
  Fixture f;
  AltWith(f.edit, Qt::Key_F, "f");
  EXPECT_EQ(f.log, (std::vector<std::string>{"dialog 18", "key Alt+F", "menu 102"}));
  EXPECT_EQ(f.counter.presses, 1);  // only the Alt key itself reached the edit
  f.log.clear();

  KeyDown(f.edit, Qt::Key_Alt, Qt::AltModifier);  // Alt pressed and released alone
  KeyUp(f.edit, Qt::Key_Alt, Qt::NoModifier);
  EXPECT_EQ(f.log, (std::vector<std::string>{"dialog 18", "menu 0"}));
  f.log.clear();

  KeyDown(f.edit, Qt::Key_Alt, Qt::AltModifier);  // Alt with a click between: no menu
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(f.edit->mapToGlobal(QPoint(2, 2))),
                    Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
  QApplication::sendEvent(f.edit, &click);
  KeyUp(f.edit, Qt::Key_Alt, Qt::NoModifier);
  EXPECT_EQ(f.log, (std::vector<std::string>{"dialog 18"}));
  f.log.clear();

  KeyDown(f.edit, Qt::Key_F10, Qt::NoModifier);
  EXPECT_EQ(f.log, (std::vector<std::string>{"key F10", "menu 0"}));
  f.log.clear();

  const int before = f.counter.presses;
  AltWith(f.edit, Qt::Key_Space, " ");  // not taken: the window menu's key stays with the system
  EXPECT_EQ(f.log, (std::vector<std::string>{"dialog 18", "key Alt+Space", "menu 32"}));
  EXPECT_EQ(f.counter.presses, before + 2);
}

TEST(KeyPipeline, ShortcutHooksComeFirstAndTheFilterOnlyWhileHooked) {
  int popupCalls = 0;
  {
    Fixture f;
    const int id = TKeyPipeline::Instance().AddShortCutHook([&](QWidget* form, TShortCut s) {
      ++popupCalls;
      EXPECT_EQ(form, &f.form);
      return s == (scCtrl | 'O');
    });
    KeyDown(f.edit, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(popupCalls, 1);
    EXPECT_TRUE(f.log.empty()) << "the popup menu took it first";
    TKeyPipeline::Instance().RemoveShortCutHook(id);
  }
  EXPECT_EQ(TKeyPipeline::Instance().HookCount(), 0);
  // Nobody listens: keys pass untouched.
  TForm form;
  auto* edit = new QLineEdit(&form);
  form.show();
  edit->setFocus();
  QApplication::processEvents();
  KeyDown(edit, Qt::Key_A, Qt::NoModifier, "a");
  EXPECT_EQ(edit->text(), "a");
}

TEST(KeyPipeline, AHookMayUnhookItselfWhileCalled) {
  Fixture f;
  int second = 0;
  int self = 0;
  self = TKeyPipeline::Instance().HookMainWindow([&](TAppMessage&) {
    TKeyPipeline::Instance().UnhookMainWindow(self);
    return false;
  });
  const int other = TKeyPipeline::Instance().HookMainWindow([&](TAppMessage&) {
    ++second;
    return false;
  });
  KeyDown(f.edit, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(second, 1);
  TKeyPipeline::Instance().UnhookMainWindow(other);
}
