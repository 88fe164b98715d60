/*
 * Holds the port's settings and the state machine around its dispatcher: Closed, Opened, and
 * ShuttingDown while a close is under way. Settings are stored at once and passed on only when the
 * port is open; DoOpen hands the stored ones to a new dispatcher. A close requested from inside a
 * notification cannot finish there, so DoClose parks the dispatcher in closing_ and
 * FinishPendingClose completes it later, from a posted call or from the next public call that runs
 * ReapPendingClose. Registered users are told of each step.
 */
#include "ScComPort.h"

#include "ScBackend.h"
#include "ScExcept.h"
#include "ScStrMap.h"

namespace {
constexpr int kErrNoPortSelected = -2011;
constexpr int kErrNullApi = -3001;
constexpr int kErrCommNotOpen = -2007;
constexpr int kErrAlreadyOpen = -2008;
constexpr int kErrPermissionRefused = -1314;  // the device's system error ERROR_PRIVILEGE_NOT_HELD
constexpr int kErrBadId = -2001;
constexpr int kErrDeviceWrite = -160;
}  // namespace

TScCustomComPort::TScCustomComPort(Clock& clock)
    : clock_(clock), token_(std::make_shared<Token>(Token{this})) {}

TScCustomComPort::~TScCustomComPort() {
  // Calls still queued in the synchronizer reach the port through this token, so clearing it first
  // turns them into no-ops.
  token_->port = nullptr;
  // A destructor must not let an exception out, so whatever a callback throws during the close is
  // dropped.
  try {
    if (state_ == State::Opened) DoClose();
  } catch (...) {
  }
  if (closing_) closing_->FinishClose();
  closing_.reset();
  dispatcher_.reset();
  NotifyUsers(ScPortDestroyed);
}

void TScCustomComPort::Log(const std::string& line) {
  if (log_) log_(line);
}

void TScCustomComPort::SetDeviceLayer(TDeviceLayer layer) {
  // The layer takes effect when a dispatcher is created, so it can change only while the port is
  // closed.
  if (state_ == State::Closed && layer == dlWin32) deviceLayer_ = layer;
}

void TScCustomComPort::SetComNumber(int n) {
  ReapPendingClose();
  if (state_ != State::Opened) {
    comNumber_ = n;
    return;
  }
  TScTriggerSave save;
  // Taken before DoClose, because users told of the closing may remove their triggers. Put into
  // savedTriggers_ afterwards, this snapshot replaces the one DoClose made.
  dispatcher_->SaveTriggers(save);
  DoClose();
  comNumber_ = n;
  savedTriggers_ = save;
  copyTriggers_ = true;
  // If the close is still pending, this only sets openPending_, and the port opens under the new
  // number once the old dispatcher is gone.
  SetOpen(true);
}

void TScCustomComPort::ApplyLine() {
  if (dispatcher_ && state_ == State::Opened)
    RaiseForErrorCode(this, dispatcher_->SetLine(baud_, parity_, stopBits_, dataBits_));
}

void TScCustomComPort::SetBaud(int baud) {
  baud_ = baud;
  ApplyLine();
}
void TScCustomComPort::SetParity(TParity parity) {
  parity_ = parity;
  ApplyLine();
}
void TScCustomComPort::SetDataBits(int bits) {
  dataBits_ = bits;
  ApplyLine();
}
void TScCustomComPort::SetStopBits(int bits) {
  stopBits_ = bits;
  ApplyLine();
}

void TScCustomComPort::SetInSize(int size) {
  inSize_ = size;
  if (dispatcher_ && state_ == State::Opened) RaiseForErrorCode(this, dispatcher_->SetupQueues(inSize_, outSize_));
}
void TScCustomComPort::SetOutSize(int size) {
  outSize_ = size;
  if (dispatcher_ && state_ == State::Opened) RaiseForErrorCode(this, dispatcher_->SetupQueues(inSize_, outSize_));
}

void TScCustomComPort::SetDTR(bool on) {
  dtr_ = on;
  if (dispatcher_ && state_ == State::Opened) RaiseForErrorCode(this, dispatcher_->SetDTR(on));
}
void TScCustomComPort::SetRTS(bool on) {
  rts_ = on;
  if (dispatcher_ && state_ == State::Opened) RaiseForErrorCode(this, dispatcher_->SetRTS(on));
}

void TScCustomComPort::SetTriggerLength(int length) {
  triggerLength_ = length;
  if (dispatcher_ && state_ == State::Opened) dispatcher_->ChangeLengthTrigger(length);
}

void TScCustomComPort::SetOpen(bool open) {
  ReapPendingClose();
  if (IsLoading()) {
    // While loading, the wish is only recorded, as other settings may not have arrived yet.
    open_ = open;
    return;
  }
  if (open) {
    if (state_ == State::ShuttingDown)
      openPending_ = true;
    else if (state_ == State::Closed)
      DoOpen();
  } else {
    // A later request to close cancels an open that was waiting for the shutdown.
    openPending_ = false;
    if (state_ == State::Opened) DoClose();
  }
}

