/*
 * Looks texts up in a list of replacement pairs and streams that list. A new pair goes in at the
 * front and the lookup scans from the front, so position alone decides between equal originals.
 */
#include "PlotTranslation.h"

#include "Reader.h"
#include "Writer.h"

const TClassInfo& TxPlotTranslationObject::StaticClassInfo() {
  using T = TxPlotTranslationObject;
  static const TClassInfo info = TClassBuilder<T>("TxPlotTranslationObject", &TPersistent::StaticClassInfo())
                                     .String("OriginalString", &T::OriginalString, &T::OriginalString)
                                     .String("ReplacementString", &T::ReplacementString, &T::ReplacementString)
                                     .Build();
  return info;
}

TxPlotTranslationObject& TxPlotTranslationManager::Add() {
  entries_.insert(entries_.begin(), std::make_unique<TxPlotTranslationObject>());
  return *entries_.front();
}

std::string TxPlotTranslationManager::Translate(const std::string& text) const {
  // A match ends the search: an empty replacement is returned as it stands, and the replacement is
  // not itself looked up again.
  for (const auto& entry : entries_)
    if (entry->OriginalString == text) return entry->ReplacementString;
  return text;
}

void TxPlotTranslationManager::WriteEntries(TWriter& writer) {
  writer.WriteCollectionMarker();
  for (const auto& entry : entries_) {
    // Each entry is a list inside the collection's own list, so both levels need their own end.
    writer.WriteListBegin();
    writer.WriteProperties(*entry);
    writer.WriteListEnd();
  }
  writer.WriteListEnd();
}

void TxPlotTranslationManager::ReadEntries(TReader& reader) {
  Clear();
  if (reader.NextValue() != TValueType::Collection) {
    reader.SkipValue();
    return;
  }
  reader.ReadValue();
  while (!reader.EndOfList()) {
    // A text the stream does not set stays "Unknown".
    auto entry = std::make_unique<TxPlotTranslationObject>();
    reader.ReadListBegin();
    while (!reader.EndOfList()) reader.ReadProperty(*entry);
    reader.ReadListEnd();
    // Appended directly because Add would reverse the order.
    entries_.push_back(std::move(entry));  // the written order: newest first
  }
  reader.ReadListEnd();
}
