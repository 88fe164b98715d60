/*
 * Drives one serial line with three threads. The com thread waits for a device event and wakes the
 * dispatch thread, which moves received bytes into the input ring, checks the data, length, status
 * and timer triggers, and calls the registered handlers through Notify. PutBlock only queues bytes
 * in the output ring, and the output thread writes them to the device. Separate locks guard the
 * output ring, the input ring, and the triggers with the handler list; handlers are called with
 * none of these held by the dispatcher. Open resets this state and starts the threads last; Close
 * stops them, or leaves the end to FinishClose when a handler calls it.
 */
#include "ScDispatcher.h"

#include <algorithm>
#include <cstring>

#include "Exceptions.h"

namespace {

// The program's dispatchers; an entry's index is the dispatcher's handle.
std::mutex& ListLock() {
  // A static inside the function is built at its first use, so a dispatcher created during the
  // program's static initialisation still finds a ready lock.
  static std::mutex lock;
  return lock;
}
std::vector<TScBaseDispatcher*>& DispatcherList() {
  static std::vector<TScBaseDispatcher*> list;
  return list;
}

// Takes the first free slot before growing the list: with slots A, null, C the new dispatcher gets
// handle 1.
int AddToList(TScBaseDispatcher* d) {
  std::lock_guard lock(ListLock());
  auto& list = DispatcherList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!list[i]) {
      list[i] = d;
      return static_cast<int>(i);
    }
  list.push_back(d);
  return static_cast<int>(list.size() - 1);
}

// Clears the slot instead of erasing it, because erasing would shift the entries behind it and
// change their handles. Only empty slots at the end are cut off: from A, null, C, removing handle
// 2 leaves just A.
void RemoveFromList(int handle) {
  std::lock_guard lock(ListLock());
  auto& list = DispatcherList();
  if (handle >= 0 && handle < static_cast<int>(list.size())) list[handle] = nullptr;
  while (!list.empty() && !list.back()) list.pop_back();
}

constexpr std::uint32_t kEventMask = EV_RXCHAR | EV_CTS | EV_DSR | EV_RLSD | EV_BREAK | EV_ERR | EV_RING;
// Failures are negative, so one int can carry either an error or a count or handle. System errors
// use the same scheme with the sign turned: ERROR_GEN_FAILURE, 31, is returned as -31.
constexpr int kErrBufferIsEmpty = -3007;
constexpr int kErrOutputBufferTooSmall = -3006;
constexpr int kErrPutBlockFail = -3004;
constexpr int kErrBadArgument = -1002;
constexpr int kErrNoMoreTriggers = -5001;
constexpr int kErrTriggerTooLong = -5002;
constexpr int kErrBadTriggerHandle = -5003;
constexpr std::size_t kMaxTriggerLength = 255;

}  // namespace

// One call handed to the synchronizer. It goes from Queued to Running to Done, or from Queued to
// Cancelled; once running it can't be cancelled. The mutex guards state and runner, and shared
// ownership keeps the object alive for whichever side lets go last.
struct TScBaseDispatcher::SyncCall {
  std::mutex m;
  std::condition_variable cv;
  enum State { Queued, Running, Done, Cancelled } state = Queued;
  // Lets Close and a deregistration find out that they were called from within the call, on the
  // thread the dispatch thread is waiting for.
  std::thread::id runner;
  std::function<void()> call;
};

TScBaseDispatcher::TScBaseDispatcher(Clock& clock) : clock_(clock), handle_(AddToList(this)) {}

// Stops nothing itself: Shutdown must have joined the threads before, since destroying a
// std::thread that is still joinable ends the program.
TScBaseDispatcher::~TScBaseDispatcher() { RemoveFromList(handle_); }

// A close made inside a handler has left the device open and the dispatch thread unjoined, so that
// case is completed here from outside.
void TScBaseDispatcher::Shutdown() {
  if (closePending_)
    FinishClose();
  else
    Close();
  // Close returns early when the device isn't open, so the threads are stopped here as well. A
  // repeated stop does no harm, as joined threads are skipped.
  StopThreads(false);
}

void TScBaseDispatcher::Log(const std::string& line) {
  if (log_) log_(line);
}

// The output count is replaced by the ring's. It includes the piece being written, because the
// output thread lowers the count only after the device write returns.
std::uint32_t TScBaseDispatcher::StatusRead(TComStat& stat) {
  std::uint32_t errors = GetComError(stat);
  std::lock_guard lock(outLock_);
  stat.cbOutQue = static_cast<std::uint32_t>(outCount_);
  return errors;
}

// Returns 0 or a negative error. Rings, triggers and line settings are put in place before the
// threads start, so that no thread sees values from an earlier opening. Triggers don't survive an
// Open, but registered handlers do.
int TScBaseDispatcher::Open(const std::string& deviceName, int baud, std::uint32_t flags, int outSize, int inSize,
                            int stopBits, int dataBits, int parity) {
  kill_ = false;
  closePending_ = false;
  int rc = DeviceOpen(deviceName);
  if (rc < 0) return rc;
  deviceOpen_ = true;
  if (!SetupCom(inSize, outSize)) {
    Close();
    return -static_cast<int>(ERROR_GEN_FAILURE);
  }
  {
    std::lock_guard lock(receiveLock_);
    inRing_.assign(ScDispatchReceiveRingSize, 0);
    inRead_ = inWrite_ = inCount_ = 0;
    noticeMode_ = false;
    received_ = lastNotified_ = scanned_ = 0;
  }
  {
    std::lock_guard lock(outLock_);
    // At least one byte, since PutBlock takes an empty ring to mean that the dispatcher was never
    // opened. The capacity it works with is outSize_, not the size of this buffer.
    outRing_.assign(static_cast<std::size_t>(std::max(outSize, 1)), 0);
    outRead_ = outWrite_ = outCount_ = 0;
    outputReady_ = general_ = false;
    inSize_ = inSize;
    outSize_ = outSize;
  }
  writeError_ = 0;
  writeFailedNotice_ = false;
  lineLostPending_ = 0;
  std::lock_guard general(generalLock_);
  GetComState(dcb_);
  dtrAuto_ = flags & ScDtrFlow;
  rtsAuto_ = flags & ScRtsFlow;
  dtrState_ = flags & ScDtrOn;
  rtsState_ = flags & ScRtsOn;
  // With automatic flow control the line is left alone here; otherwise it gets the level asked for
  // in the flags.
  if (!dtrAuto_) EscapeComFunction(dtrState_ ? SETDTR : CLRDTR);
  if (!rtsAuto_) EscapeComFunction(rtsState_ ? SETRTS : CLRRTS);
  timers_.clear();
  dataTriggers_.clear();
  statusTriggers_.clear();
  outputSent_ = false;
  startMs_ = clock_.MonotonicMs();
  lengthTrigger_ = 0;
  // The first handle given out is then 8. Handle 1 stays free for the length trigger, which
  // RemoveTrigger knows by that number.
  handleCounter_ = 1;
  modemStatus_ = static_cast<std::uint8_t>(ModemStatusRead());
  // Stands in as the old speed in SetLine if the device reports a rate of 0, which would otherwise
  // be a divisor there.
  lastBaud_ = 115200;
  rc = SetLine(baud, parity, stopBits, dataBits);
  if (rc < 0) {
    Close();
    return rc;
  }
  TComStat stat;
  StatusRead(stat);
  try {
    StartDispatcher();
  } catch (...) {
    Close();
    throw;
  }
  return 0;
}

