#include "WindowThread.h"

#include <QCoreApplication>

#include "Exceptions.h"

#if defined(__SANITIZE_THREAD__)
extern "C" {
void __tsan_acquire(void* addr);
void __tsan_release(void* addr);
void __tsan_ignore_thread_begin();
void __tsan_ignore_thread_end();
}
#endif

namespace {

#if defined(__SANITIZE_THREAD__)
// Qt's event queue hands the call over under its own futex-based locks, which ThreadSanitizer
// cannot see (Qt is not built with it). The hand-over is told to it: what the caller did before
// posting happens before the call runs. Qt's own bookkeeping of the posted event is not watched.
char handOver;
#endif

}  // namespace

void PostToWindowThread(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) throw EInvalidOperation("No application to hand a call to");
#if defined(__SANITIZE_THREAD__)
  __tsan_release(&handOver);
  __tsan_ignore_thread_begin();
  QMetaObject::invokeMethod(
      app,
      [fn = std::move(fn)] {
        __tsan_acquire(&handOver);
        fn();
      },
      Qt::QueuedConnection);
  __tsan_ignore_thread_end();
#else
  QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
#endif
}
