#pragma once
// Decoding of recorded data frames into CSV rows.
#include <iosfwd>
#include <string>

#include "Scratchpad.h"

// Reads a calibration file: a copy file (first line: the 512 block digits) or a calibration
// reply. False, with `pad` unchanged, when it holds no valid block.
bool ReadCalibrationText(const std::string& text, Scratchpad& pad);

// Writes a header and one row per frame line: the nine reading values and the status word.
// Lines that are not frames are reported on `errors` with their line number and skipped.
// Returns the count of skipped lines.
int FramesToCsv(std::istream& frames, const Scratchpad& calibration, std::ostream& csv, std::ostream& errors);
