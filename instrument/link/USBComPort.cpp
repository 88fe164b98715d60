/*
 * Runs an FTDI converter as a serial port with a reader thread of its own. The reader waits for
 * the driver's receive event or the time-out, then passes the work through RunSynchronized, which
 * uses the set synchronizer, the application's queue or a direct call. ReceiveData then cuts the
 * bytes into packets at the end character and calls OnPacket. Serial number and baud rate are only
 * stored by their setters and reach the device in SetOpen, so they must be set before opening.
 * Exceptions from synchronized calls end in HandleError and do not reach the reader.
 */
#include "USBComPort.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>

#include "Application.h"
#include "UsbPortNames.h"

namespace {

constexpr std::array<int, 14> kBaudRates{300,   600,   1200,  2400,   4800,   9600,   14400,
                                         19200, 38400, 57600, 115200, 230400, 460800, 921600};

// Nice values of the thread priorities; raising above normal needs privileges and is tried.
int NiceOf(TThreadPriority p) {
  switch (p) {
    case tpIdle: return 19;
    case tpLowest: return 10;
    case tpLower: return 5;
    case tpNormal: return 0;
    case tpHigher: return -5;
    case tpHighest: return -10;
    case tpTimeCritical: return -20;
  }
  return 0;
}

}  // namespace

// The enumerator's position is the index into the table; a value outside it throws
// std::out_of_range.
int BaudRateValue(TBaudRate rate) { return kBaudRates.at(static_cast<std::size_t>(rate)); }

// ---------------------------------------------------------------------------------------------
// Reader thread

TPacketThread::TPacketThread(Clock& clock, std::function<void()> receive, std::function<void()> timeOut,
                             std::function<bool(const std::function<void()>&)> synchronize)
    : clock_(clock),
      receive_(std::move(receive)),
      onTimeOut_(std::move(timeOut)),
      synchronize_(std::move(synchronize)),
      thread_([this] { Execute(); }) {}

TPacketThread::~TPacketThread() {
  {
    // Set under the mutex so that the reader cannot test its condition, miss the change and then
    // sleep through the notification. The notification wakes a suspended reader, the event one
    // that is waiting for data; without both, join could block.
    std::lock_guard lock(mutex_);
    terminated_ = true;
  }
  cv_.notify_all();
  event_.Set();
  if (thread_.joinable()) thread_.join();
}

void TPacketThread::Suspend() {
  std::lock_guard lock(mutex_);
  // The counter moves only on a real change; the reader's wait compares it and breaks off when it
  // differs.
  if (!suspended_) ++changes_;
  suspended_ = true;
}

void TPacketThread::SetTimeOut(std::uint32_t ms) {
  if (timeOut_.exchange(ms) != ms) ++changes_;
}

void TPacketThread::Resume() {
  {
    std::lock_guard lock(mutex_);
    // Resuming a running reader changes nothing, so repeated calls of UpdateReader do not push its
    // deadline back. After a real suspension the wait counts from this moment, not from before the
    // pause.
    if (suspended_) {
      resumedAtMs_ = clock_.MonotonicMs();
      ++resumes_;
      ++changes_;
    }
    suspended_ = false;
  }
  cv_.notify_all();
}

bool TPacketThread::Suspended() const {
  std::lock_guard lock(mutex_);
  return suspended_;
}

void TPacketThread::SetPriority(TThreadPriority priority) {
  priority_ = priority;  // the thread applies it at its next wait
}

void TPacketThread::ApplyPriority() {
  // Per-thread nice value; without the privilege to raise it the thread runs at normal.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), NiceOf(priority_));
}

