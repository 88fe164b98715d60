#include "FrameDump.h"

#include <cstdio>
#include <istream>
#include <ostream>

#include "CalibrationBlock.h"
#include "DataCodec.h"
#include "HexCodec.h"

namespace {

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(v));
  return text;
}

}  // namespace

bool ReadCalibrationText(const std::string& text, Scratchpad& pad) {
  std::string first = text.substr(0, text.find_first_of("\r\n"));
  Scratchpad decoded = pad;
  bool ok = false;
  if (!first.empty() && first[0] == kScratchpadReplyKind)
    ok = CheckScratchpadReply(first, decoded);
  else if (first.size() == kScratchpadHexDigits && IsHexText(first))
    ok = DecodeScratchpad(first, decoded);
  if (ok) pad = decoded;
  return ok;
}

int FramesToCsv(std::istream& frames, const Scratchpad& calibration, std::ostream& csv, std::ostream& errors) {
  Scratchpad cal = calibration;
  HostOffsets host;
  DataCodec codec(cal, host);
  csv << "AxialLoad,AxialDistance,TorsionalLoad,TorsionalDistance,Temperature,Humidity,"
         "AxialDistADC,BellCorrection,ButtonCount,StatusWord\n";
  InstrumentReading reading;
  std::string line;
  int lineNo = 0;
  int skipped = 0;
  while (std::getline(frames, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == kDataFrameKind) line.erase(0, 1);
    if (line.empty()) continue;
    const std::string packet = std::string(1, kDataFrameKind) + line;
    if (!IsDataFramePacket(packet) || !codec.DecodeDataFrame(std::string_view(line).substr(0, kDataFramePayloadLength), reading)) {
      errors << "line " << lineNo << ": not a data frame (40 hexadecimal characters expected)\n";
      ++skipped;
      continue;
    }
    for (std::size_t i = 0; i < InstrumentReading::kCount; ++i) csv << Number(reading[i]) << ',';
    csv << WordToHex(DataFrameStatusWord(packet)) << '\n';
  }
  return skipped;
}
