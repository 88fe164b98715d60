#pragma once
// The kernel's protection of hard links (fs.protected_hardlinks), turned off for the scope of a
// test in which another account links a file it may not read into a shared folder, as it can on
// a machine where the protection is off or with a link made before it was turned on (the kernel
// checks only when a link is made). The setting is put back when the scope ends. Only root may
// change it; elsewhere Off() is false and the test is skipped.
#include <fcntl.h>
#include <unistd.h>

#include <string>

class THardLinkProtectionOff {
public:
  THardLinkProtectionOff() {
    const int fd = ::open(kSetting, O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    char was[16] = {};
    const ssize_t n = ::read(fd, was, sizeof was - 1);
    if (n > 0 && ::pwrite(fd, "0\n", 2, 0) == 2) was_.assign(was, static_cast<std::size_t>(n));
    ::close(fd);
  }
  ~THardLinkProtectionOff() {
    if (was_.empty()) return;
    const int fd = ::open(kSetting, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t n = ::write(fd, was_.data(), was_.size());
    ::close(fd);
  }
  THardLinkProtectionOff(const THardLinkProtectionOff&) = delete;
  THardLinkProtectionOff& operator=(const THardLinkProtectionOff&) = delete;

  bool Off() const { return !was_.empty(); }

private:
  static constexpr const char* kSetting = "/proc/sys/fs/protected_hardlinks";
  std::string was_;  // the setting before, put back at the end
};
