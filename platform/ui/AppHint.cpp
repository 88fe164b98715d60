/*
 * Holds one hint text for the whole process and hands each new text to a single replaceable
 * handler.
 */
#include "AppHint.h"

namespace {

std::string& Hint() {
  static std::string hint;
  return hint;
}

TApplicationHintHandler& Handler() {
  static TApplicationHintHandler handler;
  return handler;
}

}  // namespace

void SetApplicationHint(const std::string& hint) {
  if (hint == Hint()) return;
  // Stored before the call, so the handler reads the new text from ApplicationHint.
  Hint() = hint;
  if (Handler()) Handler()(hint);
}

const std::string& ApplicationHint() { return Hint(); }

TApplicationHintHandler SetApplicationHintHandler(TApplicationHintHandler handler) {
  TApplicationHintHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}
