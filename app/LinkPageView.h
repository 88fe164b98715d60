#pragma once
// The communication group of the Setup page as the instrument link sees it: the port combo
// COMportCb (and the port menu's items, mirrored here until the menu bar exists), the link
// kind, the connection text and light, Run Test, and the link's error messages.
#include <string>
#include <vector>

#include "InstrumentLink.h"

class MainFormWidgets;

class TLinkPageView : public ILinkView, public ILinkDialogs {
public:
  explicit TLinkPageView(const MainFormWidgets& widgets);

  void ClearPortList() override;
  void AddPortItem(const std::string& caption) override;
  int PortItemCount() const override;
  std::string PortItemText(int index) const override;
  int PortItemIndex() const override;
  void SetPortItemIndex(int index) override;
  void CheckPortMenuItem(int index) override;
  void SetPortType(const std::string& text) override;
  void ShowConnected(bool on) override;
  void SetCommGroupEnabled(bool enabled) override;

  void ShowError(const std::string& text) override;

  // The state the connection light shows (the light control fills InstrLED's slot).
  bool Connected() const { return connected_; }
  int CheckedPortMenuItem() const { return checkedMenuItem_; }

private:
  const MainFormWidgets& widgets_;
  bool connected_ = false;
  int checkedMenuItem_ = -1;
};
