#pragma once
// The program's main block: the application title, the main window (its creation handler runs
// before the data module exists), the data module with its progress box and the result units
// of the statistics list, then the first show and the message loop. A data module (or a
// folder) that cannot be had ends the program with its message in an error dialog and in the
// log and a non-zero exit code; the main window is then never shown.
#include <functional>
#include <memory>
#include <string>

class IInstanceRegistry;
class TData_Module;

// The main window as the main block drives it.
class IProgramMainWindow {
public:
  virtual ~IProgramMainWindow() = default;
  // Shows the window; its first show runs once the data module exists.
  virtual void ShowMainWindow(TData_Module& dataModule) = 0;
};

struct ProgramParts {
  // Creates the main window (its creation handler runs inside); may raise EStartupError.
  std::function<std::unique_ptr<IProgramMainWindow>()> createMainWindow;
  // The data module; by default with SplashProgressView() and the analysis's result units.
  std::function<std::unique_ptr<TData_Module>()> createDataModule;
  // The message loop; by default the application's.
  std::function<int()> runLoop;
  // Where the message of a failed start goes besides the dialog and the program log (by
  // default standard error, since no window shows it).
  std::function<void(const std::string&)> consoleLine;
};

// The data module as the program creates it.
std::unique_ptr<TData_Module> CreateProgramDataModule();

// Runs the program; returns its exit code (1 when start-up failed). An application object
// must exist.
int RunProgram(ProgramParts parts);

// The main window's guard ProgInst: one copy may run; when another runs already it is brought
// forward and this copy is to end. True when this copy is to end: the main block runs this
// first, before any folder, file, port or database is touched, and returns at once.
bool ProgInstCheck(IInstanceRegistry& registry);
