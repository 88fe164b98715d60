#pragma once
// The adaptive splay-tree prefix coder of the page bodies. Every page starts from the same
// balanced tree (inner nodes 0..255, node 0 the root; leaves 256..512, leaf 256 + s for byte
// s); after each coded symbol the tree is splayed so that frequent bytes move towards the root
// and get shorter codes. Bits are packed into bytes lowest bit first.
//
// Bytes go to and come from the stream through a small buffer: a coder writes what it holds
// when it is destroyed (the partial last byte included, its unused high bits 0), and a decoder
// gives back, on destruction, what it read ahead, so the stream is left right after the last
// byte the decoding used.
#include <cstdint>
#include <vector>

class TStream;

class TRbCompress {
public:
  // Decoding never reads at or beyond `limit` (a stream offset); -1 means the stream's end.
  // Reading past it raises ERbError, so a damaged body cannot run off its record.
  TRbCompress(TStream& dataStream, bool compressing, std::int64_t limit = -1);
  ~TRbCompress();
  TRbCompress(const TRbCompress&) = delete;
  TRbCompress& operator=(const TRbCompress&) = delete;

  void Encode(std::uint8_t byte);
  void Encode(const std::uint8_t* data, std::size_t count);
  std::uint8_t Decode();
  // Writes the partial last byte and the buffer (coding), or steps the stream back over the
  // bytes read ahead (decoding). Call it to see write errors; the destructor calls it too
  // when it was not called, but cannot report a failure.
  void Finish();

  // The tree update after a symbol (0..256).
  void Splay(int symbol);

  // Tree inspection for tests: the depth of a symbol's leaf.
  int Depth(int symbol) const;

private:
  // Appends `count` bits (at most 56), the first in bit 0 of `bits`.
  void PutBits(std::uint64_t bits, int count);
  void Flush();
  std::uint8_t NextInputByte();

  TStream& stream_;
  bool compressing_;
  bool finished_ = false;
  std::int64_t limit_;
  // Bits not yet written (coding) or not yet taken (decoding), the next one in bit 0.
  std::uint64_t bits_ = 0;
  int bitCount_ = 0;
  std::uint16_t left_[256];
  std::uint16_t right_[256];
  std::uint16_t up_[513];  // up_[0] unused
  std::vector<std::uint8_t> buffer_;
  std::size_t bufferPos_ = 0;   // decoding: next byte to hand out
  std::int64_t readPos_ = 0;    // decoding: stream offset after the buffered bytes
};
