#pragma once
// The one door through which the program opens, creates, renames and deletes files inside a
// folder other accounts may write (the machine's common data folder), and which every other
// folder goes through as well so that the rules are the same everywhere.
//
// A door holds the folder open as a descriptor and works relative to it: after the door is
// made, nobody can change which folder it reaches by renaming or swapping names above it.
// The names handed to it are single names (no '/').
//
// The rules:
//  - Only a regular file is ever opened. A FIFO, socket or device at the name is refused at
//    once (it is opened with O_NONBLOCK, so a FIFO nobody writes never blocks), and the
//    descriptor is closed before anything is read or written.
//  - A symbolic link is followed only where no account but trusted ones can have put it at its
//    name (the kernel's rule for links in shared folders, stricter): in a folder nobody but its
//    owner may write, every link, when that owner is trusted; in a sticky folder others may
//    write (group- or world-writable), root's links, the trusted owner's and this account's own;
//    in one without the sticky bit none, as any account that may write it can rename any link
//    there onto any name (only in a folder of this account's own, not root's, are its own links
//    followed). A link with more than one name is never followed where others may write. A
//    folder's owner is trusted when it is root or this account, or when only trusted accounts
//    can have put the folder where it is (README.md says it whole). The link's owner is taken
//    from the link itself, opened once (O_PATH), and its text is read from that same
//    descriptor: never by asking again by name.
//  - The same holds for every link on the way to the folder when the door is made.
//  - Rename and Remove work on the names in the held folder (renameat, unlinkat); Remove never
//    removes a folder; neither follows a link at the name.
//  - In a folder others may write, a regular file with more than one name (a hard link) is
//    opened only when every account that may write the folder may read and write the file
//    anyway (OneNameHere): another account may have put one of our own files there under a
//    second name, which would have us change it for them; a file they may change themselves
//    gains them nothing, and its use is told through the notice sink.
//
// A refusal answers -1 or false with errno set and records, for this thread, a sentence
// naming the file and saying why (LastRefusal), for the messages that name the file.
#include <sys/stat.h>

#include <string>
#include <vector>

class TFolderDoor {
public:
  // What a door is wanted for. Names: only names in the folder are opened, made, renamed or
  // removed through it (the *at calls), which a folder this account may pass but not list
  // allows as well. Read: the folder is also listed or its entries flushed (List, Sync); a
  // folder this account may not read is refused when the door is made (EACCES), before
  // anything is done in it.
  enum class Use { Names, Read };

  // Opens the folder once. Raises EFOpenError naming the folder when it cannot (missing, not
  // a folder, no access, not readable for Use::Read, or reached through a link the rule above
  // refuses).
  explicit TFolderDoor(const std::string& folder, Use use = Use::Read);
  ~TFolderDoor();
  TFolderDoor(const TFolderDoor&) = delete;
  TFolderDoor& operator=(const TFolderDoor&) = delete;
  TFolderDoor(TFolderDoor&& other) noexcept;
  TFolderDoor& operator=(TFolderDoor&&) = delete;

  int Fd() const { return fd_; }
  // The folder as given, with a trailing '/' (for messages and for the names made from it).
  const std::string& Folder() const { return folder_; }
  // Folder() + name.
  std::string PathOf(const std::string& name) const { return folder_ + name; }
  // True when accounts other than this one and root may create or remove names here: the
  // folder is group- or world-writable, or belongs to another account.
  bool OthersMayWrite() const;
  // True when the folder is shared with its group the way the common data folder is
  // (set-group-id and group-writable).
  bool SharedWithGroup() const;

  // Opens `name` with `flags` (O_RDONLY/O_WRONLY/O_RDWR, O_CREAT, O_EXCL, O_TRUNC, O_APPEND)
  // under the rules above; O_NOFOLLOW, O_NONBLOCK and O_CLOEXEC are added, O_NONBLOCK is taken
  // off again on the descriptor returned. A link allowed by the rules is followed to its end
  // (under the same rules in each folder it passes). O_TRUNC empties the file only after it
  // passed the checks. Answers the descriptor, or -1 with errno set (ENXIO for a FIFO or
  // socket, ENODEV for a device, EISDIR for a folder, EPERM for a link the rule refuses, EMLINK
  // for a file with other names in a folder others may write, EINVAL for a name with '/').
  int OpenFile(const std::string& name, int flags, unsigned mode = 0666) const;
  // Creates a new file `prefix` + 8 random hexadecimal digits + `suffix` in the folder
  // (O_CREAT | O_EXCL, so no existing name or link is ever opened), permissions `mode` less
  // the umask, the group's widened as the owner's when SharedWithGroup. Answers its descriptor
  // (read-write) and sets `name` (the name in the folder), or -1 with errno set.
  int CreateUnique(const std::string& prefix, const std::string& suffix, std::string& name,
                   unsigned mode = 0666) const;

