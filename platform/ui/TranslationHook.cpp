/*
 * Holds one replaceable function, empty at first, that TranslateForm calls when it is set.
 */
#include "TranslationHook.h"

#include <utility>

namespace {
// Built on first use, so a hook can be installed even during static initialisation.
TTranslateFormHook& Hook() {
  static TTranslateFormHook hook;
  return hook;
}
}  // namespace

TTranslateFormHook SetTranslateFormHook(TTranslateFormHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

void TranslateForm(TComponent& form, const std::string& dictionary) {
  if (Hook()) Hook()(form, dictionary);
}