// Changes the line settings after queued output has had time to leave. Baud 0, parity 5, data bits
// 9 and stop bits 3 each mean "keep the present value". Five data bits force one and a half stop
// bits, whatever was asked for.
int TScBaseDispatcher::SetLine(int baud, int parity, int stopBits, int dataBits) {
  std::unique_lock lock(generalLock_);
  TCommState state = dcb_;
  if (GetComState(state) < 0) return -static_cast<int>(ERROR_GEN_FAILURE);
  state.fBinary = true;
  state.fParity = false;
  state.fDsrSensitivity = false;
  state.fNull = false;
  state.fTXContinueOnXoff = true;
  TCommState wanted = state;
  if (baud != 0) wanted.BaudRate = static_cast<std::uint32_t>(baud);
  if (parity != 5) wanted.Parity = static_cast<std::uint8_t>(parity);
  if (dataBits != 9) wanted.ByteSize = static_cast<std::uint8_t>(dataBits);
  if (stopBits != 3) wanted.StopBits = stopBits >= 2 ? TWOSTOPBITS : ONESTOPBIT;
  if (wanted.ByteSize == 5) wanted.StopBits = ONE5STOPBITS;
  // Nothing changes, so the wait for the output and the pause are skipped.
  if (wanted.BaudRate == state.BaudRate && wanted.Parity == state.Parity && wanted.ByteSize == state.ByteSize &&
      wanted.StopBits == state.StopBits) {
    dcb_ = state;
    return 0;
  }
  const int oldBaud = state.BaudRate ? static_cast<int>(state.BaudRate) : lastBaud_;
  // Bits per character at the old settings: start bit, data, parity and stop. Eight data bits
  // without parity and with one stop bit make 1 + 8 + 0 + 1 = 10.
  const int bits = 1 + state.ByteSize + (state.Parity != NOPARITY ? 1 : 0) + (state.StopBits == ONESTOPBIT ? 1 : 2);
  // The wait below can take some 10 seconds, 5000 rounds of 2 ms, and the triggers and handlers
  // share this lock.
  lock.unlock();
  // Let queued output leave at the old settings, then allow 18 characters on the line.
  for (int i = 0; i < 5000 && OutBuffUsed() > 0; ++i) clock_.Sleep(2);
  // Counted in units of 0.1 microseconds. At 9600 baud and 10 bits, 1041 * 10 * 18 = 187380, which
  // is rounded up to 19 ms. A pause under 1 ms is doubled first: at 230400 baud 7740 becomes
  // 15480, so 2 ms.
  long pause = (10000000L / oldBaud) * bits * 18;
  if (pause < 10000) pause *= 2;
  clock_.Sleep((pause + 9999) / 10000);
  lock.lock();
  // Read again because the lock was free during the pause. The wanted values go onto the fresh
  // state, so other fields changed meanwhile are kept.
  GetComState(state);
  state.BaudRate = wanted.BaudRate;
  state.Parity = wanted.Parity;
  state.ByteSize = wanted.ByteSize;
  state.StopBits = wanted.StopBits;
  state.fBinary = true;
  state.fParity = false;
  // The control fields take effect with the new state, so they must carry the level set by hand;
  // otherwise a change of speed could also switch the line.
  if (!dtrAuto_) state.fDtrControl = dtrState_ ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
  if (!rtsAuto_) state.fRtsControl = rtsState_ ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
  int rc = SetComState(state);
  if (rc < 0) return rc;
  dcb_ = state;
  lastBaud_ = static_cast<int>(state.BaudRate);
  if (!dtrAuto_) EscapeComFunction(dtrState_ ? SETDTR : CLRDTR);
  if (!rtsAuto_) EscapeComFunction(rtsState_ ? SETRTS : CLRRTS);
  return 0;
}

int TScBaseDispatcher::GetLine(int& baud, int& parity, int& stopBits, int& dataBits) {
  std::lock_guard lock(generalLock_);
  GetComState(dcb_);
  baud = static_cast<int>(dcb_.BaudRate);
  parity = dcb_.Parity;
  // One and a half stop bits are reported as 2.
  stopBits = dcb_.StopBits == ONESTOPBIT ? 1 : 2;
  dataBits = dcb_.ByteSize;
  return 0;
}

int TScBaseDispatcher::SetupQueues(int inSize, int outSize) {
  return SetupCom(inSize, outSize) ? 0 : -static_cast<int>(ERROR_GEN_FAILURE);
}

