#include "LxRedirection.h"

#include <cstdint>

#include "LxDictionaries.h"
#include "LxDictionary.h"
#include "ResString.h"
#include "StrConvert.h"

namespace {

struct RedirectionState {
  bool installed = false;
  bool lookupEnabled = true;  // guards against a lookup that itself loads resource strings
  TResStringHook previous;
};

RedirectionState& State() {
  static RedirectionState state;
  return state;
}

std::string TranslatedResString(int identifier, const std::string& native) {
  auto& state = State();
  std::string result = state.previous ? state.previous(identifier, native) : native;
  try {
    auto& list = LxDictionaries();
    const auto index = static_cast<std::uint32_t>(DefaultDictionaryIndex());
    if (list.Count() > 0 && index >= static_cast<std::uint32_t>(list.Count())) return {};
    if (result.empty() || !state.lookupEnabled || !IsDefaultDictionaryActive()) return result;
    state.lookupEnabled = false;
    struct Restore {
      ~Restore() { State().lookupEnabled = true; }
    } restore;
    TLxDictionary& d = *DefaultDictionary();
    std::string translation;
    bool found = d.Lookup(result, "", IntToStr(identifier), translation);
    if (!found) found = d.Lookup(result, "", "", translation);
    if (!found) found = d.LookupFlat(result, translation);
    return ApplyMissingTranslationRule(d, result, translation, found);
  } catch (...) {
    return {};  // the loader never raises
  }
}

}  // namespace

bool RedirectionInstalled() { return State().installed; }

void InstallRedirection() {
  auto& state = State();
  if (state.installed) return;
  state.previous = SetResStringHook(&TranslatedResString);
  state.installed = true;
}

void RemoveRedirection() {
  auto& state = State();
  if (!state.installed) return;
  SetResStringHook(std::move(state.previous));
  state.previous = nullptr;
  state.installed = false;
}

bool IsDefaultDictionaryActive() {
  TLxDictionary* d = DefaultDictionary();
  return d && d->Active();
}
