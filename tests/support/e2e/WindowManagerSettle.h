#pragma once
// Waiting for a window manager: it is another program, so its answer to a move, resize or show
// comes in real time, not with the next turn of our own event loop. The waits are for what the
// window system says, with a deadline only as a generous bound.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QRect>
#include <QThread>
#include <functional>
#include <string>

class QWidget;

namespace e2e {

// How long the window manager may take at most to answer on a busy machine: a generous bound
// on waits for what the tours check, never a pause of its own.
constexpr int kWindowManagerDeadlineMs = 15000;
// The turns of the event loop a settled window is given for the work its own events queue.
constexpr int kFollowingTurns = 20;

// Processes events (with what they posted, such as the layouts a resize asks for) until `done`
// holds or `ms` passed; returns `done()`. Once it holds, the program's own work that follows
// (a view laying out its items on a zero timer) is handled too: events are processed until a
// turn finds none (a few turns at most, as the program's own timers keep ticking). Where that
// work, or an answer of the window system it brought, undid `done`, the wait goes on.
inline bool SettleWithWindowManager(int ms, const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
  for (;;) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::sendPostedEvents();
    if (done()) {
      for (int turn = 0; turn < kFollowingTurns && events && events->processEvents(QEventLoop::AllEvents); ++turn)
        QApplication::sendPostedEvents();
      if (done()) return true;
    }
    if (timer.elapsed() >= ms) return done();
    QThread::msleep(10);
  }
}

// Whether the shown top-level `window` stands on the X server where the program has it (its
// place asked of the window manager and granted, or the window manager's own told to the
// program), asked of the server itself; true off X11 and for a hidden window. Its place only:
// a window manager may keep a window taller than the screen to the screen's height.
bool PlacedOnTheServer(QWidget& window);

// Whether the window manager has answered what the program last asked of the shown top-level
// `window`: the server has it maximised exactly when the program does (the window manager
// publishes its state once it has maximised or restored it) and at the program's size (it
// has granted a resize, or the program has taken the size it was given). True off X11, for a
// hidden window and where no window manager runs.
bool AnsweredByTheWindowManager(QWidget& window);

// The frame the window manager keeps around the shown top-level `window`, as the X server has
// it, in the program's pixels it covers whole (the window itself where nothing frames it; off
// X11 the frame the program has).
QRect FrameOnTheServer(QWidget& window);

// The top-level `window` as the program and as the X server have it, for a failure's message:
// the program's client and frame rectangles, and the server's client rectangle on the screen,
// the window manager's frame around it and the frame extents it published (in the screen's
// pixels).
std::string WindowPlaces(QWidget& window);

}  // namespace e2e
