#include <QGuiApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "LayoutDemo.h"

int main(int argc, char** argv) {
  // Fonts and pictures need a GUI application; nothing is shown, so no display is needed.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunLayoutDemo(args, std::cout, std::cerr);
}