// Queues the whole block or nothing and doesn't wait for room. The data is copied, so the caller
// may reuse its buffer at once. A length of zero or less is refused.
int TScBaseDispatcher::PutBlock(const void* data, int length) {
  std::unique_lock lock(outLock_);
  if (outRing_.empty()) return kErrPutBlockFail;
  const int free = outSize_ - outCount_;
  if (free < length) return kErrOutputBufferTooSmall;
  if (length <= 0) return kErrPutBlockFail;
  const auto* p = static_cast<const char*>(data);
  // The block may wrap round the ring's end. With a size of 10, a write position of 8 and 5 bytes,
  // 2 go to position 8 and 3 to the start, and the write position becomes 3.
  const int first = std::min(length, outSize_ - outWrite_);
  std::memcpy(outRing_.data() + outWrite_, p, static_cast<std::size_t>(first));
  std::memcpy(outRing_.data(), p + first, static_cast<std::size_t>(length - first));
  outWrite_ = (outWrite_ + length) % outSize_;
  outCount_ += length;
  // A flag as well as a signal: if the output thread is busy and not waiting, it still finds the
  // new work at its next look.
  outputReady_ = true;
  lock.unlock();
  outCv_.notify_all();
  outputSent_ = true;
  {
    std::lock_guard trace(traceLock_);
    trace_.Add('T', p, length);
  }
  AddLog("PutBlock " + std::to_string(length) + " bytes");
  return 0;
}

// Gives exactly the asked number of bytes or an error, without a partial read. While handlers are
// being told of data, the bytes stay in the ring and only the handler's own read mark moves;
// Notify removes them afterwards. Outside that, reading takes them out at once.
int TScBaseDispatcher::GetBlock(void* buffer, int length) {
  std::lock_guard lock(receiveLock_);
  // After a handler has read 5 bytes of 20, the mark is 5: its next read starts there and may take
  // up to 15, while inCount_ is still 20.
  const int offset = noticeMode_ ? handlerRead_ : 0;
  if (length < 0 || inCount_ - offset < length) return kErrBufferIsEmpty;
  const int start = (inRead_ + offset) % ScDispatchReceiveRingSize;
  const int first = std::min(length, ScDispatchReceiveRingSize - start);
  auto* out = static_cast<char*>(buffer);
  std::memcpy(out, inRing_.data() + start, static_cast<std::size_t>(first));
  std::memcpy(out + first, inRing_.data(), static_cast<std::size_t>(length - first));
  {
    std::lock_guard trace(traceLock_);
    trace_.Add('R', out, length);
  }
  if (noticeMode_) {
    handlerRead_ += length;
  } else {
    inRead_ = (inRead_ + length) % ScDispatchReceiveRingSize;
    inCount_ -= length;
  }
  return length;
}

int TScBaseDispatcher::InBuffUsed() {
  std::lock_guard lock(receiveLock_);
  // Counts from the same mark as GetBlock, so a handler sees what is left for it to read.
  return inCount_ - (noticeMode_ ? handlerRead_ : 0);
}

std::uint64_t TScBaseDispatcher::ReceivedTotal() {
  std::lock_guard lock(receiveLock_);
  // Counts the bytes taken from the device since Open; reading or flushing doesn't lower it.
  return received_;
}

int TScBaseDispatcher::OutBuffUsed() {
  std::lock_guard lock(outLock_);
  return outCount_;
}

int TScBaseDispatcher::OutBuffFree() {
  std::lock_guard lock(outLock_);
  return outSize_ - outCount_;
}

int TScBaseDispatcher::FlushInBuffer() {
  int rc = deviceOpen_ ? FlushCom(1) : 0;
  std::lock_guard lock(receiveLock_);
  if (noticeMode_) {
    // The ring must not move under a running notification, so the bytes are only marked as read,
    // and Notify drops them when the handlers are through.
    maxHandlerRead_ = inCount_;
  } else {
    inRead_ = inWrite_;
    inCount_ = 0;
  }
  return rc;
}

int TScBaseDispatcher::FlushOutBuffer() {
  // Without an output thread nobody would acknowledge, and the wait would run its full 5 seconds.
  if (outThread_.joinable()) {
    // An acknowledge left over from a wait that gave up is not this purge's.
    acknowledge_.Reset();
    {
      // Emptied at once, under the lock: the output thread takes no piece of what is purged,
      // also after it acknowledged, and what is sent after the purge starts at the ring's start
      // with nothing older written over it.
      std::lock_guard lock(outLock_);
      outRead_ = outWrite_ = outCount_ = 0;
      // Tells the output thread that the piece it is writing no longer belongs to the ring, so it
      // must not deduct that piece from newer blocks.
      ++outPurges_;
      general_ = true;
    }
    outCv_.notify_all();
    // A write held up by the other side would otherwise delay the acknowledgement.
    CancelDeviceWrite();
    // The piece on its way is written or cancelled before the device's own queue is purged.
    acknowledge_.Wait(5000);
  }
  return deviceOpen_ ? FlushCom(0) : 0;
}

// Returns 1 and changes nothing when flow control drives the line. The level is remembered because
// SetLine has to apply it again.
int TScBaseDispatcher::SetDTR(bool on) {
  std::lock_guard lock(generalLock_);
  if (dtrAuto_) return 1;
  dtrState_ = on;
  return EscapeComFunction(on ? SETDTR : CLRDTR) < 0 ? kErrBadArgument : 0;
}

int TScBaseDispatcher::SetRTS(bool on) {
  std::lock_guard lock(generalLock_);
  if (rtsAuto_) return 1;
  rtsState_ = on;
  return EscapeComFunction(on ? SETRTS : CLRRTS) < 0 ? kErrBadArgument : 0;
}

std::uint8_t TScBaseDispatcher::GetModemStatus() {
  modemStatus_ = static_cast<std::uint8_t>(ModemStatusRead());
  return modemStatus_;
}

// Reading and clearing are one step, so an error added by the dispatch thread in between isn't
// lost.
std::uint32_t TScBaseDispatcher::GetLineError() { return lineError_.exchange(0); }

void TScBaseDispatcher::ChangeLengthTrigger(int length) { lengthTrigger_ = length; }

