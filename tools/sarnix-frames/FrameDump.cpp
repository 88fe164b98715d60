/*
 * Reads calibration text and turns captured data frames into CSV rows. A caller opens the input
 * with OpenInputFile, gets a Scratchpad from ReadCalibrationText and passes both to FramesToCsv,
 * which splits the stream into lines, strips their markers, checks and decodes each frame and
 * counts the frames and skipped lines. Messages go to a separate stream, so the CSV holds only the
 * header and decoded frames.
 */
#include "FrameDump.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>

#include "CalibrationBlock.h"
#include "DataCodec.h"
#include "HexCodec.h"

namespace {

// Nine significant digits are enough to read the same float back.
std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

std::string Count(float v) {
  // Infinities and NaN have no whole number to round to and are printed as Number prints them.
  if (!std::isfinite(v)) return Number(v);
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", std::nearbyint(static_cast<double>(v)));
  return text;
}

bool IsCountField(std::size_t index) { return index == 6 || index == 8; }  // AxialDistADC, ButtonCount

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The 40 characters after the kind byte, from any of the accepted line forms.
std::string FrameBody(std::string line) {
  // The written-out markers go first, since the kind character can only be seen at the front once
  // "<80>" is gone.
  if (StartsWith(line, "<80>")) line.erase(0, 4);
  if (line.size() >= 4 && line.compare(line.size() - 4, 4, "<0D>") == 0) line.erase(line.size() - 4);
  if (!line.empty() && line.front() == kDataFrameKind) line.erase(0, 1);
  return line;
}

}  // namespace

bool ReadCalibrationText(const std::string& text, Scratchpad& pad) {
  // Decoding works on a copy, so pad keeps its old values when the text is refused.
  Scratchpad decoded = pad;
  bool ok = false;
  if (!text.empty() && text[0] == kScratchpadReplyKind) {
    ok = CheckScratchpadReply(text.substr(0, text.find_first_of("\r\n")), decoded);
  } else if (text.size() >= kScratchpadHexDigits &&
             (text.size() == kScratchpadHexDigits || text[kScratchpadHexDigits] == '\r' ||
              text[kScratchpadHexDigits] == '\n')) {
    // The block is taken as the program writes it, whatever its digits: its checksum decides.
    ok = DecodeScratchpad(std::string_view(text).substr(0, kScratchpadHexDigits), decoded);
  }
  if (ok) pad = decoded;
  return ok;
}

bool OpenInputFile(const std::string& name, std::ifstream& file, std::ostream& errors) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    errors << "Cannot read " << name << ": " << std::strerror(errno) << "\n";
    return false;
  }
  // Opening a folder as a stream can succeed on some systems and fail only on reading, so it is
  // refused here.
  if (S_ISDIR(st.st_mode)) {
    errors << "Cannot read " << name << ": it is a folder, not a file\n";
    return false;
  }
  file.open(name, std::ios::binary);
  if (!file) {
    errors << "Cannot read " << name << ": " << std::strerror(errno) << "\n";
    return false;
  }
  return true;
}

FrameDumpCounts FramesToCsv(std::istream& frames, const Scratchpad& calibration, std::ostream& csv,
                            std::ostream& errors) {
  Scratchpad cal = calibration;
  HostOffsets host;
  DataCodec codec(cal, host);
  csv << "AxialLoad,AxialDistance,TorsionalLoad,TorsionalDistance,Temperature,Humidity,"
         "AxialDistADC,BellCorrection,ButtonCount,StatusWord\n";
  FrameDumpCounts counts;
  InstrumentReading reading;
  std::string chunk;
  int lineNo = 0;
  auto decodeLine = [&](const std::string& raw) {
    // Blank lines are counted too, which keeps the reported numbers in step with the input, but
    // they are neither frames nor skipped.
    ++lineNo;
    const std::string line = FrameBody(raw);
    if (line.empty()) return;
    // FrameBody removed the kind character; the packet check and the status word need it back.
    const std::string packet = std::string(1, kDataFrameKind) + line;
    if (!IsDataFramePacket(packet) ||
        !codec.DecodeDataFrame(std::string_view(line).substr(0, kDataFramePayloadLength), reading)) {
      errors << "line " << lineNo << ": not a data frame (40 hexadecimal characters expected)\n";
      ++counts.Skipped;
      return;
    }
    for (std::size_t i = 0; i < InstrumentReading::kCount; ++i)
      csv << (IsCountField(i) ? Count(reading[i]) : Number(reading[i])) << ',';
    csv << WordToHex(DataFrameStatusWord(packet)) << '\n';
    ++counts.Frames;
  };
  // Lines end in LF, CR LF or CR alone: each CR or LF ends one, a LF right after a CR does not.
  while (std::getline(frames, chunk)) {
    std::size_t start = 0;
    for (std::size_t cr = chunk.find('\r'); cr != std::string::npos; cr = chunk.find('\r', start)) {
      decodeLine(chunk.substr(start, cr - start));
      start = cr + 1;
    }
    // For "A\rB\r" the loop has decoded both lines and start equals the size, so nothing is added.
    // An empty chunk has start 0 and counts as one blank line.
    if (start < chunk.size() || start == 0) decodeLine(chunk.substr(start));
  }
  // Rows written before the read error stay in the CSV, so ReadError tells the caller that they
  // may be incomplete.
  if (frames.bad()) {
    counts.ReadError = true;
    errors << "The input could not be read to its end\n";
  }
  if (counts.Frames == 0 && counts.Skipped == 0)
    errors << "no frames\n";
  else
    errors << counts.Skipped << (counts.Skipped == 1 ? " line" : " lines") << " skipped\n";
  return counts;
}
