#pragma once
// The real main window on temporary folders, its instrument side on the simulated instrument's
// in-process ports and on the simulator's virtual clock, the link connected; the administrator
// lock open. The run tests share it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QStatusBar>

#include <cstdint>
#include <string>

#include "ComboBox.h"
#include "Connection.h"
#include "CoreHelpers.h"
#include "InstrumentLink.h"
#include "InstrumentSide.h"
#include "MaskEdit.h"
#include "ProgressBox.h"
#include "SimulatedInstrumentBus.h"
#include "SqlStatement.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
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

  // The quick test chosen and the sample named, up to the click on Run Test.
  void PrepareRun(const std::string& batch) {
    for (QAbstractButton* button : form->Widgets().Widget("StandardGrp")->findChildren<QAbstractButton*>())
      if (button->text() == "Quick Vuzi Function Test (2 point)") button->click();
    form->Widgets().As<TComboBox>("cbx_ProdName")->setEditText("Limestone");
    form->Widgets().As<TComboBox>("cbx_BatchNo")->setEditText(QString::fromStdString(batch));
    dynamic_cast<TCustomMaskEdit*>(form->Widgets().Widget("nedt_Weight"))->SetText("300");
  }
  void ClickRunTest() { form->Widgets().As<QPushButton>("btn_RunTest")->click(); }
  void StartRun(const std::string& batch) {
    PrepareRun(batch);
    ClickRunTest();
  }
  bool Idle() { return form->Instrument()->Run().Idle(); }
  bool RunToEnd() {
    bus.Advance(3 * 3600 * 1000, [this] { return Idle(); });
    return Idle();
  }
  std::string RunStatus() const {
    return form->Widgets().As<QStatusBar>("running_stat")->currentMessage().toStdString();
  }
  // One number the database answers, read on a connection of its own.
  long long Count(const std::string& sql) const {
    TDbConnection c(module->SX_Connect.FileName());
    c.Open();
    TSqlStatement s(c.Handle(), sql);
    s.Step();
    return s.Column(0).AsInteger();
  }

  SimulatedInstrumentBus bus;
};

}  // namespace apptest
