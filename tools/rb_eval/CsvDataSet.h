#pragma once
// Reads a CSV file into an in-memory dataset: the first line names the fields, every further
// line is one record. A column whose cells are all whole numbers (32-bit) becomes an integer
// field, one whose cells are all numbers (written with a point) a float field, any other a
// string field. A malformed line (another number of fields than the header, a broken quote,
// an empty cell in a numeric column) is reported with its line number and skipped.
#include <string>
#include <vector>

class TDataSet;

struct CsvProblem {
  int line;  // 1-based line of the file
  std::string message;
};

// Fills `dataSet` (fields added, CreateDataSet, records appended; cursor on the first record)
// from the CSV text. Raises EConvertError when the text has no header line or the header
// leaves a field without a name or names one twice (regardless of case).
std::vector<CsvProblem> LoadCsvText(const std::string& text, TDataSet& dataSet);
// The same from a file; raises EFOpenError when it cannot be read.
std::vector<CsvProblem> LoadCsvFile(const std::string& fileName, TDataSet& dataSet);
