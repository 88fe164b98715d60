#pragma once
// The real main window on temporary folders: a converter driver without devices, the
// administrator lock open, the window placements in the test's own store, scripted dialogs
// and virtual time. A test starts the window with Start (or its fixture does in SetUp).
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <QSize>

#include <memory>
#include <optional>
#include <string>

#include "AppTestSupport.h"
#include "Clock.h"
#include "DataModule.h"
#include "Monitors.h"
#include "window/MainForm.h"
#include "OffscreenDesktop.h"
#include "ScriptedDialogService.h"
#include "VirtualFtdiDriver.h"

namespace apptest {

class MainWindowFixture : public testing::Test {
protected:
  // Resets the program's state to base display units and fills `options`.
  void SetUp() override;
  // Lets the window and the data module go (without closing the window), gives the program back
  // the monitors it saw before UseOneMonitor and resets the state.
  void TearDown() override;
  // Until the test ends, the program sees one monitor of `screen` (a work area as large), at
  // the desktop's origin; a later call changes that monitor.
  void UseOneMonitor(QSize screen);
  // Creates the window, then the data module on the folders it made, and shows it.
  void Start();
  // The window's log lines.
  std::string Log() const;
  // Opens the data set `id` with the window's Open command, as if the user chose it; the
  // command's chooser is the previous one again afterwards.
  void OpenDataSet(int id);
  // Saves the window, or one of its widgets, as a picture when SARNIX_APP_SHOTS names a folder.
  void Shot(const std::string& name, QWidget* widget = nullptr) const;
  void Shot(const std::string& name, const QImage& image) const;

  TempDir dir;
  VirtualClock clock{46000.5};
  // On virtual time; a clock installed later by the test (a simulated instrument's) stands
  // above this one until it goes.
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  e2e::ScopedOffscreenDesktop desktop;
  VirtualFtdiDriver driver;
  MainFormOptions options;
  std::unique_ptr<TMainForm> form;
  std::unique_ptr<TData_Module> module;

private:
  std::optional<TFixedMonitors> monitors_;
  const TMonitors* monitorsBefore_ = nullptr;
};

}  // namespace apptest
