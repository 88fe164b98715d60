// Prints recorded instrument data frames as CSV.
#include <fstream>
#include <iostream>
#include <sstream>

#include "FrameDump.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: sarnix-frames FRAMES [CALIBRATION]\n"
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
