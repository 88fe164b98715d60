#include "RbXlsRecordWriter.h"

#include <algorithm>
#include <cstring>

#include "CodePage.h"
#include "Exceptions.h"
#include "MathUtils.h"

namespace {

constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kBof2 = 0x0009;
constexpr std::uint16_t kDimensions2 = 0x0000;
constexpr std::uint16_t kInteger = 0x0002;
constexpr std::uint16_t kNumber = 0x0003;
constexpr std::uint16_t kLabel = 0x0004;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kCellFormat = 0x0043;
constexpr std::uint16_t kNumberFormat = 0x001E;
constexpr char kGeneral[] = "General";
constexpr std::uint16_t kWindows1252 = 1252;
constexpr char kFontName[] = "Arial";
constexpr std::uint16_t kFontHeight = 200;  // twips: 10 points
constexpr std::size_t kMaxLabel = 255;
constexpr std::size_t kFlushSize = 64 * 1024;

}  // namespace

void TRbXlsRecordWriter::WriteWord(std::int64_t value) {
  const std::uint16_t word = CheckedWord(value);
  record_ += static_cast<char>(word & 0xFF);
  record_ += static_cast<char>(word >> 8);
}

void TRbXlsRecordWriter::Flush() {
  // Records collect in memory and go to the stream in large writes: the file stream writes
  // straight through, one system call per write.
  pending_ += record_;
  record_.clear();
  if (pending_.size() >= kFlushSize) Commit();
}

void TRbXlsRecordWriter::Commit() {
  if (!pending_.empty()) stream_.WriteBuffer(pending_.data(), static_cast<std::int64_t>(pending_.size()));
  pending_.clear();
}

void TRbXlsRecordWriter::WriteRecordHeader(std::int64_t number, std::int64_t length) {
  BeginRecord(number, length);
  Flush();
  Commit();
}

void TRbXlsRecordWriter::BeginRecord(std::int64_t number, std::int64_t length) {
  const std::uint16_t n = CheckedWord(number);
  const std::uint16_t l = CheckedWord(length);
  record_.clear();
  WriteWord(n);
  WriteWord(l);
}

void TRbXlsRecordWriter::WriteDimensions(int rows, int columns) {
  BeginRecord(biff2_ ? kDimensions2 : kDimensions, biff2_ ? 8 : 10);
  WriteWord(0);
  WriteWord(rows);
  WriteWord(0);
  WriteWord(columns);
  if (!biff2_) WriteWord(0);
  Flush();
}

void TRbXlsRecordWriter::BeginBiff2Sheet(const std::vector<std::string>& formats) {
  biff2_ = true;
  BeginRecord(kBof2, 4);
  WriteWord(0);
  WriteWord(0x0010);
  Flush();
  // Readers that go by the records take labels as ASCII without it.
  BeginRecord(kCodePage, 2);
  WriteWord(kWindows1252);
  Flush();
  Commit();
  dimensionsAt_ = stream_.Position();
  rowExtent_ = columnExtent_ = 0;
  WriteDimensions(0, 0);
  // The font and the cell format that every cell's attribute bytes refer to (cell format 0):
  // without them Gnumeric drops every label cell of the sheet.
  WriteFontRecord();
  for (const std::string& format : formats) {
    const std::string text = format.substr(0, kMaxLabel);
    BeginRecord(kNumberFormat, 1 + static_cast<std::int64_t>(text.size()));
    record_ += static_cast<char>(text.size());
    record_ += text;
    Flush();
  }
  WriteCellFormatRecord();
}

void TRbXlsRecordWriter::WriteFontRecord() {
  const auto nameLength = static_cast<std::int64_t>(sizeof kFontName - 1);
  BeginRecord(kFont, 5 + nameLength);
  WriteWord(kFontHeight);
  WriteWord(0);  // regular: not bold, italic, underlined or struck out
  record_ += static_cast<char>(nameLength);
  record_ += kFontName;
  Flush();
}

