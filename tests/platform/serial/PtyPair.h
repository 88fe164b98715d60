#pragma once
// A pseudo-terminal pair for serial tests: the test plays the instrument on the master side,
// the code under test opens the slave path. Both ends are raw before any byte flows.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

class PtyPair {
public:
  PtyPair() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) throw std::runtime_error("no pty");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("no pty name");
    path_ = name;
    MakeRaw(master_);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Holding one slave descriptor keeps the pair from hanging up between openers.
    keep_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (keep_ < 0) throw std::runtime_error("cannot open pty slave");
    MakeRaw(keep_);
  }
  ~PtyPair() {
    if (keep_ >= 0) ::close(keep_);
    if (master_ >= 0) ::close(master_);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // The instrument's end goes away (a cable pulled): the slave's line hangs up, its writes fail.
  void HangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  const std::string& SlavePath() const { return path_; }
  int Master() const { return master_; }
  // A slave descriptor the pair holds; its FIONREAD shows bytes not yet read by anyone.
  int KeepFd() const { return keep_; }

  void Send(const std::string& bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
      auto w = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (w > 0) done += static_cast<std::size_t>(w);
      else {
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, 100);
      }
    }
  }

  // Writes what fits now, waiting at most 10 ms for room; for streams that must stop on request.
  void SendSome(const std::string& bytes) const {
    if (::write(master_, bytes.data(), bytes.size()) < 0) {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 10);
    }
  }

  // Reads from the master until `count` bytes came or `timeoutMs` passed.
  std::string Receive(std::size_t count, int timeoutMs = 5000) const {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < count) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[4096];
      auto r = ::read(master_, buf, std::min(sizeof buf, count - got.size()));
      if (r > 0) got.append(buf, static_cast<std::size_t>(r));
    }
    return got;
  }

  static void MakeRaw(int fd) {
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
  }

private:
  int master_ = -1;
  int keep_ = -1;
  std::string path_;
};
