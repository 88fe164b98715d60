// A channel's own files: its properties ("File Type = Plot Channel Config"), its points as a
// two-column text file, and its log, written in batches of LogBufferSize points.
#include <strings.h>

#include <string>
#include <vector>

#include "Exceptions.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "PlotChannelCustom.h"
#include "PlotComponent.h"
#include "PropertyText.h"
#include "StrConvert.h"
#include "PlotFileText.h"
#include "StringList.h"
#include "Streams.h"

namespace {

using plotfile::NumberOf;
using plotfile::NumberText;
using plotfile::SameText;
using plotfile::Trim;

// A channel without an owner falls back to a tab.
char SeparatorOf(const TxPlotChannelCustom& channel) {
  return channel.Owner() ? channel.Owner()->DataFileSeparatorChar() : '\t';
}

}  // namespace

void TxPlotChannelCustom::SaveProperties(const std::string& fileName) {
  try {
    TStringList excluded;
    excluded.Add("Channel.Name");  // exclusions are whole prefixed names
    TStringList lines;
    lines.Add("File Type = Plot Channel Config");
    WriteProperties(*this, "Channel", lines, &excluded);
    lines.SaveToFile(fileName);
  } catch (Exception& e) {
    // The caught object itself is changed and rethrown, so callers still see the original
    // exception type with the prefix added to its message.
    e.SetMessage("Error Saving Properties - " + e.Message());
    throw;
  }
}

void TxPlotChannelCustom::LoadProperties(const std::string& fileName) {
  try {
    TStringList lines;
    lines.LoadFromFile(fileName);
    std::string type;
    // Checked before ReadProperties runs, so a file of another type is refused before it can
    // change a property.
    if (!FindValue("File Type", type, lines) || !SameText(type, "Plot Channel Config"))
      throw Exception("Incompatible Plot Channel Configuration File Type");
    ReadProperties(*this, "Channel", lines);
  } catch (Exception& e) {
    e.SetMessage("Error Loading Properties - " + e.Message());
    throw;
  }
}

void TxPlotChannelCustom::SaveData(const std::string& fileName) {
  try {
    const std::string separator(1, SeparatorOf(*this));
    TStringList lines;
    for (int i = 0; i < Count(); ++i) {
      // Empty points leave no line in the file. Null points keep their x and get the word Null in
      // place of y, which LoadData turns back into a null point.
      if (IsEmpty(i)) continue;
      lines.Add(NumberText(XValue(i)) + separator + (IsNull(i) ? std::string("Null") : NumberText(YValue(i))));
    }
    lines.SaveToFile(fileName);
  } catch (Exception& e) {
    e.SetMessage("Error Saving Data - " + e.Message());
    throw;
  }
}

void TxPlotChannelCustom::LoadData(const std::string& fileName, bool clearFirst) {
  // FlushLog takes the pending points from the end of the channel, so they must be written before
  // Clear removes them. Logging stays off afterwards, even when the load fails.
  if (loggingActive_) StopLogging();
  struct Point {
    bool null;
    double x, y;
  };
  // All lines are parsed into this list first, so a bad line throws while the channel's points are
  // still untouched.
  std::vector<Point> points;
  char separator = '\t';
  try {
    TStringList lines;
    lines.LoadFromFile(fileName);
    // The first line alone decides for the whole file: "1.5,2" has no tab, so every line is split
    // at commas.
    if (lines.Count() > 0 && lines[0].find('\t') == std::string::npos) separator = ',';
    for (int i = 0; i < lines.Count(); ++i) {
      std::string xText, yText;
      SplitAt(lines[i], separator, xText, yText);
      if (xText.empty()) continue;
      try {
        const double x = NumberOf(xText);
        if (SameText(yText, "Null"))
          points.push_back({true, x, 0});
        else
          points.push_back({false, x, NumberOf(yText)});
      } catch (Exception& e) {
        // The index counts from 0 and the message from 1; the outer handler then puts its own
        // prefix in front.
        e.SetMessage("Line " + std::to_string(i + 1) + ": " + e.Message());
        throw;
      }
    }
  } catch (Exception& e) {
    e.SetMessage("Error Loading Data - " + e.Message());
    throw;
  }
  dataFileSeparator_ = separator;
  if (clearFirst) Clear();
  for (const Point& p : points) AddPoint(p.null, false, p.x, p.null ? 0 : p.y);
}

void TxPlotChannelCustom::StartLogging(bool append) {
  if (Trim(logFileName_).empty()) throw Exception("Log File Name not Defined");
  if (loggingActive_) throw Exception("Logging Already Active");
  if (append) {
    // Appending to a log that is not there yet starts it.
    try {
      TFileStream probe(logFileName_, fmOpenReadWrite);
    } catch (const EFOpenError&) {
      TFileStream created(logFileName_, fmCreate);
    }
  } else {
    TFileStream created(logFileName_, fmCreate);
  }
  // Fixed for the whole session, so each batch is written with the same separator even if the
  // owner's setting changes meanwhile.
  logSeparator_ = SeparatorOf(*this);
  loggingActive_ = true;
  logBuffered_ = 0;
}

void TxPlotChannelCustom::StopLogging() {
  if (!loggingActive_) throw Exception("Logging not Active");
  // Cleared before the flush, so logging is off even if writing the last batch throws.
  loggingActive_ = false;
  if (logBuffered_ > 0) FlushLog();
}

void TxPlotChannelCustom::FlushLog() {
  const std::string separator(1, logSeparator_);
  std::string text;
  // The pending points are the last logBuffered_ ones: with 1000 points and 20 pending, indexes
  // 980 to 999 are written. The lower bound of 0 covers a channel holding fewer points than are
  // pending.
  const int first = std::max(0, Count() - logBuffered_);
  for (int i = first; i < Count(); ++i) text += NumberText(XValue(i)) + separator + NumberText(YValue(i)) + "\r\n";
  TFileStream log(logFileName_, fmOpenReadWrite);
  log.Seek(0, soEnd);
  log.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
  // Reached only when the write did not throw.
  logBuffered_ = 0;
}
