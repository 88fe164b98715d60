#pragma once
// A written CSV text split into its lines and a line into its cells (no quoting: the tools'
// files quote nothing).
#include <sstream>
#include <string>
#include <vector>

namespace csvtest {

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::istringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
  // An empty last cell (a value not calculated) is a cell too.
  if (!line.empty() && line.back() == ',') cells.emplace_back();
  return cells;
}

}  // namespace csvtest
