// Spreadsheet export of 100 sample pages through the XLS filter (texts collected per page, the
// page grid computed, numbers told from labels, records written to a file), next to writing the
// same cell texts as CSV lines with fprintf.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "xls/RbXLSFilter.h"

namespace {

constexpr int kPages = 100;

struct Cell {
  double x, y;
  std::string text;
};

// The texts of the report printer's sample page (title, page line, a ten-row table of three
// columns), as a report run hands them to a filter, in tenths of a millimetre.
std::vector<Cell> SamplePage(int page) {
  std::vector<Cell> cells;
  const double margin = 150, tableTop = margin + 300, rowHeight = 70;
  cells.push_back({margin + 50, margin + 50, "Shear test report"});
  cells.push_back({margin + 50, margin + 180, "Page " + std::to_string(page) + " of " + std::to_string(kPages)});
  const char* headings[] = {"Normal stress", "Shear stress", "Density"};
  for (int col = 0; col < 3; ++col) cells.push_back({margin + 80 + col * 550.0, tableTop + 15, headings[col]});
  for (int row = 1; row <= 10; ++row) {
    const double y = tableTop + row * rowHeight + 15;
    const double sigma = 1000.0 * row + page;
    cells.push_back({margin + 80, y, std::to_string(static_cast<int>(sigma))});
    cells.push_back({margin + 630, y, std::to_string(sigma * 0.6 + 120 * page)});
    cells.push_back({margin + 1180, y, std::to_string(700 + 3 * row + page) + " kg/m3"});
  }
  return cells;
}

const std::vector<std::vector<Cell>>& Pages() {
  static const std::vector<std::vector<Cell>> pages = [] {
    std::vector<std::vector<Cell>> p;
    for (int i = 1; i <= kPages; ++i) p.push_back(SamplePage(i));
    return p;
  }();
  return pages;
}

std::string Target(const char* ext) {
  return (std::filesystem::temp_directory_path() / (std::string("bench_xls.") + ext)).string();
}

void BM_XlsFilterExport(benchmark::State& state) {
  const std::string path = Target("xls");
  TFont font;
  font.SetSize(10);
  for (auto _ : state) {
    TRbXLSFilter filter(path);
    filter.BeginExport(2100, 2970, font);
    for (const auto& page : Pages()) {
      filter.StartPage();
      for (const auto& c : page) filter.PutText(font, clBlack, c.x, c.y, taLeftJustify, c.text);
      filter.FinishPage();
    }
    filter.EndExport();
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_XlsFilterExport)->Unit(benchmark::kMillisecond);

// One unpaged page of n lines of three cells (a number, a number, a label), as an export of a
// long data table hands it over: the time per row stays the same from 10^4 to 6 x 10^4 rows.
void BM_XlsRows(benchmark::State& state) {
  const std::string path = Target("rows.xls");
  TFont font;
  font.SetSize(10);
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TRbXLSFilter filter(path);
    filter.BeginExport(2100, 2970, font);
    filter.StartPage();
    for (int row = 0; row < rows; ++row) {
      const double y = 100 + 40.0 * row;
      filter.PutText(font, clBlack, 100, y, taLeftJustify, std::to_string(row + 1));
      filter.PutText(font, clBlack, 600, y, taLeftJustify, std::to_string(1.5 + row * 0.25));
      filter.PutText(font, clBlack, 1100, y, taLeftJustify, "Limestone " + std::to_string(row % 17));
    }
    filter.FinishPage();
    filter.EndExport();
  }
  state.counters["rows"] = rows;
  state.counters["us_per_row"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate |
                                                                                   benchmark::Counter::kInvert);
  std::filesystem::remove(path);
}
BENCHMARK(BM_XlsRows)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_CsvFprintf(benchmark::State& state) {
  const std::string path = Target("csv");
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    for (const auto& page : Pages())
      for (const auto& c : page) std::fprintf(f, "%.0f;%.0f;\"%s\"\n", c.x, c.y, c.text.c_str());
    std::fclose(f);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_CsvFprintf)->Unit(benchmark::kMillisecond);

}  // namespace
