#pragma once
// Reads a spreadsheet file back with an independent reader (python3-xlrd) and lists its cells as
// "row column kind value" lines (kind "n" number, "l" label; labels in UTF-8, numbers as
// Python's repr), row by row. The file has no code page record: labels are read as Windows-1252,
// as spreadsheet programs assume. Tests skip the read-back when the reader is not installed.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace xlstest {

// The system interpreter, where the distribution's xlrd lives.
inline std::string Python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

inline bool XlrdAvailable() {
  static const bool available =
      std::system((Python() + " -c 'import xlrd' >/dev/null 2>&1").c_str()) == 0;
  return available;
}

// The cells, or nothing when the reader refused the file (its message on standard error).
inline std::optional<std::vector<std::string>> XlrdCells(const std::string& path) {
  static const char* script =
      "import os, sys, xlrd\n"
      "book = xlrd.open_workbook(sys.argv[1], logfile=open(os.devnull, 'w'), encoding_override='cp1252')\n"
      "sheet = book.sheet_by_index(0)\n"
      "out = []\n"
      "for r in range(sheet.nrows):\n"
      "  for c in range(sheet.ncols):\n"
      "    cell = sheet.cell(r, c)\n"
      "    if cell.ctype == xlrd.XL_CELL_NUMBER: out.append('%d %d n %r' % (r, c, cell.value))\n"
      "    elif cell.ctype == xlrd.XL_CELL_TEXT: out.append('%d %d l %s' % (r, c, cell.value))\n"
      "    elif cell.ctype != xlrd.XL_CELL_EMPTY: out.append('%d %d ? %r' % (r, c, cell.value))\n"
      "sys.stdout.buffer.write(('\\n'.join(out) + '\\n').encode('utf-8'))\n";
  const auto scriptPath = std::filesystem::temp_directory_path() / "sarnix_xlrd_cells.py";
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
  if (pclose(pipe) != 0) return std::nullopt;
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    if (end > start) lines.push_back(text.substr(start, end - start));
  return lines;
}

}  // namespace xlstest
