/*
 * Validates a calibration reply, decodes its block into a shared Scratchpad and, on acceptance,
 * logs the block and refreshes a copy file for that instrument. AcceptReply takes the serial
 * number, date and scales from the pad but the block digits from the reply, so CheckReply must
 * first have succeeded on the same reply. CalibrationBlock holds the pad by reference, and the pad
 * must outlive it. The positions cut out of a reply match the layout BuildScratchpadReply
 * produces, so the two have to change together.
 */
#include "CalibrationBlock.h"

#include "DateUtils.h"
#include "FileUtils.h"
#include "FloatFormat.h"
#include "HexCodec.h"

namespace {

// Through the run-time's formatting: the program's settings, never the C locale, give the separator.
std::string Fixed3(float v) { return FloatToStrF(v, ffFixed, 15, 3); }

}  // namespace

bool CheckScratchpadReply(std::string_view reply, Scratchpad& pad) {
  if (reply.size() < kScratchpadReplyLength) return false;
  const std::uint8_t status = HexToByte(reply.substr(1, 2));
  const std::uint16_t word = HexToWord(reply.substr(3, 4));
  const std::uint8_t checksum = HexToByte(reply.substr(519, 2));
  // The sum covers the word and the block, indexes 3 to 518; the kind byte and the status lie
  // outside it, which is why the status is tested separately.
  const std::uint8_t sum = TextChecksum(reply.substr(3, 4 + kScratchpadHexDigits));
  // Unreadable digits come back as 255 or 65535, so a garbled status or word fails here as not
  // zero.
  if (status != 0 || word != 0 || !ChecksumOK(checksum, sum)) return false;
  return DecodeScratchpad(ScratchpadReplyBlock(reply), pad);
}

std::string_view ScratchpadReplyBlock(std::string_view reply) {
  if (reply.size() < kScratchpadReplyLength) return {};
  return reply.substr(7, kScratchpadHexDigits);
}

std::string BuildScratchpadReply(std::string_view block) {
  std::string body = "0000" + std::string(block);
  const std::uint8_t sum = TextChecksum(body);
  // The checksum is the sum's negative modulo 256: a sum of 3C gives C4, and together they make
  // 100, whose low byte is 0.
  return std::string(1, kScratchpadReplyKind) + "00" + body + ByteToHex(static_cast<std::uint8_t>(-sum & 0xFF));
}

namespace {
// How each line of the calibration block in the log begins.
constexpr const char* kCalibrationLineStarts[] = {"S/N = ", "FWVer = ", "Received ScratchPad: "};
}  // namespace

std::vector<std::string> ScratchpadLogLines(const Scratchpad& pad) {
  return {
      kCalibrationLineStarts[0] + pad.SerialNo,
      kCalibrationLineStarts[1] + pad.FWVer + "; ElVer = " + pad.ElVer + "; MVer = " + pad.MVer,
      kCalibrationLineStarts[2] + std::string("ALoadScale = ") + Fixed3(pad.ALoadScale) + "; TorqueScale = " + Fixed3(pad.TorqueScale) +
          "; BellScale = " + Fixed3(pad.BellScale) + "; LVDTScale = " + Fixed3(pad.LVDTScale) +
          "; LVDTOff = " + Fixed3(pad.LVDTOff),
  };
}

bool IsCalibrationLogLine(const std::string& line) {
  // A search limited to position 0 matches only at the line's beginning, so a line that merely
  // contains "S/N = " further on is not taken.
  for (const char* start : kCalibrationLineStarts)
    if (line.rfind(start, 0) == 0) return true;
  return false;
}

std::string SafeSerialFileName(std::string_view serialNo) {
  std::string name;
  for (char c : serialNo) {
    // Explicit ASCII ranges keep the result independent of the locale; "AB 12/3" becomes "AB123".
    const bool safe = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
    if (safe) name.push_back(c);
  }
  return name.empty() ? "Instrument" : name;
}

std::string InstrumentCacheFile(const std::string& sharedFolder, std::string_view serialNo) {
  std::string folder = sharedFolder;
  // An empty folder gets no slash, so the file name stays relative instead of pointing at the
  // root.
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder + SafeSerialFileName(serialNo) + ".CFG";
}

bool TryYyyymmddToDate(std::string_view text, TDateTime& date) {
  if (text.size() != 8) return false;
  // Digits are checked first because stoi would accept leading blanks and signs and raise on other
  // text. "20240131" then splits into 2024, 1 and 31, and impossible dates are left to
  // TryEncodeDate.
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const int y = std::stoi(std::string(text.substr(0, 4)));
  const int m = std::stoi(std::string(text.substr(4, 2)));
  const int d = std::stoi(std::string(text.substr(6, 2)));
  return TryEncodeDate(y, m, d, date);
}

bool UpdateInstrumentCacheFile(const std::string& fileName, std::string_view block, std::string_view calDate) {
  TDateTime age = 0;
  TDateTime calibrated = 0;
  // An invalid calibration date makes an existing copy count as outdated.
  if (FileExists(fileName) && FileAge(fileName, age) && TryYyyymmddToDate(calDate, calibrated) && age >= calibrated)
    return false;
  WriteFileAtomic(fileName, std::string(block) + "\r\n00000\r\n");
  return true;
}

CalibrationBlock::CalibrationBlock(Scratchpad& pad, InstrumentLogSink log) : pad_(pad), log_(std::move(log)) {}

void CalibrationBlock::AcceptReply(std::string_view reply, const std::string& sharedFolder) {
  if (log_)
    for (const std::string& line : ScratchpadLogLines(pad_)) log_(line);
  savedLVDTOff_ = pad_.LVDTOff;
  UpdateInstrumentCacheFile(InstrumentCacheFile(sharedFolder, pad_.SerialNo), ScratchpadReplyBlock(reply), pad_.CalDate);
}
