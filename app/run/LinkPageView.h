#pragma once
// The communication group of the Setup page as the instrument link sees it: the port combo
// COMportCb and the port items of the communication menu, the link kind, the connection text
// and the light InstrLED, Run Test, and the link's error messages.
#include <functional>
#include <string>
#include <vector>

#include "InstrumentLink.h"

class MainFormWidgets;
class TComponent;
class TDkCustomItem;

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

  // The menu item whose subitems mirror the port list ("COM Port"); `owner` owns the items,
  // a click on item i calls `onClick(i)`. Without it only the checked index is kept.
  void SetPortMenu(TDkCustomItem* menu, TComponent* owner, std::function<void(int)> onClick);

  // The state the connection light shows.
  bool Connected() const { return connected_; }
  int CheckedPortMenuItem() const { return checkedMenuItem_; }

private:
  const MainFormWidgets& widgets_;
  TDkCustomItem* portMenu_ = nullptr;
  TComponent* menuOwner_ = nullptr;
  std::function<void(int)> onPortMenuClick_;
  bool connected_ = false;
  int checkedMenuItem_ = -1;
};
