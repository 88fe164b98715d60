#pragma once
// A serial device with the calls of the classic COM-port API, on termios. The device is opened
// exclusively and put into raw 115200 8N1 mode without flow control before any byte flows.
// Every call that can fail returns false (or -1) and leaves a classic system error number in
// LastError(): 2 no such device, 5 in use, 1314 this account may not open it, 6 invalid handle,
// 87 invalid parameter, 995 operation aborted, 31 any other failure.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// System error numbers used by the serial layer.
constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
constexpr std::uint32_t ERROR_PATH_NOT_FOUND = 3;
constexpr std::uint32_t ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr std::uint32_t ERROR_GEN_FAILURE = 31;
constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
constexpr std::uint32_t ERROR_OPERATION_ABORTED = 995;
// The device's permissions refuse this account (EACCES, EPERM), where 5 says another holds it.
constexpr std::uint32_t ERROR_PRIVILEGE_NOT_HELD = 1314;

// Parity, stop bits.
constexpr std::uint8_t NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2, MARKPARITY = 3, SPACEPARITY = 4;
constexpr std::uint8_t ONESTOPBIT = 0, ONE5STOPBITS = 1, TWOSTOPBITS = 2;
// DTR and RTS control.
constexpr std::uint8_t DTR_CONTROL_DISABLE = 0, DTR_CONTROL_ENABLE = 1, DTR_CONTROL_HANDSHAKE = 2;
constexpr std::uint8_t RTS_CONTROL_DISABLE = 0, RTS_CONTROL_ENABLE = 1, RTS_CONTROL_HANDSHAKE = 2,
                       RTS_CONTROL_TOGGLE = 3;

// Event mask bits.
constexpr std::uint32_t EV_RXCHAR = 0x0001;
constexpr std::uint32_t EV_RXFLAG = 0x0002;
constexpr std::uint32_t EV_TXEMPTY = 0x0004;
constexpr std::uint32_t EV_CTS = 0x0008;
constexpr std::uint32_t EV_DSR = 0x0010;
constexpr std::uint32_t EV_RLSD = 0x0020;
constexpr std::uint32_t EV_BREAK = 0x0040;
constexpr std::uint32_t EV_ERR = 0x0080;
constexpr std::uint32_t EV_RING = 0x0100;
constexpr std::uint32_t EV_RING_TE = 0x2000;

// Escape functions.
constexpr std::uint32_t SETRTS = 3, CLRRTS = 4, SETDTR = 5, CLRDTR = 6;
// Purge flags.
constexpr std::uint32_t PURGE_TXABORT = 0x1, PURGE_RXABORT = 0x2, PURGE_TXCLEAR = 0x4,
                        PURGE_RXCLEAR = 0x8;
// Modem status bits.
constexpr std::uint32_t MS_CTS_ON = 0x10, MS_DSR_ON = 0x20, MS_RING_ON = 0x40, MS_RLSD_ON = 0x80;
// Line error bits of ClearCommError.
constexpr std::uint32_t CE_RXOVER = 0x1, CE_OVERRUN = 0x2, CE_RXPARITY = 0x4, CE_FRAME = 0x8,
                        CE_BREAK = 0x10;

// Line settings of a device.
struct TCommState {
  std::uint32_t BaudRate = 115200;
  std::uint8_t ByteSize = 8;
  std::uint8_t Parity = NOPARITY;
  std::uint8_t StopBits = ONESTOPBIT;
  bool fBinary = true;
  bool fParity = false;
  bool fOutxCtsFlow = false;
  bool fOutxDsrFlow = false;
  std::uint8_t fDtrControl = DTR_CONTROL_ENABLE;
  bool fDsrSensitivity = false;
  bool fTXContinueOnXoff = true;
  bool fOutX = false;
  bool fInX = false;
  bool fNull = false;
  std::uint8_t fRtsControl = RTS_CONTROL_ENABLE;
  std::uint16_t XonLim = 0;
  std::uint16_t XoffLim = 0;
  char XonChar = 17;
  char XoffChar = 19;
};

