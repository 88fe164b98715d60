#pragma once
// The chunk model of a PNG picture: TChunk is one chunk of the file (its 4-byte name and raw
// payload); derived classes parse and rebuild the payload of the chunk types they know. A
// process-wide registry maps chunk names to classes; unknown names get a plain TChunk, whose
// payload is kept and written back byte for byte.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TPNGObject;
class TStream;

class TChunk {
public:
  explicit TChunk(TPNGObject& owner);
  virtual ~TChunk();
  TChunk(const TChunk&) = delete;
  TChunk& operator=(const TChunk&) = delete;

  // The chunk type this class handles ("" for the plain chunk).
  virtual std::string TypeName() const { return {}; }

  const std::string& ChunkName() const { return name_; }
  void SetChunkName(const std::string& name) { name_ = name; }
  std::vector<std::uint8_t>& Payload() { return payload_; }
  const std::vector<std::uint8_t>& Payload() const { return payload_; }
  std::size_t PayloadSize() const { return payload_.size(); }
  void ResizePayload(std::size_t size) { payload_.resize(size); }
  TPNGObject& OwnerImage() const { return owner_; }

  // Copies name and payload; derived classes copy their fields too.
  virtual void CopyFrom(const TChunk& source);
  // Reads `size` payload bytes and the CRC after them and checks it (EPngInvalidCRC; a stream
  // that ends early raises EPngUnexpectedEnd); derived classes then parse the payload.
  virtual bool ReadPayload(TStream& stream, const std::string& name, std::uint32_t size);
  // Writes length, name, payload and CRC; derived classes rebuild the payload first.
  virtual bool WritePayload(TStream& stream);

  // Writes one whole chunk (length, name, data, CRC).
  static void WriteChunk(TStream& stream, const std::string& name, const std::uint8_t* data, std::size_t size);

protected:
  // Called by CopyFrom overrides that accept only their own class (EPngError otherwise).
  template <class T>
  static const T& SameClass(const TChunk& source);

private:
  TPNGObject& owner_;
  std::string name_;
  std::vector<std::uint8_t> payload_;
};

// A registered chunk class: its type name and how to make one.
struct TChunkClass {
  std::string TypeName;
  std::function<std::unique_ptr<TChunk>(TPNGObject&)> Create;
};

// Appends a class to the registry (the ten built-in classes are there from the start).
void RegisterChunkClass(TChunkClass chunkClass);
// A new chunk of the first registered class whose type name equals `name`, or a plain chunk;
// its ChunkName is `name`.
std::unique_ptr<TChunk> CreateChunkForName(TPNGObject& picture, const std::string& name);

// The chunk list of a picture, in file order; owns its chunks. Item outside 0..Count-1 reads
// as nothing.
class TPNGList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TChunk* Item(int index) const;
  TChunk* Add(std::unique_ptr<TChunk> chunk);
  void Clear() { items_.clear(); }
  // The first chunk that is of class T or derives from it.
  template <class T>
  T* FindChunk() const {
    for (const auto& c : items_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

private:
  std::vector<std::unique_ptr<TChunk>> items_;
};

#include "PngExceptions.h"

template <class T>
const T& TChunk::SameClass(const TChunk& source) {
  auto* same = dynamic_cast<const T*>(&source);
  if (!same) throw EPngError(pngmsg::ChunksNotCompatible);
  return *same;
}

// Big-endian helpers shared by the chunk classes.
namespace pngbe {
inline std::uint32_t Get32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
inline std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline void Put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = v >> 24;
  p[1] = (v >> 16) & 0xFF;
  p[2] = (v >> 8) & 0xFF;
  p[3] = v & 0xFF;
}
inline void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = v >> 8;
  p[1] = v & 0xFF;
}
}  // namespace pngbe
