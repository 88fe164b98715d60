// Shows what the toolbar library builds: the demo menu's item tree as text, or the docks demo
// in a window (or rendered to a picture).
#include <QApplication>
#include <QImage>

#include <cstring>
#include <iostream>

#include "Component.h"
#include "Controls.h"
#include "DemoMenu.h"
#include "DkItems.h"
#include "DockDemo.h"
#include "ItemTreeText.h"

namespace {
int Usage() {
  std::cerr << "usage: uidemo --items | uidemo docks [--png FILE]\n"
               "  --items            prints the demo menu's item tree with the shortcut texts\n"
               "  docks              shows a form with docks and tool windows\n"
               "  docks --png FILE   renders that form to FILE instead of showing it\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--items") == 0) {
    TComponent owner;
    TDkRootItem* root = BuildDemoMenu(&owner);
    std::cout << ItemTreeText(*root);
    return 0;
  }
  const bool docks = argc >= 2 && std::strcmp(argv[1], "docks") == 0;
  const bool png = docks && argc == 4 && std::strcmp(argv[2], "--png") == 0;
  if (!docks || (argc != 2 && !png)) return Usage();
  QApplication app(argc, argv);
  TDockDemo* demo = BuildDockDemo();
  demo->Form->show();
  if (png) {
    QApplication::processEvents();
    const bool saved = demo->Form->grab().toImage().save(argv[3]);
    delete demo->Form;
    return saved ? 0 : 1;
  }
  demo->Form->setAttribute(Qt::WA_DeleteOnClose);
  return app.exec();
}
