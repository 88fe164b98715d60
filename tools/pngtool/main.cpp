// pngtool: decode PNG files to bitmaps and encode bitmaps as PNG files with the plot
// library's codec.
#include <QGuiApplication>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "BitmapGraphic.h"
#include "Exceptions.h"
#include "PNGObject.h"

namespace {

int Usage() {
  std::cerr << "usage: pngtool decode IN.png OUT.bmp\n"
               "       pngtool encode IN.bmp OUT.png [--level N] [--filters none,sub,up,average,paeth] "
               "[--interlace]\n";
  return 2;
}

// Starts from an empty set, so a list on the command line replaces the default filter instead of
// adding to it: "sub,up" ends as those two bits ORed together. An unknown, differently cased or
// empty name, as in "sub,,up", returns false with `filters` partly filled, which main answers by
// leaving through Usage.
bool ParseFilters(const std::string& list, TRowFilters& filters) {
  filters = 0;
  std::stringstream in(list);
  std::string name;
  while (std::getline(in, name, ',')) {
    if (name == "none") filters |= TPNGObject::RowFilterBit(rfNone);
    else if (name == "sub") filters |= TPNGObject::RowFilterBit(rfSub);
    else if (name == "up") filters |= TPNGObject::RowFilterBit(rfUp);
    else if (name == "average") filters |= TPNGObject::RowFilterBit(rfAverage);
    else if (name == "paeth") filters |= TPNGObject::RowFilterBit(rfPaeth);
    else return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the application object, which picks its platform plugin when it is
  // constructed. A value already in the environment is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 3) return Usage();
  try {
    if (args[0] == "decode" && args.size() == 3) {
      TPNGObject png;
      png.LoadFromFile(args[1]);
      TBitmapGraphic bitmap;
      bitmap.Assign(&png);
      bitmap.SaveToFile(args[2]);
      return 0;
    }
    if (args[0] != "encode") return Usage();
    TPNGObject png;
    int level = 9;
    TRowFilters filters = TPNGObject::RowFilterBit(rfSub);
    // Options follow the command and its two file names, so they start at index 3. An option that
    // needs a value but comes last fails the i + 1 test and ends in Usage.
    for (std::size_t i = 3; i < args.size(); ++i) {
      if (args[i] == "--level" && i + 1 < args.size()) {
        char* end = nullptr;
        const long value = std::strtol(args[++i].c_str(), &end, 10);
        // `end` must have reached the terminator, so "7x" is refused instead of being read as 7.
        if (*end != '\0' || value < 0 || value > 9) {
          std::cerr << "pngtool: the level must be 0 to 9\n";
          return 2;
        }
        level = static_cast<int>(value);
      } else if (args[i] == "--filters" && i + 1 < args.size()) {
        if (!ParseFilters(args[++i], filters)) return Usage();
      } else if (args[i] == "--interlace") {
        png.Interlacing = ilAdam7;
      } else {
        return Usage();
      }
    }
    TBitmapGraphic bitmap;
    bitmap.LoadFromFile(args[1]);
    png.Assign(&bitmap);
    png.DeflateLevel = level;
    png.RowFilters = filters;
    png.SaveToFile(args[2]);
    return 0;
  } catch (const Exception& e) {
    std::cerr << "pngtool: " << e.Message() << "\n";
    return 1;
  }
}
