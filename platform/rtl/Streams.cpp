#include "Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "Exceptions.h"
#include "FileUtils.h"
#include "LinkEnd.h"

// --- TStream -------------------------------------------------------------------------------

std::int64_t TStream::Size() {
  const std::int64_t position = Seek(0, soCurrent);
  const std::int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const std::int64_t total = count;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 16)));
  while (count > 0) {
    const std::int64_t n = std::min<std::int64_t>(count, static_cast<std::int64_t>(buffer.size()));
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    count -= n;
  }
  return total;
}

// --- TMemoryStream -------------------------------------------------------------------------

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0 || position_ >= Size()) return 0;
  const std::int64_t n = std::min(count, Size() - position_);
  std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  const std::int64_t end = position_ + count;
  if (end > Size()) data_.resize(static_cast<std::size_t>(end));
  std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case soBeginning: position_ = offset; break;
    case soCurrent: position_ += offset; break;
    case soEnd: position_ = Size() + offset; break;
  }
  // A position past the end is allowed (the next write fills the gap); before the start not.
  if (position_ < 0) position_ = 0;
  return position_;
}

void TMemoryStream::SetSize(std::int64_t size) {
  if (size < 0) throw EStreamError("Invalid stream size");
  data_.resize(static_cast<std::size_t>(size));
  if (position_ > size) position_ = size;
}

void TMemoryStream::Clear() {
  data_.clear();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  const std::int64_t size = stream.Size();
  SetSize(size);
  if (size > 0) stream.ReadBuffer(data_.data(), size);
  position_ = 0;
}

void TMemoryStream::SaveToStream(TStream& stream) const {
  if (!data_.empty()) stream.WriteBuffer(data_.data(), static_cast<std::int64_t>(data_.size()));
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& fileName) const {
  WriteFileAtomic(fileName, std::string_view(reinterpret_cast<const char*>(data_.data()), data_.size()));
}

// --- TFileStream ---------------------------------------------------------------------------

namespace {

// As many rounds as the system follows links in one path: each round meets a link put at the
// name after the last one was decided.
constexpr int kMostStreamRounds = 40;

struct StreamOpenFailure {
  int code;         // the system's error code, or 0 for a refusal of the link rules
  std::string why;  // the sentence after "Cannot create/open file "<name>". "
};

// Opens `fileName` for a stream. The name's links are followed one at a time, each decided from
// the link itself (TLinkEnd: another account's link in a folder others may write is refused);
// the end is then opened in its folder, held open, without following a link (one put there
// meanwhile is decided in the next round) and without waiting on a FIFO; only a regular file is
// kept (in a folder others may write, only one with no other name: TFolderDoor::OneNameHere),
// and one whose write permission is removed is not opened for writing. With `create`, a
// missing file is made new (O_EXCL) and an existing one is emptied only after these checks, on
// the descriptor that passed them. Answers the descriptor, or -1 with `failure` set.
int OpenStreamFile(const std::string& fileName, int access, bool create, StreamOpenFailure& failure) {
  const auto fail = [&failure](int code, std::string why) {
    failure = {code, std::move(why)};
    return -1;
  };
  const std::string prefix = "Cannot create file \"" + fileName + "\". ";
  for (int round = 0; round < kMostStreamRounds; ++round) {
    TLinkEnd end;
    int code = 0;
    try {
      end = TLinkEnd::Find(fileName, code);
    } catch (const EFCreateError& e) {
      // Told as Find tells it, after this stream's own opening words.
      const std::string& message = e.Message();
      return fail(code, message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message);
    }
    const std::string target = end.Path();
    const auto notRegular = [&] {
      return fail(0, target == fileName ? std::string("It is not a regular file.")
                                        : "It leads to \"" + target + "\", which is not a regular file.");
    };
    if (end.Name.empty() || end.Name == "." || end.Name == ".." || (end.Exists && S_ISDIR(end.St.st_mode)))
      return fail(EISDIR, std::strerror(EISDIR));
    if (end.Exists && !S_ISREG(end.St.st_mode)) return notRegular();
    const int folder = end.Door->Fd();
    constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(folder, end.Name.c_str(), access | kOpenFlags);
    bool created = false;
    if (fd < 0 && errno == ENOENT && create) {
      fd = ::openat(folder, end.Name.c_str(), access | O_CREAT | O_EXCL | kOpenFlags, 0666);
      if (fd < 0 && errno == EEXIST) continue;  // made meanwhile: looked at again
      created = fd >= 0;
    }
    if (fd < 0 && errno == ELOOP) continue;  // a link put at the name meanwhile
    if (fd < 0) return fail(errno, std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      code = errno;
      ::close(fd);
      return fail(code, std::strerror(code));
    }
    if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      if (S_ISDIR(st.st_mode)) return fail(EISDIR, std::strerror(EISDIR));
      return notRegular();
    }
    if (!end.Door->OneNameHere(end.Name, st)) {
      ::close(fd);
      return fail(EMLINK, TFolderDoor::LastRefusal());
    }
    // "Read-only" stands even for a privileged user.
    if (access != O_RDONLY && !created && (st.st_mode & S_IWUSR) == 0) {
      ::close(fd);
      return fail(EACCES, std::strerror(EACCES));
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    if (created && end.Door->SharedWithGroup()) {
      // In a folder shared with its group, the group may do with a new file what its owner may.
      ShareOpenWithGroup(fd);
    }
    if (create && !created && ::ftruncate(fd, 0) != 0) {
      code = errno;
      ::close(fd);
      return fail(code, std::strerror(code));
    }
    return fd;
  }
  return fail(ELOOP, std::strerror(ELOOP));
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName, unsigned mode) : fileName_(fileName) {
  StreamOpenFailure failure{};
  if (mode == fmCreate) {
    fd_ = OpenStreamFile(fileName, O_RDWR, true, failure);
    if (fd_ < 0) throw EFCreateError("Cannot create file \"" + fileName + "\". " + failure.why);
    return;
  }
  int access = O_RDONLY;
  switch (mode & 0x3) {
    case fmOpenWrite: access = O_WRONLY; break;
    case fmOpenReadWrite: access = O_RDWR; break;
    default: break;
  }
  fd_ = OpenStreamFile(fileName, access, false, failure);
  if (fd_ < 0) throw EFOpenError("Cannot open file \"" + fileName + "\". " + failure.why);
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < count) {
    const ssize_t n = ::read(fd_, out + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t n = ::write(fd_, in + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  int whence = SEEK_SET;
  if (origin == soCurrent) whence = SEEK_CUR;
  if (origin == soEnd) whence = SEEK_END;
  const off_t result = ::lseek(fd_, static_cast<off_t>(offset), whence);
  return result < 0 ? -1 : static_cast<std::int64_t>(result);
}

void TFileStream::SetSize(std::int64_t size) {
  if (size < 0) errno = EINVAL;
  if (size < 0 || ::ftruncate(fd_, static_cast<off_t>(size)) != 0)
    throw EStreamError("Cannot set the size of file \"" + fileName_ + "\". " + std::strerror(errno));
  if (Position() > size) SetPosition(size);
}

void TFileStream::Flush() {
  if (::fsync(fd_) != 0) throw EWriteError("Stream write error");
}
