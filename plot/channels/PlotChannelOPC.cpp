/*
 * Sets up the manager and the two items behind a channel's OPC connection and passes their reports
 * on to the channel. The constructor hands each group update to one given handler and gives the
 * items the other, for single values. NumberOf then reduces an item's variant value to the double
 * a data point needs. MayConnect is the check to make before connecting.
 */
#include "PlotChannelOPC.h"

#include <cstdio>
#include <optional>
#include <variant>

#include "Application.h"
#include "OpcLibrary.h"
#include "PlotComponent.h"
#include "StrConvert.h"

TxPlotChannelOPC::TxPlotChannelOPC(TxPlotComponent* plot, TGroupUpdateEvent groupData,
                                   TxOPCItemManager::NewDataHandler itemData)
    : plot_(plot),
      manager_(std::make_unique<TxOPCManager>()),
      items_(std::make_unique<TxOPCItemManager>(
          plot, [plot] { return plot && plot->IsDesigning(); }, std::move(itemData),
          [](const std::string&) { return std::optional<TTypeKind>(); })) {
  // The library reports on its own: an exception goes to the application's handler, never
  // back into the library.
  manager_->OnAfterGroupUpdate = [groupData = std::move(groupData)](TxOPCManager* sender, const std::string& name) {
    Guarded([&] { groupData(sender, name); });
  };
  for (int i = 0; i < 2; ++i) items_->Add().SetPropertyName("Data");
}

TxPlotChannelOPC::~TxPlotChannelOPC() {
  items_.reset();
  manager_.reset();
}

bool TxPlotChannelOPC::MayConnect() const { return OpcLibraryLoaded() && !(plot_ && plot_->IsDesigning()); }

std::string TxPlotChannelOPC::OwnGroupName() const {
  char text[32];
  std::snprintf(text, sizeof text, "%p", static_cast<const void*>(&manager_));
  return text;
}

void TxPlotChannelOPC::Deactivate() {
  Item(0).Disconnect();
  Item(1).Disconnect();
}

// Integers and doubles are converted directly, true and false become 1 and 0, and text must parse
// as a number; use value only when the result is true.
bool TxPlotChannelOPC::NumberOf(const TxOPCItem& item, double& value) {
  if (!item.QualityGood()) return false;
  if (const auto* i = std::get_if<std::int64_t>(&item.Value)) {
    value = static_cast<double>(*i);
  } else if (const auto* d = std::get_if<double>(&item.Value)) {
    value = *d;
  } else if (const auto* b = std::get_if<bool>(&item.Value)) {
    value = *b ? 1 : 0;
  } else if (const auto* s = std::get_if<std::string>(&item.Value)) {
    if (!TryStrToFloat(*s, value)) return false;
  } else {
    return false;
  }
  return true;
}

bool TxPlotChannelOPC::Blank(const std::string& text) {
  // The cast keeps bytes above 127 from turning negative where char is signed, which would count
  // them as blank.
  for (const char c : text)
    if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}
