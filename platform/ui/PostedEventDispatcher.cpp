#include "PostedEventDispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <memory>

#include "Application.h"

namespace {

const QEvent::Type kPostedCall = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedCallEvent : public QEvent {
public:
  explicit PostedCallEvent(std::function<void()> fn) : QEvent(kPostedCall), fn_(std::move(fn)) {}
  std::function<void()> TakeCall() { return std::move(fn_); }

private:
  std::function<void()> fn_;
};

class Dispatcher : public QObject {
public:
  bool event(QEvent* e) override {
    if (e->type() != kPostedCall) return QObject::event(e);
    std::function<void()> fn = static_cast<PostedCallEvent*>(e)->TakeCall();
    if (fn && !released) {
      ++depth;
      Guarded(fn);
      --depth;
    }
    return true;
  }
  int depth = 0;        // > 0 while a posted call runs
  bool released = false;  // set when released from inside a call: later events are dropped
};

thread_local std::unique_ptr<Dispatcher> tDispatcher;

}  // namespace

void TPostedEventDispatcher::Post(std::function<void()> fn) {
  if (!tDispatcher) tDispatcher = std::make_unique<Dispatcher>();
  QCoreApplication::postEvent(tDispatcher.get(), new PostedCallEvent(std::move(fn)));
}

bool TPostedEventDispatcher::Exists() {
  return tDispatcher != nullptr;
}

void TPostedEventDispatcher::Release() {
  if (!tDispatcher) return;
  if (tDispatcher->depth > 0) {
    // Released by the call it is running: it must not be deleted under its own event
    // handler, so it drops what is still queued and goes when the loop comes back.
    Dispatcher* running = tDispatcher.release();
    running->released = true;
    running->deleteLater();
    return;
  }
  // Deleting the object removes its posted events from the queue.
  tDispatcher.reset();
}
