/*
 * Turns CSV text into records of an in-memory dataset in two passes. The first splits the text
 * into a header and sound lines and sets the malformed ones aside; column types are then worked
 * out from the lines kept, and the second pass converts those lines and appends the records. A bad
 * header raises before the dataset is touched, while a bad line is reported and skipped.
 * LoadCsvFile reads the file whole and hands its text on.
 */
#include "CsvDataSet.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

#include <strings.h>

#include "DataSet.h"
#include "Exceptions.h"

namespace {

struct Line {
  int number;
  std::vector<std::string> cells;
};

// Splits one line at commas; a cell in double quotes may hold commas and doubled quotes.
std::optional<std::vector<std::string>> SplitLine(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::size_t i = 0;
  // Each round reads one cell and steps over the comma after it. A comma at the end of the line
  // still starts another round, so "a,b," gives three cells, the last one empty.
  for (;;) {
    cell.clear();
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) return std::nullopt;  // no closing quote
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        cell += line[i++];
      }
      if (i < line.size() && line[i] != ',') return std::nullopt;  // text after the closing quote
    } else {
      while (i < line.size() && line[i] != ',') {
        if (line[i] == '"') return std::nullopt;  // a quote inside an unquoted cell
        cell += line[i++];
      }
    }
    cells.push_back(cell);
    if (i >= line.size()) return cells;
    ++i;  // the comma
  }
}

// The parse must use up the whole cell and fit 32 bits: "12a" and "3000000000" both fail, though
// the second still passes IsNumber and makes its column a float.
bool IsInteger(const std::string& s) {
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size();
}

bool IsNumber(const std::string& s, double& value) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

std::string Trimmed(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::vector<CsvProblem> LoadCsvText(const std::string& text, TDataSet& dataSet) {
  std::vector<CsvProblem> problems;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  std::optional<std::vector<std::string>> header;
  std::vector<Line> lines;
  while (std::getline(in, raw)) {
    ++number;
    // LoadCsvFile reads in binary mode, so a CRLF line still carries its carriage return here.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Blank lines are skipped but already counted, so reported numbers match the file.
    if (Trimmed(raw).empty()) continue;
    auto cells = SplitLine(raw);
    if (!header) {
      if (!cells) throw EConvertError("line " + std::to_string(number) + ": the header line has a broken quote");
      header = std::move(cells);
      continue;
    }
    if (!cells) {
      problems.push_back({number, "broken quote"});
    } else if (cells->size() != header->size()) {
      problems.push_back({number, "expected " + std::to_string(header->size()) + " fields, found " +
                                      std::to_string(cells->size())});
    } else {
      lines.push_back({number, std::move(*cells)});
    }
  }
  if (!header) throw EConvertError("no header line");
  for (std::size_t c = 0; c < header->size(); ++c) {
    const std::string name = Trimmed((*header)[c]);
    if (name.empty()) throw EConvertError("field " + std::to_string(c + 1) + " of the header line has no name");
    for (std::size_t d = 0; d < c; ++d)
      if (strcasecmp(Trimmed((*header)[d]).c_str(), name.c_str()) == 0)
        throw EConvertError("the header line names the field \"" + name + "\" twice");
  }

  // Column types from the non-empty cells of the sound lines.
  const std::size_t columns = header->size();
  // Types only widen, from integer to float to string. A cell that fails the integer test is tried
  // as a number at once, so 1, 2.5, x makes a string column; earlier cells need no second look, as
  // a whole number also passes as a float.
  std::vector<TFieldType> types(columns, ftInteger);
  for (std::size_t c = 0; c < columns; ++c) {
    bool any = false;
    for (const Line& line : lines) {
      const std::string cell = Trimmed(line.cells[c]);
      if (cell.empty()) continue;
      any = true;
      double value = 0;
      if (types[c] == ftInteger && !IsInteger(cell)) types[c] = ftFloat;
      if (types[c] == ftFloat && !IsNumber(cell, value)) {
        types[c] = ftString;
        break;
      }
    }
    // Left numeric, a column without values would have its lines rejected for an empty cell.
    if (!any) types[c] = ftString;
  }
  for (std::size_t c = 0; c < columns; ++c) dataSet.AddField(Trimmed((*header)[c]), types[c]);
  dataSet.CreateDataSet();

  for (const Line& line : lines) {
    std::vector<Variant> values;
    std::string bad;
    for (std::size_t c = 0; c < columns && bad.empty(); ++c) {
      const std::string cell = Trimmed(line.cells[c]);
      double number = 0;
      switch (types[c]) {
        case ftInteger:
          if (cell.empty()) bad = "empty value in numeric field " + (*header)[c];
          // stol raises on an empty string, so a 0 stands in; `bad` is already set and the line is
          // dropped below.
          values.emplace_back(static_cast<std::int64_t>(std::stol(cell.empty() ? "0" : cell)));
          break;
        case ftFloat:
          if (cell.empty()) bad = "empty value in numeric field " + (*header)[c];
          IsNumber(cell, number);
          values.emplace_back(number);
          break;
        default:
          // Strings keep their surrounding blanks; trimming serves the type test and the numeric
          // cells.
          values.emplace_back(line.cells[c]);
          break;
      }
    }
    if (!bad.empty()) {
      problems.push_back({line.number, bad});
      continue;
    }
    dataSet.AppendRecord(values);
  }
  dataSet.First();
  // Problems found while splitting come ahead of those found while converting, whatever their
  // lines, so they are put back into file order. A line yields at most one.
  std::sort(problems.begin(), problems.end(), [](const CsvProblem& a, const CsvProblem& b) { return a.line < b.line; });
  return problems;
}

std::vector<CsvProblem> LoadCsvFile(const std::string& fileName, TDataSet& dataSet) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) throw EFOpenError("Cannot open file \"" + fileName + "\"");
  std::ostringstream text;
  text << file.rdbuf();
  return LoadCsvText(text.str(), dataSet);
}