// Handles are multiples of 8, leaving the low three bits for a status trigger's kind. The counter
// gives 8, 16 and so on up to 4095 * 8 = 32760; after that the lowest handle up to 4096 that no
// trigger holds is used again. The caller must hold the general lock.
int TScBaseDispatcher::NextTriggerHandle() {
  if (handleCounter_ < 4096) return handleCounter_++ * 8;
  for (int h = 8; h <= 4096; h += 8)
    if (std::none_of(timers_.begin(), timers_.end(), [h](const auto& t) { return t.Handle == h; }) &&
        std::none_of(dataTriggers_.begin(), dataTriggers_.end(), [h](const auto& t) { return t.Handle == h; }) &&
        std::none_of(statusTriggers_.begin(), statusTriggers_.end(), [h](const auto& t) { return (t.Handle & ~7) == h; }))
      return h;
  return kErrNoMoreTriggers;
}

// Takes patterns of 1 to 255 bytes; an empty one gets the same error as one too long. The trigger
// is live at once and stays so after a match, unlike status and timer triggers.
int TScBaseDispatcher::AddDataTrigger(const std::string& pattern, bool ignoreCase) {
  if (pattern.empty() || pattern.size() > kMaxTriggerLength) return kErrTriggerTooLong;
  std::lock_guard lock(generalLock_);
  const int handle = NextTriggerHandle();
  if (handle < 0) return handle;
  dataTriggers_.push_back({handle, pattern, ignoreCase, {}});
  AddLog("AddDataTrigger " + std::to_string(handle));
  return handle;
}

int TScBaseDispatcher::AddStatusTrigger(int kind) {
  if (kind < stModem || kind > stOutSent) return kErrBadArgument;
  std::lock_guard lock(generalLock_);
  const int handle = NextTriggerHandle();
  if (handle < 0) return handle;
  // The kind is stored in the handle: base 16 with kind 2 becomes 18. SetStatusTrigger needs this
  // full value, and the trigger reports nothing until it is armed there.
  statusTriggers_.push_back({handle | kind, 0, false});
  AddLog("AddStatusTrigger " + std::to_string(handle | kind));
  return handle | kind;
}

// Arming holds for one report: CheckStatusTriggers disarms the trigger when it hits, so a handler
// that wants more must arm it again.
int TScBaseDispatcher::SetStatusTrigger(int handle, int value, bool activate) {
  std::lock_guard lock(generalLock_);
  for (auto& t : statusTriggers_) {
    if (t.Handle != handle) continue;
    t.Value = value;
    t.Active = activate;
    // "Output sent" counts blocks queued from the arming on.
    if (activate && t.Kind() == stOutSent) outputSent_ = false;
    // A waiting dispatch thread starts looking at the line.
    if (activate) commEvent_.Set();
    return 0;
  }
  return kErrBadTriggerHandle;
}

int TScBaseDispatcher::AddTimerTrigger() {
  std::lock_guard lock(generalLock_);
  const int handle = NextTriggerHandle();
  if (handle < 0) return handle;
  TScTimerTrigger t;
  t.Handle = handle;
  timers_.push_back(t);
  return handle;
}

int TScBaseDispatcher::SetTimerTrigger(int handle, int ticks, bool activate) {
  std::lock_guard lock(generalLock_);
  for (auto& t : timers_) {
    if (t.Handle != handle) continue;
    if (activate) {
      // Zero ticks start the timer again with the count it had before.
      if (ticks != 0) t.Ticks = ticks;
      StartTickTimer(t.Timer, t.Ticks, clock_);
      // A waiting dispatch thread learns when to wake.
      commEvent_.Set();
    }
    t.Active = activate;
    return 0;
  }
  return kErrBadTriggerHandle;
}

// The three lists can be searched in turn with one number because their handles come from the same
// counter.
int TScBaseDispatcher::RemoveTrigger(int handle) {
  if (handle == 1) {
    lengthTrigger_ = 0;
    return 0;
  }
  std::lock_guard lock(generalLock_);
  auto it = std::find_if(timers_.begin(), timers_.end(), [handle](const auto& t) { return t.Handle == handle; });
  if (it != timers_.end()) {
    timers_.erase(it);
    return 0;
  }
  auto data = std::find_if(dataTriggers_.begin(), dataTriggers_.end(), [handle](const auto& t) { return t.Handle == handle; });
  if (data != dataTriggers_.end()) {
    dataTriggers_.erase(data);
    return 0;
  }
  auto status = std::find_if(statusTriggers_.begin(), statusTriggers_.end(),
                             [handle](const auto& t) { return (t.Handle & ~7) == (handle & ~7); });
  // The low bits are ignored, so both 16 and 18 remove the status trigger with handle 18. Numbers
  // below 8 leave nothing after masking and belong to no status trigger.
  if (status != statusTriggers_.end() && handle > 7) {
    statusTriggers_.erase(status);
    return 0;
  }
  return kErrBadTriggerHandle;
}

// Copies the set under the lock, so that the dispatch thread can't disarm a trigger halfway
// through. The live triggers go on working.
void TScBaseDispatcher::SaveTriggers(TScTriggerSave& save) {
  std::lock_guard lock(generalLock_);
  save.LengthTrigger = lengthTrigger_;
  save.Timers = timers_;
  save.Data = dataTriggers_;
  save.Status = statusTriggers_;
}

void TScBaseDispatcher::RestoreTriggers(const TScTriggerSave& save) {
  std::lock_guard lock(generalLock_);
  lengthTrigger_ = save.LengthTrigger;
  timers_ = save.Timers;
  dataTriggers_ = save.Data;
  statusTriggers_ = save.Status;
}

// Handlers are called in the order of registration. One added during a notification goes to the
// end of the list and can still be called in that round.
void TScBaseDispatcher::RegisterEventTriggerHandler(const void* owner, TScEventHandler handler) {
  std::lock_guard lock(generalLock_);
  handlers_.push_back({owner, std::move(handler), false});
}

