/*
 * Turns texts, numbers and database fields into single CSV cells, with CsvCell choosing the form
 * by the field's type.
 */
#include "CsvCells.h"

#include <cstdio>

#include "Field.h"

std::string CsvQuoted(const std::string& text) {
  std::string q = "\"";
  for (char c : text) {
    // The extra quote goes before the original one: a"b becomes "a""b".
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

std::string CsvText(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  return CsvQuoted(text);
}

std::string CsvNumber(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.10g", value);
  return buffer;
}

std::string CsvCell(const TField& field, CsvTextCell text) {
  const Variant v = field.Value();
  if (v.IsNull()) return "";
  // Floats skip AsString so that they get the same digits as CsvNumber gives elsewhere.
  if (v.Type() == TVarType::Float) return CsvNumber(v.AsFloat());
  if (text == CsvTextCell::QuotedIfNeeded) return CsvText(v.AsString());
  return v.AsString();
}
