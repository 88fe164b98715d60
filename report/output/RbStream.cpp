/*
 * Stores bytes in memory_ or disk_, whichever Current finds, so the public calls work the same
 * before and after the move to a file. Only Write checks the limit, and MoveToFile then switches
 * the storage once, under the lock Write already holds. A stream opened on an existing file has no
 * memory_ and so never moves.
 */
#include "RbStream.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "Exceptions.h"
#include "FileUtils.h"

namespace {
constexpr std::int64_t kCopyBlock = 10240;

// A new empty file "RBP......" in the temporary folder; its name.
std::string CreateTempFile() {
  std::error_code error;
  std::string folder = std::filesystem::temp_directory_path(error).string();
  if (error || folder.empty()) folder = "/tmp";
  std::string pattern = IncludeTrailingPathDelimiter(folder) + "RBPXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    throw EFCreateError("Cannot create file \"" + pattern + "\". " + std::strerror(errno));
  }
  // mkstemp has created the file, which keeps the name taken; the descriptor is not needed,
  // because MoveToFile opens the file again by name.
  close(fd);
  return name.data();
}
}  // namespace

TRbStream::TRbStream(std::int32_t memoryLimit)
    : memory_(std::make_unique<TMemoryStream>()), memoryLimit_(memoryLimit) {}

TRbStream::TRbStream(const std::string& fileName)
    : disk_(std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyNone)) {}

TRbStream::~TRbStream() {
  // The streams close before the file is deleted. The name is empty unless MoveToFile ran, so a
  // saved report opened for reading stays on disk.
  memory_.reset();
  disk_.reset();
  if (!tempFileName_.empty()) DeleteFile(tempFileName_);
}

TStream& TRbStream::Current() {
  if (memory_) return *memory_;
  return *disk_;
}

std::int64_t TRbStream::Read(void* buffer, std::int64_t count) {
  std::lock_guard lock(guard_);
  return Current().Read(buffer, count);
}

std::int64_t TRbStream::Write(const void* buffer, std::int64_t count) {
  std::lock_guard lock(guard_);
  const std::int64_t written = Current().Write(buffer, count);
  // Checked after the write: with a limit of 250000, a size of exactly 250000 stays in memory and
  // 250001 moves.
  if (memory_ && static_cast<std::int64_t>(memoryLimit_) < memory_->Size()) MoveToFile();
  return written;
}

void TRbStream::MoveToFile() {
  std::string name = CreateTempFile();
  auto file = std::make_unique<TFileStream>(name, fmCreate);
  // From here on the file is ours to delete, even when the copy fails.
  tempFileName_ = name;
  // The old position is restored in the file, so the caller's next read or write continues where
  // it was. memory_ is released last: if the copy throws, it still holds the data and remains
  // current.
  const std::int64_t position = memory_->Position();
  file->WriteBuffer(memory_->Memory(), memory_->Size());
  file->Seek(position, soBeginning);
  disk_ = std::move(file);
  memory_.reset();
}

std::int64_t TRbStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::lock_guard lock(guard_);
  return Current().Seek(offset, origin);
}

void TRbStream::SetSize(std::int64_t size) {
  std::lock_guard lock(guard_);
  Current().SetSize(size);
}

std::int64_t TRbStream::Size() {
  std::lock_guard lock(guard_);
  return Current().Size();
}

void TRbStream::CopyToStream(TStream& destination) {
  std::lock_guard lock(guard_);
  // Seek and Read take the lock again, which is why it must be re-entrant. The position is left at
  // the end.
  Seek(0, soBeginning);
  std::vector<std::uint8_t> block(kCopyBlock);
  for (;;) {
    const std::int64_t got = Read(block.data(), kCopyBlock);
    if (got <= 0) break;
    destination.WriteBuffer(block.data(), got);
  }
}

int TRbStream::HeaderLength() {
  std::lock_guard lock(guard_);
  // Where the "EMF" signature and the zero version byte of an uncoded first page lie: header,
  // the record's page number and link, then 41 bytes into the metafile's header record.
  static constexpr struct {
    std::int64_t offset;
    int length;
  } kProbes[] = {{173, 124}, {169, 128}, {145, 96}, {177, 128}};
  const std::int64_t saved = Position();
  int length = 128;
  // The offsets 173, 145 and 177 are the length plus 8 bytes of page number and link plus 41; 169
  // is 128 + 41 alone. The first hit wins, and 128 stands when none matches.
  for (const auto& probe : kProbes) {
    char bytes[4] = {};
    Seek(probe.offset, soBeginning);
    if (Read(bytes, 4) == 4 && std::memcmp(bytes, "EMF\0", 4) == 0) {
      length = probe.length;
      break;
    }
  }
  Seek(saved, soBeginning);
  return length;
}