void TScCustomComPort::CheckComNumber() {
  if (comNumber_ != 0) return;
  if (!promptForPort_) RaiseForErrorCode(this, kErrNoPortSelected);
  const int chosen = PromptForPortDialog ? PromptForPortDialog() : 0;
  if (chosen <= 0) RaiseForErrorCode(this, kErrNoPortSelected);
  comNumber_ = chosen;
}

void TScCustomComPort::DoOpen() {
  // With tapiMode_ at tmOn the number may stay 0; otherwise one must be set or chosen, or this
  // raises.
  if (tapiMode_ != tmOn) CheckComNumber();
  try {
    if (CustomDispatcher)
      dispatcher_ = CustomDispatcher(clock_);
    else if (deviceLayer_ != dlWin32)
      RaiseForErrorCode(this, kErrNullApi);
    else
      dispatcher_ = std::make_unique<TScWin32Dispatcher>(clock_);
    dispatcher_->ComName = "COM" + std::to_string(comNumber_);
    dispatcher_->SetSynchronizer(synchronizer_);
    dispatcher_->SetLogSink(log_);
    // Registered before Open, so a line lost right after the start is not missed.
    HearLineLost(*dispatcher_);
    std::uint32_t flags = (dtr_ ? ScDtrOn : 0) | (rts_ ? ScRtsOn : 0) | ((hwFlow_ & hwfUseDTR) ? ScDtrFlow : 0) |
                          ((hwFlow_ & hwfUseRTS) ? ScRtsFlow : 0);
    int rc = dispatcher_->Open("\\\\.\\COM" + std::to_string(comNumber_), baud_, flags, outSize_, inSize_, stopBits_,
                               dataBits_, parity_);
    // The dispatcher's own codes are translated to the port's, so -5, the system's access refusal,
    // is reported as already open.
    if (rc == -5) rc = kErrAlreadyOpen;
    if (rc == -2 || rc == -3) rc = kErrBadId;
    // Not another program's hold on the port: its permissions refuse this account.
    if (rc == kErrPermissionRefused) throw EOpenComm(ErrorMessageText(-rc), rc);
    if (rc != 0) RaiseForErrorCode(this, rc);
    state_ = State::Opened;
    // A new dispatcher knows nothing of the stored length, which SetTriggerLength could only pass
    // to an open one.
    dispatcher_->ChangeLengthTrigger(triggerLength_);
    open_ = true;
    // Triggers survive a reopen. They are restored before the users hear of the opening, so
    // handles they kept are in place by then.
    if (copyTriggers_) {
      dispatcher_->RestoreTriggers(savedTriggers_);
      copyTriggers_ = false;
    }
    NotifyUsers(ScPortOpened);
    if (OnPortOpen) OnPortOpen();
  } catch (...) {
    // Users told of the open learn that it failed, so none keeps using the freed dispatcher.
    if (state_ == State::Opened) {
      state_ = State::ShuttingDown;
      try {
        NotifyUsers(ScPortClosing);
      } catch (...) {
      }
    }
    dispatcher_.reset();
    // ShuttingDown here means the failure came after the port had opened; a plain failed open
    // sends no closing or closed notice.
    const bool told = state_ == State::ShuttingDown;
    state_ = State::Closed;
    open_ = false;
    if (told) {
      try {
        NotifyUsers(ScPortClosed);
      } catch (...) {
      }
    }
    throw;
  }
}

void TScCustomComPort::HearLineLost(TScBaseDispatcher& dispatcher) {
  // Kept only to compare identities; the posted call never dereferences it.
  const TScBaseDispatcher* reporter = &dispatcher;
  std::weak_ptr<Token> token = token_;
  ScSynchronizer post = synchronizer_;
  // The dispatch thread is stopped before the port lets go of its dispatcher, so the port
  // outlives every call of this handler; the call it queues may not, and looks first.
  dispatcher.RegisterEventTriggerHandler(this, [this, reporter, token, post](std::uint32_t msg, std::uint32_t, std::int32_t) {
    if (msg != APW_LINELOST) return;
    // Without a synchronizer the handler runs directly on the thread that reported the loss.
    if (!post) {
      if (OnLineLost) OnLineLost();
      return;
    }
    post([reporter, token] {
      auto t = token.lock();
      TScCustomComPort* port = t ? t->port : nullptr;
      // The port may have been closed or reopened while the call was queued, and a loss on an
      // earlier dispatcher must not be reported for the present one.
      if (port && port->state_ == State::Opened && port->dispatcher_.get() == reporter && port->OnLineLost)
        port->OnLineLost();
    });
  });
}

