#pragma once
// The spreadsheet export: every text line a report prints becomes one cell of a worksheet file
// ("XLS", a plain stream of spreadsheet records), placed by its line and column on the page
// grid. Each page's lines continue below the previous page's; the running sheet row is kept in
// the report's Functions entry "___XLGlobRow". A text that reads as a number (thousands
// separators removed) becomes a number cell, anything else a label.
//
// Without an owner report (no row entry) pages continue below the rows written so far.
// A page wider than 256 columns raises ERbError: no spreadsheet reader holds more. Every reader
// takes rows 0..16383: the lines beyond them continue at row 0 in a block of columns to the
// right of the block before (as wide as the widest page in it); an export whose blocks would
// pass 256 columns raises ERbError naming the limit, before its page is written. The
// dimensions record carries the extents of the cells written; it is completed when the file
// is closed. The sheet is built in memory and replaces the file through WriteFileAtomic only
// when it is complete (permissions kept); a failed export leaves the file as it was and names
// the file and the cause.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Streams.h"
#include "export/RbAbstractExportFilter.h"
#include "RbXlsRecordWriter.h"

class TRbXLSFilter : public TRbAbstractExportFilter {
public:
  static constexpr const char* RowEntryName = "___XLGlobRow";

  explicit TRbXLSFilter(std::string fileName);
  // A file a concatenated export left open is finished and closed.
  ~TRbXLSFilter() override;

  std::string GetDescription() const override;  // "Excel file format"
  std::string GetExtension() const override { return "XLS"; }
  std::string GetFilterName() const override;   // "Excel spreadsheet"
  bool GetUnpaged() const override { return true; }

  void BeginExport(int paperWidth, int paperLength, const TFont& font) override;
  void EndExport() override;
  void OpenTarget(const std::string& fileName) override;
  void CloseTarget() override;
  void WritePage() override;

  // Kind 1: an integer cell of Text; 2: a number cell of Text; 3: a label of Text's first 255
  // characters; other kinds write nothing. Row and column outside 0..65535 raise ERangeError.
  virtual void WriteCell(int kind, std::int64_t row, const std::string& text, std::int64_t column);
  // Raises ERangeError for values above 65535.
  void WriteRecordHeader(std::int64_t number, std::int64_t length);

  // Names every field whose label lost characters the file cannot hold (written as "?"), each
  // once with its first such text (a text repeated under another caption once), by its caption: the nearest label on its left ending in
  // ":", else the heading above it in its column (the last line of labels only), else the
  // label leading its line; "a label" where none is found. Empty when every label was written
  // whole.
  std::string Warning() const override;

  int ReportCount = 0;
  // Later reports run into this filter append to the same file, below the highest row so far.
  bool Concatenate = false;

private:
  // Marks the export failed and raises EWriteError naming the file and the cause (errno when set).
  [[noreturn]] void WriteFailed(const std::exception& e, int error);

  std::unique_ptr<TRbXlsRecordWriter> writer_;
  // The block of columns the rows are written into: its first column, its width so far and
  // how many blocks came before it.
  int blockColumn_ = 0;
  int blockWidth_ = 0;
  int blockIndex_ = 0;
  // The labels written with "?" for characters they lost, each with its field's caption
  // (empty: none found).
  struct LostText {
    std::string Field, Text;
  };
  std::vector<LostText> lost_;
  // The headings of the sheet's columns: the texts of the last line of labels only.
  std::map<int, std::string> columnHeadings_;
  // The sheet is built in sheet_ and put in place of finalName_ (where the name the export was
  // given, givenName_, leads) by WriteFileAtomic when it is complete.
  std::unique_ptr<TMemoryStream> sheet_;
  std::string finalName_, givenName_;
  bool failed_ = false;
};
