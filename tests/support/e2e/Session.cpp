#include "Session.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <filesystem>

#include "Application.h"
#include "ComPortMap.h"
#include "DataModule.h"
#include "window/MainForm.h"
#include "window/ProgramMain.h"
#include "ProgramState.h"
#include "CoreHelpers.h"
#include "InstrumentLink.h"
#include "InstrumentSide.h"
#include "ScBackend.h"
#include "Screen.h"
#include "SimulatedInstrumentBus.h"
#include "WindowDriver.h"
#include "WindowManagerSettle.h"

namespace e2e {

Session::Session(SessionOptions options)
    : options_(std::move(options)), startFolder_(std::filesystem::current_path().string()), warnings_(options_.onFailure), dialogs_(options_.onFailure) {
  ResetProgramState();
  if (options_.instrument == InstrumentKind::Simulated) {
    // The bus runs the program's clock; it starts on the session's date.
    bus_ = std::make_unique<SimulatedInstrumentBus>();
    bus_->clock.SetNow(virtualClock_.Now());
  } else if (OnVirtualTime()) {
    useVirtualClock_.emplace(virtualClock_);
  }
  if (options_.install) roots_.Install();
  if (options_.instrument == InstrumentKind::Usb) usb_ = std::make_unique<UsbInstrument>(driver_, roots_.MachineRegistry());
  if (options_.instrument == InstrumentKind::Pty) pty_ = std::make_unique<PtyInstrument>(options_.ptyComNumber);
}

void Session::UnplugPty() {
  if (pty_) unpluggedCom_ = pty_->ComNumber();
  pty_.reset();
}

void Session::PlugPtyBackIn() {
  if (!pty_) pty_ = std::make_unique<PtyInstrument>(unpluggedCom_ > 0 ? unpluggedCom_ : options_.ptyComNumber);
}

Session::~Session() {
  watcher_.reset();
  usb_.reset();
  pty_.reset();
  bus_.reset();
  ResetProgramState();
  Screen->SetCursor(crDefault);
  std::error_code ec;
  std::filesystem::current_path(startFolder_, ec);
}

Clock& Session::CurrentClock() {
  if (bus_) return bus_->clock;
  return OnVirtualTime() ? static_cast<Clock&>(virtualClock_) : DefaultClock();
}

void Session::Fail(const std::string& what) const {
  if (options_.onFailure) options_.onFailure(what);
}

void Session::ExpectModal(std::string captionFragment, std::function<void(QWidget&)> act) {
  modals_.push_back({std::move(captionFragment), std::move(act)});
}

// Looks at the open windows now and then (Qt's timers run inside modal loops too): a new one
// is announced, a modal one answered from the script.
void Session::WatchWindows() {
  std::erase_if(seenWindows_, [](QWidget* w) { return !QApplication::topLevelWidgets().contains(w) || !w->isVisible(); });
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w == static_cast<QWidget*>(window_)) continue;
    if (std::find(seenWindows_.begin(), seenWindows_.end(), w) != seenWindows_.end()) continue;
    seenWindows_.push_back(w);
    if (OnWindowOpened) OnWindowOpened(*w);
  }
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == static_cast<QWidget*>(window_)) return;
  const std::string caption = modal->windowTitle().toStdString();
  for (auto it = modals_.begin(); it != modals_.end(); ++it)
    if (caption.find(it->caption) != std::string::npos) {
      auto act = std::move(it->act);
      modals_.erase(it);
      act(*modal);
      return;
    }
  Fail("Unexpected window: " + caption);
  if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
}

void Session::PauseWindowWatch(bool paused) {
  if (!watcher_) return;
  if (paused)
    watcher_->stop();
  else
    watcher_->start();
}

int Session::Run(const std::function<void(WindowDriver&)>& inLoop) {
  // A restart: nothing of the program's state survives but what it stored.
  if (runs_++ > 0) ResetProgramState();
  watcher_ = std::make_unique<QTimer>();
  watcher_->setInterval(10);
  QObject::connect(watcher_.get(), &QTimer::timeout, [this] { WatchWindows(); });
  watcher_->start();

  MainFormOptions options;
  options.folders = roots_.Folders();
  options.programFolder = roots_.ProgramFolder();
  options.adminLogin = options_.adminLogin;
  options.driver = &driver_;
  options.clock = &CurrentClock();
  // Only the ports of the session's COM directory count: the machine's own serial ports are
  // no part of a run on the harness.
  options.portAvailable = [](int n) { return RegisteredComPorts().count(n) > 0 && ComPortAvailable(n); };
  if (bus_) {
    options.driver = nullptr;
    options.usbPort = &bus_->usbPort;
    options.rs232Port = &bus_->rs232Port;
    options.portAvailable = [](int n) { return n == kSimulatedComNumber; };
  }

  // The window hands the ports' packets to its thread itself, as in the program. Without the
  // program's application object (a test program) waits handle the window's events here, as
  // the application does it.
  const bool ownPump = !Application || bus_;
  if (bus_) {
    // Every wait on the virtual clock also moves the instrument on and hands over its packets.
    CurrentClock().SetMessagePump([this] {
      bus_->Pump();
      QApplication::processEvents();
    });
  } else if (ownPump) {
    CurrentClock().SetMessagePump([] { QApplication::processEvents(); });
  }

  ProgramParts parts;
  parts.createMainWindow = [this, &options]() -> std::unique_ptr<IProgramMainWindow> {
    auto window = std::make_unique<TMainForm>(options);
    window_ = window.get();
    return window;
  };
  parts.createDataModule = [this] {
    auto module = CreateProgramDataModule();
    dataModule_ = module.get();
    return module;
  };
  parts.consoleLine = [this](const std::string& line) { console_.push_back(line); };
  parts.runLoop = [this, &inLoop] {
    WindowDriver driver(*window_, CurrentClock(), OnVirtualTime(), options_.onFailure);
    if (bus_ && window_->Instrument()) {
      // The link's waits move the simulated instrument on instead of the wall clock.
      InstrumentLink& link = window_->Instrument()->Link();
      link.PumpWait = [this](int ms) { bus_->Advance(ms); };
      link.Delay = [](int ms) { DelayMs(ms); };
    }
    QApplication::processEvents();
    // On a real display the window manager maps, frames and places the shown window in its own
    // time: the steps begin once it has (a step would find the window still at its first size).
    if (QApplication::platformName() == QLatin1String("xcb"))
      SettleWithWindowManager(kWindowManagerDeadlineMs, [this] {
        return !window_->isVisible() || (window_->windowHandle() && window_->windowHandle()->isExposed() &&
                                         AnsweredByTheWindowManager(*window_) && PlacedOnTheServer(*window_));
      });
    WatchWindows();
    inLoop(driver);
    if (!window_->Closed()) window_->close();
    QApplication::processEvents();
    return 0;
  };
  const int code = RunProgram(std::move(parts));
  if (ownPump) CurrentClock().SetMessagePump(nullptr);
  window_ = nullptr;
  dataModule_ = nullptr;
  watcher_.reset();
  for (const ModalScript& m : modals_) Fail("The window \"" + m.caption + "\" did not open");
  modals_.clear();
  return code;
}

}  // namespace e2e
