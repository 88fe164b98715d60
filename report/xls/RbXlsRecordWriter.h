#pragma once
// Writes a worksheet as a plain stream of spreadsheet records (no container): a beginning
// record, a code-page record (Windows-1252), one font, number-format and cell-format record, a dimensions
// record, integer, number and label cells, and an end record. Every record is a 16-bit record
// number, a 16-bit data length and the data, all little-endian. Labels are written in the
// Windows-1252 code page. The writer keeps the extents of the cells it wrote and puts them into
// the dimensions record when the sheet is finished.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Streams.h"

class TRbXlsRecordWriter {
public:
  // The three attribute bytes of a cell: in the second the number format (low six bits), in
  // the third the horizontal alignment (low three bits: 2 centred, 3 right).
  using CellAttributes = std::array<std::uint8_t, 3>;

  // Cells of a sheet: rows 0..65535, columns 0..255.
  static constexpr int MaxColumns = 256;
  // The rows a sheet holds with its extent in the dimensions record (one past the last row,
  // 16 bits).
  static constexpr int MaxRows = 65535;
  // The rows every reader of these files takes (0..16383): some refuse a sheet with a row
  // beyond them, others drop the rest.
  static constexpr int ReadableRows = 16384;

  explicit TRbXlsRecordWriter(TStream& stream) : stream_(stream) {}

  // The beginning, code-page, font and cell-format records and a dimensions record with zero
  // extents; remembers where the dimensions record is.
  void BeginSheet();
  // The oldest worksheet form instead: its beginning record, the code-page record, its
  // dimensions record (four words: first row, one past the last row, first column, one past
  // the last column), the font record, a number-format record per format and one cell-format
  // record (font 0, format 0) that the cells' attribute bytes 0 name. Cells pick a format by
  // its place in `formats` (CellAttributes). Readers of this form take rows 0..16383 only.
  void BeginBiff2Sheet(const std::vector<std::string>& formats);
  // Rewrites the dimensions record with the extents written so far, then appends the end
  // record. The stream is left at its end.
  void EndSheet();

  // Raise ERangeError when a value does not fit 16 bits.
  void WriteRecordHeader(std::int64_t number, std::int64_t length);
  // 0..65535 as an integer cell (16 bits, as readers take it), other values as number cells.
  void WriteInteger(std::int64_t row, std::int64_t column, std::int64_t value, CellAttributes attributes = {});
  void WriteNumber(std::int64_t row, std::int64_t column, double value, CellAttributes attributes = {});
  // UTF-8 text, converted to Windows-1252 and cut to its first 255 characters. Answers false
  // when a character of the written part has no Windows-1252 form (it is written as "?").
  bool WriteLabel(std::int64_t row, std::int64_t column, const std::string& text, CellAttributes attributes = {});

  // Writes the records collected so far to the stream (done by itself in large blocks, and at
  // the end of the sheet).
  void Commit();

  // One past the highest row and column written; 0 when no cell was written.
  int RowExtent() const { return rowExtent_; }
  int ColumnExtent() const { return columnExtent_; }

private:
  void WriteCellHeader(std::int64_t number, std::int64_t length, std::int64_t row, std::int64_t column,
                       CellAttributes attributes);
  void WriteWord(std::int64_t value);
  void WriteDimensions(int rows, int columns);
  void WriteFontRecord();
  void WriteCellFormatRecord();
  void BeginRecord(std::int64_t number, std::int64_t length);
  void Flush();

  TStream& stream_;
  std::string record_;   // the record being assembled
  std::string pending_;  // finished records not yet written
  std::int64_t dimensionsAt_ = -1;
  bool biff2_ = false;
  int rowExtent_ = 0;
  int columnExtent_ = 0;
};