void TScCustomComPort::DoClose() {
  if (state_ != State::Opened) return;
  Tracing = Tracing == tlOff ? tlOff : tlDump;
  Logging = Logging == tlOff ? tlOff : tlDump;
  // Set before the users are called, so a close made from one of their callbacks returns at once.
  state_ = State::ShuttingDown;
  NotifyUsers(ScPortClosing);
  dispatcher_->SaveTriggers(savedTriggers_);
  copyTriggers_ = true;
  dispatcher_->Close();
  if (dispatcher_->ClosePending()) {
    // Closed from inside a notification: the dispatch thread finishes its pass first.
    closing_ = std::move(dispatcher_);
    if (synchronizer_) {
      // A weak reference, so the queued call does not keep the token alive and does nothing once
      // the port is gone.
      std::weak_ptr<Token> token = token_;
      synchronizer_([token] {
        if (auto t = token.lock(); t && t->port) t->port->FinishPendingClose();
      });
    }
  } else {
    dispatcher_.reset();
    state_ = State::Closed;
    open_ = false;
  }
  NotifyUsers(ScPortClosed);
  if (OnPortClose) OnPortClose();
}

void TScCustomComPort::ReapPendingClose() {
  // The dispatch thread cannot wait for its own end, nor can a call it is waiting on, so there the
  // close is left for later.
  if (closing_ && !closing_->OnDispatchThread() && !closing_->InsideSynchronizedCall()) FinishPendingClose();
}

void TScCustomComPort::FinishPendingClose() {
  if (!closing_) return;
  closing_->FinishClose();
  if (closing_->ThreadsRunning()) return;  // still inside the notification; tried again later
  closing_.reset();
  state_ = State::Closed;
  open_ = false;
  if (openPending_) {
    openPending_ = false;
    // A postponed open has no caller waiting for its result, so the failure is logged instead of
    // raised.
    try {
      DoOpen();
    } catch (const std::exception& e) {
      Log(std::string("Opening the port failed: ") + e.what());
    }
  }
}

void TScCustomComPort::NotifyUsers(int kind) {
  // Works on a copy because a callback may register or deregister users; one removed during the
  // round is still called. The latest registered is told first.
  const auto users = users_;
  for (auto it = users.rbegin(); it != users.rend(); ++it) it->callback(*this, kind);
}

void TScCustomComPort::RegisterUserCallbackEx(const void* owner, TScPortCallback callback) {
  users_.push_back({owner, std::move(callback)});
}

void TScCustomComPort::DeregisterUserCallbackEx(const void* owner) {
  std::erase_if(users_, [owner](const User& u) { return u.owner == owner; });
}

TScBaseDispatcher& TScCustomComPort::Dispatcher() {
  ReapPendingClose();
  // With autoOpen_ set, the first use opens a closed port; during a shutdown it does not, and the
  // next line raises.
  if (!dispatcher_ && autoOpen_ && !IsLoading() && state_ == State::Closed) SetOpen(true);
  if (!dispatcher_) RaiseForErrorCode(this, kErrCommNotOpen);
  return *dispatcher_;
}

void TScCustomComPort::PutString(const std::string& s) {
  ReapPendingClose();
  if (state_ == State::ShuttingDown) return;
  auto& d = Dispatcher();
  // Writes can fail after PutBlock has returned, so the error of an earlier one surfaces here, and
  // the new text is not queued.
  if (const auto error = d.TakeWriteError()) {
    Log("Sending to COM" + std::to_string(comNumber_) + " failed (system error " + std::to_string(error) +
        "); the text was not sent");
    RaiseForErrorCode(this, kErrDeviceWrite);
  }
  RaiseForErrorCode(this, d.PutBlock(s.data(), static_cast<int>(s.size())));
}

void TScCustomComPort::FlushInBuffer() {
  ReapPendingClose();
  if (state_ == State::ShuttingDown) return;
  if (!dispatcher_) RaiseForErrorCode(this, kErrCommNotOpen);
  RaiseForErrorCode(this, dispatcher_->FlushInBuffer());
}

void TScCustomComPort::FlushOutBuffer() {
  ReapPendingClose();
  if (state_ == State::ShuttingDown) return;
  if (!dispatcher_) RaiseForErrorCode(this, kErrCommNotOpen);
  RaiseForErrorCode(this, dispatcher_->FlushOutBuffer());
}

int TScCustomComPort::AddTimerTrigger() {
  // During a shutdown no trigger is made and 0 is returned.
  if (state_ == State::ShuttingDown) return 0;
  return RaiseForErrorCode(this, Dispatcher().AddTimerTrigger());
}

void TScCustomComPort::SetTimerTrigger(int handle, int ticks, bool activate) {
  if (state_ == State::ShuttingDown) return;
  RaiseForErrorCode(this, Dispatcher().SetTimerTrigger(handle, ticks, activate));
}

void TVTQComm::FlushBuffers() {
  // If clearing the input raises, the output is left as it is.
  FlushInBuffer();
  FlushOutBuffer();
}
