#include <QGuiApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "RbpTool.h"

int main(int argc, char** argv) {
  // Fonts and the PDF writer need a GUI application; no window is shown, so no display is
  // needed either.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunRbpTool(args, std::cout, std::cerr);
}
