#include "PlotTranslation.h"

#include "Reader.h"
#include "Writer.h"

const TClassInfo& TxPlotTranslation::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TxPlotTranslation>("TxPlotTranslation", &TPersistent::StaticClassInfo())
          .String("OriginalString", &TxPlotTranslation::OriginalString, &TxPlotTranslation::OriginalString)
          .String("ReplacementString", &TxPlotTranslation::ReplacementString, &TxPlotTranslation::ReplacementString)
          .Build();
  return info;
}

void TxPlotTranslationTable::WriteEntries(TWriter& writer) {
  writer.WriteCollectionMarker();
  for (TxPlotTranslation& entry : entries_) {
    writer.WriteListBegin();
    writer.WriteProperties(entry);
    writer.WriteListEnd();
  }
  writer.WriteListEnd();
}

void TxPlotTranslationTable::ReadEntries(TReader& reader) {
  Clear();
  if (reader.NextValue() != TValueType::Collection) {
    reader.SkipValue();
    return;
  }
  reader.ReadValue();
  while (!reader.EndOfList()) {
    TxPlotTranslation entry;
    reader.ReadListBegin();
    while (!reader.EndOfList()) reader.ReadProperty(entry);
    reader.ReadListEnd();
    entries_.push_back(std::move(entry));  // the written order: newest first
  }
  reader.ReadListEnd();
}
