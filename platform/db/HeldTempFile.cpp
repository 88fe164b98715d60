/*
 * Makes a temporary file beside its target, keeps it open while another writer fills it, then
 * renames it over the target. The constructor opens the folder, makes the file in it and tries to
 * lock it; a caller then writes through Path, calls Sync and last Replace, which does not flush
 * the contents itself. An empty name_ marks a finished rename and tells the destructor to remove
 * nothing.
 */
#include "HeldTempFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Exceptions.h"
#include "FileUtils.h"
#include "FolderDoor.h"

THeldTempFile::THeldTempFile(const std::string& target, const std::string& suffix) : target_(ExtractFileName(target)) {
  try {
    folder_ = std::make_unique<TFolderDoor>(ExtractFilePath(target));
  } catch (const EFOpenError& e) {
    throw EDatabaseError("Cannot create a temporary file for '" + target + "': " + e.Message());
  }
  fd_ = folder_->CreateUnique(target_ + suffix, "", name_);
  if (fd_ < 0) throw EDatabaseError("Cannot create a temporary file for '" + target + "': " + std::strerror(errno));
  path_ = folder_->PathOf(name_);
  // Marked as being written by this program (see dbfile::HoldTempFile): a program started
  // meanwhile leaves it alone. A file system without locks leaves it unmarked.
  ::flock(fd_, LOCK_EX | LOCK_NB);
}

THeldTempFile::~THeldTempFile() {
  if (!name_.empty()) {
    // Only while the name still leads to the file made: whatever was put in its place is not ours.
    struct stat made {}, named {};
    // Device and inode together identify a file, so equal pairs mean the name still leads to what
    // fd_ holds open. If either look-up fails, nothing is removed.
    if (::fstat(fd_, &made) == 0 && folder_->Stat(name_, named) && made.st_dev == named.st_dev &&
        made.st_ino == named.st_ino)
      folder_->Remove(name_);
  }
  ::close(fd_);
}

void THeldTempFile::Sync() const {
  if (::fsync(fd_) != 0) throw EDatabaseError("Cannot flush '" + path_ + "': " + std::strerror(errno));
}

void THeldTempFile::Replace() {
  struct stat made {}, named {};
  if (::fstat(fd_, &made) != 0 || !folder_->Stat(name_, named))
    throw EDatabaseError("Cannot rename '" + path_ + "': " + std::strerror(errno));
  if (made.st_dev != named.st_dev || made.st_ino != named.st_ino) {
    const char* what = S_ISFIFO(named.st_mode)  ? "a FIFO"
                       : S_ISDIR(named.st_mode)  ? "a folder"
                       : S_ISLNK(named.st_mode)  ? "a link"
                       : S_ISSOCK(named.st_mode) ? "a socket"
                       : S_ISREG(named.st_mode)  ? "another file"
                                                 : "a device";
    throw EDatabaseError("Cannot rename '" + path_ + "': its name now is " + what +
                         ", put in its place while it was written; it was not renamed");
  }
  if (!folder_->Rename(name_, target_))
    throw EDatabaseError("Cannot rename to '" + folder_->PathOf(target_) + "': " + std::strerror(errno));
  // Cleared before the folder is flushed: the rename has happened, so even when the flush below
  // raises, the destructor must not look for the old name. An error from here on means the target
  // already holds the new contents.
  name_.clear();
  if (!folder_->Sync())
    throw EDatabaseError("'" + folder_->PathOf(target_) + "' was replaced, but not yet for sure: " +
                         TFolderDoor::LastRefusal() + " A power cut may still bring back the old file.");
}
