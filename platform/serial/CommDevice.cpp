/*
 * Presents a Linux terminal device through Windows-style serial port calls. Open locks the device
 * and sets raw mode, after which WaitCommEvent reports events while ReadFile and WriteFile move
 * bytes through a non-blocking descriptor. The wait shares a count of reported input bytes with
 * ReadFile and PurgeComm, and a written-since-empty flag with WriteFile. SetCommMask and
 * CancelWait store their change first and then signal an eventfd, which wakes a running wait. A
 * failing member leaves its code in lastError_.
 */
#include "CommDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

struct BaudEntry {
  std::uint32_t rate;
  speed_t speed;
};

constexpr BaudEntry kBauds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// Matches exact table rates only; on false, `speed` is left unset and must not be used.
bool SpeedOf(std::uint32_t rate, speed_t& speed) {
  for (const auto& e : kBauds)
    if (e.rate == rate) {
      speed = e.speed;
      return true;
    }
  return false;
}

// Gives 0 for a speed outside the table, such as B0.
std::uint32_t RateOf(speed_t speed) {
  for (const auto& e : kBauds)
    if (e.speed == speed) return e.rate;
  return 0;
}

// Modem-line ioctls fail on devices without modem lines (pseudo-terminals); those count as done.
bool ModemLinesMissing(int err) { return err == ENOTTY || err == EINVAL || err == ENOTSUP || err == EIO; }

// An eventfd adds up what is written to it, so several signals before one Drain merge into a
// single wake-up.
void Signal(int fd) {
  std::uint64_t one = 1;
  [[maybe_unused]] auto r = ::write(fd, &one, sizeof one);
}

// One read sets the counter back to zero. The descriptor is non-blocking, so draining without a
// pending signal returns at once.
void Drain(int fd) {
  std::uint64_t value;
  [[maybe_unused]] auto r = ::read(fd, &value, sizeof value);
}

using SteadyClock = std::chrono::steady_clock;

int RemainingMs(SteadyClock::time_point deadline, int timeoutMs) {
  if (timeoutMs < 0) return -1;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Limits one sleep to `slice`. With a slice of 10, a remaining time of -1 gives 10, 50 gives 10
// and 4 gives 4.
int SliceMs(int remaining, int slice) { return remaining < 0 ? slice : (remaining < slice ? remaining : slice); }

}  // namespace

// A port in use becomes ERROR_ACCESS_DENIED, as Windows reports a second open, while missing
// rights become ERROR_PRIVILEGE_NOT_HELD, so a caller can tell the two apart.
std::uint32_t CommErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
    case ENOTTY:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_PRIVILEGE_NOT_HELD;
    case EBUSY:
    case EWOULDBLOCK:
      return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_GEN_FAILURE;
  }
}

std::unique_ptr<TCommDevice> TCommDevice::Open(const std::string& path, std::uint32_t& error) {
  error = 0;
  if (path.empty()) {
    error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  // O_NONBLOCK keeps the open from waiting for a carrier, and the read and write loops rely on it
  // later. O_NOCTTY keeps the device from becoming the controlling terminal.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = CommErrorFromErrno(errno);
    return nullptr;
  }
  // For use only until the device object below owns the descriptor; after that its destructor
  // closes it, and a call here would close it twice.
  auto fail = [&](std::uint32_t code) {
    ::close(fd);
    error = code;
    return nullptr;
  };
  if (!::isatty(fd)) return fail(ERROR_FILE_NOT_FOUND);
  // TIOCEXCL keeps other users out, but not a privileged one; the advisory lock also holds
  // between openers of this program running with privileges.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(errno == EWOULDBLOCK ? ERROR_ACCESS_DENIED : CommErrorFromErrno(errno));
  // Only EBUSY refuses the port. A device that does not support exclusive mode is still held by
  // the lock taken above.
  if (::ioctl(fd, TIOCEXCL) != 0 && errno == EBUSY) return fail(ERROR_ACCESS_DENIED);
  int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd < 0) return fail(ERROR_NOT_ENOUGH_MEMORY);
  std::unique_ptr<TCommDevice> device(new TCommDevice(fd, wakeFd, path));
  // Raw mode before any byte flows: echo or CR translation would corrupt the protocol.
  TCommState raw;
  if (!device->SetCommState(raw)) {
    error = device->LastError();
    return nullptr;
  }
  return device;
}

