/*
 * Collects the text of a page and turns its coordinates into a grid of lines and columns before
 * WritePage is called. BeginExport opens the target file, StartPage empties the entry list,
 * PutText fills it, FinishPage ranks and writes it, and EndExport closes the file.
 */
#include "RbAbstractExportFilter.h"

#include <cmath>

#include "RbPositions.h"

void TRbAbstractExportFilter::BeginExport(int paperWidth, int paperLength, const TFont& font) {
  OpenTarget(TargetFileName());
  entries_.clear();
  BaseFont = font;
  CurrentFont = TFont();
  // Points become tenths of a millimetre: a 10 point font gives about 35.3, so a page 2970 long
  // has 84 lines. A font size of 0 would divide by zero below, hence the check.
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
  entries_.push_back({text, x, y, alignment, font});
}

void TRbAbstractExportFilter::FinishPage() {
  ProcessPage();
  entries_.clear();
}

void TRbAbstractExportFilter::StartPage() {
  entries_.clear();
  PageDone = false;
  CurrentFont = TFont();
}

void TRbAbstractExportFilter::EndExport() {
  // Text put after the last FinishPage is dropped here, not written.
  entries_.clear();
  CloseTarget();
  TRbExportFilter::EndExport();
}

void TRbAbstractExportFilter::OpenTarget(const std::string& fileName) {
  target_ = std::make_unique<TFileStream>(fileName, fmCreate);
}

void TRbAbstractExportFilter::CloseTarget() { target_.reset(); }

// Replaces the coordinates in entries_ by ranks, so it must run once per page; FinishPage clears
// the list afterwards.
void TRbAbstractExportFilter::ProcessPage() {
  PageDone = true;
  TRbPositions columns;
  columns.Tolerance = PositionTolerance;
  columns.BeginCollect();
  for (const auto& entry : entries_) columns.AddPosition(entry.PosX);
  columns.AssignRanks();
  ColumnTotal = 0;
  for (auto& entry : entries_) {
    // With a tolerance of 4, x positions 100, 103 and 200 get ranks 1, 2 and 3, but 103 finds the
    // slot of 100 first and lands in column 1.
    entry.PosX = columns.RankOf(entry.PosX);
    if (entry.PosX > ColumnTotal) ColumnTotal = static_cast<int>(entry.PosX);
  }
  TRbPositions lines;
  lines.BeginCollect();
  for (const auto& entry : entries_) lines.AddPosition(entry.PosY);
  lines.AssignRanks();
  LineTotal = 0;
  for (auto& entry : entries_) {
    entry.PosY = lines.RankOf(entry.PosY);
    if (entry.PosY > LineTotal) LineTotal = static_cast<int>(entry.PosY);
  }
  WritePage();
}

// Works on ranks, so it is meaningful only once ProcessPage has assigned them. The first entry put
// at a cell wins, and the returned font pointer dies with the entry when the list is cleared.
TRbAbstractExportFilter::Found TRbAbstractExportFilter::FindText(int line, int column) const {
  for (const auto& entry : entries_) {
    if (entry.PosY == line && entry.PosX == column) return {entry.EntryText, &entry.TextFont};
  }
  return {};
}
