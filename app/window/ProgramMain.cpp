#include "ProgramMain.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdlib>
#include <iostream>

#include "AnalysisSetup.h"
#include "Application.h"
#include "DataModule.h"
#include "DatabaseWaitPainter.h"
#include "DatasetHelpers.h"
#include "DbFailure.h"
#include "HeapSettings.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "MainFormLifecycle.h"
#include "MgPrevInstance.h"
#include "Units.h"
#include "LxTranslator.h"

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

// The data module of the running loop, for the end below; null outside the loop.
TData_Module* runningModule = nullptr;

// exit() called while the loop runs (the window system does so when the display's connection
// breaks): the windows, their threads and the data module still exist, and the destruction of
// static objects under them ends in a crash. The stress rows still waiting are written, the
// reason is logged, and the process ends at once without that destruction.
void EndedWhileRunning() {
  TData_Module* module = runningModule;
  if (!module) return;
  runningModule = nullptr;
  std::string line = "The program was ended from outside while running (the display may have been lost).";
  try {
    TDataSet& rows = module->Qry_CurrData;
    if (rows.Active() && rows.UpdatesPending()) rows.UpdateBatch(arAll);
  } catch (const std::exception& e) {
    line += " Stress data not saved: " + std::string(e.what());
  }
  try {
    ProgramLog().LogLine(line);
  } catch (...) {
  }
  std::cerr << "Sarnix Vuzi Pro: " << line << std::endl;
  std::_Exit(1);
}

}  // namespace

bool ProgInstCheck(IInstanceRegistry& registry) {
  TMgPrevInstance ProgInst(registry);
  ProgInst.AllowedInstances = 1;
  ProgInst.MaxInstances = 2;
  ProgInst.FoundAction = mgfaRestore;
  bool terminate = false;
  // ProgInstAllowedInstancesExceeded: the other copy comes forward, this one ends.
  ProgInst.OnAllowedInstancesExceeded = [&terminate](TMgPrevInstance&, int, int, TmgFoundAction& action) {
    action = mgfaRestore;
    terminate = true;
  };
  return ProgInst.CountInstances() || terminate;
}

std::unique_ptr<TData_Module> CreateProgramDataModule() {
  auto module = std::make_unique<TData_Module>(&SplashProgressView());
  InstallResultUnits(*module);
  return module;
}

int RunProgram(ProgramParts parts) {
  KeepFreedBlocksForReuse();
  if (Application) Application->Title = kApplicationTitle;
  // The unit families exist before any window does.
  RegisterUnitConversions();
  // The forms that carry a translator hand themselves to the translation engine.
  StartLxTranslatorModule();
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
  // While a write waits for a database lock another program holds (a few seconds at most), the
  // windows keep painting; timers and input wait, so that nothing runs in the middle of the write.
  SetDatabaseBusyHook(DatabaseWaitPainter());
  static const bool endHandlerInstalled = std::atexit(EndedWhileRunning) == 0;
  (void)endHandlerInstalled;
  int code = 0;
  {
    struct Running {
      explicit Running(TData_Module* module) { runningModule = module; }
      ~Running() { runningModule = nullptr; }
    } running(dataModule.get());
    code = parts.runLoop();
  }
  window.reset();
  dataModule.reset();
  return code;
}
