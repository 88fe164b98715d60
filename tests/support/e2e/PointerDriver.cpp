#include "PointerDriver.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace e2e {

namespace {

// Every mouse event the program gets, seen before anyone else's filter sees it (the filter is
// installed again before each step: the filter installed last sees the events first, and a
// drag installs its own when it starts).
class MouseSeen : public QObject {
public:
  QPoint last{-100000, -100000};
  bool pressed = false;
  bool released = false;

  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    last = mouse->globalPosition().toPoint();
    if (mouse->button() == Qt::LeftButton) {
      if (type == QEvent::MouseButtonPress) pressed = true;
      if (type == QEvent::MouseButtonRelease) released = true;
    }
    return false;
  }

  // Installed anew, it comes first again.
  void FirstInLine() { qApp->installEventFilter(this); }
};

bool Near(QPoint a, QPoint b) { return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1; }

// A point as xdotool counts it: in the screen's own pixels, which a screen scaled 150 % or 200 %
// has more of than the program's coordinates (the screens start at 0), kept on the screen as
// the pointer is.
QPoint ScreenPixels(QPoint at) {
  const qreal ratio = qApp->devicePixelRatio();
  QPoint pixels(qRound(at.x() * ratio), qRound(at.y() * ratio));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect all = screen->virtualGeometry();
    pixels.setX(std::clamp(pixels.x(), 0, std::max(0, qRound(all.right() * ratio))));
    pixels.setY(std::clamp(pixels.y(), 0, std::max(0, qRound(all.bottom() * ratio))));
  }
  return pixels;
}

}  // namespace

void PointerDriver::MoveTo(QPoint at) { steps_.push_back({Step::Move, at}); }

void PointerDriver::MoveAlong(QPoint from, QPoint to, int steps, bool onlyLastSeen) {
  for (int i = 1; i <= steps; ++i)
    steps_.push_back({Step::Move,
                      {from.x() + (to.x() - from.x()) * i / steps, from.y() + (to.y() - from.y()) * i / steps},
                      !onlyLastSeen || i == steps});
}

void PointerDriver::Press() { steps_.push_back({Step::Press, {}}); }

void PointerDriver::Release() { steps_.push_back({Step::Release, {}}); }

std::string PointerDriver::Run(int deadlinePerStepMs) {
  MouseSeen seen;
  QProcess xdotool;
  xdotool.setStandardOutputFile(QProcess::nullDevice());
  xdotool.setStandardErrorFile(QProcess::nullDevice());
  std::size_t next = 0;
  bool sent = false;
  bool done = false;
  std::string failed;
  QElapsedTimer since;
  const auto describe = [](const Step& step) {
    switch (step.kind) {
      case Step::Press: return std::string("the press");
      case Step::Release: return std::string("the release");
      default: return "the move to " + std::to_string(step.at.x()) + "," + std::to_string(step.at.y());
    }
  };
  const auto received = [&seen](const Step& step) {
    switch (step.kind) {
      case Step::Press: return seen.pressed;
      case Step::Release: return seen.released;
      default: return !step.mustBeSeen || Near(seen.last, step.at);
    }
  };
  // Runs on a timer, so it goes on inside the loop a drag runs until its release.
  const auto advance = [&] {
    if (done) return;
    seen.FirstInLine();
    if (sent) {
      const Step& step = steps_[next];
      const bool finished = xdotool.state() == QProcess::NotRunning;
      if (finished && (xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0)) {
        failed = "xdotool failed on " + describe(step);
        done = true;
        return;
      }
      if (!finished || !received(step)) {
        if (since.elapsed() > deadlinePerStepMs) {
          failed = "the program did not receive " + describe(step);
          done = true;
        }
        return;
      }
      sent = false;
      ++next;
    }
    // The next step not yet taken: a move to where the pointer stands already makes no event.
    while (next < steps_.size() && steps_[next].kind == Step::Move && Near(QCursor::pos(), steps_[next].at)) ++next;
    if (next == steps_.size()) {
      done = true;
      return;
    }
    Step& step = steps_[next];
    QStringList arguments;
    switch (step.kind) {
      case Step::Press:
        seen.pressed = false;
        arguments << "mousedown" << "1";
        break;
      case Step::Release:
        seen.released = false;
        arguments << "mouseup" << "1";
        break;
      default: {
        // A place past the screen's edge: the pointer stops at the edge, and the program sees it there.
        const QPoint pixels = ScreenPixels(step.at);
        const qreal ratio = qApp->devicePixelRatio();
        step.at = QPoint(qRound(pixels.x() / ratio), qRound(pixels.y() / ratio));
        arguments << "mousemove" << QString::number(pixels.x()) << QString::number(pixels.y());
        break;
      }
    }
    xdotool.start("xdotool", arguments);
    if (!xdotool.waitForStarted(5000)) {
      failed = "xdotool could not be started";
      done = true;
      return;
    }
    sent = true;
    since.start();
  };
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, advance);
  tick.start(5);
  while (!done) QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  tick.stop();
  qApp->removeEventFilter(&seen);
  if (xdotool.state() != QProcess::NotRunning) {
    xdotool.kill();
    xdotool.waitForFinished(1000);
  }
  // A run cut short leaves no button held for the steps after it.
  if (!failed.empty()) QProcess::execute("xdotool", {"mouseup", "1"});
  return failed;
}

}  // namespace e2e
