#pragma once
// A filter that collects the texts of a page and maps their positions to a grid of lines and
// columns (numbered from 1) before a derived filter writes the page (WritePage), for formats
// made of cells such as spreadsheets.
#include <memory>
#include <string>
#include <vector>

#include "RbExportFilter.h"
#include "Streams.h"

struct TTextEntry {
  std::string EntryText;
  double PosX = 0;  // after ProcessPage: the column number
  double PosY = 0;  // after ProcessPage: the line number
  TAlignment TextAlign = taLeftJustify;
  TFont TextFont;
  bool TextValue = false;  // put by PutTextValue: a text even where it reads as a number
};

class TRbAbstractExportFilter : public TRbExportFilter {
public:
  using TRbExportFilter::TRbExportFilter;

  std::string GetDescription() const override { return {}; }
  std::string GetExtension() const override { return {}; }
  std::string GetFilterName() const override { return "RbAbstract"; }

  void BeginExport(int paperWidth, int paperLength, const TFont& font) override;
  void FinishPage() override;
  void EndExport() override;
  void StartPage() override;
  void PutGraphic(TRbPrintable*, double, double) override {}
  void PutBand(TRbCustomBand*, double, double, double) override {}
  void PutText(const TFont& font, TColor color, double x, double y, TAlignment alignment,
               const std::string& text) override;
  void PutTextValue(const TFont& font, TColor color, double x, double y, TAlignment alignment,
                    const std::string& text) override;

  // Creates (or replaces) the file and opens it as TargetStream.
  virtual void OpenTarget(const std::string& fileName);
  virtual void CloseTarget();
  // Maps the collected texts to columns and lines, then WritePage.
  virtual void ProcessPage();
  virtual void WritePage() {}

  struct Found {
    std::string Text;
    const TFont* Font = nullptr;
  };
  // The first text put at this line and column; empty text and no font when there is none.
  Found FindText(int line, int column) const;
  // After ProcessPage: the first text of every line and column (both from 1), line by line
  // from the top and within a line column by column, as indexes into PageEntries.
  struct GridCell {
    int Line = 0, Column = 0;
    std::size_t Entry = 0;
  };
  const std::vector<GridCell>& GridCells() const { return grid_; }

  const std::vector<TTextEntry>& PageEntries() const { return entries_; }
  TStream* TargetStream() const { return target_.get(); }
  double CharWidth = 0, LineHeight = 0;
  double ExportPageWidth = 0, ExportPageHeight = 0;
  int LineTotal = 0, ColumnTotal = 0;
  int SheetRowHigh = 0;
  bool PageDone = false;
  TFont BaseFont, CurrentFont;
  double PositionTolerance = 4.0;

private:
  void ClearEntries();
  std::vector<TTextEntry> entries_;
  std::vector<GridCell> grid_;  // valid while gridValid_
  bool gridValid_ = false;
  std::unique_ptr<TFileStream> target_;
};
