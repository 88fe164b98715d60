/*
 * Cuts the byte stream of a COM port into packets and passes them to their handlers. A packet
 * joins the manager of its port, which is found or created in a global map and freed once it has
 * no packets and no delivery under way. The port's opened notice hooks the manager to the
 * dispatcher; received bytes then go from DispatcherEvent into the buffer, through Offer and
 * ScanPacket to Deliver, and EndDelivery removes them and starts the packets again. Packets share
 * one buffer, one timer and one active slot under the manager's recursive mutex. That mutex is let
 * go while handlers run, and busy_ then holds back new matching. The list lock must be taken
 * before a manager's mutex.
 */
#include "ScDataPacket.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "ScExcept.h"

namespace {

constexpr int kErrStartStringEmpty = -5501;
constexpr int kErrPacketTooSmall = -5502;
constexpr int kErrNoEndCondition = -5503;
constexpr int kErrEndStringEmpty = -5504;
constexpr int kErrPacketSizeZero = -5505;

[[noreturn]] void RaiseInvalidProperty(int code) { throw EInvalidProperty(code); }

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes from 0x80 up give where char is signed.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// "?" matches any byte, a backslash makes the next character literal. The mask holds '?' for a
// wildcard position and ' ' for a literal one.
void MakePattern(const std::string& text, bool ignoreCase, std::string& pattern, std::string& mask) {
  // Pattern and mask come out equally long, so one index serves both. With ignoreCase the text
  // a\?b? gives the pattern A?B? and a mask of three spaces and a question mark: the first ? is
  // literal, the last a wildcard.
  pattern.clear();
  mask.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A backslash at the very end has nothing to escape and is kept as a literal.
    if (c == '\\' && i + 1 < text.size()) {
      c = text[++i];
      pattern += ignoreCase ? Upper(c) : c;
      mask += ' ';
    } else if (c == '?') {
      pattern += '?';
      mask += '?';
    } else {
      pattern += ignoreCase ? Upper(c) : c;
      mask += ' ';
    }
  }
}

// The pattern was upper-cased when it was made, so just the received byte is folded here. The
// position must lie inside the pattern.
bool Matches(const std::string& pattern, const std::string& mask, int pos, char byte, bool ignoreCase) {
  if (mask[pos] == '?') return true;
  return pattern[pos] == (ignoreCase ? Upper(byte) : byte);
}

std::mutex& ManagersLock() {
  static std::mutex lock;
  return lock;
}
std::map<TScCustomComPort*, TScDataPacketManager*>& Managers() {
  static std::map<TScCustomComPort*, TScDataPacketManager*> managers;
  return managers;
}

}  // namespace

// ---- TScDataPacket ----

TScDataPacket::TScDataPacket() = default;

TScDataPacket::~TScDataPacket() { SetComPort(nullptr); }

void TScDataPacket::SetComPort(TScCustomComPort* port) {
  // Setting the same port again must not restart a running match.
  if (port == port_) return;
  if (manager_) {
    TScDataPacketManager* old = manager_;
    // Detaching comes before the release, because Release keeps a manager that still has packets.
    old->Detach(*this);
    TScDataPacketManager::Release(old);
  }
  manager_ = nullptr;
  port_ = port;
  if (port_) {
    manager_ = &TScDataPacketManager::Of(*port_);
    manager_->Attach(*this);
  }
}

void TScDataPacket::SetEnabled(bool enabled) {
  // Without a port the flag is merely remembered; Attach acts on it later.
  if (!manager_) {
    enabled_ = enabled;
    return;
  }
  TScDataPacketManager::Lock lock(manager_->mutex_);
  enabled_ = enabled;
  if (enabled)
    manager_->EnableInternal(*this);
  else
    manager_->DisableInternal(*this);
}

// The packet is stopped and started around the change so that the conditions are checked again and
// matching starts afresh. An enabled packet on an open port can therefore raise EInvalidProperty
// here, for example for ecPacketSize with PacketSize 0.
void TScDataPacket::SetEndCond(TPacketEndSet cond) {
  const bool was = enabled_;
  SetEnabled(false);
  endCond_ = cond;
  if (was) SetEnabled(true);
}

// The end pattern is built when matching starts, so an enabled packet has to be restarted to use
// the new string.
void TScDataPacket::SetEndString(const std::string& s) {
  const bool was = enabled_;
  SetEnabled(false);
  endString_ = s;
  if (was) SetEnabled(true);
}

