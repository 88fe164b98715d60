#pragma once
// The instrument's USB port: an FTDI converter chosen by the COM number the system gave it,
// opened by its serial number through the FTDI driver. A reader thread waits on the driver's
// receive event and hands every arrival, and every reply time-out, to the user-interface
// thread, where the received bytes are cut into packets at EndChar.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Clock.h"
#include "Component.h"
#include "Exceptions.h"
#include "FtdiDriver.h"
#include "InstrumentLog.h"
#include "ScComPort.h"  // TParity, shared with the RS-232 port

enum TBaudRate {
  br___300, br___600, br__1200, br__2400, br__4800, br__9600, br_14400,
  br_19200, br_38400, br_57600, br115200, br230400, br460800, br921600
};
enum TDataBits { db7, db8 };
enum TStopBits { sb1, sb2 };
enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TUSBComPort;
using TPacketEvent = std::function<void(TUSBComPort& sender, const std::string& packet)>;
using TUSBNotifyEvent = std::function<void(TUSBComPort& sender)>;
using TUSBPortArray = std::vector<int>;
// Hands a call to the user-interface thread; it may return before the call has run. False
// when the call is dropped (the reader thread then does not wait for it).
using TUSBSynchronizer = std::function<bool(std::function<void()>)>;

class EUSBPortError : public Exception {
public:
  using Exception::Exception;
};

// Bit rate of a TBaudRate value.
int BaudRateValue(TBaudRate rate);

// The reader thread: waits on the receive event for at most the time-out (1000 ms when it is
// 0) and runs the receive call, or the time-out call when a time-out is set, on the
// user-interface thread, waiting until it has run. Created suspended. A wait under way ends when
// the thread is suspended or resumed or its time-out changes, so a new time-out counts at once
// (from the wait's start, or from the resume).
class TPacketThread {
public:
  TPacketThread(Clock& clock, std::function<void()> receive, std::function<void()> timeOut,
                std::function<bool(const std::function<void()>&)> synchronize);
  ~TPacketThread();  // stops the thread: releases a pending call, wakes the wait, joins
  TPacketThread(const TPacketThread&) = delete;
  TPacketThread& operator=(const TPacketThread&) = delete;

  void SetTimeOut(std::uint32_t ms);
  std::uint32_t TimeOut() const { return timeOut_; }
  void Suspend();
  void Resume();
  bool Suspended() const;
  TThreadPriority Priority() const { return priority_; }
  void SetPriority(TThreadPriority priority);
  FtEvent& ReceiveEvent() { return event_; }
  bool Terminated() const { return terminated_; }

private:
  void Execute();
  void ApplyPriority();

  Clock& clock_;
  std::function<void()> receive_, onTimeOut_;
  std::function<bool(const std::function<void()>&)> synchronize_;
  std::atomic<std::uint32_t> timeOut_{0};
  std::atomic<TThreadPriority> priority_{tpHighest};
  std::atomic<bool> terminated_{false};
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool suspended_ = true;
  std::int64_t resumedAtMs_ = 0;  // the first wait after a resume runs from here
  std::uint64_t resumes_ = 0;      // resumes so far (under mutex_)
  std::atomic<std::uint64_t> changes_{0};  // suspends, resumes and time-out changes so far
  FtEvent event_;
  std::thread thread_;
};

class TUSBComPort : public TComponent {
public:
  explicit TUSBComPort(TComponent* owner = nullptr, FtdiDriver& driver = DefaultFtdiDriver(),
                       Clock& clock = DefaultClock());
  ~TUSBComPort() override;  // stops the reader thread; an open device is left to the driver

