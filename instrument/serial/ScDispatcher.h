#pragma once
// The engine behind one open COM port: the device (through the operations of a back end), a
// comm-event thread that waits for device events, a dispatch thread that reads received bytes
// into an 8192-byte ring and notifies its handlers (data available, timer triggers), and an
// output thread that writes the output ring to the device. Results are 0 or a negative error
// code of the serial library unless a result is named.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Clock.h"
#include "CommDevice.h"
#include "ScEvent.h"
#include "ScMisc.h"
#include "ScTraceLog.h"

// Notice messages passed to handlers.
constexpr std::uint32_t APW_TRIGGERAVAIL = 0x7E01;   // value: byte count
constexpr std::uint32_t APW_TRIGGERDATA = 0x7E02;    // value: handle
constexpr std::uint32_t APW_TRIGGERTIMER = 0x7E03;   // value: handle
constexpr std::uint32_t APW_TRIGGERSTATUS = 0x7E04;  // value: handle
// The line is gone, once for each time it is found so: value ScLineHungUp when the device's line
// hung up (its other end closed, a converter unplugged), ScLineWriteFailed when a write to the
// device failed. Sent after the bytes received before it were offered to the handlers.
constexpr std::uint32_t APW_LINELOST = 0x7E05;
constexpr std::uint32_t ScLineHungUp = 1, ScLineWriteFailed = 2;

constexpr int ScDispatchReceiveRingSize = 8192;

// Flag word of Open.
constexpr std::uint32_t ScDtrOn = 0x01, ScRtsOn = 0x02, ScDtrFlow = 0x10, ScRtsFlow = 0x20;

// Queues a call on the user-interface thread and returns at once. The dispatcher waits for the
// call itself, so that a close can release a dispatch thread whose call has not run yet.
using ScSynchronizer = std::function<void(std::function<void()>)>;

// Handler of notices: (message, value, parameter = data + 65536 x dispatcher handle).
using TScEventHandler = std::function<void(std::uint32_t msg, std::uint32_t value, std::int32_t param)>;

struct TScTimerTrigger {
  int Handle = 0;
  TickTimer Timer;
  int Ticks = 0;
  bool Active = false;
};

struct TScTriggerSave {
  int LengthTrigger = 0;
  std::vector<TScTimerTrigger> Timers;
  std::vector<TScDataTrigger> Data;
  std::vector<TScStatusTrigger> Status;
};

class TScBaseDispatcher {
public:
  explicit TScBaseDispatcher(Clock& clock = DefaultClock());
  virtual ~TScBaseDispatcher();
  TScBaseDispatcher(const TScBaseDispatcher&) = delete;
  TScBaseDispatcher& operator=(const TScBaseDispatcher&) = delete;

  // Index in the program's dispatcher list.
  int Handle() const { return handle_; }
  std::string ComName;

  int Open(const std::string& deviceName, int baud, std::uint32_t flags, int outSize, int inSize, int stopBits,
           int dataBits, int parity);
  // Purges, stops the threads and closes the device. Called from inside a notification it only
  // marks the close pending and stops the threads that can be stopped; FinishClose (from another
  // thread, once the notification ended) completes it.
  int Close();
  void FinishClose();
  bool IsOpen() const { return deviceOpen_; }

  // 0 keeps the bit rate, parity 5, data bits 9 and stop bits 3 keep the current value.
  int SetLine(int baud, int parity, int stopBits, int dataBits);
  int GetLine(int& baud, int& parity, int& stopBits, int& dataBits);
  int SetupQueues(int inSize, int outSize);

  int PutBlock(const void* data, int length);
  // Reads exactly `length` bytes; -3007 when fewer are available.
  int GetBlock(void* buffer, int length);
  int InBuffUsed();
  // Bytes read from the device since the open.
  std::uint64_t ReceivedTotal();
  int OutBuffUsed();
  int OutBuffFree();
  int FlushInBuffer();
  int FlushOutBuffer();

  int SetDTR(bool on);
  int SetRTS(bool on);
  std::uint8_t GetModemStatus();
  std::uint32_t GetLineError();

