#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "ReportDemo.h"

int main(int argc, char** argv) {
  // Fonts, pictures and the progress form need an application. Only --preview shows a window
  // on the display; everything else (--shot included) runs without one.
  bool onDisplay = false;
  for (int i = 1; i < argc; ++i) onDisplay = onDisplay || std::string(argv[i]) == "--preview";
  onDisplay = onDisplay && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
  if (!onDisplay && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunReportDemo(args, std::cout, std::cerr);
}
