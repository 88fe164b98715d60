/*
 * Holds the process's dictionary list and turns a text into its translation. TranslateString picks
 * the dictionary at the default index and hands over to TranslateWithRule, which does the lookups
 * and lets the missing-translation rule decide the final text. Dictionaries enter and leave the
 * list from their own constructor and destructor, so the list stores plain pointers and deletes
 * none of them.
 */
#include "LxDictionaries.h"

#include <algorithm>
#include <cstdint>

#include "Exceptions.h"
#include "LxDictionary.h"
#include "LxError.h"
#include "LxTextDictionary.h"
#include "LxTranslator.h"
#include "StrConvert.h"

TLxDictionary* TLxDictionaries::Find(const std::string& name) const {
  for (auto* d : items_)
    if (d->DictionaryName() == name) return d;
  return nullptr;
}

void TLxDictionaries::Add(TLxDictionary* dictionary) {
  if (dictionary->DictionaryName().empty()) {
    // With two dictionaries listed, "Dictionary3" is tried first, then "Dictionary4" if that name
    // is taken. The name is set before the dictionary is appended.
    int number = Count() + 1;
    while (Find("Dictionary" + IntToStr(number))) ++number;
    dictionary->SetDictionaryName("Dictionary" + IntToStr(number));
  }
  items_.push_back(dictionary);
}

// The order of the rest is kept, but later entries move down by one, so the default index may then
// point at a different dictionary. A pointer not in the list changes nothing.
void TLxDictionaries::Remove(TLxDictionary* dictionary) {
  items_.erase(std::remove(items_.begin(), items_.end(), dictionary), items_.end());
}

TLxDictionaries& LxDictionaries() {
  // The lambda runs once, on first use. Code it calls must not come back to LxDictionaries(),
  // since re-entering the initialization of a local static is undefined behaviour.
  static TLxDictionaries* list = [] {
    RegisterClass(TLxTextDictionary::StaticClassInfo());
    StartLxTranslatorModule();
    return new TLxDictionaries;  // outlives every dictionary destroyed at exit
  }();
  return *list;
}

int& DefaultDictionaryIndex() {
  static int index = 0;
  return index;
}

TLxDictionary* DefaultDictionary() {
  auto& list = LxDictionaries();
  const auto index = static_cast<std::uint32_t>(DefaultDictionaryIndex());
  return index < static_cast<std::uint32_t>(list.Count()) ? list.Items(static_cast<int>(index)) : nullptr;
}

void TranslateString(const std::string& text, std::string& result) {
  auto& list = LxDictionaries();
  // An empty list is handled before the index check, so the text passes whatever the index is.
  if (list.Count() == 0) {
    result = text;
    return;
  }
  const auto index = static_cast<std::uint32_t>(DefaultDictionaryIndex());
  if (index >= static_cast<std::uint32_t>(list.Count()))
    throw ERangeError("DefaultDictionaryIndex is out or range: " + std::to_string(index));
  TranslateWithRule(list.Items(static_cast<int>(index)), text, result);
}

std::string TranslateString(const std::string& text) {
  std::string result;
  TranslateString(text, result);
  return result;
}

void TranslateWithRule(TLxDictionary* dictionary, const std::string& text, std::string& result) {
  // Set first, so `result` holds the source text on the early return and also if a lookup or the
  // rule throws.
  result = text;
  if (!dictionary || text.empty()) return;
  std::string translation;
  bool found = false;
  // The scoped lookup is tried with empty scopes, and the flat one follows only when it finds
  // nothing.
  if (dictionary->ScopedLookups()) found = dictionary->Lookup(text, "", "", translation);
  if (!found) found = dictionary->LookupFlat(text, translation);
  result = ApplyMissingTranslationRule(*dictionary, text, translation, found);
}

std::string ApplyMissingTranslationRule(TLxDictionary& dictionary, const std::string& text,
                                        const std::string& translation, bool found) {
  // An entry that exists but is empty counts as missing: under lxmtTagNative "Open" then becomes
  // "@Open@". The two exception messages tell the cases apart.
  if (found && !translation.empty()) return translation;
  switch (dictionary.MissingTranslation()) {
    case lxmtUseNull: return {};
    case lxmtTagNative: return "@" + text + "@";
    case lxmtRaiseException:
      if (!found) throw ELxError("Dictionary does not contain a translation for the word \"" + text + "\"");
      throw ELxError("Translation for the word \"" + text + "\" is missing");
    case lxmtUseNative:
    default: return text;
  }
}

// If Open throws, the exception leaves at once and OnAfterOpen is not raised.
void OpenWithEvents(TLxDictionary& dictionary) {
  dictionary.OnBeforeOpen(&dictionary);
  dictionary.Open();
  dictionary.OnAfterOpen(&dictionary);
}

void CloseWithEvents(TLxDictionary& dictionary) {
  dictionary.OnBeforeClose(&dictionary);
  dictionary.Close();
  dictionary.OnAfterClose(&dictionary);
}
