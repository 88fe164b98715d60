#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "ReportDemo.h"

int main(int argc, char** argv) {
  // Fonts, pictures and the progress form need an application; nothing is shown, so no
  // display is needed.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunReportDemo(args, std::cout, std::cerr);
}
