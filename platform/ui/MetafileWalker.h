#pragma once
// Walks the records of an enhanced metafile held in memory. The data is outside input: the
// constructor checks the header and every record (size at least 8, a multiple of 4, inside
// the data) and raises EInvalidGraphic otherwise, so walking never loops or reads past the
// buffer.
#include <cstdint>
#include <string>
#include <vector>

struct TMetafileRecord {
  std::uint32_t Type = 0;
  const std::uint8_t* Data = nullptr;  // from the record's type field
  std::uint32_t Size = 0;              // bytes, type and size fields included
};

class TMetafileWalker {
public:
  TMetafileWalker(const std::uint8_t* data, std::size_t size);

  // The metafile's own byte count (the header's nBytes), at most the size given.
  std::uint32_t Bytes() const { return bytes_; }
  const std::vector<TMetafileRecord>& Records() const { return records_; }

  // The byte count a header at `data` gives, after checking the header (EInvalidGraphic).
  static std::uint32_t HeaderBytes(const std::uint8_t* data, std::size_t size);
  // The text of a text record (type 83 or 84: count at byte 44, offset at byte 48) as
  // UTF-16 code units; empty for other records or a count that does not fit the record.
  static std::u16string RecordText(const TMetafileRecord& record);

private:
  std::uint32_t bytes_ = 0;
  std::vector<TMetafileRecord> records_;
};

std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);
