/*
 * Copies one field's text from all records into a list, moving the dataset's own cursor.
 */
#include "DatasetStrings.h"

#include "Field.h"

void FillStringsFromField(TStringList& strings, const std::string& fieldName, TDataSet& dataSet) {
  strings.Clear();
  // Looked up after the clearing, so an unknown name leaves the list empty.
  TField& field = dataSet.FieldByName(fieldName);
  dataSet.First();
  while (!dataSet.Eof()) {
    strings.Add(field.AsString());
    dataSet.Next();
  }
  dataSet.First();
}