void TPacketThread::Execute() {
  TThreadPriority applied = tpNormal;
  std::int64_t start = clock_.MonotonicMs();
  std::uint64_t resumesSeen = 0;
  while (!terminated_) {
    std::uint64_t changesSeen = 0;
    {
      std::unique_lock lock(mutex_);
      if (suspended_) cv_.wait(lock, [this] { return !suspended_ || terminated_; });
      if (resumes_ != resumesSeen) {
        resumesSeen = resumes_;
        start = resumedAtMs_;
      }
      // Taken before the time-out is read below: a change that comes later makes the counter
      // differ and interrupts the wait, so none is lost.
      changesSeen = changes_;
    }
    if (terminated_) break;
    if (priority_ != applied) {
      applied = priority_;
      ApplyPriority();
    }
    const std::uint32_t t = timeOut_;
    // A time-out of 0 still wakes the thread once a second, but no time-out is reported.
    const std::int64_t span = t == 0 ? 1000 : t;
    const std::int64_t deadline = start + span;
    const FtEvent::WaitResult result =
        event_.WaitUntil(deadline, clock_, [this, changesSeen] { return changes_ != changesSeen; });
    if (terminated_) break;
    // The start stays as it was, so a new time-out counts from the same moment: with start 2000, a
    // change from 1000 to 300 ms moves the deadline from 3000 to 2300.
    if (result == FtEvent::wrInterrupted) continue;  // waits again on the new terms
    if (result == FtEvent::wrSignaled) {
      synchronize_(receive_);
      start = clock_.MonotonicMs();
    } else {
      if (t != 0) synchronize_(onTimeOut_);
      // The next wait runs from the end of this one, unless the call kept the thread away for
      // more than a whole wait; so time-outs keep their rhythm without piling up.
      const std::int64_t now = clock_.MonotonicMs();
      // With a span of 1000 and a deadline of 5000, returning at 5400 starts the next wait at
      // 5000, so it ends at 6000; returning at 6500 starts it at 6500.
      start = now - deadline <= span ? deadline : now;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Port

TUSBComPort::TUSBComPort(TComponent* owner, FtdiDriver& driver, Clock& clock)
    : TComponent(owner), driver_(driver), clock_(clock), alive_(std::make_shared<std::atomic<bool>>(true)) {
  // Created first, because the setters below already use the thread.
  thread_ = std::make_unique<TPacketThread>(
      clock_, [this] { ReceiveData(); }, [this] { DoTimeOut(); },
      [this](const std::function<void()>& call) { return RunSynchronized(call); });
  buffer_.clear();
  serial_.clear();
  SetComNumber(0);
  SetBaudRate(br115200);
  SetDataBits(db8);
  SetParity(pNone);
  SetStopBits(sb1);
  SetInSize(4096);
  SetTimeOut(1000);
  SetOpen(false);
  SetEnabled(false);
  SetEndChar('\r');
  SetPriority(tpNormal);
  OnPacket = nullptr;
  OnTimeOut = nullptr;
}

TUSBComPort::~TUSBComPort() {
  // Calls still queued for the user-interface thread find the port gone and do nothing.
  alive_->store(false);
  // Must precede the join in thread_.reset(): the reader may be waiting in RunSynchronized for a
  // call that this thread would have to run.
  stopping_ = true;
  // The driver lets go of the reader's event before it goes: its poller signals it no more.
  if (open_ && handle_ != 0) driver_.FT_SetEventNotification(handle_, 0, nullptr);
  thread_.reset();
}

void TUSBComPort::SetSynchronizer(TUSBSynchronizer synchronizer) { synchronizer_ = std::move(synchronizer); }

// Runs the call where the synchronizer or application puts it and blocks until it is done. The
// result is false when the call was refused or the wait was given up.
bool TUSBComPort::RunSynchronized(const std::function<void()>& call) {
  struct State {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
  };
  // Shared ownership, because a queued body may run after this function has stopped waiting and
  // returned.
  auto state = std::make_shared<State>();
  auto alive = alive_;
  auto body = [this, state, alive, call] {
    if (alive->load()) {
      try {
        call();
      } catch (...) {
        HandleError(std::current_exception());
      }
    }
    {
      std::lock_guard lock(state->mutex);
      // Reached also when the call threw or the port was gone, so the waiting reader is released
      // in each case.
      state->done = true;
    }
    state->cv.notify_all();
  };
  const bool viaApplication = !synchronizer_ && Application;
  if (synchronizer_) {
    if (!synchronizer_(body)) return false;
  } else if (viaApplication) {
    // Queued, not Synchronize: the wait below lets go when the port is destroyed, so the user
    // interface thread can join this thread even while it is busy (a modal question open in a
    // handler, or the port destroyed before the call ran).
    if (Application->Released()) return false;
    Application->Queue(body);
  } else {
    body();
  }
  // A synchronizer that only queues the call: wait for it, unless the thread is being stopped.
  std::unique_lock lock(state->mutex);
  // Wakes every 10 ms because stopping_ and the application's release are set without notifying
  // this condition variable.
  while (!state->done && !stopping_ && !(viaApplication && Application && Application->Released()))
    state->cv.wait_for(lock, std::chrono::milliseconds(10));
  return state->done;
}

// Tries the port's own handler, then the application, then the log or standard error; the first
// one present takes the error. Exceptions thrown by a handler are swallowed here, so they cannot
// escape into the thread that runs the call.
void TUSBComPort::HandleError(std::exception_ptr error) {
  if (OnHandlerException) {
    try {
      OnHandlerException(error);
    } catch (...) {
    }
    return;
  }
  if (Application) {
    try {
      Application->HandleException(error);
    } catch (...) {
    }
    return;
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    if (log_) log_(e.what()); else std::cerr << e.what() << '\n';
  } catch (...) {
  }
}

void TUSBComPort::SetComNumber(int n) {
  if (n == comNumber_) return;
  if (n == 0) {
    SetOpen(false);
    return;
  }
  std::string serialText;
  DWORD count = 0;
  bool matched = false;
  FT_STATUS status = driver_.FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY);
  if (status == FT_OK && count > 0) {
    // The search goes on after a match, so if two devices map to the same number, the later one is
    // kept.
    for (DWORD i = 0; i < count; ++i) {
      char buffer[kFtSerialBufferSize] = {};
      // With FT_LIST_BY_INDEX the driver expects the index itself in the pointer argument, not the
      // address of a variable.
      status = driver_.FT_ListDevices(reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)), buffer,
                                      FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER);
      if (status != FT_OK) continue;
      serialText = SerialNumberToString(buffer);
      if (USBSerialToComNumber(serialText) == n) {
        serial_ = serialText;
        comNumber_ = n;
        matched = true;
      }
    }
  }
  // A match stands even when listing a later device failed.
  if (!matched && (status != FT_OK || serialText.empty())) RaiseUSBPortError("Error setting COM Number", status);
}