// ---- TScDataPacketManager ----

TScDataPacketManager& TScDataPacketManager::Of(TScCustomComPort& port) {
  std::lock_guard lock(ManagersLock());
  // The lookup inserts a null entry for a port not seen before, which the next line fills.
  auto& m = Managers()[&port];
  if (!m) m = new TScDataPacketManager(port);
  return *m;
}

void TScDataPacketManager::Release(TScDataPacketManager* manager) {
  {
    std::lock_guard lock(ManagersLock());
    Lock busyLock(manager->mutex_);
    // A handler may remove the last packet while Deliver or TimedOut is still at work on this
    // manager; busy_ and handedOver_ keep it alive until then.
    if (manager->HasPackets() || manager->busy_ || manager->handedOver_) return;
    Managers().erase(manager->port_);
  }
  // Both locks are released by now: the manager's mutex is destroyed with it, and the destructor
  // locks that mutex itself.
  delete manager;
}

TScDataPacketManager::TScDataPacketManager(TScCustomComPort& port) : port_(&port) {
  port_->RegisterUserCallbackEx(this, [this](TScCustomComPort&, int kind) { PortEvent(kind); });
  // A port that is already open sends no further opened notice, so the manager hooks itself up
  // here.
  if (port_->ActiveDispatcher() && port_->Open()) Register();
}

TScDataPacketManager::~TScDataPacketManager() {
  {
    Lock lock(mutex_);
    Unregister(lock);
  }
  // The port pointer is null when the port's own destruction led here, and then there is nothing
  // to deregister from.
  if (port_) port_->DeregisterUserCallbackEx(this);
}

void TScDataPacketManager::Attach(TScDataPacket& packet) {
  Lock lock(mutex_);
  packets_.push_back(&packet);
  if (packet.enabled_) EnableInternal(packet);
}

void TScDataPacketManager::Detach(TScDataPacket& packet) {
  Lock lock(mutex_);
  // An event of this packet still queued for the user-interface thread must not run after
  // the packet is gone.
  if (busy_ && dispatcher_) dispatcher_->CancelSynchronize();
  DisableInternal(packet);
  std::erase(packets_, &packet);
}

void TScDataPacketManager::PortEvent(int kind) {
  // Closing and closed both lead to Unregister; the second call finds nothing registered and
  // returns. The packets' enabled flags survive a close, so the next opened notice starts them
  // again.
  Lock lock(mutex_);
  if (kind == ScPortOpened) {
    Register();
    for (auto* p : packets_)
      if (p->enabled_) EnableInternal(*p);
  } else {
    Unregister(lock);
    if (kind == ScPortDestroyed) {
      // The port goes away: its packets lose it, and this manager with them.
      port_ = nullptr;
      auto packets = packets_;
      for (auto* p : packets) {
        DisableInternal(*p);
        p->port_ = nullptr;
        p->manager_ = nullptr;
      }
      packets_.clear();
      lock.unlock();  // the list lock comes first, as in Release
      {
        std::lock_guard listLock(ManagersLock());
        // The entry is searched by manager because port_, the map's key, has already been cleared.
        for (auto it = Managers().begin(); it != Managers().end(); ++it)
          if (it->second == this) {
            Managers().erase(it);
            break;
          }
      }
      // No member may be touched after this. The lock was released above, so its destructor leaves
      // the destroyed mutex alone.
      delete this;
    }
  }
}

void TScDataPacketManager::Register() {
  // Both the constructor and the opened notice may come here; the second call must not add another
  // handler and timer.
  if (registered_ || !port_ || !port_->ActiveDispatcher()) return;
  dispatcher_ = port_->ActiveDispatcher();
  dispatcher_->RegisterEventTriggerHandler(this, [this](std::uint32_t msg, std::uint32_t value, std::int32_t) {
    DispatcherEvent(msg, value);
  });
  timerHandle_ = dispatcher_->AddTimerTrigger();
  registered_ = true;
}

