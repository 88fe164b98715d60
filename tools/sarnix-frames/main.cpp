// Prints recorded instrument data frames as CSV.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "FrameDump.h"
#include "ProgramState.h"

int main(int argc, char** argv) {
  // --trough 1|2 selects the trough whose factors decode the frames (default 1, the 6-inch one).
  if (argc >= 3 && std::string(argv[1]) == "--trough") {
    const std::string trough = argv[2];
    if (trough != "1" && trough != "2") argc = 0;  // usage
    else TroughIndex = static_cast<std::uint8_t>(trough[0] - '0');
    argv += 2;
    argc = argc == 0 ? 0 : argc - 2;
  }
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: sarnix-frames [--trough 1|2] FRAMES [CALIBRATION]\n"
                 "  --trough     the selected trough: 1 the 6-inch (default), 2 the 5-inch\n"
                 "  FRAMES       one data frame per line (the 40 characters after the kind byte), - for stdin\n"
                 "  CALIBRATION  a copy file (.CFG) or a calibration reply; default calibration otherwise\n";
    return 2;
  }
  Scratchpad cal;
  if (argc == 3) {
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
      std::cerr << "Cannot open " << argv[2] << "\n";
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!ReadCalibrationText(text.str(), cal)) {
      std::cerr << "No valid calibration block in " << argv[2] << "\n";
      return 2;
    }
  }
  const std::string framesName = argv[1];
  std::ifstream file;
  if (framesName != "-") {
    file.open(framesName, std::ios::binary);
    if (!file) {
      std::cerr << "Cannot open " << framesName << "\n";
      return 2;
    }
  }
  std::istream& frames = framesName == "-" ? std::cin : file;
  return FramesToCsv(frames, cal, std::cout, std::cerr) == 0 ? 0 : 1;
}
