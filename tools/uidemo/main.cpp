// Shows what the toolbar library builds: the demo menu's item tree as text, the docks demo and
// the edit controls in a window (or rendered offscreen to a picture).
#include <QApplication>
#include <QImage>
#include <cstring>
#include <iostream>
#include <string>

#include "Application.h"
#include "Component.h"
#include "Controls.h"
#include "DemoMenu.h"
#include "DkItems.h"
#include "DockDemo.h"
#include "EditsDemo.h"
#include "ItemTreeText.h"
#include "UiDemoMenus.h"
#include "LineGrid.h"
#include "NumEdit.h"
#include "WindowSystem.h"
#include "UiDemoToolbars.h"

namespace {

int Usage() {
  std::cerr << "usage: uidemo --items\n"
               "       uidemo docks [--png FILE]\n"
               "       uidemo edits [--shot FILE.png]\n"
               "  --items  prints the demo menu's item tree with the shortcut texts\n"
               "  docks    shows a form with docks and tool windows; with --png renders it to FILE\n"
               "  edits    shows the numeric, time, file-save and combo edits and the editable grid;\n"
               "           with --shot writes the window with a grid cell being edited to FILE.png\n"
               "       uidemo menus [--shot FILE.png]\n"
               "  menus    a menu bar with nested submenus and a context menu; with --shot writes the\n"
               "           window with three menus opened by keys to FILE.png\n";
  // Exit code 2 marks a command line that was not understood, apart from the 1 that Docks and
  // Edits return when a picture cannot be written.
  return 2;
}

// With `png` null the form stays up and the event loop's result is returned; otherwise a single
// picture is taken and the result tells whether it was saved.
int Docks(int argc, char** argv, const char* png) {
  QApplication app(argc, argv);
  TDockDemo* demo = BuildDockDemo();
  demo->Form->show();
  if (png) {
    // Delivers the events queued by show(), so the form is laid out before it is grabbed.
    QApplication::processEvents();
    const bool saved = demo->Form->grab().toImage().save(png);
    // The form goes while `app` still exists, because Qt widgets need their application object.
    delete demo->Form;
    return saved ? 0 : 1;
  }
  demo->Form->setAttribute(Qt::WA_DeleteOnClose);
  return app.exec();
}

int Edits(int argc, char** argv, const char* shot) {
  TApplication app(argc, argv);
  app.Title = "uidemo";
  TEditsDemoForm form(&app);
  form.Show();
  if (!shot) return app.Run();
  form.activateWindow();
  QApplication::setActiveWindow(&form);
  // Focus goes to an ordinary edit first and the events are run, so activation and focus have
  // settled before the cell editor opens.
  form.Weight->setFocus();
  QApplication::processEvents();
  form.Grid->EditCell(2, 2);  // the numeric in-cell editor over a cell
  QApplication::processEvents();
  if (!form.grab().toImage().save(shot)) {
    std::cerr << "cannot write " << shot << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before the branches because Qt chooses its platform plugin when the application object
  // is constructed, which happens inside them.
  PreferX11WindowSystem();
  if (argc == 2 && std::strcmp(argv[1], "--items") == 0) {
    TComponent owner;
    TDkRootItem* root = BuildDemoMenu(&owner);
    std::cout << ItemTreeText(*root);
    return 0;
  }
  // A command with the wrong number of arguments falls through the tests to Usage: `uidemo docks
  // --png` has argc 3 and matches neither form.
  if (argc >= 2 && std::strcmp(argv[1], "docks") == 0) {
    if (argc == 2) return Docks(argc, argv, nullptr);
    if (argc == 4 && std::strcmp(argv[2], "--png") == 0) return Docks(argc, argv, argv[3]);
  }
  // Whatever follows `toolbars` is passed on as it is; judging it is left to RunToolbarsDemo.
  if (argc >= 2 && std::strcmp(argv[1], "toolbars") == 0) return RunToolbarsDemo(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "edits") == 0) {
    if (argc == 2) return Edits(argc, argv, nullptr);
    if (argc == 4 && std::strcmp(argv[2], "--shot") == 0) return Edits(argc, argv, argv[3]);
  }
  if (argc >= 2 && std::strcmp(argv[1], "menus") == 0 && (argc == 2 || (argc == 4 && std::strcmp(argv[2], "--shot") == 0)))
    return RunMenusDemo(argc, argv, argc == 4 ? argv[3] : nullptr);
  return Usage();
}
