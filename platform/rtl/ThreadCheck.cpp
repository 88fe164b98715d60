/*
 * Compares the calling thread with the one that ran this unit's static initialisation and passes a
 * mismatch to the installed handler, or prints it and aborts when there is none. The switch and
 * the handler are process-wide. ScopedChecks replaces both and puts them back, so nested scopes
 * must end in reverse order.
 */
#include "ThreadCheck.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

namespace threadcheck {

namespace {

#ifdef SARNIX_THREAD_CHECKS
constexpr bool kDefaultOn = true;
#else
constexpr bool kDefaultOn = false;
#endif

// SARNIX_THREAD_CHECKS=1 in the environment switches them on in any build.
bool DefaultOn() {
  const char* env = std::getenv("SARNIX_THREAD_CHECKS");
  return kDefaultOn || (env && std::string(env) == "1");
}

std::atomic<bool> gEnabled{DefaultOn()};

// Static initialisation runs on the process's main thread, the one the window lives on.
const std::thread::id gMainThread = std::this_thread::get_id();

// A function-local static is built on first use, so it is ready even during another unit's static
// initialisation.
std::mutex& HandlerMutex() {
  static std::mutex m;
  return m;
}

FailureHandler& Handler() {
  static FailureHandler h;
  return h;
}

}  // namespace

bool Enabled() { return gEnabled.load(std::memory_order_relaxed); }
void SetEnabled(bool on) { gEnabled = on; }

void OnMainThread(const char* what, const std::string& name) {
  if (std::this_thread::get_id() == gMainThread) return;
  std::ostringstream text;
  text << what;
  if (!name.empty()) text << ' ' << name;
  text << " was touched on thread " << std::this_thread::get_id() << "; it belongs to the window's thread "
       << gMainThread;
  // The handler is copied under the lock and called outside it, so it may call SetFailureHandler
  // itself without a deadlock.
  FailureHandler handler;
  {
    std::lock_guard lock(HandlerMutex());
    handler = Handler();
  }
  if (handler) {
    handler(text.str());
    return;
  }
  std::fprintf(stderr, "Thread check failed: %s\n", text.str().c_str());
  std::abort();
}

FailureHandler SetFailureHandler(FailureHandler handler) {
  std::lock_guard lock(HandlerMutex());
  FailureHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

ScopedChecks::ScopedChecks(FailureHandler handler) : wasEnabled_(Enabled()) {
  previous_ = SetFailureHandler(std::move(handler));
  SetEnabled(true);
}

ScopedChecks::~ScopedChecks() {
  // The switch goes back first: if checks were off before, one starting now is skipped, not sent
  // to the restored handler.
  SetEnabled(wasEnabled_);
  SetFailureHandler(std::move(previous_));
}

}  // namespace threadcheck
