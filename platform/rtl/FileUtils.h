#pragma once
// File and folder helpers. Paths use the native delimiter '/'. Operations that the program
// treats as "did it work" answer a bool; only ForceDirectories of an empty name and
// WriteFileAtomic raise.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "DateTimeType.h"

constexpr char PathDelim = '/';

bool FileExists(const std::string& fileName);       // an existing file that is not a folder
bool DirectoryExists(const std::string& dirName);
// Creates the folder and every missing parent, each in its parent held open through the folder
// door: a link another account put on the way in a folder others may write is not followed (false,
// nothing made). Raises EInOutError "Unable to create directory" for an empty name.
bool ForceDirectories(const std::string& dirName);
// Fails (false) when the file is missing or marked read-only.
bool DeleteFile(const std::string& fileName);
// Copies the bytes and the modification time. With failIfExists an existing target is kept
// and the call fails; otherwise the target is replaced in one step (not when it is marked
// read-only or this account may not write it). The source is opened and the target's folder
// held through the folder door (FolderDoor.h): the copy is made and renamed in that folder.
bool CopyFile(const std::string& source, const std::string& target, bool failIfExists);

// "Read-only" is the absence of the owner's write permission.
bool FileIsReadOnly(const std::string& fileName);
bool FileSetReadOnly(const std::string& fileName, bool readOnly);

// Modification time in local time; false when the file does not exist.
bool FileAge(const std::string& fileName, TDateTime& age);
// As FileAge; raises EInOutError when the file does not exist.
TDateTime FileDateTime(const std::string& fileName);

// Name parts. The extension is the text from the last '.' of the name part on.
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);
std::string ExtractFilePath(std::string_view fileName);  // up to and including the last '/'
std::string ExtractFileName(std::string_view fileName);
std::string ExtractFileExt(std::string_view fileName);   // with its '.', empty when none
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);

std::string GetCurrentDir();
bool SetCurrentDir(const std::string& dir);

// Matches a name against a pattern with '*' and '?' regardless of case; "*.*" matches every
// name, also names without an extension.
bool MatchesMask(std::string_view name, std::string_view mask);
// Names (without the folder) of the files in dir that match the wildcard, sorted by name.
std::vector<std::string> FindFiles(const std::string& dir, std::string_view wildcard);

// Replaces the file's contents in one step: writes a temporary file in the same folder,
// forces it to the disk and renames it over the target, so a failure leaves the old file
// intact. Works from the folder's descriptor (TLinkEnd, FolderDoor.h): the folder is opened once
// and the file made, renamed and flushed relative to it, each link on the way decided once from
// the link itself. A file reached through a symbolic link is written where the link points,
// unless the link is one ReplaceableFile refuses.
// An existing file is replaced only when this account may write that file itself; the new file
// keeps its mode, its group and, where this account may give it one (root), its owner. Raises
// EFCreateError when the target is marked read-only (even for root), this account may not write
// it ("Permission denied"), its group cannot be kept while that group has rights others lack, or
// the temporary file cannot be created; EWriteError when writing fails. A new file gets the
// group's rights as ShareWithFolderGroup says.
// When it raises, `error` (if given) holds the system's error code of the cause, 0 when the
// cause was a refused link or a target that is not a regular file.
void WriteFileAtomic(const std::string& fileName, std::string_view bytes, int* error = nullptr);
// The file a name reaches: the end of its chain of symbolic links, or the name itself.
std::string LinkTarget(const std::string& fileName);
// The file that a write replacing `fileName` by a rename puts in place: the end of its chain of
// links, each decided once from the link itself (TLinkEnd). Raises EFCreateError naming
// `fileName` when that is a device, pipe or socket, or when a link at the name or on the way is
// one the folder door refuses (another account's, in a folder others may write).
std::string ReplaceableFile(const std::string& fileName);

// A symbolic link at `fileName` that the folder door's rule for links refuses (FolderDoor.h: in
// a folder other accounts may write, as the machine's common data folder, whoever put it there
// would choose which of our files we write). Raises EFCreateError "Cannot create file
// "<fileName>". It is a link made by another account; it was not followed." for such a link;
// anything else (no link, no such file) passes.
void RefuseForeignLink(const std::string& fileName);

// True when `folder` is shared with its group the way the machine's common data folder is:
// set-group-id and group-writable. What this process makes there is the group's to change too.
bool IsGroupSharedFolder(const std::string& folder);
// Gives the file or folder just made as `fd`, when its folder `folderOf` is shared with its
// group (IsGroupSharedFolder), the group's rights as the owner's; elsewhere the umask stands.
void ShareWithFolderGroup(int fd, const std::string& folderOf);
// The permission bits of `mode` with the group given what the owner may do; a folder's (`mode`
// of S_IFDIR) also the set-group-id bit, so that what is made in it is shared in turn: the mode
// of what this process makes in a folder shared with its group.
mode_t GroupSharedMode(mode_t mode);
// Gives the file or folder open as `fd` the GroupSharedMode of its mode (by the descriptor,
// never by a name); nothing when it has it already or its mode cannot be read.
void ShareOpenWithGroup(int fd);

// Creates a new file `prefix` + 8 random hexadecimal digits + `suffix` with O_CREAT | O_EXCL |
// O_NOFOLLOW (no existing name, no link, is ever opened), permissions `mode` less the umask,
// widened for the group by ShareWithFolderGroup; returns its descriptor (read-write) and sets
// `name`, or -1 with errno set.
int CreateUniqueFile(const std::string& prefix, const std::string& suffix, std::string& name, unsigned mode = 0666);
