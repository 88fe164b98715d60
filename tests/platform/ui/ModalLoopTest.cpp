// The modal tracking loop and the shared mouse capture: input is routed through the loop's
// filter, a press that ends the loop reaches the clicked widget only after the loop's owner
// has cleaned up, and a quitting application ends the loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <stdexcept>
#include <string>
#include <vector>

#include "Application.h"
#include "ModalLoop.h"
#include "MouseCapture.h"
#include "UiTestEnvironment.h"

namespace {

void LoopKey(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

void Mouse(QWidget* w, QEvent::Type type, QPoint local) {
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

// A widget that records the input it receives.
class Recorder : public QWidget {
public:
  std::vector<std::string> log;

protected:
  void mousePressEvent(QMouseEvent* e) override {
    log.push_back("press " + std::to_string(e->position().toPoint().x()) + "," +
                  std::to_string(e->position().toPoint().y()));
  }
  void keyPressEvent(QKeyEvent* e) override { log.push_back("key " + std::to_string(e->key())); }
  void inputMethodEvent(QInputMethodEvent*) override { log.push_back("ime"); }
};

}  // namespace

TEST(ModalLoopTest, FilterSeesInputFirstAndQuitEndsTheLoop) {
  Recorder w;
  w.setGeometry(10, 10, 100, 100);
  w.show();
  std::vector<int> keys;
  TModalLoop loop([&](QObject*, QEvent* e) {
    if (e->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(e)->key());
    return e->type() != QEvent::KeyRelease;  // releases pass through
  });
  QTimer::singleShot(0, [&] {
    LoopKey(&w, Qt::Key_A);
    QInputMethodEvent ime("x", {});
    QCoreApplication::sendEvent(&w, &ime);
    QTimer::singleShot(0, [&] { loop.Quit(); });
  });
  EXPECT_TRUE(loop.Exec());
  EXPECT_FALSE(loop.Running());
  EXPECT_EQ(keys, std::vector<int>{Qt::Key_A});
  EXPECT_TRUE(w.log.empty()) << "keys eaten, input-method text swallowed";
  // After the loop input flows normally again.
  LoopKey(&w, Qt::Key_B);
  EXPECT_EQ(w.log, std::vector<std::string>{"key " + std::to_string(Qt::Key_B)});
}

TEST(ModalLoopTest, EndingPressReachesTheClickedWidgetAfterCleanup) {
  Recorder target;
  target.setGeometry(200, 200, 100, 100);
  target.show();
  std::vector<std::string> order;
  {
    TModalLoop loop([&](QObject*, QEvent* e) {
      if (e->type() == QEvent::MouseButtonPress) loop.QuitAndReplay(*static_cast<QMouseEvent*>(e));
      return true;
    });
    QTimer::singleShot(0, [&] { Mouse(&target, QEvent::MouseButtonPress, QPoint(5, 6)); });
    EXPECT_TRUE(loop.Exec());
    EXPECT_TRUE(target.log.empty()) << "the press was eaten by the loop";
    order.push_back("cleanup");
  }
  EXPECT_TRUE(target.log.empty()) << "not replayed before control is back in the event loop";
  QApplication::processEvents();
  EXPECT_EQ(target.log, std::vector<std::string>{"press 5,6"});
  Mouse(&target, QEvent::MouseButtonRelease, QPoint(5, 6));
}

TEST(ModalLoopTest, ExceptionInTheFilterGoesToTheHandler) {
  TApplication app;
  std::vector<std::string> errors;
  app.OnException = [&](const std::exception& e) { errors.push_back(e.what()); };
  Recorder w;
  w.show();
  TModalLoop loop([&](QObject*, QEvent* e) -> bool {
    if (e->type() == QEvent::KeyPress) throw std::runtime_error("boom");
    return true;
  });
  QTimer::singleShot(0, [&] {
    LoopKey(&w, Qt::Key_A);
    loop.Quit();
  });
  EXPECT_TRUE(loop.Exec());
  EXPECT_EQ(errors, std::vector<std::string>{"boom"});
  EXPECT_TRUE(w.log.empty());
}

TEST(ModalLoopTest, CaptureNestsAndReleasesAtTheOutermost) {
  QWidget a, b;
  a.show();
  b.show();
  EXPECT_EQ(MouseCaptureCount(), 0);
  CaptureMouse(&a);
  CaptureMouse(&b);  // nested: only counts
  EXPECT_EQ(MouseCaptureCount(), 2);
  EXPECT_EQ(MouseCaptureWindow(), &a);
  EXPECT_TRUE(HasMouseCapture(&a));
  EXPECT_FALSE(HasMouseCapture(&b));
  ReleaseMouse();
  EXPECT_TRUE(HasMouseCapture(&a));
  ReleaseMouse();
  EXPECT_EQ(MouseCaptureCount(), 0);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  ReleaseMouse();  // unbalanced: nothing
  EXPECT_EQ(MouseCaptureCount(), 0);
  SetLastMousePoint(kNoMousePoint);
  EXPECT_EQ(LastMousePoint().X, kNoMousePoint.X);
}

// Keep last: a quitting application leaves every nested loop.
TEST(ModalLoopTest, QuittingApplicationEndsTheLoop) {
  TModalLoop loop([](QObject*, QEvent*) { return true; });
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  EXPECT_FALSE(loop.Exec());
  // The application's own loop clears the quit state when it ends; run it once so later
  // loops in this process run again.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}
