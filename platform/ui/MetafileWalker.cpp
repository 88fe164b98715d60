/*
 * Turns a raw metafile buffer into a list of checked record pointers, and converts text between
 * UTF-16 and UTF-8. The constructor takes the byte count from the header, then makes one pass from
 * record to record up to the end-of-file record; RecordText relies on the sizes that pass has
 * checked. Records point into the caller's buffer, which must therefore outlive the walker.
 * Structural faults raise EInvalidGraphic, while a text record whose string does not fit just
 * gives an empty string.
 */
#include "MetafileWalker.h"

#include "EmfFormat.h"
#include "UiExceptions.h"

namespace {

[[noreturn]] void Invalid(const std::string& why) {
  throw EInvalidGraphic("Metafile is not valid: " + why);
}

}  // namespace

// Only the fixed header has to be present: the count returned may exceed `size`, and the
// constructor makes that comparison itself.
std::uint32_t TMetafileWalker::HeaderBytes(const std::uint8_t* data, std::size_t size) {
  if (size < emf::kMinHeaderSize) Invalid("too short for a header");
  if (emf::U32(data) != emf::EMR_HEADER) Invalid("no header record");
  const std::uint32_t headerSize = emf::U32(data + 4);
  if (emf::U32(data + emf::kSignatureAt) != emf::kSignature) Invalid("no signature");
  if (headerSize < emf::kMinHeaderSize || headerSize % 4 != 0) Invalid("header size");
  const std::uint32_t bytes = emf::U32(data + emf::kBytesAt);
  if (bytes < headerSize || bytes % 4 != 0) Invalid("byte count");
  return bytes;
}

TMetafileWalker::TMetafileWalker(const std::uint8_t* data, std::size_t size) {
  bytes_ = HeaderBytes(data, size);
  if (bytes_ > size) Invalid("byte count beyond the data");
  std::size_t at = 0;
  bool ended = false;
  while (at < bytes_) {
    // The loop condition keeps `at` below bytes_, so the subtraction cannot wrap.
    if (bytes_ - at < 8) Invalid("record header beyond the end");
    const std::uint32_t type = emf::U32(data + at);
    const std::uint32_t recordSize = emf::U32(data + at + 4);
    // The minimum of 8 also guarantees progress: a size of 0 would keep the loop on the same
    // record forever.
    if (recordSize < 8 || recordSize % 4 != 0) Invalid("record size " + std::to_string(recordSize));
    // Compared with the remainder, because at + recordSize could overflow for a huge size.
    if (recordSize > bytes_ - at) Invalid("record beyond the end");
    if (at > 0 && type == emf::EMR_HEADER) Invalid("second header");
    records_.push_back({type, data + at, recordSize});
    at += recordSize;
    if (type == emf::EMR_EOF) {
      ended = true;
      break;
    }
  }
  if (!ended) Invalid("no end-of-file record");
  // The records must fill the byte count exactly: a header of 108 and an end record of 20 pass
  // with a count of 128, but not with 132.
  if (at != bytes_) Invalid("data after the end-of-file record");
  const std::uint32_t headerSize = records_.front().Size;
  const std::uint32_t count = emf::U32(data + emf::kDescriptionCountAt);
  const std::uint32_t offset = emf::U32(data + emf::kDescriptionOffsetAt);
  // The count is in two-byte units. With a header of 200 and an offset of 108, 92 bytes remain, so
  // at most 46 units fit; dividing the room avoids overflow in count * 2.
  if (count > 0 && (offset < emf::kMinHeaderSize || offset > headerSize || (headerSize - offset) / 2 < count))
    Invalid("description outside the header");
}

std::u16string TMetafileWalker::RecordText(const TMetafileRecord& record) {
  if (record.Type != emf::EMR_EXTTEXTOUTW && record.Type != emf::EMR_EXTTEXTOUTA) return {};
  if (record.Size < emf::kTextOffsetAt + 4) return {};
  const std::uint32_t count = emf::U32(record.Data + emf::kTextCountAt);
  const std::uint32_t offset = emf::U32(record.Data + emf::kTextOffsetAt);
  const std::uint32_t unit = record.Type == emf::EMR_EXTTEXTOUTW ? 2 : 1;
  // The offset is tested first so that the subtraction cannot wrap. In a record of 100 bytes with
  // offset 76, the 24 bytes left hold 12 wide or 24 narrow characters.
  if (offset > record.Size || count > (record.Size - offset) / unit) return {};
  std::u16string text;
  text.reserve(count);
  // Narrow characters are widened by value with no code page applied, so byte 0xE9 becomes U+00E9.
  for (std::uint32_t i = 0; i < count; ++i)
    text.push_back(unit == 2 ? static_cast<char16_t>(emf::U16(record.Data + offset + 2 * i))
                             : static_cast<char16_t>(record.Data[offset + i]));
  return text;
}

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is written below
      // as F0 9F 98 80.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      // A surrogate without its partner has no UTF-8 form, so the replacement character stands in
      // for it.
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  // An upper bound: no sequence yields more UTF-16 units than it has bytes (four bytes give two
  // units).
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // These defaults stand for a byte that starts no sequence or whose sequence is cut off by the
    // end: one replacement character, then on by one byte.
    std::uint32_t c = 0xFFFD;
    std::size_t n = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b >> 5) == 0x6 && i + 1 < text.size()) {
      c = ((b & 0x1F) << 6) | (text[i + 1] & 0x3F);
      n = 2;
    } else if ((b >> 4) == 0xE && i + 2 < text.size()) {
      c = ((b & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
      n = 3;
    } else if ((b >> 3) == 0x1E && i + 3 < text.size()) {
      c = ((b & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) | ((text[i + 2] & 0x3F) << 6) | (text[i + 3] & 0x3F);
      n = 4;
    }
    i += n;
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}
