/*
 * Runs a nested Qt event loop with an event filter on the application object, so that the owner's
 * callback is asked before the receiver gets the input. Exec installs the filter, blocks, and
 * undoes both through a local guard; Quit records the request and stops the nested loop.
 * QuitAndReplay also stores a press, which the destructor schedules, so the replay waits until the
 * TModalLoop itself is destroyed.
 */
#include "ModalLoop.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "Application.h"

class TModalLoop::TFilter : public QObject {
public:
  explicit TFilter(InputFilter filter) : filter_(std::move(filter)) {}

  bool eventFilter(QObject* receiver, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Of the two types only InputMethod is eaten; a query goes on to its receiver.
    if (type == QEvent::InputMethod || type == QEvent::InputMethodQuery) return type == QEvent::InputMethod;
    if (!IsInputEvent(type) || !filter_) return false;
    // Changed only when the callback returns, which is how an event whose callback throws ends up
    // eaten.
    bool eat = true;
    Guarded([&] { eat = filter_(receiver, event); });
    return eat;
  }

private:
  InputFilter filter_;
};

TModalLoop::TModalLoop(InputFilter filter) : filter_(std::make_unique<TFilter>(std::move(filter))) {}

TModalLoop::~TModalLoop() {
  if (running_) Quit();
  if (!replayPending_) return;
  // Copied because this object no longer exists when the timer fires.
  const TReplay r = replay_;
  // Delivered from the event loop, after whatever the loop's owner does once Exec returns.
  QTimer::singleShot(0, QCoreApplication::instance(), [r] {
    const QPoint global = r.Global.toPoint();
    QWidget* target = QApplication::widgetAt(global);
    // With no widget of this application at that point, the press is dropped.
    if (!target) return;
    const QPointF local = target->mapFromGlobal(r.Global);
    QMouseEvent press(r.Type, local, r.Global, static_cast<Qt::MouseButton>(r.Button),
                      Qt::MouseButtons(r.Buttons), Qt::KeyboardModifiers(r.Modifiers));
    QCoreApplication::sendEvent(target, &press);
  });
}

bool TModalLoop::IsInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

bool TModalLoop::Exec() {
  // A second call while the loop runs returns at once without nesting another loop.
  if (running_) return true;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  running_ = true;
  // Allows the object to run again; a Quit made before Exec is forgotten here.
  quitRequested_ = false;
  app->installEventFilter(filter_.get());
  loop_ = std::make_unique<QEventLoop>();
  // A destructor does the undoing, so it also happens if exec is left by an exception.
  struct Cleanup {
    TModalLoop* self;
    QCoreApplication* app;
    ~Cleanup() {
      app->removeEventFilter(self->filter_.get());
      self->running_ = false;
      self->loop_.reset();
    }
  } cleanup{this, app};
  // A Quit from inside the filter before exec starts (the first event ends the loop) is kept.
  if (!quitRequested_) loop_->exec(QEventLoop::AllEvents);
  return quitRequested_;
}

void TModalLoop::Quit() {
  // The flag is what Exec returns, so it must be set even when there is no loop to stop.
  quitRequested_ = true;
  if (loop_) loop_->quit();
}

bool TModalLoop::Running() const { return running_; }

void TModalLoop::QuitAndReplay(const QMouseEvent& press) {
  // The fields are copied since the event is valid only during its delivery. A double-click is
  // replayed as a plain press.
  replay_.Type = press.type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : press.type();
  replay_.Global = press.globalPosition();
  replay_.Button = static_cast<int>(press.button());
  replay_.Buttons = static_cast<int>(press.buttons().toInt());
  replay_.Modifiers = static_cast<int>(press.modifiers().toInt());
  replayPending_ = true;
  Quit();
}
