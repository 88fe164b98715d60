/*
 * Keeps one redirection hook for the whole program in a function-local static, and passes each
 * loaded text through it when set.
 */
#include "ResString.h"

#include <utility>

namespace {
TResStringHook& Hook() {
  static TResStringHook hook;
  return hook;
}
}  // namespace

TResStringHook SetResStringHook(TResStringHook hook) { return std::exchange(Hook(), std::move(hook)); }

std::string LoadResString(int identifier, std::string_view native) {
  std::string text(native);
  if (Hook()) return Hook()(identifier, text);
  return text;
}
