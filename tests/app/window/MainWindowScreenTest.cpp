// The main window on the desktop: a normal top-level window with minimise and maximise
// buttons, whose frame keeps within the screen's work area at start and when its contents
// change, on the screens a lab's PC has.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <string>

#include "MainWindowFixture.h"
#include "widgets/MainFormWidgets.h"
#include "Monitors.h"
#include "window/WorkAreaKeeper.h"

using namespace apptest;

namespace {

class MainWindowScreenTest : public MainWindowFixture {};

TEST_F(MainWindowScreenTest, TheMainWindowIsANormalWindowWithItsButtons) {
  Start();
  const Qt::WindowFlags flags = form->windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(MainWindowScreenTest, TheFrameStaysWithinTheWorkAreaAlsoWithALongWarning) {
  // A laptop panel and a common desktop screen, each with a panel of 30 pixels at the bottom.
  const struct {
    int width, height;
  } screens[] = {{1280, 800}, {1600, 900}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    const TRect work{0, 0, screen.width, screen.height - 30};
    TFixedMonitors monitors({{{0, 0, screen.width, screen.height}, work, true}});
    const TMonitors* previous = SetMonitors(&monitors);
    Start();
    auto within = [&](const char* when) {
      QApplication::processEvents();
      const QRect frame = form->frameGeometry();
      EXPECT_GE(frame.left(), work.Left) << when;
      EXPECT_GE(frame.top(), work.Top) << when;
      EXPECT_LE(frame.right() + 1, work.Right) << when;
      EXPECT_LE(frame.bottom() + 1, work.Bottom) << when;
    };
    within("at start");
    // The analysis page with a data set's warning of a long single line.
    auto* pages = form->Widgets().As<QTabWidget>("pgctrl_main");
    ASSERT_NE(pages, nullptr);
    pages->setCurrentWidget(form->Widgets().Widget("tbsht_Analysis"));
    auto* warning = form->Widgets().As<QLabel>("lbl_SampWarning");
    ASSERT_NE(warning, nullptr);
    warning->setText(QString("This data set holds too little data for a flow function: ").repeated(6));
    warning->show();
    within("with the warning");
    warning->clear();
    warning->hide();
    within("after the warning");
    // A window the user moved partly off the screen stays there when its contents change (a
    // tab is clicked); one wholly off the screen comes back within it.
    const QPoint partly(work.Right - 300, work.Bottom - 200);
    form->move(partly);
    QApplication::processEvents();
    pages->setCurrentWidget(form->Widgets().Widget("tbsht_Tests"));
    QApplication::postEvent(form.get(), new QEvent(QEvent::LayoutRequest));
    QApplication::processEvents();
    EXPECT_EQ(form->frameGeometry().topLeft(), partly);
    form->move(work.Right + 50, work.Bottom + 50);
    QApplication::postEvent(form.get(), new QEvent(QEvent::LayoutRequest));
    within("moved wholly off");
    form->close();
    form.reset();
    module.reset();
    SetMonitors(previous);
  }
}

TEST(WorkAreaFit, AFrameIsMovedAndShrunkIntoTheWorkArea) {
  const TRect work{0, 0, 1600, 870};
  const struct {
    TRect frame, fitted;
  } cases[] = {
      {{10, 10, 1290, 910}, {10, 0, 1290, 870}},      // too tall: shrunk, then moved up
      {{400, 20, 1680, 820}, {320, 20, 1600, 820}},   // past the right edge: moved left
      {{-50, -20, 1650, 900}, {0, 0, 1600, 870}},     // larger both ways
      {{100, 100, 900, 700}, {100, 100, 900, 700}},   // inside: left as it is
  };
  for (const auto& c : cases) EXPECT_EQ(FrameWithinWorkArea(c.frame, work), c.fitted) << c.frame.Left << "," << c.frame.Top;
}

// Kept rather than placed: a frame that fits and still overlaps the work area keeps its place;
// one wholly outside, or one that had to shrink, comes back.
TEST(WorkAreaFit, OnlyAFrameWhollyOffTheWorkAreaIsMovedBack) {
  const TRect work{0, 0, 1600, 870};
  const struct {
    TRect frame, kept;
  } cases[] = {
      {{1400, 700, 2200, 1300}, {1400, 700, 2200, 1300}},  // partly off at the bottom right: stays
      {{-700, -20, 100, 580}, {-700, -20, 100, 580}},      // partly off at the top left: stays
      {{10, 10, 1290, 910}, {10, 0, 1290, 870}},           // too tall: shrunk and placed within
      {{1700, 100, 2500, 700}, {800, 100, 1600, 700}},     // wholly off to the right: back
      {{100, 900, 900, 1500}, {100, 270, 900, 870}},       // wholly below: back
  };
  for (const auto& c : cases)
    EXPECT_EQ(FrameWithinWorkArea(c.frame, work, true), c.kept) << c.frame.Left << "," << c.frame.Top;
}

// Without a window manager no frame comes: once the window is shown and its events are done,
// the keeper does not wake the program to look for one.
TEST(WorkAreaKeeperIdle, AShownWindowWithoutAWindowManagerIsNotPolledForAFrame) {
  QWidget window;
  window.resize(400, 300);
  new TWorkAreaKeeper(window);
  window.show();
  QApplication::processEvents();
  // Timers of the window and what it owns (the keeper and its timers, also one kept as a member
  // without a parent): those of widgets other tests left behind do not count.
  struct TimerEvents : QObject {
    QObject* window = nullptr;
    int count = 0;
    bool eventFilter(QObject* receiver, QEvent* event) override {
      if (event->type() != QEvent::Timer) return false;
      bool ours = qobject_cast<QTimer*>(receiver) && !receiver->parent();  // a timer kept as a member
      for (QObject* o = receiver; o && !ours; o = o->parent()) ours = o == window;
      count += ours;
      return false;
    }
  } timers;
  timers.window = &window;
  qApp->installEventFilter(&timers);
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 350) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
  qApp->removeEventFilter(&timers);
  EXPECT_EQ(timers.count, 0);
}

}  // namespace