// When called from an outside thread, it returns only once the owner's handler is no longer
// running, so the owner may then be destroyed.
void TScBaseDispatcher::DeregisterEventTriggerHandler(const void* owner) {
  {
    std::lock_guard lock(generalLock_);
    for (auto& h : handlers_)
      if (h.owner == owner) h.removed = true;
    // Notify walks the list by index, so during a notification the entries are only marked and it
    // removes them at its end.
    if (!inNotification_)
      handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](const auto& h) { return h.removed; }),
                      handlers_.end());
  }
  // The dispatch thread, or a synchronised call it waits for, would wait for itself.
  if (OnDispatchThread() || InsideSynchronizedCall()) return;
  std::unique_lock call(callLock_);
  if (callingOwner_ != owner) return;
  // Set before the cancel: a synchronised call the handler queues after it is refused.
  callingRemoved_ = true;
  call.unlock();
  // The handler may be waiting for a call that this very thread would have to run; without the
  // cancel both would wait for each other.
  CancelSynchronize();
  call.lock();
  callDone_.wait(call, [&] { return callingOwner_ != owner; });
}

void TScBaseDispatcher::SetSynchronizer(ScSynchronizer synchronizer) { synchronizer_ = std::move(synchronizer); }

// Runs the call through the synchronizer and waits for it. False means it was refused or cancelled
// and never ran; a call that threw there still counts as run. Without a synchronizer it runs right
// here, and its exceptions reach the caller.
bool TScBaseDispatcher::Synchronize(const std::function<void()>& call) {
  if (!synchronizer_) {
    call();
    return true;
  }
  auto sc = std::make_shared<SyncCall>();
  sc->call = call;
  {
    // Checked under the lock that CancelSynchronize takes after setting the kill flag, so a
    // call is either never queued or seen and released by a close.
    std::lock_guard lock(syncLock_);
    if (kill_ || closePending_) return false;
    if (OnDispatchThread() && callingRemoved_) return false;
    currentSync_ = sc;
  }
  synchronizer_([sc, this] {
    {
      std::lock_guard lock(sc->m);
      // A cancelled call may still be reached much later. It ends here, before it touches the
      // dispatcher, which may be gone by then.
      if (sc->state != SyncCall::Queued) return;
      sc->state = SyncCall::Running;
      sc->runner = std::this_thread::get_id();
    }
    try {
      sc->call();
    } catch (const std::exception& e) {
      Log(std::string("Synchronised call failed: ") + e.what());
    } catch (...) {
      Log("Synchronised call failed");
    }
    // Told under the lock: the waiting thread, once it sees Done, may let the call go at once,
    // and must not do so while the condition is still being signalled.
    std::lock_guard lock(sc->m);
    sc->state = SyncCall::Done;
    sc->cv.notify_all();
  });
  bool ran;
  {
    std::unique_lock lock(sc->m);
    // There is no time limit: the wait ends when the call has run or CancelSynchronize releases
    // it.
    sc->cv.wait(lock, [&] { return sc->state == SyncCall::Done || sc->state == SyncCall::Cancelled; });
    ran = sc->state == SyncCall::Done;
  }
  std::lock_guard lock(syncLock_);
  currentSync_.reset();
  return ran;
}

void TScBaseDispatcher::CancelSynchronize() {
  std::lock_guard lock(syncLock_);
  if (!currentSync_) return;
  {
    std::lock_guard callLock(currentSync_->m);
    // A call already running is left to finish and wakes the waiting thread itself.
    if (currentSync_->state != SyncCall::Queued) return;
    currentSync_->state = SyncCall::Cancelled;
  }
  currentSync_->cv.notify_all();
}

bool TScBaseDispatcher::InsideSynchronizedCall() {
  std::lock_guard lock(syncLock_);
  if (!currentSync_) return false;
  std::lock_guard callLock(currentSync_->m);
  return currentSync_->state == SyncCall::Running && currentSync_->runner == std::this_thread::get_id();
}

// The threads start one after another because they share one acknowledgement event, which
// FlushOutBuffer also uses later. Each wait lasts at most 3 seconds.
void TScBaseDispatcher::StartDispatcher() {
  if (comThread_.joinable() || dispThread_.joinable() || outThread_.joinable())
    throw Exception("Dispatcher already started");
  kill_ = false;
  acknowledge_.Reset();
  comThread_ = std::thread([this] { ComThreadExecute(); });
  acknowledge_.Wait(3000);
  dispThread_ = std::thread([this] { DispatchThreadExecute(); });
  acknowledge_.Wait(3000);
  outThread_ = std::thread([this] { OutThreadExecute(); });
  acknowledge_.Wait(3000);
}

void TScBaseDispatcher::StopDispatcher() { StopThreads(false); }

// Stops the output thread, then the com thread, then the dispatch thread. From inside a
// notification the last one isn't joined, since it would be waiting for itself; it leaves its loop
// once the handler returns.
void TScBaseDispatcher::StopThreads(bool fromNotification) {
  kill_ = true;
  {
    std::lock_guard lock(outLock_);
    // Set under the lock, so the output thread can't check its condition just before the stop and
    // then fall asleep past the signal.
    general_ = true;
  }
  outCv_.notify_all();
  if (outThread_.joinable()) {
    CancelDeviceWrite();
    outThread_.join();
  }
  if (comThread_.joinable()) {
    // Clearing the mask ends a pending wait for a device event, and the release covers the case
    // where the thread is waiting for the dispatch thread instead. Either alone could leave the
    // join hanging.
    SetComMask(0);
    release_.Set();
    comThread_.join();
  }
  // A dispatch thread waiting for a call into the user-interface thread is released first;
  // the caller may be that thread, which could otherwise never run the call.
  CancelSynchronize();
  commEvent_.Set();
  if (!fromNotification && dispThread_.joinable()) dispThread_.join();
}

int TScBaseDispatcher::Close() {
  if (!deviceOpen_) return 0;
  const bool inside = OnDispatchThread() || InsideSynchronizedCall();
  // Output not yet sent is discarded. A caller that wants it to go out must wait for OutBuffUsed
  // to reach 0 before closing.
  FlushOutBuffer();
  FlushInBuffer();
  if (inside && inNotification_) {
    // The handler's caller is still on the stack, so the device stays open and 0 is returned;
    // FinishClose, called from outside, joins the dispatch thread and closes the device.
    closePending_ = true;
    StopThreads(true);
    return 0;
  }
  StopThreads(false);
  deviceOpen_ = false;
  return DeviceClose() < 0 ? -1 : 0;
}

