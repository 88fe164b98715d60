// Keys relayed by a screen reader's desktop: while a reader listens on the accessibility bus, Qt's
// bridge holds each key press of the window system back and hands the program a copy later,
// without its time stamp. The keys typed here go the window system's way (the shortcut check,
// then the press at the window); a stand-in for the bridge holds the presses back and posts the
// copies as the bridge makes them. A key that acted at its shortcut check acts once, however
// late its copy comes.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <string>
#include <vector>

#include "ComboBox.h"
#include "Controls.h"
#include "KeyPipeline.h"
#include "RelayedKeyStamps.h"
#include "UiTestEnvironment.h"

namespace relayedkeystest {

// Stands in for the accessibility bridge while it lives: takes the window system's key presses
// and releases as they come to a window (before any other filter) and keeps a copy of each, made
// as the bridge makes it; Release posts the copies to their windows in the order they came.
class HeldKeys : public QObject {
public:
  HeldKeys() { QCoreApplication::instance()->installEventFilter(this); }
  ~HeldKeys() override {
    QCoreApplication::instance()->removeEventFilter(this);
    for (auto& [window, copy] : held_) delete copy;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !event->spontaneous() ||
        !watched->isWindowType())
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    held_.push_back({static_cast<QWindow*>(watched),
                     new QKeyEvent(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                   key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                   key->isAutoRepeat(), key->count())});
    return true;
  }

  // The copies of every key held so far, handed to the program (and delivered).
  void Release() {
    const auto copies = std::move(held_);
    held_.clear();
    for (const auto& [window, copy] : copies) QCoreApplication::postEvent(window, copy);
    QApplication::processEvents();
  }
  int Held() const { return static_cast<int>(held_.size()); }

private:
  std::vector<std::pair<QWindow*, QKeyEvent*>> held_;
};

TEST(RelayedKeys, F10OpensTheMenusOnceWhenItsPressComesLate) {
  TRelayedKeyStamps::Install();
  TForm form;
  form.resize(200, 100);
  auto* edit = new QLineEdit(&form);
  form.show();
  form.activateWindow();
  edit->setFocus();
  QApplication::processEvents();
  std::vector<std::string> menus;
  const int hook = TKeyPipeline::Instance().HookMainWindow([&](TAppMessage& m) {
    if (m.Kind != amSysCommand) return false;
    menus.push_back("menu " + std::to_string(static_cast<int>(m.Char)));
    return true;
  });

  {
    HeldKeys bridge;
    // F10 opens the menus at its shortcut check; its press and release are held back meanwhile.
    QTest::keyClick(form.windowHandle(), Qt::Key_F10);
    EXPECT_EQ(menus, std::vector<std::string>{"menu 0"});
    EXPECT_EQ(bridge.Held(), 2);
    // The press handed back is the same F10: it opens nothing more, and the edit never has it.
    bridge.Release();
    EXPECT_EQ(menus, std::vector<std::string>{"menu 0"});
    // A key not acted on at its check reaches the edit through its copy, once.
    QTest::keyClick(form.windowHandle(), Qt::Key_A);
    EXPECT_TRUE(edit->text().isEmpty());
    bridge.Release();
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
    // A second F10 is a key of its own.
    QTest::keyClick(form.windowHandle(), Qt::Key_F10);
    bridge.Release();
    EXPECT_EQ(menus, (std::vector<std::string>{"menu 0", "menu 0"}));
  }
  TKeyPipeline::Instance().UnhookMainWindow(hook);
}

// The unit chooser's question: Enter chooses in the open list at its shortcut check and the
// choice asks a question; a key typed to answer it is handed back while the Enter's own press is
// still held behind the question. Once answered, the Enter's press comes late: it chooses nothing
// again and does not reach the window's default button, whether the window system sent the key
// to the window or to the open list's own window.
TEST(RelayedKeys, TheEnterThatChoseFromAListActsOnceWhenItsPressComesLate) {
  TRelayedKeyStamps::Install();
  for (const bool toList : {false, true}) {
    SCOPED_TRACE(toList ? "typed at the list's window" : "typed at the window");
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* units = new TComboBox(nullptr, &window);
    units->addItems({QStringLiteral("meters (m)"), QStringLiteral("feet (ft)")});
    units->setCurrentIndex(0);
    auto* connect = new QPushButton(QStringLiteral("Connect"), &window);
    connect->setDefault(true);
    layout->addWidget(units);
    layout->addWidget(connect);
    std::vector<std::string> happened;
    HeldKeys bridge;
    units->OnChange = [&] {
      happened.push_back("chose " + units->currentText().toStdString());
      // The answer (a key the window does nothing with) typed and handed back during the choice.
      QTest::keyClick(window.windowHandle(), Qt::Key_F5);
      bridge.Release();
      happened.push_back("answered");
    };
    QObject::connect(connect, &QPushButton::clicked, [&] { happened.push_back("Connect"); });
    window.show();
    window.activateWindow();
    units->setFocus();
    QApplication::processEvents();

    units->showPopup();
    ASSERT_TRUE(units->view()->isVisible());
    units->view()->setCurrentIndex(units->model()->index(1, 0));
    QTest::keyClick(toList ? units->view()->window()->windowHandle() : window.windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(units->view()->isVisible());
    EXPECT_EQ(bridge.Held(), 2);  // the Enter's press and release
    bridge.Release();
    EXPECT_EQ(happened, (std::vector<std::string>{"chose feet (ft)", "answered"}));

    // A later Enter on the closed box is the window's, as before (its default button).
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    bridge.Release();
    EXPECT_EQ(happened, (std::vector<std::string>{"chose feet (ft)", "answered", "Connect"}));
  }
}

}  // namespace relayedkeystest
