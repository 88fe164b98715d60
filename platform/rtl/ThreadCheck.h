#pragma once
// The check that what belongs to the window's thread is touched there only. Datasets, the test
// run and the views the instrument layer calls into live on the program's main thread (the
// window's) and must never be reached from a port's reader thread; a failed check names the
// thing and both threads. The checks are on by default in the sanitizer builds (and in debug
// builds) and with SARNIX_THREAD_CHECKS=1 in the environment, off otherwise; a test may switch
// them on and hear the failures instead of aborting.
#include <functional>
#include <string>

namespace threadcheck {

// Whether the checks run; the default depends on the build.
bool Enabled();
void SetEnabled(bool on);

// Reports `what` (a class and member, with the thing's name when it has one) when the calling
// thread is not the main thread and the checks are on.
void OnMainThread(const char* what, const std::string& name = {});
inline void Check(const char* what, const std::string& name = {}) {
  if (Enabled()) OnMainThread(what, name);
}

// Receives the description of a failed check; the default writes it to standard error and
// aborts. Returns the previous handler.
using FailureHandler = std::function<void(const std::string& what)>;
FailureHandler SetFailureHandler(FailureHandler handler);

// Switches the checks on and sends their failures to `handler` while it lives.
class ScopedChecks {
public:
  explicit ScopedChecks(FailureHandler handler);
  ~ScopedChecks();
  ScopedChecks(const ScopedChecks&) = delete;
  ScopedChecks& operator=(const ScopedChecks&) = delete;

private:
  bool wasEnabled_;
  FailureHandler previous_;
};

}  // namespace threadcheck
