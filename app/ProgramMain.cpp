/*
 * Runs the program from start to exit code: it fills in the parts the caller left empty, builds
 * the main window and then the data module, shows the window with that module and enters the event
 * loop. A std::exception thrown while building either one is logged, reported to the user and
 * turned into exit code 1.
 */
#include "ProgramMain.h"

#include <iostream>

#include "AnalysisSetup.h"
#include "Application.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "MainFormLifecycle.h"
#include "Units.h"

namespace {

int FailedStart(const ProgramParts& parts, const std::string& message) {
  ProgramLog().LogLine(message);
  if (parts.consoleLine)
    parts.consoleLine(message);
  else
    std::cerr << "Sarnix Vuzi Pro: " << message << '\n';
  MessageDlg(message, mtError, {mbOK});
  return 1;
}

}  // namespace

std::unique_ptr<TData_Module> CreateProgramDataModule() {
  auto module = std::make_unique<TData_Module>(&SplashProgressView());
  InstallResultUnits(*module);
  return module;
}

int RunProgram(ProgramParts parts) {
  if (Application) Application->Title = kApplicationTitle;
  // The unit families exist before any window does.
  RegisterUnitConversions();
  if (!parts.createDataModule) parts.createDataModule = CreateProgramDataModule;
  if (!parts.runLoop) parts.runLoop = [] { return Application ? Application->Run() : 0; };

  std::unique_ptr<IProgramMainWindow> window;
  std::unique_ptr<TData_Module> dataModule;
  try {
    window = parts.createMainWindow();
    dataModule = parts.createDataModule();
  } catch (const std::exception& e) {
    // The window is freed unshown: a program without its database has nothing to show.
    dataModule.reset();
    window.reset();
    return FailedStart(parts, e.what());
  }
  window->ShowMainWindow(*dataModule);
  const int code = parts.runLoop();
  // Leaving this to scope would free the data module first, as it is declared last, while the
  // window was given a reference to it.
  window.reset();
  dataModule.reset();
  return code;
}