TCommDevice::TCommDevice(int fd, int wakeFd, std::string path) : fd_(fd), wakeFd_(wakeFd), path_(std::move(path)) {}

// Exclusive mode belongs to the terminal, not to the descriptor, so it is lifted while fd_ is
// still open. No other thread may be inside a call on this object by now, since both descriptors
// go away.
TCommDevice::~TCommDevice() {
  ::ioctl(fd_, TIOCNXCL);
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  ::close(wakeFd_);
}

bool TCommDevice::Fail(std::uint32_t error) {
  lastError_ = error;
  return false;
}

// Must directly follow the failed call, before anything else can change errno.
bool TCommDevice::FailErrno() { return Fail(CommErrorFromErrno(errno)); }

// A failed query counts as an empty queue, so callers need no error path of their own.
std::uint32_t TCommDevice::InQueue() const {
  int n = 0;
  return ::ioctl(fd_, FIONREAD, &n) == 0 && n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

std::uint32_t TCommDevice::OutQueue() const {
  int n = 0;
  return ::ioctl(fd_, TIOCOUTQ, &n) == 0 && n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

void TCommDevice::DrainWake() { Drain(wakeFd_); }

// Only remembers the sizes; no kernel buffer is changed. GetCommState gives the input size back as
// XoffLim.
bool TCommDevice::SetupComm(std::uint32_t inQueue, std::uint32_t outQueue) {
  std::lock_guard lock(stateMutex_);
  inSize_ = inQueue;
  outSize_ = outQueue;
  return true;
}

bool TCommDevice::GetCommState(TCommState& state) {
  std::lock_guard lock(stateMutex_);
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) return FailErrno();
  state = TCommState{};
  state.BaudRate = RateOf(::cfgetospeed(&t));
  switch (t.c_cflag & CSIZE) {
    case CS5: state.ByteSize = 5; break;
    case CS6: state.ByteSize = 6; break;
    case CS7: state.ByteSize = 7; break;
    default: state.ByteSize = 8; break;
  }
  if (!(t.c_cflag & PARENB))
    state.Parity = NOPARITY;
  else if (t.c_cflag & CMSPAR)
    state.Parity = (t.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
  else
    state.Parity = (t.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
  // termios has one flag for more than one stop bit, so the byte size decides its meaning: 1.5
  // stop bits set with 8 data bits read back as TWOSTOPBITS.
  state.StopBits = (t.c_cflag & CSTOPB) ? (state.ByteSize == 5 ? ONE5STOPBITS : TWOSTOPBITS) : ONESTOPBIT;
  state.fParity = (t.c_iflag & INPCK) != 0;
  state.fOutxCtsFlow = (t.c_cflag & CRTSCTS) != 0;
  state.fRtsControl = state.fOutxCtsFlow ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
  state.fOutX = (t.c_iflag & IXON) != 0;
  state.fInX = (t.c_iflag & IXOFF) != 0;
  state.XonChar = static_cast<char>(t.c_cc[VSTART]);
  state.XoffChar = static_cast<char>(t.c_cc[VSTOP]);
  state.XoffLim = static_cast<std::uint16_t>(inSize_);
  int lines = 0;
  // The real line levels replace the defaults where the device can tell them. RTS is left out
  // under hardware handshake, because the driver moves it then.
  if (::ioctl(fd_, TIOCMGET, &lines) == 0) {
    state.fDtrControl = (lines & TIOCM_DTR) ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    if (!state.fOutxCtsFlow) state.fRtsControl = (lines & TIOCM_RTS) ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
  }
  return true;
}

// Parameters are checked before the device is touched, so an invalid state changes nothing. The
// modem lines come last, outside the lock; if that step fails, the termios settings are already in
// force.
bool TCommDevice::SetCommState(const TCommState& state) {
  speed_t speed;
  if (!SpeedOf(state.BaudRate, speed) || state.ByteSize < 5 || state.ByteSize > 8 || state.Parity > SPACEPARITY ||
      state.StopBits > TWOSTOPBITS)
    return Fail(ERROR_INVALID_PARAMETER);
  {
    std::lock_guard lock(stateMutex_);
    termios t{};
    // Starts from the current settings, so that flags not dealt with below keep their values.
    if (::tcgetattr(fd_, &t) != 0) return FailErrno();
    ::cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // CLOCAL makes the line usable without a carrier signal, and CREAD turns the receiver on.
    t.c_cflag |= CLOCAL | CREAD;
    static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // The range check above keeps the index within 0 to 3; 7 data bits pick sizes[2], which is
    // CS7.
    t.c_cflag |= sizes[state.ByteSize - 5];
    if (state.Parity != NOPARITY) {
      t.c_cflag |= PARENB;
      if (state.Parity == ODDPARITY || state.Parity == MARKPARITY) t.c_cflag |= PARODD;
      // CMSPAR turns odd parity into mark and even parity into space, so mark sets all three flags
      // and space sets PARENB and CMSPAR. GetCommState decodes the same pairs.
      if (state.Parity == MARKPARITY || state.Parity == SPACEPARITY) t.c_cflag |= CMSPAR;
    }
    if (state.fParity) t.c_iflag |= INPCK;
    if (state.StopBits != ONESTOPBIT) t.c_cflag |= CSTOPB;
    // termios has a single flag for both directions, so asking for either CTS or RTS flow control
    // turns on both.
    if (state.fOutxCtsFlow || state.fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (state.fOutX) t.c_iflag |= IXON;
    if (state.fInX) t.c_iflag |= IXOFF;
    t.c_cc[VSTART] = static_cast<cc_t>(state.XonChar);
    t.c_cc[VSTOP] = static_cast<cc_t>(state.XoffChar);
    // With VMIN and VTIME both zero a read takes what is there and never waits for more; waiting
    // is left to WaitCommEvent.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    if (::tcsetattr(fd_, TCSANOW, &t) != 0) return FailErrno();
  }
  if (state.fDtrControl != DTR_CONTROL_HANDSHAKE &&
      !EscapeCommFunction(state.fDtrControl == DTR_CONTROL_ENABLE ? SETDTR : CLRDTR))
    return false;
  if (state.fRtsControl == RTS_CONTROL_ENABLE || state.fRtsControl == RTS_CONTROL_DISABLE)
    return EscapeCommFunction(state.fRtsControl == RTS_CONTROL_ENABLE ? SETRTS : CLRRTS);
  return true;
}

// A mask of 0 ends a running wait with ERROR_OPERATION_ABORTED.
bool TCommDevice::SetCommMask(std::uint32_t mask) {
  mask_ = mask;
  Signal(wakeFd_);  // a waiting WaitCommEvent re-reads the mask
  return true;
}

// WriteFile looks at the flag only when the device takes no more bytes, and clears it as it stops.
void TCommDevice::CancelWrite() { writeCancelled_ = true; }

void TCommDevice::CancelWait() {
  // The flag is set before the signal, so the woken wait finds it. It is kept until a wait
  // consumes it, so a cancel that comes just before a wait still ends that wait.
  cancelled_ = true;
  Signal(wakeFd_);
}

// Each turn looks at the cancel flag, the mask and the queues before it sleeps. True with `events`
// at 0 means the time ran out; false means an abort or an error. A timeout of 0 looks once, and a
// negative one waits without limit.
bool TCommDevice::WaitCommEvent(std::uint32_t& events, int timeoutMs) {
  events = 0;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    if (cancelled_.exchange(false)) return Fail(ERROR_OPERATION_ABORTED);
    const std::uint32_t mask = mask_;
    if (mask == 0) return Fail(ERROR_OPERATION_ABORTED);
    const std::uint32_t in = InQueue();
    // EV_RXCHAR is raised only when the queue grows beyond what was last reported. After 5
    // reported bytes, a queue still at 5 is silent and one at 8 reports again; if it shrinks to 2,
    // the mark follows down so that a third byte counts as new.
    if (in < reportedInQueue_.load()) reportedInQueue_ = in;
    if ((mask & EV_RXCHAR) && in > reportedInQueue_) {
      events |= EV_RXCHAR;
      reportedInQueue_ = in;
    }
    const bool txPending = wroteSinceEmpty_.load();
    // The flag makes this a single event per batch of output; without it an idle line would report
    // empty on every call.
    if ((mask & EV_TXEMPTY) && txPending && OutQueue() == 0) {
      events |= EV_TXEMPTY;
      wroteSinceEmpty_ = false;
    }
    if (events != 0) return true;
    const int remaining = RemainingMs(deadline, timeoutMs);
    if (remaining == 0) return true;

    // Bytes already reported stay readable until consumed, and a hang-up stays signalled;
    // neither may turn the wait into a spin, so the device is then looked at in slices.
    pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd_, 0, 0}};
    const bool watchDevice = in == 0 && !hangupReported_;
    if (watchDevice) fds[1].events = POLLIN;
    int slice = watchDevice ? remaining : SliceMs(remaining, 10);
    // poll has no event for output that has fully left, so the queue is looked at every 5 ms while
    // EV_TXEMPTY is awaited.
    if (txPending && (mask & EV_TXEMPTY)) slice = SliceMs(slice, 5);
    int rc = ::poll(fds, watchDevice ? 2 : 1, slice);
    if (rc < 0 && errno != EINTR) return FailErrno();
    // Without the drain the eventfd would stay readable and the next poll would return at once.
    if (rc > 0 && (fds[0].revents & POLLIN)) DrainWake();
    // A hung-up line reads as readable too (its reads end at once); it is a hang-up once no
    // received byte is left to read.
    if (watchDevice && (fds[1].revents & (POLLHUP | POLLERR)) && InQueue() == 0) {
      // Remembered even when EV_ERR is not in the mask, because the device would otherwise wake
      // every following poll.
      hangupReported_ = true;
      if (mask & EV_ERR) {
        events |= EV_ERR;
        return true;
      }
    }
    // Once a probe shows the hang-up is over, as when the other end of a pseudo-terminal is opened
    // again, the device is watched again and a later hang-up is reported anew.
    if (hangupReported_ && !watchDevice) {
      pollfd probe{fd_, POLLIN, 0};
      if (::poll(&probe, 1, 0) >= 0 && !(probe.revents & (POLLHUP | POLLERR))) hangupReported_ = false;
    }
  }
}

// Never waits: 0 means nothing to read now, and -1 is kept for real failures, with the code in
// lastError_.
long TCommDevice::ReadFile(void* buffer, std::size_t n) {
  if (n == 0) return 0;
  ssize_t r = ::read(fd_, buffer, n);
  if (r < 0) {
    if (errno == EAGAIN || errno == EINTR) return 0;
    if (errno == EIO) return 0;  // the other end of a pseudo-terminal is closed: nothing to read
    FailErrno();
    return -1;
  }
  if (r > 0) reportedInQueue_ = 0;  // what is left or arrives next counts as new
  return static_cast<long>(r);
}

// Returns the number of bytes the device accepted, which is less than `n` after a timeout or a
// cancel. With a timeout of 0 it writes until the device is full and then stops.
long TCommDevice::WriteFile(const void* data, std::size_t n, int timeoutMs) {
  const auto* p = static_cast<const char*>(data);
  std::size_t done = 0;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  while (done < n) {
    ssize_t w = ::write(fd_, p + done, n - done);
    if (w > 0) {
      done += static_cast<std::size_t>(w);
      wroteSinceEmpty_ = true;
      continue;
    }
    if (w < 0 && errno != EAGAIN && errno != EINTR) {
      FailErrno();
      // Bytes already accepted outweigh the error: the caller gets their count, and lastError_
      // holds the reason for the stop.
      return done > 0 ? static_cast<long>(done) : -1;
    }
    if (writeCancelled_.exchange(false)) {
      Fail(ERROR_OPERATION_ABORTED);
      break;
    }
    const int remaining = RemainingMs(deadline, timeoutMs);
    if (remaining == 0) break;
    // Room is waited for in slices so that CancelWrite is seen soon.
    pollfd out{fd_, POLLOUT, 0};
    int rc = ::poll(&out, 1, SliceMs(remaining, 20));
    if (rc < 0 && errno != EINTR) {
      FailErrno();
      break;
    }
  }
  return static_cast<long>(done);
}

// Pending input alone does not count; poll sets the three tested flags whether or not they were
// asked for.
bool TCommDevice::HungUp() const {
  pollfd probe{fd_, POLLIN, 0};
  return ::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLHUP | POLLERR | POLLNVAL));
}

