// sarnix-manual: prints the manual's Markdown source into a PDF file (ManualPdf.h).
//
//   sarnix-manual SOURCE.md OUT.pdf [--title TEXT]
#include <QGuiApplication>

#include <cstdio>
#include <string>

#include "ManualPdf.h"

int main(int argc, char** argv) {
  // Fonts and pictures need an application, not a screen.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::string title = "Sarnix Vuzi Pro Manual";
  if (argc == 5 && std::string(argv[3]) == "--title") {
    title = argv[4];
  } else if (argc != 3) {
    std::fprintf(stderr, "usage: sarnix-manual SOURCE.md OUT.pdf [--title TEXT]\n");
    return 2;
  }
  const std::string problem = WriteManualPdf(argv[1], argv[2], title);
  if (!problem.empty()) {
    std::fprintf(stderr, "sarnix-manual: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}