void TScDataPacketManager::Unregister(Lock& lock) {
  if (!registered_) return;
  // Cleared first, so that a dispatcher event waiting for the lock returns as soon as it gets it.
  registered_ = false;
  // Done while dispatcher_ is still set, since stopping a running collection switches off its
  // timer through it.
  for (auto* p : packets_) DisableInternal(*p);
  TScBaseDispatcher* dispatcher = dispatcher_;
  dispatcher->RemoveTrigger(timerHandle_);
  dispatcher_ = nullptr;
  active_ = nullptr;
  buffer_.clear();
  // A dispatcher event of this manager may be waiting for the lock; the deregistration waits
  // for that event to end (it finds the manager unregistered and returns), so the lock is let go
  // meanwhile.
  lock.unlock();
  dispatcher->DeregisterEventTriggerHandler(this);
  lock.lock();
}

void TScDataPacketManager::EnableInternal(TScDataPacket& p) {
  // During a delivery or time-out a start is just noted; EndBusy starts the enabled packets
  // afterwards.
  if (busy_) {
    p.enablePending_ = true;
    return;
  }
  if (!registered_) return;  // prepared; the port's opened notice starts it
  const bool endString = p.endCond_ & ecString;
  const bool endSize = p.endCond_ & ecPacketSize;
  if (p.StartCond == scAnyData && p.endCond_ == 0) RaiseInvalidProperty(kErrNoEndCondition);
  if (p.StartCond == scString) {
    if (p.StartString.empty()) RaiseInvalidProperty(kErrStartStringEmpty);
    MakePattern(p.StartString, p.IgnoreCase, p.startPat_, p.startMask_);
    // PacketSize counts from the first byte of the start string, so it cannot be smaller than that
    // string. With the start string AB and size 5, three bytes follow AB.
    if (endSize && p.PacketSize < static_cast<int>(p.startPat_.size())) RaiseInvalidProperty(kErrPacketTooSmall);
  }
  if (endString) {
    if (p.endString_.empty()) RaiseInvalidProperty(kErrEndStringEmpty);
    MakePattern(p.endString_, p.IgnoreCase, p.endPat_, p.endMask_);
  }
  if (endSize && p.PacketSize == 0) RaiseInvalidProperty(kErrPacketSizeZero);
  p.enablePending_ = false;
  // The size is copied, so a later change of PacketSize does not affect a match already running.
  p.neededSize_ = p.PacketSize;
  p.startPos_ = -1;
  p.startPatPos_ = p.endPatPos_ = 0;
  p.timedOut_ = false;
  if (p.StartCond == scAnyData) {
    // One packet collects at a time. A second any-data packet waits and takes its turn in
    // ScanPacket once no packet is active.
    if (active_ && active_ != &p) {
      p.state_ = TScDataPacket::Match::Idle;
      p.waitForManager_ = true;
    } else {
      StartCollecting(p);
    }
  } else {
    p.state_ = TScDataPacket::Match::WaitStart;
  }
}

// Stops matching but leaves enabled_ as it is, so callers decide whether the packet starts again.
// The start position also stays, and Deliver reads it after this call.
void TScDataPacketManager::DisableInternal(TScDataPacket& p) {
  if (p.state_ == TScDataPacket::Match::Idle && !p.waitForManager_ && !p.enablePending_ && !p.inProgress_) return;
  p.enablePending_ = false;
  p.waitForManager_ = false;
  p.state_ = TScDataPacket::Match::Idle;
  if (p.inProgress_) {
    p.inProgress_ = false;
    if (dispatcher_) dispatcher_->SetTimerTrigger(timerHandle_, 0, false);
    if (active_ == &p) active_ = nullptr;
    // Others may use the bytes now; the dispatch thread offers them with the next data.
    if (busy_) {
      deferred_ = true;
      deferredPos_ = 0;
    }
  }
}

void TScDataPacketManager::StartCollecting(TScDataPacket& p) {
  p.state_ = TScDataPacket::Match::Collecting;
  p.waitForManager_ = false;
  active_ = &p;
  p.inProgress_ = true;
  const int ticks = p.timeOut_;
  if (ticks != 0 && dispatcher_) dispatcher_->SetTimerTrigger(timerHandle_, ticks, true);
  // The other waiting packets start over, so a half-matched start string is dropped. Since active_
  // is already set, any-data packets go to waiting and do not start collecting in turn.
  for (auto* q : packets_) {
    if (q == &p || (q->state_ == TScDataPacket::Match::Idle && !q->waitForManager_)) continue;
    DisableInternal(*q);
    try {
      // A packet whose settings no longer fit stays idle and does not disturb the one that is
      // starting.
      EnableInternal(*q);
    } catch (const EInvalidProperty&) {
    }
  }
}

