#include "LinkEnd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "Exceptions.h"
#include "FileUtils.h"

namespace {

// As many links as the system follows in one path.
constexpr int kMostLinksToEnd = 40;

[[noreturn]] void RefuseEnd(const std::string& fileName, const std::string& why, int code, int& error) {
  error = code;
  // The door's sentence on a folder ("Cannot open the folder ...: ...") names what stands in the
  // way: said after the file, without a second "Cannot".
  const std::string folder = "Cannot open the folder ";
  if (why.rfind(folder, 0) == 0)
    throw EFCreateError("Cannot create file \"" + fileName + "\": the folder " + why.substr(folder.size()));
  throw EFCreateError("Cannot create file \"" + fileName + "\". " + why);
}

[[noreturn]] void FailEnd(const std::string& fileName, int code, int& error) {
  RefuseEnd(fileName, std::strerror(code), code, error);
}

// A door on `folder`; a refusal names `fileName` and gives the door's reason.
std::unique_ptr<TFolderDoor> OpenEndDoor(const std::string& fileName, const std::string& folder, int& error) {
  try {
    return std::make_unique<TFolderDoor>(folder, TFolderDoor::Use::Names);
  } catch (const EFOpenError& e) {
    // The door leaves the cause in errno; a refused link is told as one, with no system error.
    const int code = errno;
    RefuseEnd(fileName, e.Message(), code == EPERM ? 0 : code, error);
  }
}

struct LinkFd {
  int fd;
  ~LinkFd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

TLinkEnd TLinkEnd::Find(const std::string& fileName, int& error, TFolderDoor::Use use) {
  error = 0;
  TLinkEnd end;
  end.Name = ExtractFileName(fileName);
  end.Door = OpenEndDoor(fileName, ExtractFilePath(fileName), error);
  // Every door here is opened readable when the folder allows it; one that is not serves only
  // a caller that does not read the folder at the end.
  const auto done = [&]() -> TLinkEnd {
    if (use == TFolderDoor::Use::Read && !end.Door->Readable())
      RefuseEnd(fileName, "Cannot open the folder \"" + end.Door->Folder() + "\": " + std::strerror(EACCES) + ".",
                EACCES, error);
    return std::move(end);
  };
  for (int links = 0;; ++links) {
    if (end.Name.empty() || end.Name == "." || end.Name == "..") {
      // A name ending in '/' or a folder's own entries: what is there is a folder.
      end.Exists = ::fstatat(end.Door->Fd(), end.Name.empty() ? "." : end.Name.c_str(), &end.St, 0) == 0;
      if (!end.Exists) FailEnd(fileName, errno, error);
      return done();
    }
    const LinkFd link{::openat(end.Door->Fd(), end.Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)};
    if (link.fd < 0) {
      if (errno != ENOENT) FailEnd(fileName, errno, error);
      end.Exists = false;
      return done();
    }
    struct stat st {};
    if (::fstat(link.fd, &st) != 0) FailEnd(fileName, errno, error);
    if (!S_ISLNK(st.st_mode)) {
      end.Exists = true;
      end.St = st;
      return done();
    }
    const std::string linkPath = end.Path();
    // In a folder others may write, whoever put a link at the name would choose which of our
    // files we write: the door's rule for links decides.
    if (!end.Door->MayFollow(st))
      RefuseEnd(fileName,
                (linkPath == fileName ? std::string("It") : "\"" + linkPath + "\"") +
                    end.Door->NotFollowedReason(st, linkPath),
                0, error);
    std::string text;
    if (!TFolderDoor::ReadLinkText(link.fd, text)) FailEnd(fileName, errno, error);
    if (links >= kMostLinksToEnd || text.empty()) FailEnd(fileName, text.empty() ? ENOENT : ELOOP, error);
    const std::size_t slash = text.find_last_of('/');
    end.Name = slash == std::string::npos ? text : text.substr(slash + 1);
    if (slash == std::string::npos) continue;  // a name in the same folder
    const std::string folder = text.substr(0, slash + 1);
    end.Door = OpenEndDoor(fileName, folder[0] == '/' ? folder : end.Door->Folder() + folder, error);
  }
}