// A window shown without a frame in a work area of 800 x 600, kept by a keeper; the window
// manager then frames it.
class WorkAreaKeeperFraming : public testing::Test {
protected:
  WorkAreaKeeperFraming() : previous(SetMonitors(&monitors)) {}
  ~WorkAreaKeeperFraming() override {
    window.reset();
    SetMonitors(previous);
  }
  // The window shown frameless at `client`; its native window.
  QWindow* ShowFrameless(const QRect& client) {
    window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    window->setGeometry(client);
    new TWorkAreaKeeper(*window);
    window->show();
    QApplication::processEvents();
    return window->windowHandle();
  }
  static std::string Text(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" + std::to_string(r.y());
  }

  TFixedMonitors monitors{{{{0, 0, 800, 600}, {0, 0, 800, 600}, true}}};
  const TMonitors* previous;
  std::unique_ptr<QWidget> window;
};

// The window manager frames a window already shown, and tells it only with a configure of the
// native window: the client area keeps its place and size on the screen (the widget is told no
// move or resize of its own) and no new expose follows. The frame that then reaches below the
// work area is fitted all the same.
TEST_F(WorkAreaKeeperFraming, AFrameToldOnlyByTheNativeWindowIsFittedIntoTheWorkArea) {
  // As tall as the work area.
  QWindow* native = ShowFrameless({100, 0, 400, 600});
  ASSERT_NE(native, nullptr);
  ASSERT_EQ(window->frameGeometry(), QRect(100, 0, 400, 600));
  // From here on the widget hears nothing of its own place, size or exposure: only the native
  // window's configure comes.
  struct OnlyTheConfigure : QObject {
    QObject* native = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override {
      const QEvent::Type type = event->type();
      return watched == native ? type == QEvent::Expose : type == QEvent::Move || type == QEvent::Resize;
    }
  } onlyConfigure;
  onlyConfigure.native = native;
  window->installEventFilter(&onlyConfigure);
  native->installEventFilter(&onlyConfigure);
  // The frame is added around the client area, which stays where it was (apart from the
  // step the offscreen window system needs to announce the frame).
  native->setFlags(native->flags() & ~Qt::FramelessWindowHint);
  native->setGeometry(QRect(100, 2, 400, 600));
  QApplication::processEvents();
  QApplication::processEvents();
  const QRect frame = window->frameGeometry();
  EXPECT_NE(frame.size(), window->size()) << "the frame did not reach the widget";
  EXPECT_TRUE(QRect(0, 0, 800, 600).contains(frame)) << Text(frame);
  window->removeEventFilter(&onlyConfigure);
  native->removeEventFilter(&onlyConfigure);
}