void TScDataPacketManager::DispatcherEvent(std::uint32_t msg, std::uint32_t value) {
  Lock lock(mutex_);
  if (!registered_) return;
  if (msg == APW_TRIGGERAVAIL) {
    const int n = static_cast<int>(value);
    const int old = static_cast<int>(buffer_.size());
    // Capacity grows in steps of 8192 bytes.
    if (old + n >= static_cast<int>(buffer_.capacity())) buffer_.reserve(buffer_.capacity() + std::max(8192, n));
    buffer_.resize(static_cast<std::size_t>(old + n));
    // A short read takes the added space back, so the buffer holds received bytes only.
    if (dispatcher_->GetBlock(buffer_.data() + old, n) != n) {
      buffer_.resize(static_cast<std::size_t>(old));
      return;
    }
    // Scanning resumes at the new bytes; progress through the older ones is kept in the packets'
    // pattern positions.
    Offer(old, lock);
    if (static_cast<int>(buffer_.size()) > ScPacketBufferCap) {
      // No end condition within the cap: the bytes cannot become a packet worth keeping.
      discarded_ += buffer_.size();
      const std::string line = "COM" + std::to_string(port_ ? port_->ComNumber() : 0) + ": " +
                               std::to_string(buffer_.size()) + " received bytes without a packet end discarded";
      buffer_.clear();
      // These positions are indexes into the buffer just emptied. A collecting packet stays active
      // and takes its start from the next byte.
      for (auto* p : packets_) {
        p->startPos_ = -1;
        p->startPatPos_ = p->endPatPos_ = 0;
      }
      // A handler run by Offer may have closed the port, which clears dispatcher_.
      if (dispatcher_) dispatcher_->LogLine(line);
    }
  } else if (msg == APW_TRIGGERTIMER && static_cast<int>(value) == timerHandle_ && active_) {
    // A timer notice that arrives after the collection ended finds no active packet and is
    // ignored.
    TimedOut(lock);
  }
}

void TScDataPacketManager::Offer(int from, Lock& lock) {
  if (busy_) {
    deferred_ = true;
    deferredPos_ = from;
    return;
  }
  // A pass delivers at most one packet. EndDelivery then sets deferred_ with position 0, so the
  // next pass scans what is left. After a hand-over the synchronised call has normally used up the
  // flag, and the loop ends.
  for (;;) {
    if (!registered_ || buffer_.empty()) return;
    TScDataPacket* completed = nullptr;
    int length = 0;
    bool endFromString = false;
    if (active_) {
      if (ScanPacket(*active_, from, length, endFromString) == Scan::Complete) completed = active_;
    } else {
      // Packets are tried in the order they were attached, so the earlier one wins when two could
      // complete. Once one starts collecting, the rest get no look at these bytes.
      for (auto* p : packets_) {
        if (ScanPacket(*p, from, length, endFromString) == Scan::Complete) {
          completed = p;
          break;
        }
        if (active_ || buffer_.empty()) break;
      }
    }
    if (completed) {
      Deliver(*completed, length, endFromString, lock);
      if (!deferred_) return;
      deferred_ = false;
      from = deferredPos_;
      continue;
    }
    if (!active_) {
      // A partly matched start string keeps the buffer, because the match may go on in the next
      // read or have to back up. With the start string AB, a read ending in A is kept.
      bool midStart = false;
      for (auto* p : packets_)
        if (p->state_ == TScDataPacket::Match::WaitStart && p->startPatPos_ > 0) midStart = true;
      if (!midStart) buffer_.clear();  // no packet can use these bytes
    }
    return;
  }
}

