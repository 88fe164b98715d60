#pragma once
// A temporary file a save fills before it takes its target's place (FileSync.h has the plain
// operations). It is made new next to the target (target + suffix + eight random hexadecimal
// digits, as dbfile::MakeTempFile names it, never an existing name or a link) and held from
// that moment through the descriptor it was made with, in a folder held open: it is flushed,
// checked and renamed without ever being opened again by its name, so another account of a
// shared folder that puts a FIFO or another file in its place can neither make the save wait
// nor have its file put under the target's name.
#include <memory>
#include <string>

class TFolderDoor;

class THeldTempFile {
public:
  // Raises EDatabaseError naming the target when the file cannot be made.
  THeldTempFile(const std::string& target, const std::string& suffix);
  // Removes the file unless Replace put it in place.
  ~THeldTempFile();
  THeldTempFile(const THeldTempFile&) = delete;
  THeldTempFile& operator=(const THeldTempFile&) = delete;

  // The file's path, for the writer that fills it.
  const std::string& Path() const { return path_; }
  // Forces what was written to the disk; raises EDatabaseError when it cannot.
  void Sync() const;
  // Renames the file over the target and flushes the folder. Raises EDatabaseError, leaving the
  // target as it was, when the temporary name no longer leads to the file made (something else
  // was put in its place) or the rename fails.
  void Replace();

private:
  std::unique_ptr<TFolderDoor> folder_;
  std::string name_;    // in the folder
  std::string target_;  // the target's name in the folder
  std::string path_;
  int fd_ = -1;         // the file as made, holding its lock
};
