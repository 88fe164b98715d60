#pragma once
// Decoding of recorded data frames into CSV rows.
#include <fstream>
#include <iosfwd>
#include <string>

#include "Scratchpad.h"

// Reads a calibration file: a copy file (first line: the 512 block digits, accepted whenever
// the block's checksum is) or a calibration reply. False, with `pad` unchanged, when it holds
// no valid block.
bool ReadCalibrationText(const std::string& text, Scratchpad& pad);

// Opens a named input file for reading; a folder, a missing or an unreadable file is reported
// on `errors` (naming it) and gives false.
bool OpenInputFile(const std::string& name, std::ifstream& file, std::ostream& errors);

struct FrameDumpCounts {
  int Frames = 0;          // rows written
  int Skipped = 0;         // lines that were not frames
  bool ReadError = false;  // the input could not be read to its end
};

// Writes a header and one row per frame: the nine reading values (single precision in full,
// the position count and the button count as integers) and the status word. Frames may end
// in CR LF, LF or CR alone (as the instrument sends them), may keep their 0x80 kind byte, and
// may be the simulator's printed form ("<80>" ... "<0D>"). Lines that are not frames are
// reported on `errors` with their line number and skipped; the last line on `errors` gives
// the count of skipped lines, or says "no frames" when the input held none.
FrameDumpCounts FramesToCsv(std::istream& frames, const Scratchpad& calibration, std::ostream& csv,
                            std::ostream& errors);
