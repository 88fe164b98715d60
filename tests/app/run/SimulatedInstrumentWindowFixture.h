#pragma once
// The real main window on temporary folders, its instrument side on the simulated instrument's
// in-process ports and on the simulator's virtual clock, the link connected; the administrator
// lock open. The run tests share it.
#include <gtest/gtest.h>

#include "CoreHelpers.h"
#include "InstrumentLink.h"
#include "InstrumentSide.h"
#include "ProgressBox.h"
#include "SimulatedInstrumentBus.h"
#include "window/MainForm.h"
#include "window/MainWindowFixture.h"

namespace apptest {

class SimulatedInstrumentWindowFixture : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    options.driver = nullptr;
    options.usbPort = &bus.usbPort;
    options.rs232Port = &bus.rs232Port;
    options.clock = &bus.clock;
    Start();
    // Waits of the link move the simulated instrument on instead of the wall clock.
    InstrumentLink& link = form->Instrument()->Link();
    link.PumpWait = [this](int ms) { bus.Advance(ms); };
    link.Delay = [](int ms) { DelayMs(ms); };
    link.ConnectPort(1);
    bus.Advance(2000, [&] { return link.Connected(); });
    ASSERT_TRUE(link.Connected());
  }
  void TearDown() override {
    form.reset();
    module.reset();
    // The progress box is the application's, its timer on this test's clock: it goes with it.
    delete SplashScreenForm;
    MainWindowFixture::TearDown();
  }

  SimulatedInstrumentBus bus;
};

}  // namespace apptest