// The widget hears of its frame only with a move or resize of its own: a frame read while the
// window manager was still building it (none yet, here) stays the widget's when the finished
// frame comes with the client area where it was. The window system's frame is the one kept
// within the work area, and the window is placed by it.
TEST_F(WorkAreaKeeperFraming, TheFrameIsTakenFromTheWindowSystemNotFromWhatTheWidgetLastHeard) {
  QWindow* native = ShowFrameless({100, 10, 400, 590});
  ASSERT_NE(native, nullptr);
  // The frame is added around the client area, which keeps its place and size: only an
  // expose follows (the offscreen window system takes a new frame with a state).
  native->setFlags(native->flags() & ~Qt::FramelessWindowHint);
  native->setWindowState(Qt::WindowNoState);
  QApplication::processEvents();
  QApplication::processEvents();
  const QRect frame = native->frameGeometry();
  ASSERT_NE(frame, native->geometry()) << "the window system has no frame";
  EXPECT_TRUE(QRect(0, 0, 800, 600).contains(frame)) << Text(frame);
  EXPECT_EQ(native->geometry().size(), QSize(400, 590));
}

// A window shown unframed over the whole of a 1024 x 768 work area; the window manager frames it
// (1 px at the sides, a 20 px title bar, a 5 px bottom edge) and follows the size the keeper then
// gives the client area in its own time: the frame read just after that still has its old size
// around the smaller client area, which would make the extents look 2 px and 25 px larger than
// they are. The window ends as large as the work area leaves room for, frame included, also once
// the frame has followed (the stale extents shrank it to 1020 x 718 for good, with the pages'
// scroll bars and a smaller graph). A size the user then gives it stays.
TEST(WorkAreaKeeperLateFrame, AFrameThatFollowsTheClientLateDoesNotShrinkTheWindow) {
  TFixedMonitors screen({{{0, 0, 1024, 768}, {0, 0, 1024, 768}, true}});
  const TMonitors* previous = SetMonitors(&screen);
  const QMargins extents(1, 20, 1, 5);
  const QSize screenSize(1024, 768);
  bool followed = false;  // the window manager has followed the client's new size
  auto window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
  window->setGeometry(QRect(QPoint(0, 0), screenSize));
  auto* keeper = new TWorkAreaKeeper(*window);
  bool framed = false;
  keeper->ReadFrame = [&](const QWidget& w) {
    const QRect client = w.geometry();
    if (!framed) return client;
    // Framed where it stood; after a new size, its frame stays the size it was until followed.
    if (client.size() == screenSize) return client.marginsAdded(extents);
    if (!followed) return QRect(QPoint(0, 0), screenSize + QSize(2, 25));
    return client.marginsAdded(extents);
  };
  window->show();
  QApplication::processEvents();
  ASSERT_EQ(window->size(), screenSize);
  framed = true;
  // The window manager's configure: the keeper looks for the frame.
  QMoveEvent framing(window->pos(), window->pos());
  QApplication::sendEvent(window.get(), &framing);
  QApplication::processEvents();
  // More of the window's own events come while the frame is late.
  QResizeEvent late(window->size(), window->size());
  QApplication::sendEvent(window.get(), &late);
  QApplication::processEvents();
  followed = true;
  QResizeEvent caughtUp(window->size(), window->size());
  QApplication::sendEvent(window.get(), &caughtUp);
  QApplication::processEvents();
  EXPECT_EQ(window->size(), QSize(1022, 743));
  // A size the user gives is the window's own: it stays, smaller than the room there is.
  window->resize(800, 600);
  QApplication::processEvents();
  QEvent layout(QEvent::LayoutRequest);
  QApplication::sendEvent(window.get(), &layout);
  QApplication::processEvents();
  EXPECT_EQ(window->size(), QSize(800, 600));
  window.reset();
  SetMonitors(previous);
}
