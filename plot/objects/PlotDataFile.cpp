// The plot's data file and log: delimited text (a pair of columns per channel, or a shared X
// column in the log) or the "Compact Interval" bytes (4-byte little-endian singles; only the
// first two rows carry X; 1.0E38 stands for a missing point, 2.0E38 ends the rows).
#include <strings.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Exceptions.h"
#include "FileUtils.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "PlotChannelCustom.h"
#include "PlotComponent.h"
#include "PlotFileText.h"
#include "StrConvert.h"
#include "Streams.h"

namespace {

constexpr float kMissing = 1.0E38f;
constexpr float kEndMarker = 2.0E38f;

using plotfile::NumberText;
using plotfile::SameText;
using plotfile::Trim;

// The text files are read as views into the file's bytes, without a copy per line or field.
std::string_view TrimView(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

bool SameTextView(std::string_view a, const char* b) {
  return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// A field with blanks around it reads as its number.
// As plotfile::NumberOf, in a buffer kept from number to number.
double ViewNumberOf(std::string_view text) {
  thread_local std::string number;
  number.assign(TrimView(text));
  if (const std::size_t comma = number.find(','); comma != std::string::npos) number[comma] = '.';
  return StrToFloat(number, plotfile::PointSettings());
}

void PutSingle(std::string& out, double value) {
  const float f = static_cast<float>(value);
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// Fields cut at every separator; a separator at the very end gives no empty last field.
void SplitFields(std::string_view line, char separator, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = line.find(separator, start);
    if (at == std::string_view::npos) {
      if (start < line.size() || fields.empty()) fields.push_back(line.substr(start));
      break;
    }
    fields.push_back(line.substr(start, at - start));
    start = at + 1;
  }
}

// A point read from a file, added only once the whole file has converted.
struct PendingPoint {
  int channel;
  bool null, empty;
  double x, y;
};

// The Y text of a field: "Null", "Empty" (any case) or a number.
PendingPoint PointOf(int channel, double x, std::string_view yText) {
  const std::string_view y = TrimView(yText);
  if (SameTextView(y, "NULL")) return {channel, true, false, x, 0};
  if (SameTextView(y, "EMPTY")) return {channel, false, true, x, 0};
  return {channel, false, false, x, ViewNumberOf(y)};
}

class CompactReader {
public:
  explicit CompactReader(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  // Bytes up to and including LF; CR and LF are not kept.
  std::string Line() {
    std::string line;
    while (pos_ < bytes_.size()) {
      const char c = bytes_[pos_++];
      if (c == '\n') break;
      if (c != '\r') line += c;
    }
    return line;
  }
  double Single() {
    if (bytes_.size() - pos_ < 4) throw Exception("Invalid Data");
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 4;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }

private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

std::vector<PendingPoint> ReadCompact(std::string_view bytes, int channelCount) {
  CompactReader reader(bytes);
  reader.Line();
  const int n = StrToInt(Trim(reader.Line()));
  if (n <= 0) throw Exception("Invalid Data");
  std::vector<PendingPoint> points;
  for (int row = 0; !reader.AtEnd(); ++row) {
    for (int j = 0; j < n; ++j) {
      const double x = row <= 1 ? reader.Single() : 0;
      if (x > 1.5E38) return points;
      const double y = reader.Single();
      if (y > 1.5E38) return points;
      if (x < 9E37 && y < 9E37 && j < channelCount) points.push_back({j, false, false, x, y});
    }
  }
  return points;
}

// Converts every point of a text file and hands each to `take`, in file order. The loader runs
// it twice: once to check and count the whole file, then to add the points, so a bad field is
// found before any channel changes without holding every point in between.
template <class Take>
void ReadText(const std::vector<std::string_view>& lines, int channelCount, Take&& take) {
  const char separator = lines[0].find('\t') != std::string_view::npos ? '\t' : ',';
  std::string head(lines[0].substr(0, 3));
  for (char& c : head) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  const bool sharedX = head == "(X)";
  std::vector<std::string_view> fields;
  for (std::size_t li = 1; li < lines.size(); ++li) {
    try {
      SplitFields(lines[li], separator, fields);
      if (sharedX) {
        if (TrimView(fields[0]).empty() || fields.size() < 2) continue;
        const double x = ViewNumberOf(fields[0]);
        for (std::size_t i = 0; i + 1 < fields.size() && static_cast<int>(i) < channelCount; ++i)
          if (!TrimView(fields[i + 1]).empty()) take(PointOf(static_cast<int>(i), x, fields[i + 1]));
      } else {
        const std::size_t pairs = fields.size() / 2;
        for (std::size_t i = 0; i < pairs && static_cast<int>(i) < channelCount; ++i) {
          if (TrimView(fields[2 * i]).empty() || TrimView(fields[2 * i + 1]).empty()) continue;
          take(PointOf(static_cast<int>(i), ViewNumberOf(fields[2 * i]), fields[2 * i + 1]));
        }
      }
    } catch (Exception& e) {
      e.SetMessage("Line " + std::to_string(li + 1) + ": " + e.Message());
      throw;
    }
  }
}

// Lines ended by CR LF, LF or CR; the text ends at the first zero byte. The views point into
// `bytes`.
std::vector<std::string_view> TextLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  const std::size_t size = bytes.size();
  std::size_t pos = 0;
  while (pos < size && bytes[pos] != '\0') {
    std::size_t end = pos;
    while (end < size && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != '\0') ++end;
    lines.push_back(bytes.substr(pos, end - pos));
    pos = end;
    if (pos < size && bytes[pos] == '\r') ++pos;
    if (pos < size && bytes[pos] == '\n') ++pos;
  }
  return lines;
}

// A file's bytes: mapped from the page cache (no copy), or read into a buffer where a file
// cannot be mapped.
class FileBytes {
public:
  explicit FileBytes(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    size_ = static_cast<std::size_t>(file.Size());
    if (size_ == 0) return;
    void* mapped = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.Handle(), 0);
    if (mapped != MAP_FAILED) {
      mapped_ = static_cast<const char*>(mapped);
      return;
    }
    buffer_ = std::make_unique_for_overwrite<char[]>(size_);
    file.ReadBuffer(buffer_.get(), static_cast<std::int64_t>(size_));
  }
  ~FileBytes() {
    if (mapped_) munmap(const_cast<char*>(mapped_), size_);
  }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  std::string_view View() const { return {mapped_ ? mapped_ : buffer_.get(), size_}; }

private:
  const char* mapped_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
};

}  // namespace

void TxPlotComponent::SaveDataToFile(const std::string& fileName) {
  try {
    int rows = 0;
    for (int c = 0; c < ChannelCount(); ++c) rows = std::max(rows, Channel(c)->Count());
    std::string out;
    if (DataFileFormat() == 1) {
      out = "Compact Interval\r\n" + std::to_string(ChannelCount()) + "\r\n";
      for (int i = 0; i < rows; ++i) {
        for (int c = 0; c < ChannelCount(); ++c) {
          const TxPlotChannelCustom& ch = *Channel(c);
          const bool has = i < ch.Count();
          if (i <= 1) PutSingle(out, has ? ch.XValue(i) : kMissing);
          PutSingle(out, has ? ch.YValue(i) : kMissing);
        }
      }
      PutSingle(out, kEndMarker);
    } else {
      const char sep = DataFileSeparatorChar();
      // Fields go straight into the file's text, sized at once for a typical pair of numbers.
      out.reserve(static_cast<std::size_t>(rows + 1) * static_cast<std::size_t>(ChannelCount()) * 24 + 2);
      const auto field = [&](int index, const std::string& text) {
        if (index > 0) out += sep;
        out += text;
      };
      for (int c = 0; c < ChannelCount(); ++c) {
        field(2 * c, Channel(c)->TitleText() + "(X)");
        field(2 * c + 1, Channel(c)->TitleText() + "(Y)");
      }
      out += "\r\n";
      for (int i = 0; i < rows; ++i) {
        for (int c = 0; c < ChannelCount(); ++c) {
          const TxPlotChannelCustom& ch = *Channel(c);
          const bool has = i < ch.Count();
          field(2 * c, has ? NumberText(ch.XValue(i)) : "");
          field(2 * c + 1, !has ? "" : ch.IsNull(i) ? "Null" : ch.IsEmpty(i) ? "Empty" : NumberText(ch.YValue(i)));
        }
        out += "\r\n";
      }
    }
    WriteFileAtomic(fileName, out);
  } catch (Exception& e) {
    e.SetMessage("Error Saving Data - " + e.Message());
    throw;
  }
  dataFileName_ = fileName;
  if (OnAfterSaveData) OnAfterSaveData(this);
}

void TxPlotComponent::LoadDataFromFile(const std::string& fileName) {
  BeginUpdate();
  struct Ender {
    TxPlotComponent* plot;
    ~Ender() { plot->EndUpdate(); }
  } ender{this};
  try {
    const FileBytes file(fileName);
    const std::string_view bytes = file.View();
    const std::vector<std::string_view> lines = TextLines(bytes);
    if (lines.empty()) return;
    // Every point is converted before any is added: a bad field leaves the channels as they were.
    std::vector<std::int64_t> added(static_cast<std::size_t>(ChannelCount()), 0);
    std::vector<PendingPoint> compact;
    const bool isCompact = SameTextView(lines[0], "Compact Interval");
    if (isCompact) {
      compact = ReadCompact(bytes, ChannelCount());
      for (const PendingPoint& p : compact) ++added[static_cast<std::size_t>(p.channel)];
    } else {
      ReadText(lines, ChannelCount(), [&](const PendingPoint& p) { ++added[static_cast<std::size_t>(p.channel)]; });
    }
    // A growing store is made large enough once rather than grown point by point.
    for (int c = 0; c < ChannelCount(); ++c) {
      TxPlotChannelCustom& channel = *Channel(c);
      const std::int64_t needed = channel.Count() + added[static_cast<std::size_t>(c)];
      if (channel.RingBufferSize() == 0 && needed > channel.Capacity() && needed <= channel.MaxCount())
        channel.SetCapacity(static_cast<int>(needed));
    }
    const auto add = [this](const PendingPoint& p) { Channel(p.channel)->AddPoint(p.null, p.empty, p.x, p.y); };
    if (isCompact)
      for (const PendingPoint& p : compact) add(p);
    else
      ReadText(lines, ChannelCount(), add);
  } catch (Exception& e) {
    e.SetMessage("Error Loading Data - " + e.Message());
    throw;
  }
  dataFileName_ = fileName;
  if (OnAfterLoadData) OnAfterLoadData(this);
}

void TxPlotComponent::StartLogging(bool append) {
  if (Trim(logFileName_).empty()) throw Exception("Log File Name not Defined");
  if (loggingActive_) throw Exception("Logging Already Active");
  if (append) {
    try {
      TFileStream probe(logFileName_, fmOpenReadWrite);
    } catch (const EFOpenError&) {
      TFileStream created(logFileName_, fmCreate);
    }
  } else {
    std::string header;
    if (DataFileFormat() == 1) {
      header = "Compact Interval\r\n" + std::to_string(ChannelCount()) + "\r\n";
    } else {
      header = "(X)";
      for (int c = 0; c < ChannelCount(); ++c) header += DataFileSeparatorChar() + Channel(c)->TitleText() + "(Y)";
      header += "\r\n";
    }
    TFileStream created(logFileName_, fmCreate);
    created.SetSize(0);
    created.WriteBuffer(header.data(), static_cast<std::int64_t>(header.size()));
  }
  logBase_.clear();
  for (int c = 0; c < ChannelCount(); ++c) logBase_.push_back(Channel(c)->Count());
  logRows_ = 0;
  logBuffered_ = 0;
  loggingActive_ = true;
}

void TxPlotComponent::StopLogging() {
  if (!loggingActive_) throw Exception("Logging not Active");
  loggingActive_ = false;
  if (logBuffered_ > 0) FlushLog();
}

void TxPlotComponent::LogPointAdded() {
  if (!loggingActive_ || ChannelCount() == 0 || static_cast<int>(logBase_.size()) != ChannelCount()) return;
  int complete = Channel(0)->Count() - logBase_[0];
  for (int c = 1; c < ChannelCount(); ++c) complete = std::min(complete, Channel(c)->Count() - logBase_[c]);
  if (complete <= logRows_ + logBuffered_) return;
  logBuffered_ = complete - logRows_;
  if (LogBufferSize < 2 || logBuffered_ >= LogBufferSize) FlushLog();
}

void TxPlotComponent::FlushLog() {
  // Rows a channel no longer holds (cleared on its own while the plot logged) are not written.
  for (int c = 0; c < ChannelCount() && c < static_cast<int>(logBase_.size()); ++c)
    logBuffered_ = std::max(0, std::min(logBuffered_, Channel(c)->Count() - logBase_[static_cast<std::size_t>(c)] - logRows_));
  if (logBase_.size() != static_cast<std::size_t>(ChannelCount())) logBuffered_ = 0;
  std::string out;
  const char sep = DataFileSeparatorChar();
  for (int r = logRows_; r < logRows_ + logBuffered_; ++r) {
    if (DataFileFormat() == 1) {
      for (int c = 0; c < ChannelCount(); ++c) {
        const TxPlotChannelCustom& ch = *Channel(c);
        const int p = logBase_[static_cast<std::size_t>(c)] + r;
        if (p < 2) PutSingle(out, ch.XValue(p));
        PutSingle(out, ch.YValue(p));
      }
    } else {
      out += NumberText(Channel(0)->XValue(logBase_[0] + r));
      for (int c = 0; c < ChannelCount(); ++c) {
        const TxPlotChannelCustom& ch = *Channel(c);
        const int p = logBase_[static_cast<std::size_t>(c)] + r;
        out += sep;
        out += ch.IsNull(p) ? "Null" : ch.IsEmpty(p) ? "Empty" : NumberText(ch.YValue(p));
      }
      out += "\r\n";
    }
  }
  TFileStream log(logFileName_, fmOpenReadWrite);
  log.Seek(0, soEnd);
  log.WriteBuffer(out.data(), static_cast<std::int64_t>(out.size()));
  logRows_ += logBuffered_;
  logBuffered_ = 0;
}
