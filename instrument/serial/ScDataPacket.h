#pragma once
// Data packets: cut the bytes received on a COM port into packets by a start condition (any
// data or a start string) and end conditions (an end string, a byte count), with a time-out in
// 55 ms ticks. Every port with packets has one manager that collects the port's received bytes
// and offers them to its packets. Matching starts on the dispatch thread; once a packet is
// complete, its event and the matching of the rest of the bytes of the same read (with the
// events of the further packets in them) run in one synchronised call on the user-interface
// thread, so a read of many packets costs one hand-over between the threads.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ScComPort.h"
#include "ScMisc.h"

enum TPacketStartCond { scString, scAnyData };
enum TPacketEndCond { ecString = 1, ecPacketSize = 2 };
using TPacketEndSet = std::uint8_t;  // TPacketEndCond bits

class TScDataPacket;
class TScDataPacketManager;

using TPacketNotifyEvent = std::function<void(TScDataPacket& sender, const char* data, int size)>;
using TStringPacketNotifyEvent = std::function<void(TScDataPacket& sender, const std::string& data)>;
using TPacketTimeoutEvent = std::function<void(TScDataPacket& sender)>;

// Bytes a manager keeps without any packet completing; beyond this they are discarded.
constexpr int ScPacketBufferCap = 65536;

class TScDataPacket : public TScBaseComponent {
public:
  TScDataPacket();
  ~TScDataPacket() override;
  TScDataPacket(const TScDataPacket&) = delete;
  TScDataPacket& operator=(const TScDataPacket&) = delete;

  bool Enabled() const { return enabled_; }
  // Raises EInvalidProperty for settings that cannot match when the port is open.
  void SetEnabled(bool enabled);

  // Settings read when matching starts; set them while the packet is disabled.
  bool AutoEnable = true;
  TPacketStartCond StartCond = scString;
  std::string StartString;
  bool IgnoreCase = true;
  int PacketSize = 0;
  bool IncludeStrings = true;

  TPacketEndSet EndCond() const { return endCond_; }
  void SetEndCond(TPacketEndSet cond);
  const std::string& EndString() const { return endString_; }
  void SetEndString(const std::string& s);
  // Ticks of 55 ms from the start of collecting; 0 = none. A running collection keeps the
  // value it started with.
  int TimeOut() const { return timeOut_; }
  void SetTimeOut(int ticks) { timeOut_ = ticks; }

  TScCustomComPort* ComPort() const { return port_; }
  void SetComPort(TScCustomComPort* port);

  TPacketNotifyEvent OnPacket;
  TStringPacketNotifyEvent OnStringPacket;
  TPacketTimeoutEvent OnTimeout;
  // Receives exceptions escaping the events (the application's exception handler); without
  // one they go to the port's log.
  std::function<void(std::exception_ptr)> OnHandlerException;

private:
  friend class TScDataPacketManager;
  enum class Match { Idle, WaitStart, Collecting };

  // Matching state, guarded by the manager's lock.
  Match state_ = Match::Idle;
  int startPos_ = -1;
  int startPatPos_ = 0;
  int endPatPos_ = 0;
  int neededSize_ = 0;
  std::string startPat_, startMask_, endPat_, endMask_;
  bool waitForManager_ = false;
  bool enablePending_ = false;
  bool inProgress_ = false;
  bool timedOut_ = false;

  std::atomic<bool> enabled_{false};
  std::atomic<int> timeOut_{2184};
  TPacketEndSet endCond_ = 0;
  std::string endString_;
  TScCustomComPort* port_ = nullptr;
  TScDataPacketManager* manager_ = nullptr;
};

class TScDataPacketManager {
public:
  explicit TScDataPacketManager(TScCustomComPort& port);
  ~TScDataPacketManager();

  TScCustomComPort* Port() const { return port_; }
  void Attach(TScDataPacket& packet);
  void Detach(TScDataPacket& packet);
  bool HasPackets() const { return !packets_.empty(); }
  // Bytes discarded because no packet completed within ScPacketBufferCap bytes.
  std::uint64_t DiscardedBytes() const { return discarded_; }

  // Finds or creates the manager of `port`; frees a manager without packets.
  static TScDataPacketManager& Of(TScCustomComPort& port);
  static void Release(TScDataPacketManager* manager);

private:
  friend class TScDataPacket;
  using Lock = std::unique_lock<std::recursive_mutex>;
  enum class Scan { Nothing, Complete };

  void PortEvent(int kind);
  void Register();
  void Unregister(Lock& lock);
  void DispatcherEvent(std::uint32_t msg, std::uint32_t value);
  void EnableInternal(TScDataPacket& p);
  void DisableInternal(TScDataPacket& p);
  void StartCollecting(TScDataPacket& p);
  void Offer(int from, Lock& lock);
  Scan ScanPacket(TScDataPacket& p, int from, int& length, bool& endFromString);
  void Deliver(TScDataPacket& p, int length, bool endFromString, Lock& lock);
  void EndDelivery(TScDataPacket& p, int consumed);
  bool InBatch() const;
  void TimedOut(Lock& lock);
  void EndBusy();
  bool Attached(const TScDataPacket& p) const;
  void RunEvent(TScDataPacket& p, const std::function<void()>& event, Lock& lock);

  std::recursive_mutex mutex_;
  TScCustomComPort* port_;
  TScBaseDispatcher* dispatcher_ = nullptr;  // while registered
  std::vector<TScDataPacket*> packets_;
  bool registered_ = false;
  std::string buffer_;
  TScDataPacket* active_ = nullptr;
  int timerHandle_ = 0;
  bool busy_ = false;
  // A delivery handed to the user-interface thread is queued or running (the manager stays).
  bool handedOver_ = false;
  // The thread matching and delivering a read's packets inside the hand-over.
  std::thread::id batchThread_{};
  bool deferred_ = false;
  int deferredPos_ = 0;
  std::uint64_t discarded_ = 0;
};