void TScBaseDispatcher::FinishClose() {
  // Still inside the notification, where the join can't succeed, so nothing happens and the call
  // has to be made again later.
  if (OnDispatchThread() || InsideSynchronizedCall()) return;
  StopThreads(false);
  if (deviceOpen_) {
    deviceOpen_ = false;
    DeviceClose();
  }
}

// Passes on one event at a time: after waking the dispatch thread it waits until that has read the
// device, so that bytes still unread don't raise event after event.
void TScBaseDispatcher::ComThreadExecute() {
  ++runningThreads_;
  SetComMask(kEventMask);
  acknowledge_.Set();
  while (!kill_) {
    std::uint32_t mask = 0;
    if (!WaitComEvent(mask)) break;
    if (kill_) break;
    // Added to what is there, as the dispatch thread may not have taken the earlier events yet.
    lastEventMask_ |= mask;
    commEvent_.Set();
    release_.Wait(-1);
  }
  --runningThreads_;
}

// Each turn first empties the device into the ring, then lets the com thread go on, and only then
// looks at the lost line and the status and timer triggers. Handlers run on this thread, so a slow
// one delays further reading.
void TScBaseDispatcher::DispatchThreadExecute() {
  ++runningThreads_;
  dispatchThreadId_ = std::this_thread::get_id();
  acknowledge_.Set();
  long wait = -1;
  while (!kill_ && !closePending_) {
    commEvent_.Wait(wait);
    ++dispatchTurns_;
    if (kill_) break;
    // Taken and cleared in one step, so an event that arrives during this turn is kept for the
    // next.
    const std::uint32_t mask = lastEventMask_.exchange(0);
    if (mask & (EV_BREAK | EV_ERR)) {
      TComStat stat;
      lineError_ |= StatusRead(stat);
    }
    if ((mask & EV_ERR) && DeviceHungUp()) lineLostPending_ |= ScLineHungUp;
    if (writeFailedNotice_.exchange(false)) lineLostPending_ |= ScLineWriteFailed;
    ReadIntoRing();
    if (!inNotification_) {
      modemStatus_ = static_cast<std::uint8_t>(ModemStatusRead());
      // Repeated while a length notice was given; without new bytes the next scan returns false
      // and ends the loop.
      while (!kill_ && !closePending_ && ScanReceived()) {
      }
    }
    release_.Set();
    if (!closePending_ && !inNotification_) ReportLineLost();
    if (!closePending_ && !inNotification_)
      while (!kill_ && !closePending_ && (CheckStatusTriggers() || CheckTimerTriggers())) {
      }
    wait = NextTurnMs();
  }
  dispatchThreadId_ = std::thread::id();
  --runningThreads_;
}

// Waits for queued bytes, a purge or a stop, and writes the ring out in pieces. The lock is held
// except during the device write, so PutBlock can queue more while the line is busy.
void TScBaseDispatcher::OutThreadExecute() {
  ++runningThreads_;
  acknowledge_.Set();
  std::vector<char> piece;
  std::unique_lock lock(outLock_);
  for (;;) {
    outCv_.wait(lock, [this] { return outputReady_ || general_ || kill_ || closePending_; });
    if (kill_ || closePending_) break;
    if (general_) {
      general_ = false;
      acknowledge_.Set();
      continue;
    }
    outputReady_ = false;
    while (outCount_ > 0 && !general_ && !kill_) {
      // Written unlocked, from a copy: a purge meanwhile empties the ring and the next block
      // takes the place this piece had.
      const char* from = outRing_.data() + outRead_;
      // Only up to the ring's end: with a size of 10, a read position of 8 and 5 bytes queued, 2
      // are written first and the other 3 in the next round.
      piece.assign(from, from + std::min(outCount_, outSize_ - outRead_));
      const std::uint64_t purges = outPurges_;
      lock.unlock();
      int written = DeviceWrite(piece.data(), static_cast<int>(piece.size()));
      lock.lock();
      if (written < 0) {
        const auto error = static_cast<std::uint32_t>(-written);
        writeError_ = error;
        Log("Device write failed on " + ComName + " (system error " + std::to_string(error) + "), " +
            std::to_string(piece.size()) + " bytes not sent");
        // The dispatch thread tells the handlers.
        writeFailedNotice_ = true;
        commEvent_.Set();
        // The failed piece counts as written and is dropped; otherwise the loop would try the same
        // bytes again and again.
        written = static_cast<int>(piece.size());
      }
      // After a purge the counters describe newer blocks. If 100 bytes were being written and 10
      // were queued after the purge, deducting would leave -90.
      if (general_ || kill_ || purges != outPurges_) break;
      // Moves on by what the device took, so the rest of a partial write starts the next piece.
      outRead_ = (outRead_ + written) % outSize_;
      outCount_ -= written;
    }
    if (outCount_ == 0) outRead_ = outWrite_ = 0;
  }
  lock.unlock();
  --runningThreads_;
}

// Takes no more than the device reports as waiting and the ring can hold; what doesn't fit stays
// in the device for a later turn.
void TScBaseDispatcher::ReadIntoRing() {
  std::lock_guard lock(receiveLock_);
  if (inRing_.empty() || inCount_ == ScDispatchReceiveRingSize) return;
  TComStat stat;
  GetComError(stat);
  if (stat.cbInQue == 0) return;
  const int free = ScDispatchReceiveRingSize - inCount_;
  const int want = std::min<int>(free, static_cast<int>(stat.cbInQue));
  const int firstPart = std::min(want, ScDispatchReceiveRingSize - inWrite_);
  int got = ReadCom(inRing_.data() + inWrite_, firstPart);
  if (got < 0) got = 0;
  // The second read, to the ring's start, is made only if the first filled its part; otherwise
  // there would be a gap between the two. With 10 places left before the end and 30 bytes wanted,
  // the parts are 10 and 20.
  if (got == firstPart && want > firstPart) {
    int more = ReadCom(inRing_.data(), want - firstPart);
    if (more > 0) got += more;
  }
  inWrite_ = (inWrite_ + got) % ScDispatchReceiveRingSize;
  inCount_ += got;
  received_ += static_cast<std::uint64_t>(got);
}

