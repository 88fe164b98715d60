#include <QGuiApplication>
#include <iostream>
#include <string>
#include <vector>

#include "RbpTool.h"

int main(int argc, char** argv) {
  // Fonts and the PDF writer need a GUI application; no window is shown.
  QGuiApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunRbpTool(args, std::cout, std::cerr);
}