  // Triggers.
  void ChangeLengthTrigger(int length);
  int AddTimerTrigger();
  int SetTimerTrigger(int handle, int ticks, bool activate);
  // A pattern in the received bytes: a data-trigger notice (value = handle, data = length),
  // after a data-available notice for the bytes still in the ring before the match (none when
  // there are none). -5002 for a pattern longer than 255 bytes or empty.
  int AddDataTrigger(const std::string& pattern, bool ignoreCase);
  // A status trigger of a kind (TScStatusKind); its handle carries the kind in its low bits.
  int AddStatusTrigger(int kind);
  // Arms (or disarms) a status trigger with its value; it fires once per arming.
  int SetStatusTrigger(int handle, int value, bool activate);
  int RemoveTrigger(int handle);
  void SaveTriggers(TScTriggerSave& save);
  void RestoreTriggers(const TScTriggerSave& save);

  // The trace ring (bytes sent and received) and the log ring (timed events). Stop, pause,
  // resume, clear, dump and append give -3008 (trace) or -3009 (log) before a start.
  int StartTracing(int entries);
  int StopTracing();
  int PauseTracing();
  int ResumeTracing();
  int ClearTracing();
  int DumpTrace(const std::string& file, bool append = false);
  int StartLogging(int bytes);
  int StopLogging();
  int PauseLogging();
  int ResumeLogging();
  int ClearLogging();
  int DumpLog(const std::string& file, bool append = false);

  // Event handlers are called on the dispatch thread; `owner` identifies one for removal.
  void RegisterEventTriggerHandler(const void* owner, TScEventHandler handler);
  // Once this returns the owner's handlers are neither running nor called again: from another
  // thread it waits for a call in progress (dropping that call's queued synchronised call, which
  // the waiting thread could never run). Hold no lock the handler takes. On the dispatch thread,
  // or inside a synchronised call, it cannot wait: a running handler then finishes its call.
  void DeregisterEventTriggerHandler(const void* owner);

  // Threads.
  void StartDispatcher();  // raises Exception "Dispatcher already started" when they run
  void StopDispatcher();
  bool ThreadsRunning() const { return runningThreads_.load() > 0; }
  // How often the dispatch thread woke since the open (bytes, writes' ends, due timers, stop).
  std::uint64_t DispatchTurns() const { return dispatchTurns_.load(); }
  bool InNotification() const { return inNotification_.load(); }
  bool ClosePending() const { return closePending_.load(); }
  bool OnDispatchThread() const { return std::this_thread::get_id() == dispatchThreadId_.load(); }
  // True on the thread that is running a synchronised call of this dispatcher.
  bool InsideSynchronizedCall();

  // The synchronised call of the dispatch thread into the user-interface thread.
  void SetSynchronizer(ScSynchronizer synchronizer);
  bool HasSynchronizer() const { return static_cast<bool>(synchronizer_); }
  ScSynchronizer Synchronizer() const { return synchronizer_; }
  // Runs `call` on the user-interface thread and waits until it ran. Returns false without
  // running it when the dispatcher is closing (a queued call that has not started yet is
  // dropped; one that runs is waited for). Without a synchronizer the call runs directly.
  bool Synchronize(const std::function<void()>& call);
  // Drops a queued synchronised call that has not started; its Synchronize returns false.
  void CancelSynchronize();

  // The system error of the last failed device write (0: none), cleared by reading it.
  std::uint32_t TakeWriteError() { return writeError_.exchange(0); }
  // Whether a device write failed since the last TakeWriteError, without clearing it.
  bool WriteFailed() const { return writeError_.load() != 0; }
  // True when the device's line is hung up (its other end gone); false where the back end
  // cannot tell.
  virtual bool DeviceHungUp() { return false; }
  // Receives the dispatcher's log lines (failed writes).
  void SetLogSink(std::function<void(const std::string&)> sink) { log_ = std::move(sink); }
  void LogLine(const std::string& line) { Log(line); }

  Clock& GetClock() const { return clock_; }

protected:
  // Closes the device and stops the threads; a back end calls it from its destructor, while
  // its operations still exist.
  void Shutdown();

  // Back-end operations.
  virtual int DeviceOpen(const std::string& name) = 0;  // 0 or minus a system error
  virtual int DeviceClose() = 0;
  virtual bool SetupCom(int inSize, int outSize) = 0;
  virtual int GetComState(TCommState& state) = 0;        // 0 or -1
  virtual int SetComState(const TCommState& state) = 0;  // 0 or minus a system error
  virtual int ReadCom(char* buffer, int n) = 0;          // bytes read
  virtual int DeviceWrite(const char* data, int n) = 0;  // bytes written or minus a system error
  virtual void CancelDeviceWrite() = 0;
  virtual bool SetComMask(std::uint32_t mask) = 0;
  virtual bool WaitComEvent(std::uint32_t& mask) = 0;  // false: released or failed
  virtual std::uint32_t GetComError(TComStat& stat) = 0;
  virtual int FlushCom(int queue) = 0;  // 0 output, 1 input
  virtual int EscapeComFunction(int function) = 0;
  virtual std::uint32_t ModemStatusRead() = 0;

private:
  struct HandlerEntry {
    const void* owner;
    TScEventHandler handler;
    bool removed = false;
  };
  struct SyncCall;

