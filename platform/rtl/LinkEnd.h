#pragma once
// Where a file name leads when a write is to replace it: the folder (a door on it, FolderDoor.h)
// and the name in it at the end of the name's chain of symbolic links. Each link is decided once,
// from the link itself: it is opened without being followed (O_PATH), its owner read from that
// descriptor and its text read from the same descriptor, so a link swapped in or out meanwhile
// is met on the next step instead of deciding by one file and following another. The door's rule
// for links (FolderDoor.h) applies to every link at the name and on the way to it.
#include <sys/stat.h>

#include <memory>
#include <string>

#include "FolderDoor.h"

struct TLinkEnd {
  std::unique_ptr<TFolderDoor> Door;  // the folder the end lies in, held open
  std::string Name;                   // the end's name in that folder
  bool Exists = false;                // something (never a link) is at the name
  struct stat St {};                  // what is there, when it exists

  std::string Path() const { return Door->PathOf(Name); }

  // Follows `fileName` to its end. Raises EFCreateError "Cannot create file "<fileName>". ..."
  // when a link or a folder on the way is refused or cannot be read; `error` then holds the
  // system's error code of the cause, or 0 when the cause was a link another account made.
  // With Use::Read the folder at the end must also be one this account may read (a caller that
  // flushes it after a rename); EACCES when not. The folders passed on the way need not be.
  static TLinkEnd Find(const std::string& fileName, int& error, TFolderDoor::Use use = TFolderDoor::Use::Names);
};