// Queue counts of ClearCommError.
struct TComStat {
  std::uint32_t cbInQue = 0;
  std::uint32_t cbOutQue = 0;
};

class TCommDevice {
public:
  // Opens `path` exclusively. Returns nullptr with `error` set when the device does not exist
  // or is not a terminal (2), is held by another opener (5), or fails otherwise.
  static std::unique_ptr<TCommDevice> Open(const std::string& path, std::uint32_t& error);
  ~TCommDevice();
  TCommDevice(const TCommDevice&) = delete;
  TCommDevice& operator=(const TCommDevice&) = delete;

  const std::string& Path() const { return path_; }
  std::uint32_t LastError() const { return lastError_.load(); }

  // Records the requested queue sizes; the kernel's queues are fixed.
  bool SetupComm(std::uint32_t inQueue, std::uint32_t outQueue);
  bool GetCommState(TCommState& state);
  bool SetCommState(const TCommState& state);

  // Sets the events WaitCommEvent reports. A mask of 0 releases a waiting WaitCommEvent,
  // which then returns false with ERROR_OPERATION_ABORTED.
  bool SetCommMask(std::uint32_t mask);
  // Blocks until an event of the mask happens: EV_RXCHAR when bytes arrived since the last
  // report, EV_TXEMPTY when the output queue ran empty after a write, EV_ERR on a hang-up.
  // `timeoutMs` < 0 waits without limit; on time-out the result is true with events 0.
  bool WaitCommEvent(std::uint32_t& events, int timeoutMs = -1);
  // Releases a waiting WaitCommEvent once (the next wait is not affected).
  void CancelWait();
  // Releases a WriteFile waiting for room once; it returns what it wrote so far.
  void CancelWrite();

  // Reads what is there, at most `n` bytes, without waiting. -1 on failure.
  long ReadFile(void* buffer, std::size_t n);
  // Writes all `n` bytes, waiting for room up to `timeoutMs` in all (< 0: no limit).
  // Returns the bytes written; fewer than `n` after a time-out or CancelWait, -1 on failure.
  long WriteFile(const void* data, std::size_t n, int timeoutMs = -1);

  bool ClearCommError(std::uint32_t& errors, TComStat& stat);
  // True when the line is hung up: the other end of a pseudo-terminal closed, a serial
  // converter unplugged. Looks at the device now, from any thread.
  bool HungUp() const;
  // SETDTR, CLRDTR, SETRTS, CLRRTS. A device without modem lines (a pseudo-terminal) accepts
  // them without effect.
  bool EscapeCommFunction(std::uint32_t function);
  bool PurgeComm(std::uint32_t flags);
  // MS_* bits; 0 on a device without modem lines.
  bool GetCommModemStatus(std::uint32_t& status);

private:
  TCommDevice(int fd, int wakeFd, std::string path);
  bool Fail(std::uint32_t error);
  bool FailErrno();
  std::uint32_t InQueue() const;
  std::uint32_t OutQueue() const;
  void DrainWake();

  int fd_;
  int wakeFd_;
  std::string path_;
  std::atomic<std::uint32_t> lastError_{0};
  std::atomic<std::uint32_t> mask_{0};
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> wroteSinceEmpty_{false};
  std::atomic<bool> writeCancelled_{false};
  std::atomic<std::uint32_t> reportedInQueue_{0};
  bool hangupReported_ = false;
  // Set once the device said it has no modem lines; it is not asked again.
  std::atomic<bool> noModemLines_{false};
  std::uint32_t inSize_ = 0, outSize_ = 0;
  std::mutex stateMutex_;
};

// Maps an errno value of open or ioctl to the system error number the serial layer reports.
std::uint32_t CommErrorFromErrno(int err);