TBaudRate TUSBComPort::BaudRate() const {
  for (std::size_t i = 0; i < kBaudRates.size(); ++i)
    if (kBaudRates[i] == baud_) return static_cast<TBaudRate>(i);
  // Stands for a stored rate that is not in the table.
  return br__9600;
}

void TUSBComPort::SetBaudRate(TBaudRate rate) { baud_ = BaudRateValue(rate); }

TParity TUSBComPort::Parity() const {
  return parityCode_ >= 1 && parityCode_ <= 4 ? static_cast<TParity>(parityCode_) : pNone;
}

void TUSBComPort::SetTimeOut(std::uint32_t ms) {
  thread_->SetTimeOut(ms);
  // Must be stored before UpdateReader, which decides from it whether a closed port still needs
  // its reader.
  timeOut_ = ms;
  UpdateReader();
}

void TUSBComPort::SetOpen(bool open) {
  if (open == open_) return;
  if (open) {
    handle_ = 0;
    // Each later step runs only if the one before succeeded, so status holds the first failure for
    // the message.
    FT_STATUS status = driver_.FT_OpenEx(serial_.c_str(), FT_OPEN_BY_SERIAL_NUMBER, &handle_);
    // Remembered separately, since status is overwritten by the following steps and the cleanup
    // must know whether there is a handle to close.
    const bool deviceOpened = status == FT_OK;
    if (status == FT_OK) status = driver_.FT_SetEventNotification(handle_, FT_EVENT_RXCHAR, &thread_->ReceiveEvent());
    if (status == FT_OK) status = driver_.FT_SetDataCharacteristics(handle_, wordLength_, stopCode_, parityCode_);
    if (status == FT_OK) status = driver_.FT_SetBaudRate(handle_, static_cast<DWORD>(baud_));
    if (status != FT_OK) {
      // Left open, the device would refuse every later open.
      if (deviceOpened) driver_.FT_Close(handle_);
      RaiseUSBPortError("Error Opening USBPort", status);
    }
    open_ = true;
    SetEnabled(true);
  } else {
    const FT_STATUS status = driver_.FT_Close(handle_);
    // The port counts as closed even when the driver reports a failure, and the reader is adjusted
    // before the exception leaves.
    open_ = false;
    UpdateReader();
    if (status != FT_OK) RaiseUSBPortError("Error Closing USBPort", status);
  }
}

void TUSBComPort::SetEnabled(bool enabled) {
  enabled_ = enabled;
  UpdateReader();
}

