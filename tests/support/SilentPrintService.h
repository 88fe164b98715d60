#pragma once
// A print service that takes every connection and never answers: a hung scheduler, or one behind
// a network gone quiet, at the socket where the program looks for its print service.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testsupport {

// A socket where the print service is looked for that takes every connection (the system queues
// them) and never reads or answers. Gone after `release` at the latest, so that a program that
// waits for it is let go and its test fails instead of hanging.
class SilentPrintService {
public:
  SilentPrintService(const std::filesystem::path& socket, std::chrono::milliseconds release) : path_(socket) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    ::unlink(socket.c_str());
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 256) != 0)
      throw std::runtime_error("cannot listen on " + socket.string());
    watchdog_ = std::thread([this, release] {
      std::unique_lock<std::mutex> hold(lock_);
      if (!ended_.wait_for(hold, release, [this] { return closed_; })) CloseLocked();
    });
  }
  ~SilentPrintService() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      CloseLocked();
    }
    ended_.notify_all();
    watchdog_.join();
  }

private:
  void CloseLocked() {
    if (closed_) return;
    closed_ = true;
    ::close(fd_);
    ::unlink(path_.c_str());
  }

  std::filesystem::path path_;
  int fd_ = -1;
  std::mutex lock_;
  std::condition_variable ended_;
  bool closed_ = false;
  std::thread watchdog_;
};

}  // namespace testsupport
