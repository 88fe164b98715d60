/*
 * Moves PNG chunks between a stream and memory and picks the class for a chunk name. Reading
 * starts after the caller has taken length and name, and fetches the payload and its CRC; writing
 * puts length, name, payload and CRC out in that order. Derived classes call these base methods
 * around their own parsing. The registry is one process-wide vector guarded by one mutex, and the
 * list owns the chunks added to it.
 */
#include "PngChunk.h"

#include <mutex>

#include "PngChunks.h"
#include "PngCrc.h"
#include "PngHeader.h"
#include "PngImageData.h"
#include "Streams.h"

TChunk::TChunk(TPNGObject& owner) : owner_(owner) {}
TChunk::~TChunk() = default;

void TChunk::CopyFrom(const TChunk& source) {
  name_ = source.name_;
  payload_ = source.payload_;
}

// The name only feeds the CRC here and is not stored; it must hold at least four bytes.
bool TChunk::ReadPayload(TStream& stream, const std::string& name, std::uint32_t size) {
  // A length beyond the data is a truncated file: refuse before allocating for it.
  const std::int64_t remaining = stream.Size() - stream.Position();
  // The sum is made in 64 bits: in 32 bits a size of 0xFFFFFFFF plus the 4 CRC bytes would wrap to
  // 3 and pass.
  if (static_cast<std::int64_t>(size) + 4 > remaining) throw EPngUnexpectedEnd(pngmsg::UnexpectedEnd);
  payload_.resize(size);
  if (size > 0) stream.ReadBuffer(payload_.data(), size);
  std::uint8_t crcBytes[4];
  stream.ReadBuffer(crcBytes, 4);
  std::uint32_t crc = pngcrc::Update(pngcrc::Start, name.data(), 4);
  crc = pngcrc::Finish(pngcrc::Update(crc, payload_.data(), payload_.size()));
  if (crc != pngbe::Get32(crcBytes)) throw EPngInvalidCRC(pngmsg::InvalidCRC);
  return true;
}

bool TChunk::WritePayload(TStream& stream) {
  WriteChunk(stream, name_, payload_.data(), payload_.size());
  return true;
}

void TChunk::WriteChunk(TStream& stream, const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::uint8_t head[8];
  pngbe::Put32(head, static_cast<std::uint32_t>(size));
  // A short name is padded with zero bytes and a long one cut at four; the CRC runs over these
  // same four bytes.
  for (int i = 0; i < 4; ++i) head[4 + i] = i < static_cast<int>(name.size()) ? name[i] : 0;
  std::uint32_t crc = pngcrc::Update(pngcrc::Start, head + 4, 4);
  crc = pngcrc::Finish(pngcrc::Update(crc, data, size));
  std::uint8_t tail[4];
  pngbe::Put32(tail, crc);
  stream.WriteBuffer(head, 8);
  if (size > 0) stream.WriteBuffer(data, static_cast<std::int64_t>(size));
  stream.WriteBuffer(tail, 4);
}

namespace {

template <class T>
TChunkClass ClassOf(const char* name) {
  return {name, [](TPNGObject& owner) { return std::unique_ptr<TChunk>(new T(owner)); }};
}

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}

std::vector<TChunkClass>& Registry() {
  // The built-in classes come first and the search takes the first match, so a class added later
  // under a built-in name is not picked.
  static std::vector<TChunkClass> classes{
      ClassOf<TChunkIEND>("IEND"), ClassOf<TChunkIHDR>("IHDR"), ClassOf<TChunkIDAT>("IDAT"),
      ClassOf<TChunkPLTE>("PLTE"), ClassOf<TChunkgAMA>("gAMA"), ClassOf<TChunktRNS>("tRNS"),
      ClassOf<TChunkpHYs>("pHYs"), ClassOf<TChunktIME>("tIME"), ClassOf<TChunktEXt>("tEXt"),
      ClassOf<TChunkzTXt>("zTXt"),
  };
  return classes;
}

}  // namespace

void RegisterChunkClass(TChunkClass chunkClass) {
  std::lock_guard lock(RegistryMutex());
  Registry().push_back(std::move(chunkClass));
}

std::unique_ptr<TChunk> CreateChunkForName(TPNGObject& picture, const std::string& name) {
  // The factory is copied under the lock and called after it is released, so a constructor may
  // register classes without deadlocking on the non-recursive mutex.
  std::function<std::unique_ptr<TChunk>(TPNGObject&)> create;
  {
    std::lock_guard lock(RegistryMutex());
    for (const TChunkClass& c : Registry())
      if (c.TypeName == name) {
        create = c.Create;
        break;
      }
  }
  std::unique_ptr<TChunk> chunk = create ? create(picture) : std::make_unique<TChunk>(picture);
  chunk->SetChunkName(name);
  return chunk;
}

TChunk* TPNGList::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

// The returned pointer stays valid while the list grows, because only the owning pointers move,
// not the chunks.
TChunk* TPNGList::Add(std::unique_ptr<TChunk> chunk) {
  items_.push_back(std::move(chunk));
  return items_.back().get();
}