void TRbXlsRecordWriter::WriteCellFormatRecord() {
  BeginRecord(kCellFormat, 4);
  record_.append(4, '\0');  // font 0, number format 0, left to the reader's alignment
  Flush();
}

void TRbXlsRecordWriter::BeginSheet() {
  biff2_ = false;
  BeginRecord(kBof, 6);
  WriteWord(0);
  WriteWord(0x0010);
  WriteWord(0);
  Flush();
  // The labels' code page, and the one font, number format and cell format that every cell
  // refers to (its attribute bytes are 0): readers that go by the records find the labels'
  // characters and the cells' format instead of guessing them (a cell format without its
  // number format makes numbers read as text).
  BeginRecord(kCodePage, 2);
  WriteWord(kWindows1252);
  Flush();
  WriteFontRecord();
  const auto formatLength = static_cast<std::int64_t>(sizeof kGeneral - 1);
  BeginRecord(kNumberFormat, 1 + formatLength);
  record_ += static_cast<char>(formatLength);
  record_ += kGeneral;
  Flush();
  WriteCellFormatRecord();  // its number format 0 is the general one
  Commit();
  dimensionsAt_ = stream_.Position();
  rowExtent_ = columnExtent_ = 0;
  WriteDimensions(0, 0);
}

void TRbXlsRecordWriter::EndSheet() {
  Commit();
  if (dimensionsAt_ >= 0) {
    const std::int64_t end = stream_.Position();
    stream_.SetPosition(dimensionsAt_);
    WriteDimensions(rowExtent_, columnExtent_);
    Commit();
    stream_.SetPosition(end);
  }
  BeginRecord(kEof, 0);
  Flush();
  Commit();
}

void TRbXlsRecordWriter::WriteCellHeader(std::int64_t number, std::int64_t length, std::int64_t row,
                                          std::int64_t column, CellAttributes attributes) {
  // Both checked before anything of the record is written.
  const std::uint16_t r = CheckedWord(row);
  const std::uint16_t c = CheckedWord(column);
  BeginRecord(number, length);
  WriteWord(r);
  WriteWord(c);
  record_.append(reinterpret_cast<const char*>(attributes.data()), attributes.size());
  // A row extent above 65535 cannot be stored; the last row 65535 gives the largest one.
  rowExtent_ = std::max(rowExtent_, std::min<int>(r + 1, 0xFFFF));
  columnExtent_ = std::max(columnExtent_, std::min<int>(c + 1, 0xFFFF));
}

void TRbXlsRecordWriter::WriteInteger(std::int64_t row, std::int64_t column, std::int64_t value,
                                      CellAttributes attributes) {
  // The integer cell holds 16 bits without sign; any other value is a number cell, exactly.
  if (value < 0 || value > 0xFFFF) {
    WriteNumber(row, column, static_cast<double>(value), attributes);
    return;
  }
  WriteCellHeader(kInteger, 9, row, column, attributes);
  WriteWord(value);
  Flush();
}

void TRbXlsRecordWriter::WriteNumber(std::int64_t row, std::int64_t column, double value,
                                     CellAttributes attributes) {
  WriteCellHeader(kNumber, 15, row, column, attributes);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
  record_.append(reinterpret_cast<const char*>(bytes), 8);
  Flush();
}

bool TRbXlsRecordWriter::WriteLabel(std::int64_t row, std::int64_t column, const std::string& text,
                                    CellAttributes attributes) {
  std::string bytes = Utf8ToCp1252(text);
  if (bytes.size() > kMaxLabel) bytes.resize(kMaxLabel);
  // Whatever reads back differently from the text's start was replaced.
  const std::string kept = Cp1252ToUtf8(bytes);
  const bool whole = text.compare(0, kept.size(), kept) == 0;
  WriteCellHeader(kLabel, 8 + static_cast<std::int64_t>(bytes.size()), row, column, attributes);
  record_ += static_cast<char>(bytes.size());
  record_ += bytes;
  Flush();
  return whole;
}
