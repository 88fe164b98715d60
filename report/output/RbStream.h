#pragma once
// The byte stream behind a page list: held in memory until it grows past MemoryLimit, then
// moved into a temporary file named "RBP..." in the temporary folder, which is deleted when
// the stream is destroyed. A stream can also be opened on an existing saved report file (read
// only). Every read, write and seek holds the stream's re-entrant lock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Streams.h"

class TRbStream : public TStream {
public:
  // A growing stream, in memory and empty.
  explicit TRbStream(std::int32_t memoryLimit);
  // A stream on an existing file, opened for reading (EFOpenError when it cannot be).
  explicit TRbStream(const std::string& fileName);
  ~TRbStream() override;
  TRbStream(const TRbStream&) = delete;
  TRbStream& operator=(const TRbStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void SetSize(std::int64_t size) override;
  std::int64_t Size() override;

  // Copies every byte from offset 0 to the destination in blocks of 10240 bytes.
  void CopyToStream(TStream& destination);
  // The length of the file header at the stream's start (96, 124 or 128), found by the
  // signature of an uncoded first page; the position is left as it was.
  int HeaderLength();

  bool HeldInMemory() const { return memory_ != nullptr; }
  std::int32_t MemoryLimit() const { return memoryLimit_; }
  const std::string& TempFileName() const { return tempFileName_; }

  std::recursive_mutex& Guard() { return guard_; }

private:
  TStream& Current();
  void MoveToFile();

  std::recursive_mutex guard_;
  std::unique_ptr<TMemoryStream> memory_;
  std::unique_ptr<TFileStream> disk_;
  std::int32_t memoryLimit_ = 0;
  std::string tempFileName_;
};
