#pragma once
// A COM port component: keeps the port's settings, opens the port by creating a dispatcher over
// the serial back end, sends text, empties the port's buffers and tells its users (the packet
// matcher) when the port opens and closes. All operations run on the user-interface thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "InstrumentLog.h"
#include "ScDispatcher.h"
#include "ScMisc.h"

enum TDeviceLayer { dlWin32, dlWinsock };
enum TTapiMode { tmNone, tmAuto, tmOn, tmOff };
enum TParity { pNone, pOdd, pEven, pMark, pSpace };
enum THWFlowOptions { hwfUseDTR = 1, hwfUseRTS = 2, hwfRequireDSR = 4, hwfRequireCTS = 8 };
using THWFlowOptionSet = std::uint8_t;  // THWFlowOptions bits
enum TSWFlowOptions { swfNone, swfReceive, swfTransmit, swfBoth };
enum TTraceLogState { tlOff, tlOn, tlDump, tlAppend, tlClear, tlPause };

class TScCustomComPort;

// Port-user notices: 0 opened, 1 closing, 2 closed.
// 3: the port is being destroyed.
constexpr int ScPortOpened = 0, ScPortClosing = 1, ScPortClosed = 2, ScPortDestroyed = 3;
using TScPortCallback = std::function<void(TScCustomComPort& port, int kind)>;

class TScCustomComPort : public TScBaseComponent {
public:
  explicit TScCustomComPort(Clock& clock = DefaultClock());
  ~TScCustomComPort() override;
  TScCustomComPort(const TScCustomComPort&) = delete;
  TScCustomComPort& operator=(const TScCustomComPort&) = delete;

  TDeviceLayer DeviceLayer() const { return deviceLayer_; }
  void SetDeviceLayer(TDeviceLayer layer);  // only while closed, only dlWin32
  int ComNumber() const { return comNumber_; }
  void SetComNumber(int n);  // an open port is closed and opened again on the new number
  int Baud() const { return baud_; }
  void SetBaud(int baud);
  TParity Parity() const { return parity_; }
  void SetParity(TParity parity);
  int DataBits() const { return dataBits_; }
  void SetDataBits(int bits);
  int StopBits() const { return stopBits_; }
  void SetStopBits(int bits);
  int InSize() const { return inSize_; }
  void SetInSize(int size);
  int OutSize() const { return outSize_; }
  void SetOutSize(int size);  // the output buffer takes the new size at the next open
  bool PromptForPort() const { return promptForPort_; }
  void SetPromptForPort(bool on) { promptForPort_ = on; }
  bool AutoOpen() const { return autoOpen_; }
  void SetAutoOpen(bool on) { autoOpen_ = on; }
  bool Open() const { return open_; }
  void SetOpen(bool open);
  bool DTR() const { return dtr_; }
  void SetDTR(bool on);
  bool RTS() const { return rts_; }
  void SetRTS(bool on);
  TTapiMode TapiMode() const { return tapiMode_; }
  void SetTapiMode(TTapiMode mode) { tapiMode_ = mode; }
  // Flow control is stored; this program runs without it.
  THWFlowOptionSet HWFlowOptions() const { return hwFlow_; }
  void SetHWFlowOptions(THWFlowOptionSet options) { hwFlow_ = options; }
  TSWFlowOptions SWFlowOptions() const { return swFlow_; }
  void SetSWFlowOptions(TSWFlowOptions options) { swFlow_ = options; }
  char XOnChar = 17;
  char XOffChar = 19;
  int BufferFull = 0;
  int BufferResume = 0;
  TTraceLogState Tracing = tlOff;
  TTraceLogState Logging = tlOff;
  bool UseMSRShadow = true;
  bool UseEventWord = true;
  int CommNotificationLevel = 10;
  bool RS485Mode = false;
  int Tag = 0;
  // Received bytes that make a data-available notice.
  int TriggerLength() const { return triggerLength_; }
  void SetTriggerLength(int length);

  std::function<void()> OnPortOpen;
  std::function<void()> OnPortClose;
  // The open port's line is gone: it hung up (the other end closed, a converter unplugged) or a
  // write to the device failed. Runs on the user-interface thread through the synchronizer
  // (without one, on the dispatch thread), once for each time the dispatcher finds it so, after
  // the packets of the bytes received before it; a report that arrives once the port was closed
  // is dropped.
  std::function<void()> OnLineLost;

