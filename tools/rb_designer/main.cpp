#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "RbDesignerWindow.h"

int main(int argc, char** argv) {
  // Without a display (a picture with --shot) the window is drawn offscreen.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunRbDesigner(args, std::cout, std::cerr);
}
