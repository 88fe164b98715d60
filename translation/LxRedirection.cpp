/*
 * Routes resource strings and shortcut texts through the default dictionary while its two hooks
 * are installed. A loaded string first passes the earlier hook, if there was one, and is then
 * looked up and translated. Shortcut texts are built from key names that are themselves loaded as
 * resource strings, so they take the same path. One process-wide state holds the earlier hooks,
 * which removal puts back.
 */
#include "LxRedirection.h"

#include <cstdint>

#include "LxDictionaries.h"
#include "LxDictionary.h"
#include "ResString.h"
#include "ShortCut.h"
#include "StrConvert.h"

namespace {

struct RedirectionState {
  bool installed = false;
  bool lookupEnabled = true;  // guards against a lookup that itself loads resource strings
  TResStringHook previous;
  TShortCutTextHook previousShortCutText;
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
    // A lookup may itself load a resource string and come back here; with the flag off, that inner
    // call returns its text untranslated instead of recursing. Restore turns the flag on again on
    // every way out, exceptions included.
    state.lookupEnabled = false;
    struct Restore {
      ~Restore() { State().lookupEnabled = true; }
    } restore;
    TLxDictionary& d = *DefaultDictionary();
    std::string translation;
    // Goes from the narrowest match to the widest: the text with its identifier, the text alone,
    // then the flat lookup. If all of them miss, the dictionary's missing-translation rule decides
    // the result.
    bool found = d.Lookup(result, "", IntToStr(identifier), translation);
    if (!found) found = d.Lookup(result, "", "", translation);
    if (!found) found = d.LookupFlat(result, translation);
    return ApplyMissingTranslationRule(d, result, translation, found);
  } catch (...) {
    return {};  // the loader never raises
  }
}

// A name from the window framework's resource strings, through the loader (itself
// redirected) and then the default dictionary.
std::string KeyResName(const TResStringRec& rec) {
  std::string name = LoadResString(rec);
  if (!name.empty() && IsDefaultDictionaryActive()) TranslateWithRule(DefaultDictionary(), name, name);
  return name;
}

}  // namespace

std::string LxKeyName(int key) {
  if (const TResStringRec* rec = KeyNameResString(key)) return KeyResName(*rec);
  // Codes of digits and capital letters equal their characters.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  // Key 101 gives "5".
  if (key >= 96 && key <= 105) return std::string(1, static_cast<char>('0' + key - 96));
  // Key 112 gives "F1" and key 135 gives "F24".
  if (key >= 112 && key <= 135) return "F" + IntToStr(key - 111);
  // other keys by the platform's name, when that is one character
  std::string name = ShortCutKeyName(key);
  return name.size() == 1 ? name : std::string();
}

std::string LxShortCutToText(TShortCut shortCut) {
  const std::string keyName = LxKeyName(shortCut & 0xFF);
  // Without a key name the modifiers alone give no text.
  if (keyName.empty()) return {};
  std::string text;
  // The modifier names are joined with nothing between them, always in the order Shift, Ctrl, Alt.
  if (shortCut & scShift) text += KeyResName(SmkcShift);
  if (shortCut & scCtrl) text += KeyResName(SmkcCtrl);
  if (shortCut & scAlt) text += KeyResName(SmkcAlt);
  return text + keyName;
}

bool RedirectionInstalled() { return State().installed; }

void InstallRedirection() {
  auto& state = State();
  // A second installation would store this unit's own hook as the previous one, and
  // TranslatedResString would then call itself without end.
  if (state.installed) return;
  state.previousShortCutText = SetShortCutTextHook(&LxShortCutToText);
  state.previous = SetResStringHook(&TranslatedResString);
  state.installed = true;
}

void RemoveRedirection() {
  auto& state = State();
  // Without an installation there are no saved hooks, and restoring would overwrite the current
  // ones with empty values.
  if (!state.installed) return;
  SetShortCutTextHook(std::move(state.previousShortCutText));
  state.previousShortCutText = nullptr;
  SetResStringHook(std::move(state.previous));
  state.previous = nullptr;
  state.installed = false;
}

bool IsDefaultDictionaryActive() {
  TLxDictionary* d = DefaultDictionary();
  return d && d->Active();
}
