#pragma once
// Where the harness reports what went wrong (an unexpected dialog, an unexpected Qt warning, a
// control that is not there): a test adds a failure, the tour prints it.
#include <functional>
#include <string>

namespace e2e {

using FailureSink = std::function<void(const std::string& what)>;

// Qt warnings and errors go to `sink` unless they contain one of the expected fragments (the
// offscreen platform's notes about what only a real screen can do). Restores Qt's own handler
// when it ends.
class QtWarningCheck {
public:
  explicit QtWarningCheck(FailureSink sink);
  ~QtWarningCheck();
  QtWarningCheck(const QtWarningCheck&) = delete;
  QtWarningCheck& operator=(const QtWarningCheck&) = delete;
};

}  // namespace e2e
