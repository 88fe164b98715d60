#pragma once
// A test of what happens when a file's permissions refuse the account: while a
// RefusedFileAccess lives, the file has no permission bits at all and, in a test run as root,
// the calling thread's file accesses are checked as the account "nobody" (setfsuid: root's right
// to override permissions goes with it, for this thread only), so that opening the file fails
// with EACCES as it would for an operator. Both are given back when it ends.
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

class RefusedFileAccess {
public:
  explicit RefusedFileAccess(std::string path) : path_(std::move(path)) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return;
    mode_ = st.st_mode & 07777;
    ::chmod(path_.c_str(), 0);
    if (::geteuid() == 0) {
      const passwd* pw = ::getpwnam("nobody");
      const uid_t nobody = pw ? pw->pw_uid : 65534;
      ::setfsgid(pw ? pw->pw_gid : 65534);
      ::setfsuid(nobody);
      switched_ = true;
    }
  }
  ~RefusedFileAccess() {
    if (switched_) {
      ::setfsuid(0);
      ::setfsgid(0);
    }
    if (mode_ != static_cast<mode_t>(-1)) ::chmod(path_.c_str(), mode_);
  }
  RefusedFileAccess(const RefusedFileAccess&) = delete;
  RefusedFileAccess& operator=(const RefusedFileAccess&) = delete;

private:
  std::string path_;
  mode_t mode_ = static_cast<mode_t>(-1);
  bool switched_ = false;
};
