#pragma once
// What the status-word handling (alarms, homing) reaches of the main window: the controls
// locked while a test runs, the alarm message, the raw-data view and the progress box.
#include <string>

#include "StatusMonitor.h"

class MainFormWidgets;

class TStatusPageView : public IStatusView {
public:
  explicit TStatusPageView(const MainFormWidgets& widgets) : widgets_(widgets) {}

  // Enables or disables the controls of the test lock (the ones built so far); Secure Mode
  // keeps the test type locked.
  void LockUIForTest(bool lock) override;
  void ShowAlarmMessage(const std::string& text) override;
  // The raw-data page comes with the result pages; nothing to prepare before it exists.
  void PrepareRawDataView() override {}
  void HideSplashScreen() override;

private:
  const MainFormWidgets& widgets_;
};
