#pragma once
// The OPC binding a channel owns: a group manager of its own and exactly two OPC items, both
// bound to the property "Data" (item 0 and item 1 of the channel's OPC properties). The items
// take the plot's design-time state; the manager reports each group update to the channel and
// the items may report each new value. Items go before the manager.
#include <memory>
#include <string>

#include "OPCItemManager.h"
#include "OPCManager.h"

class TxPlotComponent;

class TxPlotChannelOPC {
public:
  TxPlotChannelOPC(TxPlotComponent* plot, TGroupUpdateEvent groupData, TxOPCItemManager::NewDataHandler itemData);
  ~TxPlotChannelOPC();
  TxPlotChannelOPC(const TxPlotChannelOPC&) = delete;
  TxPlotChannelOPC& operator=(const TxPlotChannelOPC&) = delete;

  TxOPCManager& Manager() const { return *manager_; }
  TxOPCItemManager& Items() const { return *items_; }
  TxOPCItem& Item(int index) const { return items_->Item(index); }

  // Whether connecting may do anything: with the OPC client library there and the plot not
  // being designed.
  bool MayConnect() const;
  // The name of the channel's own group: the address of its manager reference as pointer text.
  std::string OwnGroupName() const;
  // Deactivates both items.
  void Deactivate();
  // The item's latest value as a number: false for a value of bad quality, for none and for
  // text that is no number.
  static bool NumberOf(const TxOPCItem& item, double& value);
  // Empty or only blanks and control characters.
  static bool Blank(const std::string& text);

private:
  TxPlotComponent* plot_;
  std::unique_ptr<TxOPCManager> manager_;
  std::unique_ptr<TxOPCItemManager> items_;
};