  int ComNumber() const { return comNumber_; }
  // Selects the converter that owns COM n (0 closes the port and keeps the selection). Raises
  // EUSBPortError "Error setting COM Number" when no attached converter could be listed.
  void SetComNumber(int n);
  TBaudRate BaudRate() const;
  void SetBaudRate(TBaudRate rate);
  TDataBits DataBits() const { return wordLength_ == 7 ? db7 : db8; }
  void SetDataBits(TDataBits bits) { wordLength_ = bits == db7 ? 7 : 8; }
  TParity Parity() const;
  void SetParity(TParity parity) { parityCode_ = static_cast<std::uint8_t>(parity); }
  TStopBits StopBits() const { return stopCode_ == 2 ? sb2 : sb1; }
  void SetStopBits(TStopBits bits) { stopCode_ = bits == sb2 ? 2 : 0; }
  std::uint32_t InSize() const { return inSize_; }
  void SetInSize(std::uint32_t size) { inSize_ = size; }
  std::uint32_t TimeOut() const { return timeOut_; }
  void SetTimeOut(std::uint32_t ms);
  bool Open() const { return open_; }
  // Opening raises EUSBPortError "Error Opening USBPort" (a device already opened is closed
  // again); closing raises "Error Closing USBPort" when the driver fails, the port is closed.
  void SetOpen(bool open);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // The reader waits for data or time-outs only while the port is enabled and open or has a
  // time-out set; otherwise it sleeps without waking.
  bool ReaderAwake() const { return !thread_->Suspended(); }
  char EndChar() const { return endChar_; }
  void SetEndChar(char c) { endChar_ = c; }
  TThreadPriority Priority() const { return thread_->Priority(); }
  void SetPriority(TThreadPriority priority);  // below tpNormal counts as tpNormal

  TPacketEvent OnPacket;
  TUSBNotifyEvent OnTimeOut;

  // Writes s. Raises EUSBPortError "Error sending data" on failure, a short write, and on a
  // closed port ("Device Not Opened").
  void SendString(const std::string& s);
  // Empties the port's own receive buffer (bytes still in the driver stay).
  void ClearBuffer() { buffer_.clear(); }
  // Run on the user-interface thread by the reader thread.
  void ReceiveData();
  void DoTimeOut();

  const std::string& SerialNumber() const { return serial_; }
  const std::string& ReceiveBuffer() const { return buffer_; }

  // Where calls of the reader thread run. Default: the application's queue, the reader waiting
  // for its call as Synchronize would, but released when the port goes (so a port destroyed
  // while a modal question is open, or before the call ran, never deadlocks); the reader
  // thread itself when there is no application object.
  void SetSynchronizer(TUSBSynchronizer synchronizer);
  // Receives exceptions escaping ReceiveData, DoTimeOut and the events; the reader thread
  // goes on. Default: the application's exception handler.
  std::function<void(std::exception_ptr)> OnHandlerException;
  void SetLogSink(InstrumentLogSink log) { log_ = std::move(log); }

  // A receive buffer that grows past this without an EndChar is discarded (and logged).
  static constexpr std::size_t kReceiveBufferCap = 65536;

  FtdiDriver& Driver() const { return driver_; }

private:
  void UpdateReader();
  bool RunSynchronized(const std::function<void()>& call);
  void HandleError(std::exception_ptr error);

  FtdiDriver& driver_;
  Clock& clock_;
  std::unique_ptr<TPacketThread> thread_;
  FT_HANDLE handle_ = 0;
  std::string buffer_;
  std::string serial_;
  std::int32_t baud_ = 115200;
  std::uint32_t inSize_ = 4096;
  std::uint32_t timeOut_ = 1000;
  char endChar_ = '\r';
  int comNumber_ = 0;
  std::uint8_t wordLength_ = 8;
  std::uint8_t parityCode_ = 0;
  std::uint8_t stopCode_ = 0;
  bool open_ = false;
  bool enabled_ = false;
  std::vector<char> readBuffer_;
  TUSBSynchronizer synchronizer_;
  InstrumentLogSink log_;
  std::shared_ptr<std::atomic<bool>> alive_;
  std::atomic<bool> stopping_{false};
};

// The COM numbers of all attached converters that have one.
void ListUSBComPorts(TUSBPortArray& ports, FtdiDriver& driver = DefaultFtdiDriver());
// The zero-terminated serial number in a 40-byte driver buffer (at most 39 characters).
std::string SerialNumberToString(const char* buffer);
// The text of a driver status.
std::string USBStatusText(FT_STATUS status);
// Raises EUSBPortError with context + ":  " + the status text.
[[noreturn]] void RaiseUSBPortError(const std::string& context, FT_STATUS status);
