#pragma once
// Reads a spreadsheet file back with independent readers and lists its cells as "row column
// kind value" lines (kind "n" number, "l" label; labels in UTF-8, numbers as Python's repr),
// row by row: python3-xlrd, given no encoding (it goes by the file's code-page record), and
// Gnumeric's ssconvert, whose CSV text gives the cells' texts. Both are provisioned by
// tools/install-deps.sh: a test that asks for a reader that is missing fails, it is never skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

#include "PrivateTempFolder.h"

namespace xlstest {

// The system's interpreter, where the distribution's python3-xlrd lives; never a python3 that
// PATH finds first (a user's own installation without xlrd).
inline std::string Python() { return "/usr/bin/python3"; }

// Whether python3-xlrd runs; when it does not, the calling test has failed.
inline bool RequireXlrd() {
  static const bool available =
      std::system((Python() + " -c 'import xlrd' >/dev/null 2>&1").c_str()) == 0;
  if (!available) ADD_FAILURE() << "python3-xlrd is not installed for " << Python() << " (tools/install-deps.sh)";
  return available;
}

// The cells, or nothing when the reader refused the file (its message on standard error).
inline std::optional<std::vector<std::string>> XlrdCells(const std::string& path) {
  static const char* script =
      "import os, sys, xlrd\n"
      "book = xlrd.open_workbook(sys.argv[1], logfile=open(os.devnull, 'w'))\n"
      "sheet = book.sheet_by_index(0)\n"
      "out = []\n"
      "for r in range(sheet.nrows):\n"
      "  for c in range(sheet.ncols):\n"
      "    cell = sheet.cell(r, c)\n"
      "    if cell.ctype == xlrd.XL_CELL_NUMBER: out.append('%d %d n %r' % (r, c, cell.value))\n"
      "    elif cell.ctype == xlrd.XL_CELL_TEXT: out.append('%d %d l %s' % (r, c, cell.value))\n"
      "    elif cell.ctype != xlrd.XL_CELL_EMPTY: out.append('%d %d ? %r' % (r, c, cell.value))\n"
      "sys.stdout.buffer.write(('\\n'.join(out) + '\\n').encode('utf-8'))\n";
  const auto scriptPath = testsupport::ProgramTempPath("sarnix_xlrd_cells.py");
  if (std::FILE* f = std::fopen(scriptPath.c_str(), "wb")) {
    std::fputs(script, f);
    std::fclose(f);
  }
  const std::string command = Python() + " " + scriptPath.string() + " '" + path + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = pclose(pipe);
  std::filesystem::remove(scriptPath);
  if (status != 0) return std::nullopt;
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    if (end > start) lines.push_back(text.substr(start, end - start));
  return lines;
}

// Whether Gnumeric's ssconvert runs; when it does not, the calling test has failed.
inline bool RequireSsconvert() {
  static const bool available = std::system("command -v ssconvert >/dev/null 2>&1") == 0;
  if (!available) ADD_FAILURE() << "ssconvert (gnumeric) is not installed (tools/install-deps.sh)";
  return available;
}

struct SsconvertResult {
  std::vector<std::vector<std::string>> Rows;  // the sheet's cells as texts, row by row
  std::string Messages;                        // what the reader said about the file
};

// The file converted to CSV by ssconvert; nothing when it produced no CSV.
inline std::optional<SsconvertResult> SsconvertCells(const std::string& path) {
  const auto out = testsupport::ProgramTempPath("sarnix_ssconvert.csv");
  const auto log = testsupport::ProgramTempPath("sarnix_ssconvert.log");
  std::filesystem::remove(out);
  const std::string command = "ssconvert -T Gnumeric_stf:stf_csv '" + path + "' '" + out.string() + "' >'" +
                              log.string() + "' 2>&1";
  std::system(command.c_str());
  SsconvertResult result;
  {
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    result.Messages = text.str();
  }
  std::filesystem::remove(log);
  std::ifstream in(out, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream whole;
  whole << in.rdbuf();
  in.close();
  std::filesystem::remove(out);
  const std::string csv = whole.str();
  // Comma-separated, quoted fields with doubled quotes, one row per line.
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    if (quoted) {
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
    } else if (c == '\n') {
      row.push_back(field);
      field.clear();
      result.Rows.push_back(row);
      row.clear();
    } else if (c != '\r') {
      field += c;
    }
  }
  if (!field.empty() || !row.empty()) {
    row.push_back(field);
    result.Rows.push_back(row);
  }
  std::filesystem::remove(out);
  return result;
}

// The labels among "row column l text" cells that ssconvert's reading does not show at their
// place, each as "row column text"; empty when all are there.
inline std::vector<std::string> LabelsSsconvertMisses(const std::string& path, const std::vector<std::string>& cells) {
  std::vector<std::string> missing;
  const auto read = SsconvertCells(path);
  if (!read) return {"ssconvert wrote no CSV"};
  for (const std::string& cell : cells) {
    std::istringstream in(cell);
    std::size_t row = 0, column = 0;
    std::string kind;
    in >> row >> column >> kind;
    if (kind != "l") continue;
    std::string text;
    std::getline(in, text);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    const bool there = row < read->Rows.size() && column < read->Rows[row].size() && read->Rows[row][column] == text;
    if (!there) missing.push_back(std::to_string(row) + " " + std::to_string(column) + " " + text);
  }
  if (read->Messages.find("corrupt") != std::string::npos) missing.push_back("ssconvert: " + read->Messages);
  return missing;
}

}  // namespace xlstest
