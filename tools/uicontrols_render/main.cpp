// Draws a toolbar view and a menu view of the toolbar library as PNG files.
#include <QApplication>
#include <QDir>
#include <cstring>
#include <iostream>
#include <string>

#include "RenderScenes.h"

// Renders both pictures before the first is saved, so a failed save can leave an earlier picture
// on disk. The exit code is 2 for a wrong command line and 1 when the directory or a picture
// cannot be written.
int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
    std::cerr << "usage: uicontrols_render --out DIR\n"
                 "  writes DIR/toolbar.png and DIR/menu.png\n";
    return 2;
  }
  // QApplication picks its platform plugin while it is constructed, so the default has to be in
  // the environment before that. A value already set by the caller wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString dir = QString::fromLocal8Bit(argv[2]);
  if (!QDir().mkpath(dir)) {
    std::cerr << "cannot create " << argv[2] << "\n";
    return 1;
  }
  const TRenderScene toolbar = BuildToolbarScene();
  const TRenderScene menu = BuildMenuScene();
  const std::pair<const char*, QImage> shots[] = {{"toolbar.png", RenderToolbar(toolbar)},
                                                  {"menu.png", RenderMenu(menu)}};
  for (const auto& [name, image] : shots) {
    const QString path = QDir(dir).filePath(QString::fromLatin1(name));
    if (!image.save(path, "PNG")) {
      std::cerr << "cannot write " << path.toStdString() << "\n";
      return 1;
    }
    std::cout << path.toStdString() << " " << image.width() << " x " << image.height() << "\n";
  }
  return 0;
}
