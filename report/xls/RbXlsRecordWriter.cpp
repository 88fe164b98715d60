#include "RbXlsRecordWriter.h"

#include <algorithm>
#include <cstring>

#include "CodePage.h"
#include "Exceptions.h"
#include "MathUtils.h"

namespace {

constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kInteger = 0x0002;
constexpr std::uint16_t kNumber = 0x0003;
constexpr std::uint16_t kLabel = 0x0004;
constexpr std::uint16_t kEof = 0x000A;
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
  BeginRecord(kDimensions, 10);
  WriteWord(0);
  WriteWord(rows);
  WriteWord(0);
  WriteWord(columns);
  WriteWord(0);
  Flush();
}

void TRbXlsRecordWriter::BeginSheet() {
  BeginRecord(kBof, 6);
  WriteWord(0);
  WriteWord(0x0010);
  WriteWord(0);
  Flush();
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
                                          std::int64_t column) {
  // Both checked before anything of the record is written.
  const std::uint16_t r = CheckedWord(row);
  const std::uint16_t c = CheckedWord(column);
  BeginRecord(number, length);
  WriteWord(r);
  WriteWord(c);
  record_.append(3, '\0');
  // A row extent above 65535 cannot be stored; the last row 65535 gives the largest one.
  rowExtent_ = std::max(rowExtent_, std::min<int>(r + 1, 0xFFFF));
  columnExtent_ = std::max(columnExtent_, std::min<int>(c + 1, 0xFFFF));
}

void TRbXlsRecordWriter::WriteInteger(std::int64_t row, std::int64_t column, std::int32_t value) {
  WriteCellHeader(kInteger, 11, row, column);
  unsigned char bytes[4];
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(u >> (8 * i));
  record_.append(reinterpret_cast<const char*>(bytes), 4);
  Flush();
}

void TRbXlsRecordWriter::WriteNumber(std::int64_t row, std::int64_t column, double value) {
  WriteCellHeader(kNumber, 15, row, column);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
  record_.append(reinterpret_cast<const char*>(bytes), 8);
  Flush();
}

void TRbXlsRecordWriter::WriteLabel(std::int64_t row, std::int64_t column, const std::string& text) {
  std::string bytes = Utf8ToCp1252(text);
  if (bytes.size() > kMaxLabel) bytes.resize(kMaxLabel);
  WriteCellHeader(kLabel, 8 + static_cast<std::int64_t>(bytes.size()), row, column);
  record_ += static_cast<char>(bytes.size());
  record_ += bytes;
  Flush();
}
