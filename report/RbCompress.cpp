/*
 * Compresses and expands bytes with an adaptive prefix code held in a splay tree. Encode sends the
 * path from the root to a byte's leaf as bits, Decode follows such bits down, and both then call
 * Splay so that recently used bytes get shorter codes. Writer and reader start from the same tree
 * and must change it identically, or the rest of the data decodes wrongly. No end mark is coded,
 * so the caller must know how many bytes to decode.
 */
#include "RbCompress.h"

#include "RbError.h"
#include "RbResStrings.h"
#include "Streams.h"

namespace {
constexpr std::size_t kBufferSize = 4096;
constexpr int kRoot = 0;
constexpr int kFirstLeaf = 256;
}  // namespace

// Nodes 0 to 255 are inner nodes and byte b has leaf 256 + b; leaf 512 only completes the tree.
// bitIndex_ is the next bit to write when compressing, but the last bit taken when expanding, so 7
// there forces a fresh byte.
TRbCompress::TRbCompress(TStream& dataStream, bool compressing, std::int64_t limit)
    : stream_(dataStream), compressing_(compressing), limit_(limit), bitIndex_(compressing ? 0 : 7) {
  for (int i = 1; i <= 512; ++i) up_[i] = static_cast<std::uint16_t>((i - 1) / 2);
  up_[0] = 0;
  for (int i = 0; i <= 255; ++i) {
    left_[i] = static_cast<std::uint16_t>(2 * i + 1);
    right_[i] = static_cast<std::uint16_t>(2 * i + 2);
  }
  if (compressing_) {
    buffer_.reserve(kBufferSize);
  } else {
    readPos_ = stream_.Position();
    // The limit is an absolute stream position, not a length; a negative one means the end of the
    // stream.
    if (limit_ < 0) limit_ = stream_.Size();
  }
}

TRbCompress::~TRbCompress() {
  try {
    Finish();
  } catch (...) {
    // Destructors do not throw; callers that need the error call Finish themselves.
  }
}

void TRbCompress::Finish() {
  if (finished_) return;
  // Set before any output, so if writing fails, the destructor's call does not write again.
  finished_ = true;
  if (compressing_) {
    // A started byte goes out with its unused high bits zero.
    if (bitIndex_ != 0) buffer_.push_back(static_cast<std::uint8_t>(outputByte_));
    Flush();
  } else {
    const std::int64_t unused = static_cast<std::int64_t>(buffer_.size() - bufferPos_);
    // Input is read in blocks, so the stream is moved back to just behind the last byte used.
    if (unused > 0) stream_.Seek(-unused, soCurrent);
  }
}

void TRbCompress::Flush() {
  if (!buffer_.empty()) stream_.WriteBuffer(buffer_.data(), static_cast<std::int64_t>(buffer_.size()));
  buffer_.clear();
}

// Fills bytes from the lowest bit up, the order in which TakeBit empties them.
void TRbCompress::PutBit(bool one) {
  if (one) outputByte_ = static_cast<std::uint16_t>(outputByte_ | (1u << bitIndex_));
  if (bitIndex_ == 7) {
    buffer_.push_back(static_cast<std::uint8_t>(outputByte_));
    if (buffer_.size() >= kBufferSize) Flush();
    bitIndex_ = 0;
    outputByte_ = 0;
  } else {
    ++bitIndex_;
  }
}

std::uint8_t TRbCompress::NextInputByte() {
  if (bufferPos_ == buffer_.size()) {
    const std::int64_t room = limit_ - readPos_;
    if (room <= 0) throw ERbError(RbResFormat(rsRbDamagedReportFile, {"coded page runs past its record"}));
    // Reading stops at the limit even when the block has room for more, so data behind the record
    // is left alone.
    const std::int64_t want = room < static_cast<std::int64_t>(kBufferSize) ? room : kBufferSize;
    buffer_.resize(static_cast<std::size_t>(want));
    stream_.ReadBuffer(buffer_.data(), want);
    readPos_ += want;
    bufferPos_ = 0;
  }
  return buffer_[bufferPos_++];
}

bool TRbCompress::TakeBit() {
  if (bitIndex_ == 7) {
    inputByte_ = NextInputByte();
    bitIndex_ = 0;
  } else {
    ++bitIndex_;
  }
  return ((inputByte_ >> bitIndex_) & 1u) != 0;
}

void TRbCompress::Encode(std::uint8_t byte) {
  // The path from the leaf to the root, sent root first. A splayed tree can be deep, up to
  // one level per inner node.
  bool bits[257];
  int count = 0;
  int a = byte + kFirstLeaf;
  do {
    const int p = up_[a];
    bits[count++] = right_[p] == a;
    a = p;
  } while (a != kRoot);
  while (count > 0) PutBit(bits[--count]);
  // Only after the bits are out: the decoder still has the old tree when it reads them.
  Splay(byte);
}

void TRbCompress::Encode(const std::uint8_t* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Encode(data[i]);
}

std::uint8_t TRbCompress::Decode() {
  int a = kRoot;
  while (a < kFirstLeaf) a = TakeBit() ? right_[a] : left_[a];
  const int symbol = a - kFirstLeaf;
  Splay(symbol);
  return static_cast<std::uint8_t>(symbol);
}

// Moves up two levels at a time, exchanging node a with the sibling b of its parent c, which
// roughly halves the depth of the leaf. In a fresh tree byte 0 has an 8 bit code; after one use
// its path is 256, 63, 15, 3, 0, which is 4 bits.
void TRbCompress::Splay(int symbol) {
  int a = symbol + kFirstLeaf;
  do {
    const int c = up_[a];
    if (c != kRoot) {
      const int d = up_[c];
      int b = left_[d];
      if (b == c) {
        b = right_[d];
        right_[d] = static_cast<std::uint16_t>(a);
      } else {
        left_[d] = static_cast<std::uint16_t>(a);
      }
      if (left_[c] == a) left_[c] = static_cast<std::uint16_t>(b);
      else right_[c] = static_cast<std::uint16_t>(b);
      up_[a] = static_cast<std::uint16_t>(d);
      up_[b] = static_cast<std::uint16_t>(c);
      a = d;
    } else {
      // The parent is the root, so there is no grandparent to exchange under; this ends a path of
      // odd length.
      a = c;
    }
  } while (a != kRoot);
}

// Equals the number of bits Encode would send for the symbol now; in a fresh tree, 8 for byte 0
// and 9 for byte 255.
int TRbCompress::Depth(int symbol) const {
  int depth = 0;
  for (int a = symbol + kFirstLeaf; a != kRoot; a = up_[a]) ++depth;
  return depth;
}