// Offers new bytes to the data triggers, then checks the length trigger. Returns true only when a
// length notice was given. The locks are released before each Notify, because handlers read the
// ring and change triggers.
bool TScBaseDispatcher::ScanReceived() {
  std::uint64_t received;
  std::string fresh;
  {
    std::lock_guard lock(receiveLock_);
    received = received_;
    // The bytes not offered to the data triggers yet (those still in the ring).
    const int count = static_cast<int>(std::min<std::uint64_t>(received_ - scanned_, static_cast<std::uint64_t>(inCount_)));
    for (int i = count; i > 0; --i)
      fresh.push_back(inRing_[static_cast<std::size_t>((inWrite_ - i + ScDispatchReceiveRingSize) % ScDispatchReceiveRingSize)]);
    scanned_ = received_;
  }
  // The data triggers take the fresh bytes one by one; at a match the handlers are first told of
  // the bytes before it, then of the match itself.
  const std::uint64_t freshStart = received - fresh.size();
  std::size_t next = 0;
  while (next < fresh.size()) {
    std::vector<std::pair<int, int>> matched;
    {
      std::lock_guard lock(generalLock_);
      if (dataTriggers_.empty()) break;
      // Stops at the byte that completes a match, so the bytes behind it are offered only after
      // the handlers were told. One byte may complete several patterns, and these are reported in
      // turn.
      while (next < fresh.size() && matched.empty()) {
        const char c = fresh[next++];
        for (auto& t : dataTriggers_)
          if (t.Feed(c)) matched.emplace_back(t.Handle, static_cast<int>(t.Pattern.size()));
      }
    }
    const std::uint64_t matchEnd = freshStart + next;
    for (const auto& [handle, length] : matched) {
      int before;
      {
        std::lock_guard lock(receiveLock_);
        // Worked out again for each match, as the handlers before may have read. With 1000 bytes
        // received and 80 in the ring, the ring starts at 920; a 5-byte match ending at 970 starts
        // at 965, so 45 bytes lie before it.
        const std::uint64_t ringStart = received_ - static_cast<std::uint64_t>(inCount_);
        const std::uint64_t matchStart = matchEnd - static_cast<std::uint64_t>(length);
        before = matchStart > ringStart ? static_cast<int>(matchStart - ringStart) : 0;
      }
      if (before > 0) Notify(APW_TRIGGERAVAIL, static_cast<std::uint32_t>(before), 0);
      AddLog("Data trigger " + std::to_string(handle));
      Notify(APW_TRIGGERDATA, static_cast<std::uint32_t>(handle), static_cast<std::uint32_t>(length));
    }
  }
  int available;
  {
    std::lock_guard lock(receiveLock_);
    available = inCount_;
  }
  const int length = lengthTrigger_;
  // Bytes the handlers left unread give no second notice until something new arrives; otherwise
  // the dispatch thread would report them without end.
  if (length <= 0 || received == lastNotified_ || available < length) return false;
  lastNotified_ = received;
  Notify(APW_TRIGGERAVAIL, static_cast<std::uint32_t>(available), 0);
  return true;
}

long TScBaseDispatcher::NextTurnMs() {
  // Received bytes, a write's end or failure, a hang-up and a stop wake the thread through the
  // comm event; what nothing announces is looked at every 50 ms while it matters: the bytes a
  // full ring left in the device, a notification that kept the fresh bytes from the triggers or
  // a lost line from the handlers, the line and output states of armed status triggers. A timer
  // trigger wakes it when due.
  constexpr long kTurnMs = 50;
  {
    std::lock_guard lock(receiveLock_);
    if (inCount_ == ScDispatchReceiveRingSize || received_ != scanned_) return kTurnMs;
  }
  if (inNotification_ || lineLostPending_ != 0) return kTurnMs;
  std::lock_guard lock(generalLock_);
  long wait = -1;
  for (const auto& t : statusTriggers_)
    if (t.Active) return kTurnMs;
  const std::int64_t now = ReadMillisecondClock(clock_);
  for (const auto& t : timers_) {
    if (!t.Active) continue;
    // Expired once the tick after ExpireTick begins; a clock that wrapped or moves by other
    // rules than the system's (a test's) is looked at again within a turn.
    const std::int64_t until = (std::int64_t{t.Timer.ExpireTick} + 1) * kScTickMs - now;
    // With 12 ms left the wait is 12, with 300 it is 50. An overdue timer gives 1, as a negative
    // wait would mean no limit.
    const long due = static_cast<long>(std::clamp<std::int64_t>(until, 1, kTurnMs));
    wait = wait < 0 ? due : std::min(wait, due);
  }
  return wait;
}

// Reports at most one trigger per call; the dispatch loop calls again until none hits. The line's
// state is gathered first, so the output lock is free again before the general lock is taken.
bool TScBaseDispatcher::CheckStatusTriggers() {
  TScLineState line;
  line.ModemChanges = modemStatus_ & 0x0F;
  line.LineError = lineError_.load();
  {
    std::lock_guard lock(outLock_);
    line.OutUsed = outCount_;
    line.OutFree = outSize_ - outCount_;
  }
  line.OutputSent = outputSent_;
  int handle = 0;
  std::uint32_t value = 0;
  {
    std::lock_guard lock(generalLock_);
    for (auto& t : statusTriggers_)
      if (t.Active && StatusTriggerHit(t, line, value)) {
        // Disarmed before the handlers are told, so that one of them can arm it again and have
        // that last.
        t.Active = false;
        handle = t.Handle;
        if (t.Kind() == stOutSent) outputSent_ = false;
        AddLog("Status trigger " + std::to_string(handle));
        break;
      }
  }
  if (handle == 0) return false;
  Notify(APW_TRIGGERSTATUS, static_cast<std::uint32_t>(handle), value);
  return true;
}