TScDataPacketManager::Scan TScDataPacketManager::ScanPacket(TScDataPacket& p, int from, int& length,
                                                           bool& endFromString) {
  const int size = static_cast<int>(buffer_.size());
  int i = from;
  while (i < size) {
    const char b = buffer_[static_cast<std::size_t>(i)];
    switch (p.state_) {
      case TScDataPacket::Match::Idle:
        if (!p.waitForManager_) return Scan::Nothing;
        StartCollecting(p);
        // The same byte is looked at again, now as the first one collected.
        continue;
      case TScDataPacket::Match::Collecting: {
        if (p.startPos_ < 0) p.startPos_ = i;
        // The count is tested before the end string. If both are met at one byte, endFromString
        // stays false and the end string is not cut off. With start position 2 and size 5 the
        // packet completes at index 6.
        if ((p.endCond_ & ecPacketSize) && i - p.startPos_ + 1 >= p.neededSize_) {
          length = i - p.startPos_ + 1;
          endFromString = false;
          return Scan::Complete;
        }
        if (p.endCond_ & ecString) {
          const int len = static_cast<int>(p.endPat_.size());
          if (Matches(p.endPat_, p.endMask_, p.endPatPos_, b, p.IgnoreCase)) {
            if (++p.endPatPos_ == len) {
              length = i - p.startPos_ + 1;
              endFromString = true;
              return Scan::Complete;
            }
          } else if (p.endPatPos_ > 0) {
            // The longest shorter partial match that ends at this byte survives.
            int k = std::min(p.endPatPos_, len - 1);
            // With the end string AAB and the bytes AAAB, the third A fails against B, but the
            // last two bytes still match AA, so k stays 2 and the next B completes the packet.
            // Starting again from 0 would miss it.
            for (; k > 0; --k) {
              bool ok = i - k + 1 >= p.startPos_;
              for (int j = 0; ok && j < k; ++j)
                ok = Matches(p.endPat_, p.endMask_, j, buffer_[static_cast<std::size_t>(i - k + 1 + j)], p.IgnoreCase);
              if (ok) break;
            }
            p.endPatPos_ = k;
          }
        }
        ++i;
        break;
      }
      case TScDataPacket::Match::WaitStart: {
        const int len = static_cast<int>(p.startPat_.size());
        if (Matches(p.startPat_, p.startMask_, p.startPatPos_, b, p.IgnoreCase)) {
          if (p.startPatPos_ == 0) p.startPos_ = i;
          if (++p.startPatPos_ == len) {
            // Without an end condition the start string alone is the whole packet.
            if (p.endCond_ == 0) {
              length = len;
              endFromString = false;
              return Scan::Complete;
            }
            StartCollecting(p);
          }
          ++i;
        } else if (p.startPatPos_ > 0) {
          // The scan goes back to the byte after the failed start, perhaps into an earlier read.
          // For the start string AAB in AAAB the match at 0 fails at index 2, and the retry from
          // index 1 succeeds.
          i = p.startPos_ + 1;
          p.startPos_ = -1;
          p.startPatPos_ = 0;
        } else {
          ++i;
        }
        break;
      }
    }
    if (buffer_.empty()) return Scan::Nothing;
  }
  return Scan::Nothing;
}

void TScDataPacketManager::RunEvent(TScDataPacket& p, const std::function<void()>& event, Lock& lock) {
  // An exception is caught here so that the caller still reaches EndBusy; otherwise busy_ would
  // stay set and matching would stop.
  auto guarded = [&p, &event] {
    try {
      event();
    } catch (...) {
      if (p.OnHandlerException) p.OnHandlerException(std::current_exception());
    }
  };
  // Inside a hand-over this is already the synchronised call, so the event runs directly; waiting
  // for another one would block the thread on itself.
  TScBaseDispatcher* d = InBatch() ? nullptr : dispatcher_;
  // The lock is not held while the user-interface thread runs the event: its handler may set
  // Enabled or close the port.
  lock.unlock();
  if (d)
    d->Synchronize(guarded);
  else
    guarded();
  lock.lock();
}

// Outside a hand-over batchThread_ holds the default id, which equals that of no running thread.
bool TScDataPacketManager::InBatch() const { return batchThread_ == std::this_thread::get_id(); }