  // Queues `s` for sending and returns before the bytes reach the line. Raises ECommNotOpen
  // when closed, EOutputBufferTooSmall when `s` does not fit the free output space (nothing is
  // sent), EPutBlockFail for an empty text, and EInOutError "Device write error" when an
  // earlier write to the device failed (that failure is also logged).
  void PutString(const std::string& s);
  void FlushInBuffer();
  void FlushOutBuffer();
  int AddTimerTrigger();
  void SetTimerTrigger(int handle, int ticks, bool activate);

  // Port users, called with ScPortOpened, ScPortClosing and ScPortClosed, last registered first.
  void RegisterUserCallbackEx(const void* owner, TScPortCallback callback);
  void DeregisterUserCallbackEx(const void* owner);

  // The dispatcher; opens the port first when AutoOpen is set. Raises ECommNotOpen when none.
  TScBaseDispatcher& Dispatcher();
  // The dispatcher of the open port, or nullptr.
  TScBaseDispatcher* ActiveDispatcher() const { return dispatcher_.get(); }
  bool ShuttingDown() const { return state_ == State::ShuttingDown; }

  // Queues calls on the user-interface thread (packet events, the end of a close started
  // from inside a packet event). Without one, events run on the dispatch thread.
  void SetSynchronizer(ScSynchronizer synchronizer) { synchronizer_ = std::move(synchronizer); }
  void SetLogSink(InstrumentLogSink sink) { log_ = std::move(sink); }
  // Makes the dispatcher in place of the serial back end (tests, other device layers).
  std::function<std::unique_ptr<TScBaseDispatcher>(Clock&)> CustomDispatcher;
  // Asks for a COM number when ComNumber is 0 and PromptForPort is set; 0 means cancelled.
  std::function<int()> PromptForPortDialog;

  Clock& GetClock() const { return clock_; }

private:
  enum class State { Closed, ShuttingDown, Opened };
  struct User {
    const void* owner;
    TScPortCallback callback;
  };
  struct Token {
    TScCustomComPort* port;
  };

  void DoOpen();
  // Hands the dispatcher's lost-line notices of `dispatcher` to OnLineLost.
  void HearLineLost(TScBaseDispatcher& dispatcher);
  void DoClose();
  void CheckComNumber();
  void NotifyUsers(int kind);
  void ApplyLine();
  void ReapPendingClose();
  void FinishPendingClose();
  void Log(const std::string& line);

  Clock& clock_;
  TDeviceLayer deviceLayer_ = dlWin32;
  int comNumber_ = 0;
  int baud_ = 19200;
  TParity parity_ = pNone;
  int dataBits_ = 8;
  int stopBits_ = 1;
  int inSize_ = 4096;
  int outSize_ = 4096;
  bool promptForPort_ = true;
  bool autoOpen_ = true;
  bool open_ = false;
  bool dtr_ = true;
  bool rts_ = true;
  TTapiMode tapiMode_ = tmAuto;
  THWFlowOptionSet hwFlow_ = 0;
  TSWFlowOptions swFlow_ = swfNone;
  int triggerLength_ = 1;

  State state_ = State::Closed;
  bool openPending_ = false;
  bool copyTriggers_ = false;
  TScTriggerSave savedTriggers_;
  std::vector<User> users_;
  std::unique_ptr<TScBaseDispatcher> dispatcher_;
  std::unique_ptr<TScBaseDispatcher> closing_;  // closed from inside a notification
  std::shared_ptr<Token> token_;
  ScSynchronizer synchronizer_;
  InstrumentLogSink log_;
};

class TScComPort : public TScCustomComPort {
public:
  using TScCustomComPort::TScCustomComPort;
};

// The instrument's RS-232 port.
class TVTQComm : public TScComPort {
public:
  using TScComPort::TScComPort;
  // Stored only; clamped to 0 .. 1000.
  int TxDelay() const { return txDelay_; }
  void SetTxDelay(int delay) { txDelay_ = delay < 0 ? 0 : (delay > 1000 ? 1000 : delay); }
  // Input flush, then output flush.
  void FlushBuffers();

private:
  int txDelay_ = 20;
};