  // As CreateUnique, but the file is this account's alone (rw-------) whatever the folder: for a
  // file that nobody else may write into until it is complete. NewFileMode is what it gets then.
  int CreateUniquePrivate(const std::string& prefix, const std::string& suffix, std::string& name) const;
  // The permissions a new file gets here: rw-rw-rw- less this process's umask, the group's widened
  // as the owner's when SharedWithGroup.
  unsigned NewFileMode() const;

  // True when the regular file `name`, described by `st`, may be used here: in a folder others
  // may write, when `name` is its one name (st_nlink == 1), or when every account that may
  // write the folder may read and write the file anyway (the folder's owner is root or the
  // file's, the group that may write the folder may read and write it, and so may everyone
  // when everyone may write the folder): a second name then lets nobody do more than before,
  // and the notice sink is told once per file. A file that has other names and is not open to
  // them all may be any account's private file, linked here by whoever may write the folder:
  // false with errno EMLINK and LastRefusal naming the file and how to find its other names.
  bool OneNameHere(const std::string& name, const struct stat& st) const;

  // Where the door's notices go (a file used although it has other names): one line each, once
  // per file and process. By default to the standard error; nullptr drops them.
  using NoticeSink = void (*)(const std::string& line);
  static void SetNoticeSink(NoticeSink sink);

  // What is at `name` itself (a link is not followed); false when nothing is.
  bool Stat(const std::string& name, struct stat& st) const;
  // renameat within the folder; replaces an existing `to` as rename does.
  bool Rename(const std::string& from, const std::string& to) const;
  // As Rename, but fails with EEXIST when `to` exists.
  bool RenameNoReplace(const std::string& from, const std::string& to) const;
  // unlinkat of a file, link, FIFO or socket at `name`; never a folder (EISDIR).
  bool Remove(const std::string& name) const;
  // True when the folder may be listed and flushed through this door (see Use).
  bool Readable() const;
  // Forces the folder's entries (new, renamed, removed names) to the disk. A file system that
  // has no such flush for folders (EINVAL) counts as done. False with errno set (and
  // LastRefusal) when the flush did not happen: the disk failed, or the door was made for
  // Use::Names on a folder this account may not read (EACCES).
  bool Sync() const;
  // The names in the folder ("." and ".." left out), sorted. False with errno set (and
  // LastRefusal) when the folder cannot be listed; `names` is then empty.
  bool List(std::vector<std::string>& names) const;
  // The same for any folder open as `folderFd` (a descriptor opened O_PATH is read again
  // through "."): the one listing used wherever a folder is listed by its descriptor.
  static bool ListFolder(int folderFd, std::vector<std::string>& names);

  // Splits `path` into its folder and its last name, opens a door on the folder and opens the
  // name through it: OpenFile for a whole path. -1 with errno set (and LastRefusal) when the
  // folder or the file is refused.
  static int OpenPath(const std::string& path, int flags, unsigned mode = 0666);
  // Remove and Rename for whole paths: a door on the folder of `path`, the names in it (both
  // names of a rename lie in that folder). False with errno set when the folder is refused or
  // the call fails.
  static bool RemovePath(const std::string& path);
  static bool RenamePath(const std::string& from, const std::string& to);
  // Opens the folder `path` as the constructor does for Use::Read: a descriptor (O_RDONLY |
  // O_DIRECTORY) for the caller to close, or -1 with errno set (and LastRefusal; EACCES for a
  // folder this account may pass but not read).
  static int OpenFolder(const std::string& path);
  // The path `path` reaches with every link on the way and at its end followed (as far as the
  // rules allow) and "." and ".." taken out: an absolute path without links. A missing last name
  // is kept as it is. False with errno set (and LastRefusal) when a link is refused or a
  // folder on the way cannot be opened.
  static bool Resolve(const std::string& path, std::string& resolved);
  // The sentence saying why this thread's last refused call refused, naming the file; empty
  // when none was refused yet.
  static std::string LastRefusal();
  // The text of the link `linkFd` (opened O_PATH | O_NOFOLLOW) holds; false with errno set.
  static bool ReadLinkText(int linkFd, std::string& text);

  // Whether a link found in this folder (`link`: what fstat says of the link itself) is
  // followed under the rule above.
  bool MayFollow(const struct stat& link) const;
  // Why a link `link` at `path` in this folder was not followed, to follow its quoted name in a
  // refusal.
  std::string NotFollowedReason(const struct stat& link, const std::string& path) const;

private:
  TFolderDoor(int fd, std::string folder, bool ownerTrusted)
      : fd_(fd), folder_(std::move(folder)), ownerTrusted_(ownerTrusted) {}
  int OpenFollowing(const std::string& name, int flags, unsigned mode, int linksLeft) const;
  int MakeUnique(const std::string& prefix, const std::string& suffix, std::string& name, unsigned mode) const;

  int fd_ = -1;
  std::string folder_;
  // Whether the folder's owner is trusted with the names in it: root, this account, or an
  // account only trusted accounts gave the folder's place to (the rule above).
  bool ownerTrusted_ = false;

  friend struct TFolderDoorWalk;
};

// An account as the refusals name it: "opA (user id 1001)", or "user id 1001" for an account
// without a name.
std::string OwnerAccountText(uid_t uid);