void TScDataPacketManager::Deliver(TScDataPacket& p, int length, bool endFromString, Lock& lock) {
  busy_ = true;
  // The handler sees its packet disabled. With AutoEnable off it can enable the packet itself, and
  // EndBusy then starts it.
  p.enabled_ = false;
  for (auto* q : packets_) DisableInternal(*q);
  // For the start string <, the end string > and the bytes xx<12>, the start is 2 and the length
  // 4. Without IncludeStrings the data starts at 3 with size 2, giving 12. Six bytes are consumed,
  // so the leading xx goes as well.
  int pos = p.startPos_;
  int size = length;
  if (p.StartCond == scString && !p.IncludeStrings) {
    pos += static_cast<int>(p.startPat_.size());
    size -= static_cast<int>(p.startPat_.size());
  }
  if (!p.IncludeStrings && endFromString) size -= static_cast<int>(p.endPat_.size());
  // A copy is taken because the buffer may be emptied while the handler runs without the lock.
  const std::string data = buffer_.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(std::max(size, 0)));
  const int consumed = p.startPos_ + length;
  const bool hasEvent = p.OnPacket || p.OnStringPacket;
  auto event = [&p, &data] {
    if (p.OnPacket) p.OnPacket(p, data.data(), static_cast<int>(data.size()));
    if (p.OnStringPacket) p.OnStringPacket(p, data);
  };
  if (!hasEvent || InBatch() || !dispatcher_ || !dispatcher_->HasSynchronizer()) {
    if (hasEvent) RunEvent(p, event, lock);
    EndDelivery(p, consumed);
    return;
  }
  // One hand-over for the read: the user-interface thread runs this packet's event, ends its
  // delivery and goes on matching the rest of the buffer, running the events of the packets it
  // finds there directly, each seeing what the events before it changed. The dispatch thread
  // waits meanwhile; no bytes join the buffer until it returns.
  TScBaseDispatcher* d = dispatcher_;
  bool ended = false;
  // EndDelivery clears busy_ inside the call, so this second flag keeps Release from deleting the
  // manager before the dispatch thread is back.
  handedOver_ = true;
  lock.unlock();
  d->Synchronize([this, &p, &event, &ended, consumed] {
    try {
      event();
    } catch (...) {
      if (p.OnHandlerException) p.OnHandlerException(std::current_exception());
    }
    Lock batchLock(mutex_);
    batchThread_ = std::this_thread::get_id();
    // Resets the thread id even when an exception leaves the block. It is declared after the lock
    // and so destroyed before it, while the mutex is still held.
    struct BatchEnd {
      std::thread::id& thread;
      ~BatchEnd() { thread = std::thread::id(); }
    } batchEnd{batchThread_};
    EndDelivery(p, consumed);
    ended = true;
    if (deferred_) {
      deferred_ = false;
      Offer(deferredPos_, batchLock);
    }
  });
  lock.lock();
  handedOver_ = false;
  // Not run (the port is closing or the packet left meanwhile): the bytes go as before.
  if (!ended) EndDelivery(p, consumed);
}

void TScDataPacketManager::EndDelivery(TScDataPacket& p, int consumed) {
  // The packet's bytes leave the front of the buffer (a close meanwhile may have emptied it).
  buffer_.erase(0, std::min<std::size_t>(static_cast<std::size_t>(consumed), buffer_.size()));
  // A packet destroyed while its event waited is not touched; the others keep going.
  if (Attached(p)) {
    for (auto* q : packets_) {
      q->startPos_ = -1;
      q->startPatPos_ = q->endPatPos_ = 0;
    }
    // This applies even if the handler disabled the packet; a handler that wants it to stay off
    // must clear AutoEnable.
    if (p.AutoEnable) p.enabled_ = true;
  }
  deferred_ = true;
  deferredPos_ = 0;
  EndBusy();
}

void TScDataPacketManager::TimedOut(Lock& lock) {
  TScDataPacket& p = *active_;
  busy_ = true;
  // AutoEnable is not consulted after a time-out: the packet stays disabled unless its OnTimeout
  // handler enables it.
  p.enabled_ = false;
  DisableInternal(p);
  if (p.OnTimeout) RunEvent(p, [&p] { p.OnTimeout(p); }, lock);
  buffer_.clear();  // the partial packet is lost
  if (Attached(p)) p.timedOut_ = true;
  for (auto* q : packets_) {
    q->startPos_ = -1;
    q->startPatPos_ = q->endPatPos_ = 0;
  }
  // Stopping the packet asked for a new scan, but the buffer is now empty.
  deferred_ = false;
  EndBusy();
}

bool TScDataPacketManager::Attached(const TScDataPacket& p) const {
  // Compares addresses without reading the packet, which may already be gone.
  return std::find(packets_.begin(), packets_.end(), &p) != packets_.end();
}

void TScDataPacketManager::EndBusy() {
  // Must be cleared first, or EnableInternal would just note the starts again.
  busy_ = false;
  for (auto* q : packets_) {
    if (!q->enabled_) {
      q->enablePending_ = false;
      continue;
    }
    try {
      // A failure is logged per packet, so one bad setting does not keep the following packets
      // from starting.
      EnableInternal(*q);
    } catch (const std::exception& e) {
      if (dispatcher_) dispatcher_->LogLine(std::string("Packet not enabled again: ") + e.what());
    }
  }
}