void TScBaseDispatcher::ReportLineLost() {
  for (const std::uint32_t what : {ScLineHungUp, ScLineWriteFailed}) {
    if (!(lineLostPending_ & what) || kill_ || closePending_) continue;
    // Cleared before the notice, so a loss is told once. If a handler closes the line on the first
    // notice, the second is skipped.
    lineLostPending_ &= ~what;
    AddLog(what == ScLineHungUp ? "Line hung up" : "Write failed");
    Notify(APW_LINELOST, what, 0);
  }
}

// Safe to call with the general lock held, as several callers do, because nothing else is locked
// while the trace lock is held.
void TScBaseDispatcher::AddLog(const std::string& text) {
  std::lock_guard lock(traceLock_);
  logRing_.Add(clock_.MonotonicMs() - startMs_, text);
}

int TScBaseDispatcher::StartTracing(int entries) {
  std::lock_guard lock(traceLock_);
  trace_.Start(entries);
  return 0;
}
int TScBaseDispatcher::StopTracing() {
  std::lock_guard lock(traceLock_);
  return trace_.Stop();
}
int TScBaseDispatcher::PauseTracing() {
  std::lock_guard lock(traceLock_);
  return trace_.Pause();
}
int TScBaseDispatcher::ResumeTracing() {
  std::lock_guard lock(traceLock_);
  return trace_.Resume();
}
int TScBaseDispatcher::ClearTracing() {
  std::lock_guard lock(traceLock_);
  return trace_.Clear();
}
// The lock is kept for the whole dump, so PutBlock and GetBlock wait at their trace entry until it
// is done.
int TScBaseDispatcher::DumpTrace(const std::string& file, bool append) {
  std::lock_guard lock(traceLock_);
  return trace_.Dump(file, ComName, append);
}
int TScBaseDispatcher::StartLogging(int bytes) {
  std::lock_guard lock(traceLock_);
  logRing_.Start(bytes);
  return 0;
}
int TScBaseDispatcher::StopLogging() {
  std::lock_guard lock(traceLock_);
  return logRing_.Stop();
}
int TScBaseDispatcher::PauseLogging() {
  std::lock_guard lock(traceLock_);
  return logRing_.Pause();
}
int TScBaseDispatcher::ResumeLogging() {
  std::lock_guard lock(traceLock_);
  return logRing_.Resume();
}
int TScBaseDispatcher::ClearLogging() {
  std::lock_guard lock(traceLock_);
  return logRing_.Clear();
}
int TScBaseDispatcher::DumpLog(const std::string& file, bool append) {
  std::lock_guard lock(traceLock_);
  return logRing_.Dump(file, ComName, append);
}

bool TScBaseDispatcher::CheckTimerTriggers() {
  int handle = 0;
  {
    std::lock_guard lock(generalLock_);
    for (auto& t : timers_)
      if (t.Active && TickTimerExpired(t.Timer, clock_)) {
        t.Active = false;
        handle = t.Handle;
        break;
      }
  }
  if (handle == 0) return false;
  Notify(APW_TRIGGERTIMER, static_cast<std::uint32_t>(handle), 0);
  return true;
}

// Calls the handlers one by one. False means that a close or stop cut the round short, or that no
// handler read all the bytes an APW_TRIGGERAVAIL notice offered; with no handlers it returns true
// and takes nothing from the ring.
bool TScBaseDispatcher::Notify(std::uint32_t msg, std::uint32_t value, std::uint32_t data) {
  {
    std::lock_guard lock(generalLock_);
    if (handlers_.empty()) return true;
    inNotification_ = true;
  }
  const bool noticeMode = msg == APW_TRIGGERAVAIL || msg == APW_TRIGGERDATA;
  if (noticeMode) {
    std::lock_guard lock(receiveLock_);
    noticeMode_ = true;
    handlerRead_ = maxHandlerRead_ = 0;
  }
  // The dispatcher's handle goes into the upper 16 bits and the data into the lower: handle 2 with
  // data 5 gives 131077.
  const auto param = static_cast<std::int32_t>(data + 65536u * static_cast<std::uint32_t>(handle_));
  bool ok = true;
  for (std::size_t i = 0;; ++i) {
    TScEventHandler handler;
    {
      std::lock_guard lock(generalLock_);
      if (i >= handlers_.size()) break;
      if (handlers_[i].removed) continue;
      // A copy, since the call is made without the lock and a registration meanwhile may move the
      // list's entries.
      handler = handlers_[i].handler;
      // Under the general lock: a deregistration that marks the handler after this waits.
      std::lock_guard call(callLock_);
      callingOwner_ = handlers_[i].owner;
      callingRemoved_ = false;
    }
    {
      std::lock_guard lock(receiveLock_);
      // Every handler starts again at the first byte, whatever the one before it has read.
      handlerRead_ = 0;
    }
    {
      // Also when the handler throws: a deregistration must not wait for ever.
      struct CallEnd {
        TScBaseDispatcher& d;
        TScEventHandler& handler;
        ~CallEnd() {
          // The copy is destroyed before the deregistration is released, so anything it captured
          // is gone when the owner goes on.
          handler = nullptr;
          {
            std::lock_guard call(d.callLock_);
            d.callingOwner_ = nullptr;
            d.callingRemoved_ = false;
          }
          d.callDone_.notify_all();
        }
      } end{*this, handler};
      handler(msg, value, param);
    }
    {
      std::lock_guard lock(receiveLock_);
      // The handler that read furthest decides: if one reads 10 bytes and another 30, then 30
      // leave the ring.
      maxHandlerRead_ = std::max(maxHandlerRead_, handlerRead_);
    }
    if (closePending_ || kill_) {
      ok = false;
      break;
    }
  }
  if (noticeMode) {
    std::lock_guard lock(receiveLock_);
    // A flush or read can't take out more than the ring holds.
    const int consumed = std::min(maxHandlerRead_, inCount_);
    inRead_ = (inRead_ + consumed) % ScDispatchReceiveRingSize;
    inCount_ -= consumed;
    noticeMode_ = false;
    if (msg == APW_TRIGGERAVAIL && static_cast<std::uint32_t>(consumed) < value) ok = false;
  }
  std::lock_guard lock(generalLock_);
  inNotification_ = false;
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](const auto& h) { return h.removed; }),
                  handlers_.end());
  return ok;
}
