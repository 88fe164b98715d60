// The program: the guard against a second copy, then the main window on the real ports (the FTDI converter driver and the serial
// ports), the data module with its progress box, then the message loop. The executable's folder
// is the program folder the settings folder is seeded from.
#include <QCoreApplication>

#include <memory>

#include "Application.h"
#include "BuildTime.h"
#include "LibFtdiDriver.h"
#include "window/LocalInstanceRegistry.h"
#include "window/MainForm.h"
#include "window/ProgramMain.h"
#include "WindowSystem.h"

int main(int argc, char** argv) {
  PreferX11WindowSystem();
  TApplication application(argc, argv);
  // A second copy brings the running one forward and ends before it touches anything.
  TLocalInstanceRegistry instances;
  instances.OnActivate = BringMainWindowForward;
  if (ProgInstCheck(instances)) return 0;
  LibFtdiDriver driver;
  MainFormOptions options;
  options.programFolder = QCoreApplication::applicationDirPath().toStdString();
  options.driver = &driver;
  options.buildTime = ProgramBuildTime();
  ProgramParts parts;
  parts.createMainWindow = [&options]() -> std::unique_ptr<IProgramMainWindow> {
    return std::make_unique<TMainForm>(options);
  };
  return RunProgram(std::move(parts));
}
