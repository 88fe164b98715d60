#pragma once
// The driver interface of FTDI USB-serial converters as the instrument's USB port uses it:
// the calls, their status codes and flags, and the receive event the driver signals.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Clock.h"

using FT_STATUS = std::uint32_t;
using FT_HANDLE = std::uint32_t;  // 0 is never a valid handle
using DWORD = std::uint32_t;
using UCHAR = std::uint8_t;

enum : FT_STATUS {
  FT_OK = 0,
  FT_INVALID_HANDLE = 1,
  FT_DEVICE_NOT_FOUND = 2,
  FT_DEVICE_NOT_OPENED = 3,
  FT_IO_ERROR = 4,
  FT_INSUFFICIENT_RESOURCES = 5,
  FT_INVALID_PARAMETER = 6,
  FT_INVALID_BAUD_RATE = 7,
  FT_OTHER_ERROR = 18,
};

inline constexpr DWORD FT_LIST_NUMBER_ONLY = 0x80000000u;
inline constexpr DWORD FT_LIST_BY_INDEX = 0x40000000u;
inline constexpr DWORD FT_LIST_ALL = 0x20000000u;
inline constexpr DWORD FT_OPEN_BY_SERIAL_NUMBER = 1;
inline constexpr DWORD FT_EVENT_RXCHAR = 1;

inline constexpr UCHAR FT_BITS_7 = 7;
inline constexpr UCHAR FT_BITS_8 = 8;
inline constexpr UCHAR FT_STOP_BITS_1 = 0;
inline constexpr UCHAR FT_STOP_BITS_2 = 2;
inline constexpr UCHAR FT_PARITY_NONE = 0;
inline constexpr UCHAR FT_PARITY_ODD = 1;
inline constexpr UCHAR FT_PARITY_EVEN = 2;
inline constexpr UCHAR FT_PARITY_MARK = 3;
inline constexpr UCHAR FT_PARITY_SPACE = 4;

// Size of the buffer that receives one serial number (39 characters and a zero).
inline constexpr int kFtSerialBufferSize = 40;

// An auto-reset event: Set wakes one wait, which resets it.
class FtEvent {
public:
  enum WaitResult { wrSignaled, wrTimeout, wrInterrupted };

  void Set();
  void Reset();
  bool IsSet() const;
  // Waits until the event is set or the clock reaches `deadlineMs` (of clock.MonotonicMs()).
  // Looks at the clock at least every 10 ms of real time, so a virtual clock advanced by
  // another thread ends the wait as well. `interrupted`, where given, is asked as often: true
  // ends the wait with wrInterrupted (the waiter's terms changed).
  WaitResult WaitUntil(std::int64_t deadlineMs, const Clock& clock, const std::function<bool()>& interrupted = {});

private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool signaled_ = false;
};

// The driver calls. All may be called from any thread; a driver serialises its own work.
class FtdiDriver {
public:
  virtual ~FtdiDriver() = default;

  // flags FT_LIST_NUMBER_ONLY: arg1 points to a DWORD that receives the number of devices.
  // flags FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER: arg1 is the device index (cast to a
  // pointer), arg2 a kFtSerialBufferSize-byte buffer that receives the zero-terminated serial.
  virtual FT_STATUS FT_ListDevices(void* arg1, void* arg2, DWORD flags) = 0;
  // flags FT_OPEN_BY_SERIAL_NUMBER: arg is the zero-terminated serial number.
  virtual FT_STATUS FT_OpenEx(const void* arg, DWORD flags, FT_HANDLE* handle) = 0;
  // With FT_EVENT_RXCHAR the driver sets `event` whenever characters arrive.
  virtual FT_STATUS FT_SetEventNotification(FT_HANDLE handle, DWORD mask, FtEvent* event) = 0;
  virtual FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits,
                                              UCHAR parity) = 0;
  virtual FT_STATUS FT_SetBaudRate(FT_HANDLE handle, DWORD baud) = 0;
  virtual FT_STATUS FT_GetStatus(FT_HANDLE handle, DWORD* rxBytes, DWORD* txBytes, DWORD* eventStatus) = 0;
  virtual FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD count, DWORD* returned) = 0;
  virtual FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* written) = 0;
  virtual FT_STATUS FT_Close(FT_HANDLE handle) = 0;
};

// FT_ListDevices answered from the serial numbers of the devices present, in their order:
// the number of them, or the serial at an index, as FtdiDriver::FT_ListDevices describes.
FT_STATUS ListDevicesFromSerials(const std::vector<std::string>& serials, void* arg1, void* arg2, DWORD flags);

// The driver the program uses when none is handed in: the libftdi1 driver, made on first use.
FtdiDriver& DefaultFtdiDriver();

// Replaces the default driver for its lifetime (tests, the console's simulated device).
class ScopedFtdiDriver {
public:
  explicit ScopedFtdiDriver(FtdiDriver& driver);
  ~ScopedFtdiDriver();
  ScopedFtdiDriver(const ScopedFtdiDriver&) = delete;
  ScopedFtdiDriver& operator=(const ScopedFtdiDriver&) = delete;

private:
  FtdiDriver* previous_;
};
