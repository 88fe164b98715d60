/*
 * Matches received bytes and line conditions against triggers, and records traffic and timed
 * events in two bounded queues that can be written to a text file. Both rings share one life
 * cycle: Start empties them and sets the limit, Add records only while On() holds, and Dump writes
 * Header followed by the entries without removing them. Stopping keeps what was recorded, so a
 * ring can still be dumped afterwards.
 */
#include "ScTraceLog.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace {

constexpr int kErrTracingNotEnabled = -3008;
constexpr int kErrLoggingNotEnabled = -3009;
constexpr std::size_t kLogHeaderBytes = 16;

bool SameByte(char a, char b, bool ignoreCase) {
  return ignoreCase ? std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b))
                    : a == b;
}

std::string Header(const std::string& what, const std::string& device) {
  utsname names{};
  const std::string system = uname(&names) == 0 ? std::string(names.sysname) + " " + names.release : "unknown";
  char when[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  return what + " of the Sarnix serial library 1.0\n" + "Compiler: " +
#if defined(__clang__)
         "clang " __clang_version__
#elif defined(__GNUC__)
         "gcc " __VERSION__
#else
         "unknown"
#endif
         + std::string("\nSystem: ") + system + "\nDevice: " + device + "\nDate: " + when + "\n\n";
}

int Write(const std::string& file, bool append, const std::string& text) {
  std::ofstream out(file, append ? std::ios::app : std::ios::trunc);
  out << text;
  // Flushed before the stream is tested, so that a failed write of the buffered text gives -1 just
  // as a failed open does.
  out.flush();
  return out ? 0 : -1;
}

}  // namespace

bool TScDataTrigger::Feed(char c) {
  // An empty pattern would otherwise match at every byte.
  if (Pattern.empty()) return false;
  Tail.push_back(c);
  // Slides the window: for the pattern OK, the bytes O, O, K give O, then OO, then OK, which hits.
  if (Tail.size() > Pattern.size()) Tail.erase(0, Tail.size() - Pattern.size());
  if (Tail.size() < Pattern.size()) return false;
  for (std::size_t i = 0; i < Pattern.size(); ++i)
    if (!SameByte(Tail[i], Pattern[i], IgnoreCase)) return false;
  // Matched bytes are not used again: AA fires once on AAA, at the second byte.
  Tail.clear();
  return true;
}

// Writes value even when the condition does not hold, except for the kinds 0, 6 and 7, which reach
// the end with value untouched. The trigger's Value is a bit mask for the first two kinds and a
// limit for the two queue kinds.
bool StatusTriggerHit(const TScStatusTrigger& t, const TScLineState& line, std::uint32_t& value) {
  switch (t.Kind()) {
    case stModem: value = line.ModemChanges; return (line.ModemChanges & t.Value) != 0;
    case stLineError: value = line.LineError; return (line.LineError & static_cast<std::uint32_t>(t.Value)) != 0;
    case stOutFree: value = static_cast<std::uint32_t>(line.OutFree); return line.OutFree >= t.Value;
    case stOutUsed: value = static_cast<std::uint32_t>(line.OutUsed); return line.OutUsed <= t.Value;
    case stOutSent: value = 0; return line.OutputSent;
  }
  return false;
}

void TScTraceRing::Start(int entries) {
  entries_.clear();
  size_ = entries > 0 ? static_cast<std::size_t>(entries) : 4000;
  started_ = true;
  stopped_ = paused_ = false;
}

int TScTraceRing::Stop() {
  if (!started_) return kErrTracingNotEnabled;
  stopped_ = true;
  return 0;
}

int TScTraceRing::Pause() {
  if (!started_) return kErrTracingNotEnabled;
  paused_ = true;
  return 0;
}

// Lifts a pause only; after Stop, recording needs a new Start.
int TScTraceRing::Resume() {
  if (!started_) return kErrTracingNotEnabled;
  paused_ = false;
  return 0;
}

int TScTraceRing::Clear() {
  if (!started_) return kErrTracingNotEnabled;
  entries_.clear();
  return 0;
}

void TScTraceRing::Add(char kind, const char* data, int length) {
  if (!On()) return;
  for (int i = 0; i < length; ++i) {
    entries_.emplace_back(kind, static_cast<unsigned char>(data[i]));
    if (entries_.size() > size_) entries_.pop_front();
  }
}

int TScTraceRing::Dump(const std::string& file, const std::string& device, bool append) const {
  if (!started_) return kErrTracingNotEnabled;
  std::string text = Header("Trace", device);
  // One line per run of one kind: the kind letter, then the bytes, printable ones as they are
  // and the others in hexadecimal.
  char last = 0;
  for (const auto& [kind, byte] : entries_) {
    if (kind != last) {
      text += std::string(last ? "\n" : "") + kind + ": ";
      last = kind;
    }
    // A literal [ is written as [5B], so a bracket among the dumped bytes always opens a
    // hexadecimal one. Sent A, T, 0x0D and received O, K come out as "T: AT[0D]" and "R: OK" on
    // two lines.
    if (byte >= 0x20 && byte < 0x7F && byte != '[') {
      text += static_cast<char>(byte);
    } else {
      char hex[6];
      std::snprintf(hex, sizeof hex, "[%02X]", byte);
      text += hex;
    }
  }
  if (last) text += "\n";
  return Write(file, append, text);
}

void TScLogRing::Start(int bytes) {
  records_.clear();
  used_ = 0;
  size_ = bytes > 0 ? static_cast<std::size_t>(bytes) : 16000;
  started_ = true;
  stopped_ = paused_ = false;
}

int TScLogRing::Stop() {
  if (!started_) return kErrLoggingNotEnabled;
  stopped_ = true;
  return 0;
}

int TScLogRing::Pause() {
  if (!started_) return kErrLoggingNotEnabled;
  paused_ = true;
  return 0;
}

int TScLogRing::Resume() {
  if (!started_) return kErrLoggingNotEnabled;
  paused_ = false;
  return 0;
}

int TScLogRing::Clear() {
  if (!started_) return kErrLoggingNotEnabled;
  records_.clear();
  used_ = 0;
  return 0;
}

void TScLogRing::Add(std::int64_t ms, const std::string& text) {
  if (!On()) return;
  records_.emplace_back(ms, text);
  used_ += kLogHeaderBytes + text.size();
  // used_ stays the sum of 16 plus the text length over the kept records. With a limit of 100, two
  // texts of 40 bytes cost 112, so the older goes and 56 remains. A record costing more than the
  // limit empties the ring, itself included.
  while (used_ > size_ && !records_.empty()) {
    used_ -= kLogHeaderBytes + records_.front().second.size();
    records_.pop_front();
  }
}

int TScLogRing::Dump(const std::string& file, const std::string& device, bool append) const {
  if (!started_) return kErrLoggingNotEnabled;
  std::string text = Header("Log", device);
  for (const auto& [ms, line] : records_) {
    char time[24];
    // Milliseconds become seconds, right-aligned in ten columns: 1234 is shown as 1.234.
    std::snprintf(time, sizeof time, "%10.3f  ", static_cast<double>(ms) / 1000.0);
    text += time + line + "\n";
  }
  return Write(file, append, text);
}
