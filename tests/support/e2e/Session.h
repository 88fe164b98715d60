#pragma once
// One run of the program on the harness: temporary roots, scripted dialogs, the virtual clock
// (or the real one while a simulated instrument runs on it), the converter driver with no
// converter or the simulator behind one, or the simulator on a pseudo-terminal. `Run` runs the
// program's main block with the real main window; the steps given run in place of the message
// loop, and the window is closed afterwards as the user closes it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Clock.h"
#include "Dialogs.h"
#include "Failure.h"
#include "OffscreenDesktop.h"
#include "ScriptedDialogService.h"
#include "SimulatedInstruments.h"
#include "TempRoots.h"
#include "VirtualFtdiDriver.h"

class QTimer;
class QWidget;
class SimulatedInstrumentBus;
class TData_Module;
class TMainForm;

namespace e2e {

class WindowDriver;

// `Simulated`: the simulator behind the in-process ports on the virtual clock, offered as
// COM `kSimulatedComNumber` (a whole test runs in seconds); the others run on the real clock.
enum class InstrumentKind { None, Usb, Pty, Simulated };
inline constexpr int kSimulatedComNumber = 5;

struct SessionOptions {
  FailureSink onFailure;
  InstrumentKind instrument = InstrumentKind::None;
  // Install the program into the roots first (as `sarnix-setup` does).
  bool install = true;
  // The pseudo-terminal's COM number (the first free one from 100 when 0).
  int ptyComNumber = 0;
  // The administrator lock; empty: the program's own on the temporary per-machine store.
  std::function<bool(const std::string& subKey)> adminLogin;
};

class Session {
public:
  explicit Session(SessionOptions options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  TempRoots& Roots() { return roots_; }
  // Where the session's failures go.
  const FailureSink& Failures() const { return options_.onFailure; }
  ScriptedDialogService& Dialogs() { return dialogs_; }
  VirtualFtdiDriver& Driver() { return driver_; }
  // The instrument as chosen; null when none.
  UsbInstrument* Usb() { return usb_.get(); }
  PtyInstrument* Pty() { return pty_.get(); }
  // The instrument on the pseudo-terminal goes as a killed simulator goes (its end of the line
  // closes, its COM number is no more), and comes back on the same COM number.
  void UnplugPty();
  void PlugPtyBackIn();
  SimulatedInstrumentBus* Simulated() { return bus_.get(); }
  // On virtual time unless a simulated instrument runs on the real clock.
  bool OnVirtualTime() const {
    return options_.instrument == InstrumentKind::None || options_.instrument == InstrumentKind::Simulated;
  }
  VirtualClock& VirtualTime() { return virtualClock_; }
  Clock& CurrentClock();

  // A modal window whose caption contains `captionFragment` is handed to `act` (which closes
  // it) when it opens; any other modal window is a failure and is cancelled.
  void ExpectModal(std::string captionFragment, std::function<void(QWidget&)> act);
  // Stops (and restarts) the harness's look for modal windows every 10 ms, for a measurement
  // of the program's own wake-ups while no window is expected.
  void PauseWindowWatch(bool paused);
  // Hears every window the program opens besides the main window, once, while it is open.
  std::function<void(QWidget&)> OnWindowOpened;

  // Runs the program; `inLoop` works the shown window. Returns the program's exit code. A
  // later call starts the program again on the same roots, stores and instrument, with the
  // program-wide state as a new process has it (a restart).
  int Run(const std::function<void(WindowDriver&)>& inLoop);
  // How often the program was started.
  int Runs() const { return runs_; }
  // While Run runs; null before the window or the data module exists.
  TMainForm* Window() { return window_; }
  TData_Module* DataModule() { return dataModule_; }
  // What a failed start wrote to the console.
  const std::vector<std::string>& ConsoleLines() const { return console_; }

private:
  void WatchWindows();
  void Fail(const std::string& what) const;

  SessionOptions options_;
  // The program moves the current folder into the roots; it comes back before they go.
  std::string startFolder_;
  QtWarningCheck warnings_;
  ScopedOffscreenDesktop desktop_;
  TempRoots roots_;
  ScriptedDialogService dialogs_;
  VirtualClock virtualClock_{46000.5};
  std::optional<ScopedDefaultClock> useVirtualClock_;
  ::ScopedDialogService useDialogs_{dialogs_};
  VirtualFtdiDriver driver_;
  std::unique_ptr<UsbInstrument> usb_;
  std::unique_ptr<PtyInstrument> pty_;
  int unpluggedCom_ = 0;
  std::unique_ptr<SimulatedInstrumentBus> bus_;
  int runs_ = 0;
  struct ModalScript {
    std::string caption;
    std::function<void(QWidget&)> act;
  };
  std::vector<ModalScript> modals_;
  std::vector<QWidget*> seenWindows_;
  std::unique_ptr<QTimer> watcher_;
  TMainForm* window_ = nullptr;
  TData_Module* dataModule_ = nullptr;
  std::vector<std::string> console_;
};

}  // namespace e2e
