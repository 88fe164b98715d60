// Prints recorded instrument data frames as CSV.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "FrameDump.h"
#include "ProgramState.h"

// Turns a file or stdin of recorded frames into CSV on stdout, with messages kept on stderr. The
// trough and the calibration are settled before the first frame is decoded, since a bad argument
// or calibration must end the run with 2 before any row is written.
int main(int argc, char** argv) {
  // --trough 1|2 selects the trough whose factors decode the frames (default 1, the 6-inch one).
  if (argc >= 3 && std::string(argv[1]) == "--trough") {
    const std::string trough = argv[2];
    if (trough != "1" && trough != "2") argc = 0;  // usage
    else TroughIndex = static_cast<std::uint8_t>(trough[0] - '0');
    // Shifts the arguments so that FRAMES is at argv[1] with or without the option: "--trough 2
    // a.txt b.CFG" goes from argc 5 to 3.
    argv += 2;
    argc = argc == 0 ? 0 : argc - 2;
  }
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: sarnix-frames [--trough 1|2] FRAMES [CALIBRATION]\n"
                 "  --trough     the selected trough: 1 the 6-inch (default), 2 the 5-inch\n"
                 "  FRAMES       one data frame per line (the 40 characters after the kind byte; lines may\n"
                 "               end in CR alone), - for stdin\n"
                 "  CALIBRATION  a copy file (.CFG) or a calibration reply; default calibration otherwise\n";
    return 2;
  }
  Scratchpad cal;
  if (argc == 3) {
    std::ifstream in;
    if (!OpenInputFile(argv[2], in, std::cerr)) return 2;
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) {
      std::cerr << "Cannot read " << argv[2] << "\n";
      return 2;
    }
    if (!ReadCalibrationText(text.str(), cal)) {
      std::cerr << "No valid calibration block in " << argv[2] << "\n";
      return 2;
    }
  }
  const std::string framesName = argv[1];
  std::ifstream file;
  if (framesName != "-") {
    if (!OpenInputFile(framesName, file, std::cerr)) return 2;
  }
  std::istream& frames = framesName == "-" ? std::cin : file;
  const FrameDumpCounts counts = FramesToCsv(frames, cal, std::cout, std::cerr);
  // One skipped line is enough for 1, even though the good rows were written.
  return counts.Frames > 0 && counts.Skipped == 0 && !counts.ReadError ? 0 : 1;
}
