#pragma once
// Fills a string list from one field of every record of a dataset.
#include <string>

#include "DataSet.h"
#include "StringList.h"

// Clears `strings`, adds the text of field `fieldName` of each record from the first to the
// last, and leaves the dataset on its first record. An unknown field raises EDatabaseError.
void FillStringsFromField(TStringList& strings, const std::string& fieldName, TDataSet& dataSet);
