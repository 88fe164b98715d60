/*
 * Keeps a translator's link to its dictionary consistent from both ends. The dictionary holds a
 * list of registered translators, while the translator holds a plain pointer that it protects by
 * asking for a free notification. Whichever side goes first, the pointer, the registration and the
 * flags are cleared together.
 */
#include "LxCustomTranslator.h"

#include <cstdint>

#include "Exceptions.h"
#include "LxDictionaries.h"
#include "LxDictionary.h"

TLxCustomTranslator::TLxCustomTranslator(TComponent* owner) : TComponent(owner) {
  if (IsDesigning() && LxDictionaries().Count() > 0) {
    // The unsigned cast lets one comparison reject negative indexes too: -1 becomes 4294967295.
    const auto index = static_cast<std::uint32_t>(DefaultDictionaryIndex());
    if (index >= static_cast<std::uint32_t>(LxDictionaries().Count()))
      throw ERangeError("DefaultDictionaryIndex is out or range: " + std::to_string(index));
    SetDictionary(DefaultDictionary());
  }
}

TLxCustomTranslator::~TLxCustomTranslator() {
  Destroying();
  if (dictionary_ && IsOpen()) dictionary_->UnregisterTranslator(this);
}

const TClassInfo& TLxCustomTranslator::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TLxCustomTranslator>("TLxCustomTranslator", &TComponent::StaticClassInfo())
          .String("DictionaryName", &TLxCustomTranslator::DictionaryName, &TLxCustomTranslator::SetDictionaryName)
          .Build();
  return info;
}

void TLxCustomTranslator::SetDictionaryName(const std::string& name) {
  if (name == dictionaryName_) return;
  // The name is stored after the call because SetDictionary overwrites it with the found
  // dictionary's name. When nothing is found, the requested name still stays.
  SetDictionary(LxDictionaries().Find(name));
  dictionaryName_ = name;
}

void TLxCustomTranslator::SetDictionary(TLxDictionary* dictionary) {
  if (dictionary == dictionary_) return;
  // Detach ends in Close by default, which already drops the old pointer and its notification; the
  // next line then serves a translator that was linked but not open.
  if (IsOpen() && !IsDesigning()) Detach();
  if (dictionary_) dictionary_->RemoveFreeNotification(this);
  dictionary_ = dictionary;
  if (dictionary_) {
    dictionaryName_ = dictionary_->DictionaryName();
    dictionary_->FreeNotification(this);
  }
}

void TLxCustomTranslator::Close() {
  // Both calls go through the pointer, so they must precede clearing it.
  if (IsOpen() && dictionary_) dictionary_->UnregisterTranslator(this);
  if (dictionary_) dictionary_->RemoveFreeNotification(this);
  dictionary_ = nullptr;
  flags_ = 0;
}

void TLxCustomTranslator::TranslateSystemMenu(QWidget* /*window*/) {}

void TLxCustomTranslator::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // The dictionary is going away, so the link is dropped here without asking it to remove the free
  // notification.
  if (operation == opRemove && component == dictionary_) {
    dictionary_->UnregisterTranslator(this);
    dictionary_ = nullptr;
    flags_ = 0;
  }
}
