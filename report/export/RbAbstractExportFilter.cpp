/*
 * Collects the texts of a page with their positions, turns the positions into line and column
 * numbers and then lets a derived filter write the page. BeginExport opens the target, which stays
 * open over all pages until EndExport. Between StartPage and FinishPage the put operations only
 * append entries; FinishPage ranks them, calls WritePage and discards them. A derived filter must
 * therefore read entries and grid inside WritePage.
 */
#include "RbAbstractExportFilter.h"

#include <algorithm>
#include <cmath>

#include "RbPositions.h"

void TRbAbstractExportFilter::BeginExport(int paperWidth, int paperLength, const TFont& font) {
  OpenTarget(TargetFileName());
  ClearEntries();
  BaseFont = font;
  CurrentFont = TFont();
  // Points become tenths of a millimetre: a 10 point font gives 10 * 254 / 72, about 35.28. On a
  // page 2970 long that makes 84 lines; ProcessPage later replaces this estimate with the highest
  // line in use.
  CharWidth = LineHeight = font.Size() * 254.0 / 72.0;
  ExportPageHeight = paperLength;
  ExportPageWidth = paperWidth;
  LineTotal = LineHeight > 0 ? static_cast<int>(std::nearbyint(ExportPageHeight / LineHeight)) : 0;
  PageDone = false;
  PositionTolerance = 4.0;
  TRbExportFilter::BeginExport(paperWidth, paperLength, font);
}

void TRbAbstractExportFilter::PutText(const TFont& font, TColor, double x, double y, TAlignment alignment,
                                      const std::string& text) {
  // A new entry still has raw coordinates and is missing from the grid, so lookups must go back to
  // scanning the entries.
  gridValid_ = false;
  entries_.push_back({text, x, y, alignment, font});
}

void TRbAbstractExportFilter::PutTextValue(const TFont& font, TColor, double x, double y, TAlignment alignment,
                                           const std::string& text) {
  gridValid_ = false;
  entries_.push_back({text, x, y, alignment, font, true});
}

void TRbAbstractExportFilter::FinishPage() {
  ProcessPage();
  ClearEntries();
}

void TRbAbstractExportFilter::StartPage() {
  ClearEntries();
  PageDone = false;
  CurrentFont = TFont();
}

void TRbAbstractExportFilter::EndExport() {
  ClearEntries();
  CloseTarget();
  TRbExportFilter::EndExport();
}

void TRbAbstractExportFilter::OpenTarget(const std::string& fileName) {
  target_ = std::make_unique<TFileStream>(fileName, fmCreate);
}

void TRbAbstractExportFilter::CloseTarget() { target_.reset(); }

void TRbAbstractExportFilter::ProcessPage() {
  PageDone = true;
  // All positions are collected before the first rank is asked for, since a rank depends on the
  // whole set. The ranks then overwrite the coordinates in the entries, so this must run once per
  // collected page.
  TRbPositions columns;
  columns.Tolerance = PositionTolerance;
  columns.BeginCollect();
  for (const auto& entry : entries_) columns.AddPosition(entry.PosX);
  columns.AssignRanks();
  ColumnTotal = 0;
  for (auto& entry : entries_) {
    entry.PosX = columns.RankOf(entry.PosX);
    if (entry.PosX > ColumnTotal) ColumnTotal = static_cast<int>(entry.PosX);
  }
  // Lines keep the collector's own tolerance; PositionTolerance applies to columns alone.
  TRbPositions lines;
  lines.BeginCollect();
  for (const auto& entry : entries_) lines.AddPosition(entry.PosY);
  lines.AssignRanks();
  LineTotal = 0;
  for (auto& entry : entries_) {
    entry.PosY = lines.RankOf(entry.PosY);
    if (entry.PosY > LineTotal) LineTotal = static_cast<int>(entry.PosY);
  }
  grid_.clear();
  grid_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const auto line = static_cast<int>(entries_[i].PosY), column = static_cast<int>(entries_[i].PosX);
    if (line >= 1 && column >= 1) grid_.push_back({line, column, i});
  }
  // Row-major; of several texts at one place the one put first stays.
  std::stable_sort(grid_.begin(), grid_.end(), [](const GridCell& a, const GridCell& b) {
    // Stability keeps texts of equal place in the order they were put, which unique relies on.
    // Entries 0, 1 and 2 at line/column 2/1, 1/3 and 2/1 sort as 1, 0, 2, and entry 2 is then
    // dropped.
    return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
  });
  grid_.erase(std::unique(grid_.begin(), grid_.end(),
                          [](const GridCell& a, const GridCell& b) { return a.Line == b.Line && a.Column == b.Column; }),
              grid_.end());
  // Set before WritePage so that its FindText calls can use the binary search.
  gridValid_ = true;
  WritePage();
}

void TRbAbstractExportFilter::ClearEntries() {
  entries_.clear();
  grid_.clear();
  gridValid_ = false;
}

// The font pointer leads into the collected entries, so it holds only until another text is put or
// the page is cleared.
TRbAbstractExportFilter::Found TRbAbstractExportFilter::FindText(int line, int column) const {
  if (gridValid_ && line >= 1 && column >= 1) {
    const auto it = std::lower_bound(grid_.begin(), grid_.end(), GridCell{line, column, 0},
                                     [](const GridCell& a, const GridCell& b) {
                                       return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
                                     });
    if (it == grid_.end() || it->Line != line || it->Column != column) return {};
    const TTextEntry& entry = entries_[it->Entry];
    return {entry.EntryText, &entry.TextFont};
  }
  for (const auto& entry : entries_) {
    if (entry.PosY == line && entry.PosX == column) return {entry.EntryText, &entry.TextFont};
  }
  return {};
}