void TUSBComPort::UpdateReader() {
  // A closed port without time-outs has nothing to wait for: its reader sleeps instead of
  // waking the program every few milliseconds while no converter is attached.
  if (enabled_ && (open_ || timeOut_ != 0))
    thread_->Resume();
  else
    thread_->Suspend();
}

// Priorities below normal are lifted to normal.
void TUSBComPort::SetPriority(TThreadPriority priority) { thread_->SetPriority(std::max(priority, tpNormal)); }

void TUSBComPort::SendString(const std::string& s) {
  if (!open_) RaiseUSBPortError("Error sending data", FT_DEVICE_NOT_OPENED);
  DWORD written = 0;
  const FT_STATUS status = driver_.FT_Write(handle_, s.data(), static_cast<DWORD>(s.size()), &written);
  // A short write with a good status also raises; its text is then "Unspecified USBPort Error", as
  // FT_OK has no text of its own.
  if (status != FT_OK || written < s.size()) RaiseUSBPortError("Error sending data", status);
}

void TUSBComPort::ReceiveData() {
  if (!open_) return;
  DWORD queued = 0, txQueued = 0, events = 0;
  const FT_STATUS status = driver_.FT_GetStatus(handle_, &queued, &txQueued, &events);
  if (status != FT_OK) RaiseUSBPortError("Error receiving data", status);
  // One call takes at most inSize_ bytes, 4096 as set by the constructor.
  const DWORD wanted = std::min<DWORD>(queued, inSize_);
  if (readBuffer_.size() < wanted) readBuffer_.resize(wanted);
  DWORD returned = 0;
  if (driver_.FT_Read(handle_, readBuffer_.data(), wanted, &returned) != FT_OK) return;
  buffer_.append(readBuffer_.data(), std::min(returned, wanted));
  std::size_t end;
  // One read may hold several packets or a part of one: with '\r' as end character, "AB\rCD"
  // delivers "AB\r" and leaves "CD" for the next read.
  while ((end = buffer_.find(endChar_)) != std::string::npos) {
    std::string packet = buffer_.substr(0, end + 1);
    // Removed before the handler runs, so a handler that leads back into ReceiveData does not meet
    // the same packet again.
    buffer_.erase(0, end + 1);
    if (OnPacket) OnPacket(*this, packet);
  }
  // Only bytes without an end character are left here; the cap keeps them from growing without
  // bound.
  if (buffer_.size() > kReceiveBufferCap) {
    const std::string line = "USB port: " + std::to_string(buffer_.size()) +
                             " bytes without an end character discarded";
    buffer_.clear();
    if (log_) log_(line);
  }
}

void TUSBComPort::DoTimeOut() {
  if (OnTimeOut) OnTimeOut(*this);
}

// ---------------------------------------------------------------------------------------------

void ListUSBComPorts(TUSBPortArray& ports, FtdiDriver& driver) {
  // Cleared first, so a failed count leaves an empty list and not the previous one.
  ports.clear();
  DWORD count = 0;
  if (driver.FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY) != FT_OK) return;
  for (DWORD i = 0; i < count; ++i) {
    char buffer[kFtSerialBufferSize] = {};
    if (driver.FT_ListDevices(reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)), buffer,
                              FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER) != FT_OK)
      continue;
    // A serial number that maps to 0 has no COM number and is left out.
    if (const int n = USBSerialToComNumber(SerialNumberToString(buffer)); n != 0) ports.push_back(n);
  }
}

std::string SerialNumberToString(const char* buffer) {
  char copy[kFtSerialBufferSize];
  // Copies the full size whatever the text's length, so the caller's buffer must have at least
  // kFtSerialBufferSize bytes. The last byte is then forced to 0, which ends a text that fills the
  // buffer.
  std::memcpy(copy, buffer, sizeof copy);
  copy[sizeof copy - 1] = 0;
  return std::string(copy);
}

std::string USBStatusText(FT_STATUS status) {
  switch (status) {
    case 1: return "Invalid Handle";
    case 2: return "Device Not Found";
    case 3: return "Device Not Opened";
    case 4: return "General IO Error";
    case 5: return "Insufficient Resources";
    case 6: return "Invalid Parameter";
    default: return "Unspecified USBPort Error";
  }
}

void RaiseUSBPortError(const std::string& context, FT_STATUS status) {
  // Status 3 while sending gives "Error sending data:  Device Not Opened".
  throw EUSBPortError(context + ":  " + USBStatusText(status));
}
