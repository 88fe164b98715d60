#include "RbCompress.h"

#include "common/RbError.h"
#include "common/RbResStrings.h"
#include "Streams.h"

namespace {
constexpr std::size_t kBufferSize = 4096;
constexpr int kRoot = 0;
constexpr int kFirstLeaf = 256;
}  // namespace

TRbCompress::TRbCompress(TStream& dataStream, bool compressing, std::int64_t limit)
    : stream_(dataStream), compressing_(compressing), limit_(limit) {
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
  finished_ = true;
  if (compressing_) {
    // The partial last byte, its unused high bits 0.
    if (bitCount_ > 0) buffer_.push_back(static_cast<std::uint8_t>(bits_));
    bits_ = 0;
    bitCount_ = 0;
    Flush();
  } else {
    // Whole bytes fetched but not started, in the register and in the buffer.
    const std::int64_t unused = bitCount_ / 8 + static_cast<std::int64_t>(buffer_.size() - bufferPos_);
    if (unused > 0) stream_.Seek(-unused, soCurrent);
  }
}

void TRbCompress::Flush() {
  if (!buffer_.empty()) stream_.WriteBuffer(buffer_.data(), static_cast<std::int64_t>(buffer_.size()));
  buffer_.clear();
}

void TRbCompress::PutBits(std::uint64_t bits, int count) {
  bits_ |= bits << bitCount_;
  bitCount_ += count;
  while (bitCount_ >= 8) {
    buffer_.push_back(static_cast<std::uint8_t>(bits_));
    bits_ >>= 8;
    bitCount_ -= 8;
  }
  if (buffer_.size() >= kBufferSize) Flush();
}

std::uint8_t TRbCompress::NextInputByte() {
  if (bufferPos_ == buffer_.size()) {
    const std::int64_t room = limit_ - readPos_;
    if (room <= 0) throw ERbError(RbResFormat(rsRbDamagedReportFile, {"coded page runs past its record"}));
    const std::int64_t want = room < static_cast<std::int64_t>(kBufferSize) ? room : kBufferSize;
    buffer_.resize(static_cast<std::size_t>(want));
    stream_.ReadBuffer(buffer_.data(), want);
    readPos_ += want;
    bufferPos_ = 0;
  }
  return buffer_[bufferPos_++];
}

void TRbCompress::Encode(std::uint8_t byte) {
  // The path from the leaf to the root, sent root first: collected upwards, each step shifts
  // the bits below it one place up, so the root's bit ends in bit 0. A splayed tree can be
  // deep, up to one level per inner node; long paths go out in pieces.
  bool path[257];
  int count = 0;
  int a = byte + kFirstLeaf;
  do {
    const int p = up_[a];
    path[count++] = right_[p] == a;
    a = p;
  } while (a != kRoot);
  while (count > 0) {
    const int piece = count < 48 ? count : 48;
    std::uint64_t bits = 0;
    for (int i = count - piece; i < count; ++i) bits = (bits << 1) | (path[i] ? 1u : 0u);
    PutBits(bits, piece);
    count -= piece;
  }
  Splay(byte);
}

void TRbCompress::Encode(const std::uint8_t* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Encode(data[i]);
}

std::uint8_t TRbCompress::Decode() {
  int a = kRoot;
  while (a < kFirstLeaf) {
    // A byte is fetched when its first bit is needed, so decoding reads exactly the bytes
    // the coding wrote.
    if (bitCount_ == 0) {
      bits_ = NextInputByte();
      bitCount_ = 8;
    }
    a = (bits_ & 1u) ? right_[a] : left_[a];
    bits_ >>= 1;
    --bitCount_;
  }
  const int symbol = a - kFirstLeaf;
  Splay(symbol);
  return static_cast<std::uint8_t>(symbol);
}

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
      a = c;
    }
  } while (a != kRoot);
}

int TRbCompress::Depth(int symbol) const {
  int depth = 0;
  for (int a = symbol + kFirstLeaf; a != kRoot; a = up_[a]) ++depth;
  return depth;
}
