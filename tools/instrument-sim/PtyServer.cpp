#include "PtyServer.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "ComPortMap.h"
#include "Exceptions.h"

namespace {

void MakeRaw(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return;
  ::cfmakeraw(&t);
  ::cfsetispeed(&t, B115200);
  ::cfsetospeed(&t, B115200);
  ::tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

namespace {

// The server's instrument runs on the server's thread: its cell is fixed when it is built.
SimulatorConfig OnItsOwnThread(SimulatorConfig config) {
  config.Sample = FitSelectedAccessories(config.Sample);
  return config;
}

}  // namespace

SimulatorPtyServer::SimulatorPtyServer(SimulatorConfig config, int comNumber)
    : sim_(OnItsOwnThread(std::move(config))), comNumber_(comNumber) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128];
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
    if (master_ >= 0) ::close(master_);
    throw EInOutError("Cannot open a pseudo-terminal", 2);
  }
  path_ = name;
  MakeRaw(master_);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // A held slave descriptor keeps the pair alive between connections and makes it raw before
  // the program opens it.
  keep_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (keep_ >= 0) MakeRaw(keep_);
  // The entry lasts while this process runs, also when it is killed before it can remove it.
  if (comNumber_ > 0) RegisterComPort(comNumber_, path_, static_cast<long>(::getpid()));
}

SimulatorPtyServer::~SimulatorPtyServer() {
  if (comNumber_ > 0) {
    try {
      if (ComPortDevicePath(comNumber_) == path_) UnregisterComPort(comNumber_);
    } catch (...) {
    }
  }
  if (keep_ >= 0) ::close(keep_);
  ::close(master_);
}

void SimulatorPtyServer::Run(const std::atomic<bool>& stop) {
  using Steady = std::chrono::steady_clock;
  auto last = Steady::now();
  std::string pending;
  char buf[4096];
  while (!stop) {
    pollfd p{master_, static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0};
    ::poll(&p, 1, 5);
    for (;;) {
      ssize_t r = ::read(master_, buf, sizeof buf);
      if (r <= 0) break;
      sim_.OnHostBytes(std::string_view(buf, static_cast<std::size_t>(r)));
    }
    const auto now = Steady::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
    if (ms > 0) {
      last += std::chrono::milliseconds(ms);
      pending += sim_.Advance(ms);
    }
    while (!pending.empty()) {
      ssize_t w = ::write(master_, pending.data(), pending.size());
      if (w <= 0) break;  // nobody reads: keep the bytes for later
      pending.erase(0, static_cast<std::size_t>(w));
      sent_ += static_cast<std::uint64_t>(w);
    }
    // A program that does not read must not make the simulator hold unbounded output.
    if (pending.size() > (1u << 20)) pending.erase(0, pending.size() - (1u << 20));
  }
}