bool TCommDevice::ClearCommError(std::uint32_t& errors, TComStat& stat) {
  errors = 0;
  stat.cbInQue = InQueue();
  stat.cbOutQue = OutQueue();
  return true;
}

bool TCommDevice::EscapeCommFunction(std::uint32_t function) {
  int bits = 0;
  unsigned long request = 0;
  switch (function) {
    case SETDTR: bits = TIOCM_DTR; request = TIOCMBIS; break;
    case CLRDTR: bits = TIOCM_DTR; request = TIOCMBIC; break;
    case SETRTS: bits = TIOCM_RTS; request = TIOCMBIS; break;
    case CLRRTS: bits = TIOCM_RTS; request = TIOCMBIC; break;
    default: return Fail(ERROR_INVALID_PARAMETER);
  }
  // A device without modem lines counts as done; otherwise SetCommState, and with it Open, would
  // fail on every pseudo-terminal.
  if (::ioctl(fd_, request, &bits) != 0 && !ModemLinesMissing(errno)) return FailErrno();
  return true;
}

bool TCommDevice::PurgeComm(std::uint32_t flags) {
  const bool rx = flags & (PURGE_RXABORT | PURGE_RXCLEAR);
  const bool tx = flags & (PURGE_TXABORT | PURGE_TXCLEAR);
  if (!rx && !tx) return Fail(ERROR_INVALID_PARAMETER);
  if (::tcflush(fd_, rx && tx ? TCIOFLUSH : (rx ? TCIFLUSH : TCOFLUSH)) != 0) return FailErrno();
  // The input queue is now empty, so the next byte to arrive must count as new.
  if (rx) reportedInQueue_ = 0;
  return true;
}

bool TCommDevice::GetCommModemStatus(std::uint32_t& status) {
  status = 0;
  // Success with no status bit set is the answer for a device without modem lines, here without
  // repeating the ioctl.
  if (noModemLines_) return true;
  int lines = 0;
  if (::ioctl(fd_, TIOCMGET, &lines) != 0) {
    // The dispatch thread asks every turn; a device that has no modem lines never gets them
    // (EIO, a line gone away, is not remembered).
    if (errno == ENOTTY || errno == EINVAL || errno == ENOTSUP) noModemLines_ = true;
    if (ModemLinesMissing(errno)) return true;
    return FailErrno();
  }
  if (lines & TIOCM_CTS) status |= MS_CTS_ON;
  if (lines & TIOCM_DSR) status |= MS_DSR_ON;
  if (lines & TIOCM_RI) status |= MS_RING_ON;
  if (lines & TIOCM_CD) status |= MS_RLSD_ON;
  return true;
}
