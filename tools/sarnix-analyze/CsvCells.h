#pragma once
// Cells of the CSV text the sarnix-analyze tool prints: quoting, numbers and database fields.
#include <string>

class TField;

// The text in double quotes, each quote inside doubled.
std::string CsvQuoted(const std::string& text);

// The text as it stands, or quoted (CsvQuoted) when it holds a comma, a quote or a line break.
std::string CsvText(const std::string& text);

// The number with ten significant digits ("%.10g").
std::string CsvNumber(double value);

// How CsvCell writes a field that is not a float.
enum class CsvTextCell {
  AsIs,           // the text as it stands
  QuotedIfNeeded  // as CsvText
};

// A field's value as one cell: empty for null, floats as CsvNumber, other values as text.
std::string CsvCell(const TField& field, CsvTextCell text);
