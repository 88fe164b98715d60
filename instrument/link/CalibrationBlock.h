#pragma once
// Checking of the instrument's calibration reply, the log lines of a received block and the
// copy of the block left in a file named after the instrument's serial number.
#include <string>
#include <string_view>
#include <vector>

#include "DateTimeType.h"
#include "InstrumentLog.h"
#include "Scratchpad.h"

// The reply: 0x84, status (2 digits), word (4 digits), block (512 digits), checksum (2 digits).
constexpr std::size_t kScratchpadReplyLength = 521;
constexpr char kScratchpadReplyKind = static_cast<char>(0x84);

// Checks a reply (carriage returns and line feeds already removed) and decodes its block into
// `pad`. Invalid: shorter than 521 characters, status or word not 0, a wrong reply checksum
// (these change no field) or a wrong block checksum (changes only `Checksum`). Characters
// after the 521st are ignored.
bool CheckScratchpadReply(std::string_view reply, Scratchpad& pad);

// The 512 block digits of a reply (characters 8 to 519); empty for a short reply.
std::string_view ScratchpadReplyBlock(std::string_view reply);

// Builds a valid reply around a block of 512 digits (the instrument's side, for simulators).
std::string BuildScratchpadReply(std::string_view block);

// The three log lines of a received block: serial number, versions and the scales.
std::vector<std::string> ScratchpadLogLines(const Scratchpad& pad);
// Whether `line` is one of the lines ScratchpadLogLines makes.
bool IsCalibrationLogLine(const std::string& line);

// The serial number reduced to a safe file name: blanks removed, and only letters, digits,
// '-' and '_' kept, so a hostile serial can neither leave the folder nor carry control
// characters; "Instrument" when nothing is left.
std::string SafeSerialFileName(std::string_view serialNo);

// sharedFolder (with or without its trailing '/') + safe serial + ".CFG".
std::string InstrumentCacheFile(const std::string& sharedFolder, std::string_view serialNo);

// Calendar date of a yyyymmdd text; false when it is not a valid date.
bool TryYyyymmddToDate(std::string_view text, TDateTime& date);

// Keeps the copy file of the block up to date: an existing file that is not older than the
// calibration date is left alone; otherwise (also when the date is not a valid date) the file
// is replaced with two lines, the block digits and "00000". Returns true when it was written.
// Raises EFCreateError or EWriteError when the file cannot be written.
bool UpdateInstrumentCacheFile(const std::string& fileName, std::string_view block, std::string_view calDate);

// The host's side of a calibration block: the check, and what follows a valid block while
// connecting (log lines, copy file, the saved LVDT offset).
class CalibrationBlock {
public:
  CalibrationBlock(Scratchpad& pad, InstrumentLogSink log = {});

  bool CheckReply(std::string_view reply) { return CheckScratchpadReply(reply, pad_); }

  // Logs the block and keeps the saved LVDT offset, then updates the copy file in
  // `sharedFolder`. The saved offset is taken first, so a copy file that cannot be written
  // (raised to the caller) never leaves it stale.
  void AcceptReply(std::string_view reply, const std::string& sharedFolder);

  // LVDTOff as it was when the last valid block was received; the end of a test restores it.
  float SavedLVDTOff() const { return savedLVDTOff_; }
  void RestoreLVDTOff() { pad_.LVDTOff = savedLVDTOff_; }

private:
  Scratchpad& pad_;
  InstrumentLogSink log_;
  float savedLVDTOff_ = 0;
};
