#pragma once
// The dispatcher's data and status triggers and its trace and log rings.
//
// A data trigger watches the received bytes for a pattern (optionally ignoring case), also
// across reads. A status trigger fires once on a line condition: its handle's low three bits
// give the kind (1 modem lines changed, 2 line error, 3 output free at least Value, 4 output
// used at most Value, 5 output sent).
//
// The trace ring keeps the last bytes sent (T) and received (R); the log ring the last timed
// events. Both keep their newest entries, can be paused, cleared, and dumped to or appended to
// a text file whose header names the library, the compiler, the system, the device and the
// time. A ring that was never started answers -3008 (trace) or -3009 (log).
#include <cstdint>
#include <deque>
#include <string>

struct TScDataTrigger {
  int Handle = 0;
  std::string Pattern;
  bool IgnoreCase = false;
  // The last received bytes, at most the pattern's length.
  std::string Tail;
  // Takes one received byte; true when the pattern now ends here.
  bool Feed(char c);
};

enum TScStatusKind { stModem = 1, stLineError = 2, stOutFree = 3, stOutUsed = 4, stOutSent = 5 };

struct TScStatusTrigger {
  int Handle = 0;  // a multiple of 8 plus the kind
  int Value = 0;
  bool Active = false;
  TScStatusKind Kind() const { return static_cast<TScStatusKind>(Handle & 7); }
};

// The line state a status trigger is checked against.
struct TScLineState {
  std::uint8_t ModemChanges = 0;  // changed lines (low four bits)
  std::uint32_t LineError = 0;
  int OutFree = 0, OutUsed = 0;
  bool OutputSent = false;
};
// Whether the trigger's condition holds; the value its notice carries goes to `value`.
bool StatusTriggerHit(const TScStatusTrigger& trigger, const TScLineState& line, std::uint32_t& value);

class TScTraceRing {
public:
  // Starts (or restarts, cleared) with room for `entries` entries.
  void Start(int entries);
  int Stop();
  int Pause();
  int Resume();
  int Clear();
  // Records bytes with their kind letter ('T' sent, 'R' received) while on and not paused.
  void Add(char kind, const char* data, int length);
  // Writes the header and the entries (replacing or appending to the file); -3008 when
  // never started, -1 when the file cannot be written.
  int Dump(const std::string& file, const std::string& device, bool append) const;
  bool On() const { return started_ && !stopped_ && !paused_; }

private:
  std::deque<std::pair<char, unsigned char>> entries_;
  std::size_t size_ = 0;
  bool started_ = false, stopped_ = false, paused_ = false;
};

class TScLogRing {
public:
  // Starts (or restarts, cleared) with room for `bytes` bytes of records (16-byte header each).
  void Start(int bytes);
  int Stop();
  int Pause();
  int Resume();
  int Clear();
  // A timed event: milliseconds since the dispatcher started and its text.
  void Add(std::int64_t ms, const std::string& text);
  // As TScTraceRing::Dump; -3009 when never started.
  int Dump(const std::string& file, const std::string& device, bool append) const;
  bool On() const { return started_ && !stopped_ && !paused_; }

private:
  std::deque<std::pair<std::int64_t, std::string>> records_;
  std::size_t size_ = 0, used_ = 0;
  bool started_ = false, stopped_ = false, paused_ = false;
};
