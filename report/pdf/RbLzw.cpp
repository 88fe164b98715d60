/*
 * Turns a whole input into one LZW code stream. Encode repeatedly takes the longest known entry at
 * the current position, writes its code and adds a new entry one byte longer, whose last byte is
 * known only when the next pass begins. WriteCode packs the codes into buffer_, which Flush hands
 * to the output. Empty input still gives a clear and an end code, the bytes 80 40 40 in hex.
 */
#include "RbLzw.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Streams.h"

namespace {

constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kFirstFree = 258;
constexpr int kTableSize = 4096;
constexpr std::size_t kLzwBufferSize = 8192;

class LzwEncoder {
public:
  explicit LzwEncoder(TStream& output) : output_(output), table_(kTableSize) { buffer_.reserve(kLzwBufferSize); }

  void Encode(std::string_view input) {
    width_ = 9;
    Reset();
    std::size_t position = 0;
    while (true) {
      const std::string_view window = input.substr(position, longest_);
      if (window.empty()) break;
      const auto first = static_cast<unsigned char>(window[0]);
      // The entry added last gets its final byte before the search, since it may itself be the
      // match: "aaa" gives 256, 97, 258, 257, where 258 becomes "aa" just in time. Right after a
      // reset there is no entry to complete, hence the + 1.
      if (nextCode_ >= kTableSize)
        Reset();
      else if (nextCode_ >= kFirstFree + 1)
        table_[static_cast<std::size_t>(nextCode_ - 1)].push_back(window[0]);
      const Record match = FindMatch(first, window);
      position += static_cast<std::size_t>(match.length);
      WriteCode(match.code);
      AddEntry(first, match);
    }
    WriteCode(kEndCode);
    // The leftover bits go to the top of a last byte, filled with zeros.
    if (pending_ > 0) buffer_.push_back(static_cast<char>((accumulator_ << (8 - pending_)) & 0xFF));
    pending_ = 0;
    Flush();
  }

private:
  struct Record {
    int code;
    int length;
  };

  void Reset() {
    // The clear code goes out at the old width, which the reader still uses; only then does the
    // width drop to 9. Old texts above 257 may stay in table_, because the index no longer leads
    // to them.
    WriteCode(kClearCode);
    width_ = 9;
    for (int b = 0; b < 256; ++b) {
      table_[static_cast<std::size_t>(b)].assign(1, static_cast<char>(b));
      index_[static_cast<std::size_t>(b)].assign(1, Record{b, 1});
    }
    nextCode_ = kFirstFree;
    longest_ = 1;
  }

  // The longest entry beginning with `first` that the window starts with; the one-byte entry
  // always matches.
  Record FindMatch(unsigned char first, std::string_view window) const {
    const std::vector<Record>& list = index_[first];
    // The list ascends by length, so the first hit from the back is the longest.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if (static_cast<std::size_t>(it->length) > window.size()) continue;
      const std::string& entry = table_[static_cast<std::size_t>(it->code)];
      if (window.substr(0, entry.size()) == entry) return *it;
    }
    return Record{first, 1};
  }

  // The next free code learns the match; its last byte is appended on the next pass.
  void AddEntry(unsigned char first, const Record& match) {
    table_[static_cast<std::size_t>(nextCode_)] = table_[static_cast<std::size_t>(match.code)];
    std::vector<Record>& list = index_[first];
    const Record added{nextCode_, match.length + 1};
    // Ascending by length, equal lengths in the order they were added.
    const auto at = std::upper_bound(list.begin(), list.end(), added,
                                     [](const Record& a, const Record& b) { return a.length < b.length; });
    list.insert(at, added);
    longest_ = std::max(longest_, added.length);
    ++nextCode_;
    // Adding entry 511 makes nextCode_ 512, and the next code already takes 10 bits. At 4096 the
    // width stays 12, and the next pass clears the table or the input ends.
    if (nextCode_ == 512 || nextCode_ == 1024 || nextCode_ == 2048) ++width_;
  }

  void WriteCode(int code) {
    // At most 7 bits wait here, so with a 12-bit code 19 are in use; older bits shift out of the
    // top harmlessly.
    accumulator_ = (accumulator_ << width_) | static_cast<std::uint32_t>(code);
    pending_ += width_;
    while (pending_ >= 8) {
      buffer_.push_back(static_cast<char>((accumulator_ >> (pending_ - 8)) & 0xFF));
      pending_ -= 8;
    }
    // A code adds at most two bytes, so the buffer stays within its reserved size.
    if (buffer_.size() > kLzwBufferSize - 6) Flush();
  }

  void Flush() {
    if (!buffer_.empty()) output_.WriteBuffer(buffer_.data(), static_cast<std::int64_t>(buffer_.size()));
    buffer_.clear();
  }

  TStream& output_;
  std::vector<std::string> table_;
  std::array<std::vector<Record>, 256> index_;
  int nextCode_ = kFirstFree;
  int width_ = 9;
  int longest_ = 1;
  std::uint32_t accumulator_ = 0;
  int pending_ = 0;
  std::string buffer_;
};

}  // namespace

void LZWEncode(TStream& input, TStream& output) {
  std::string bytes(static_cast<std::size_t>(input.Size()), '\0');
  input.SetPosition(0);
  if (!bytes.empty()) input.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  LzwEncoder(output).Encode(bytes);
}
