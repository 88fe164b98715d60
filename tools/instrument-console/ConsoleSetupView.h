#pragma once
// The "Test Method" controls kept in memory, so the console applies a test template and reads
// the set-up exactly as the main window does, without a window. One object stands for both
// views because cbx_Trough, cbx_Lid and nedt_MaxStress belong to both.
#include <map>

#include "AccessorySelection.h"
#include "TestSetupView.h"

class ConsoleSetupView final : public ITestSetupView, public IAccessoryView {
public:
  // The speed edits as the main window fills them from the settings file's defaults, every
  // number edit holding a number.
  ConsoleSetupView();

  // ITestSetupView.
  void SetCaption(SetupControl, const std::string&) override {}
  bool Enabled(SetupControl c) const override { return Get(c).enabled; }
  void SetEnabled(SetupControl c, bool enabled) override { controls_[c].enabled = enabled; }
  bool Checked(SetupControl c) const override { return Get(c).checked; }
  void SetChecked(SetupControl c, bool checked) override;
  std::string Text(SetupControl c) const override { return Get(c).text; }
  void SetText(SetupControl c, const std::string& text) override { controls_[c].text = text; }
  int Value(SetupControl c) const override { return Get(c).value; }
  void SetValue(SetupControl c, int value) override { controls_[c].value = value; }
  std::vector<std::string> Items(SetupControl c) const override { return Get(c).items; }
  void SetItems(SetupControl c, const std::vector<std::string>& items) override { controls_[c].items = items; }
  int ItemIndex(SetupControl c) const override { return Get(c).index; }
  void SetItemIndex(SetupControl c, int index) override;
  void SetAutoSize(SetupControl, bool) override {}
  ControlLayout Layout(SetupControl) const override { return {}; }
  void SetHeight(SetupControl, int) override {}
  void SetWidth(SetupControl, int) override {}
  void SetVisible(SetupControl, bool) override {}
  void SetTabVisible(SetupControl, bool) override {}
  void SetRunStatusText(int, const std::string&) override {}
  void ShowDataManagement() override {}

  // IAccessoryView.
  int TroughItemIndex() const override { return ItemIndex(SetupControl::cbx_Trough); }
  void SetLidItems(const std::vector<std::string>& items) override { SetItems(SetupControl::cbx_Lid, items); }
  void SetLidItemIndex(int index) override { SetItemIndex(SetupControl::cbx_Lid, index); }
  int LidItemIndex() const override { return ItemIndex(SetupControl::cbx_Lid); }
  bool MaxStressEnabled() const override { return Enabled(SetupControl::nedt_MaxStress); }
  std::string MaxStressText() const override { return Text(SetupControl::nedt_MaxStress); }
  void SetMaxStressRange(double, double) override {}
  void SetMaxStressText(const std::string& text) override { SetText(SetupControl::nedt_MaxStress, text); }

private:
  struct Control {
    std::string text;
    bool enabled = true;
    bool checked = false;
    int value = 0;
    std::vector<std::string> items;
    int index = -1;
  };
  const Control& Get(SetupControl c) const;

  std::map<SetupControl, Control> controls_;
};
