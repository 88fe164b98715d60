// The program: without a display a clear word and exit status 1; the guard against a second
// copy, then the main window on the real ports (the FTDI converter driver and the serial
// ports), the data module with its progress box, then the message loop. The program folder the
// settings folder is seeded from is the installed share/sarnix, or the executable's folder in a
// build. On a PC whose users share the machine's data folder, what the program creates is
// writable by the group as well.
#include <QCoreApplication>

#include <iostream>
#include <memory>
#include <optional>

#include "Application.h"
#include "BuildTime.h"
#include "LibFtdiDriver.h"
#include "ProgramFolder.h"
#include "window/LocalInstanceRegistry.h"
#include "window/MainForm.h"
#include "window/MainFormLifecycle.h"
#include "window/ProgramMain.h"
#include "WindowSystem.h"

int main(int argc, char** argv) {
  PreferX11WindowSystem();
  // Without a display the program says so and ends, as it does when the display cannot be opened.
  if (const std::string missing = MissingDisplayReason(); !missing.empty()) {
    std::cerr << NoDisplayMessage(kApplicationTitle, missing) << std::endl;
    return 1;
  }
  std::optional<ScopedWindowSystemStart> starting(std::in_place, kApplicationTitle);
  TApplication application(argc, argv);
  starting.reset();
  // A second copy brings the running one forward and ends before it touches anything.
  TLocalInstanceRegistry instances;
  instances.OnActivate = BringMainWindowForward;
  if (ProgInstCheck(instances)) return 0;
  LibFtdiDriver driver;
  MainFormOptions options;
  options.programFolder = ProgramFolderFor(QCoreApplication::applicationDirPath().toStdString());
  options.driver = &driver;
  options.buildTime = ProgramBuildTime();
  ProgramParts parts;
  parts.createMainWindow = [&options]() -> std::unique_ptr<IProgramMainWindow> {
    return std::make_unique<TMainForm>(options);
  };
  return RunProgram(std::move(parts));
}