  std::uint32_t StatusRead(TComStat& stat);
  void ComThreadExecute();
  void DispatchThreadExecute();
  void OutThreadExecute();
  void ReadIntoRing();
  bool ScanReceived();
  bool CheckTimerTriggers();
  bool CheckStatusTriggers();
  // Tells the handlers of a line found lost (APW_LINELOST), once per finding.
  void ReportLineLost();
  // The dispatch thread's wait for its next turn without a comm event (-1: none).
  long NextTurnMs();
  int NextTriggerHandle();
  void AddLog(const std::string& text);
  bool Notify(std::uint32_t msg, std::uint32_t value, std::uint32_t data);
  void StopThreads(bool fromNotification);
  void Log(const std::string& line);

  Clock& clock_;
  int handle_;
  std::atomic<bool> deviceOpen_{false};

  // Line.
  TCommState dcb_;
  int lastBaud_ = 115200;
  bool dtrState_ = true, dtrAuto_ = false, rtsState_ = true, rtsAuto_ = false;

  // Status.
  std::atomic<std::uint32_t> lineError_{0};
  std::atomic<std::uint8_t> modemStatus_{0};
  std::atomic<std::uint32_t> lastEventMask_{0};

  // Receive ring.
  std::mutex receiveLock_;
  std::vector<char> inRing_;
  int inRead_ = 0, inWrite_ = 0, inCount_ = 0;
  bool noticeMode_ = false;
  int handlerRead_ = 0, maxHandlerRead_ = 0;
  std::atomic<int> lengthTrigger_{0};
  std::uint64_t received_ = 0, lastNotified_ = 0;

  // Output ring.
  std::mutex outLock_;
  std::condition_variable outCv_;
  std::vector<char> outRing_;
  int outRead_ = 0, outWrite_ = 0, outCount_ = 0;
  bool outputReady_ = false, general_ = false;
  // Purges of the ring so far: a piece the output thread wrote across one is not counted back.
  std::uint64_t outPurges_ = 0;
  int inSize_ = 0, outSize_ = 0;
  std::atomic<std::uint32_t> writeError_{0};
  // Set by the output thread when a write failed, taken by the dispatch thread.
  std::atomic<bool> writeFailedNotice_{false};
  // What the dispatch thread found of a lost line and has not told its handlers yet.
  std::uint32_t lineLostPending_ = 0;

  // Triggers and handlers, under the general lock.
  std::recursive_mutex generalLock_;
  std::vector<TScTimerTrigger> timers_;
  std::vector<TScDataTrigger> dataTriggers_;
  std::vector<TScStatusTrigger> statusTriggers_;
  int handleCounter_ = 1;
  std::uint64_t scanned_ = 0;  // received bytes offered to the data triggers
  std::atomic<bool> outputSent_{false};
  std::mutex traceLock_;  // the two rings; taken last, never held while taking another lock
  TScTraceRing trace_;
  TScLogRing logRing_;
  std::int64_t startMs_ = 0;
  std::vector<HandlerEntry> handlers_;
  // The owner whose handler the dispatch thread is calling, and whether it was deregistered
  // meanwhile (its synchronised calls are then refused).
  std::mutex callLock_;
  std::condition_variable callDone_;
  const void* callingOwner_ = nullptr;
  std::atomic<bool> callingRemoved_{false};

  // Threads.
  std::thread comThread_, dispThread_, outThread_;
  std::atomic<std::thread::id> dispatchThreadId_{};
  std::atomic<int> runningThreads_{0};
  std::atomic<std::uint64_t> dispatchTurns_{0};
  std::atomic<bool> kill_{false};
  std::atomic<bool> closePending_{false};
  std::atomic<bool> inNotification_{false};
  TScEvent commEvent_, release_, acknowledge_;

  // Synchronised calls.
  ScSynchronizer synchronizer_;
  std::mutex syncLock_;
  std::shared_ptr<SyncCall> currentSync_;

  std::function<void(const std::string&)> log_;
};
