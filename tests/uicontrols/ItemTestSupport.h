/*
 * Turns each notification of an item into one line of text, which Watch arranges and Take hands
 * over while emptying the log, so a test can compare whole sequences step by step.
 */
#pragma once
// Records the notifications an item sends to its listeners.
#include <string>
#include <utility>
#include <vector>

#include "DkCustomItem.h"

namespace itemtest {

inline const char* KindName(TDkItemChangeKind kind) {
  // The kind is the index, so the names must keep the order of the enum.
  static const char* names[] = {"Inserted", "Deleted", "SubitemsChanged", "BeginUpdate", "EndUpdate",
                                "Invalidate", "InvalidateAndResize", "RecreateViewers", "NameChanged",
                                "SubMenuImagesChanged"};
  return names[kind];
}

struct Recorder {
  std::vector<std::string> log;
  // The callback captures this, so a recorder must stay in place and outlive the notifications it
  // watches.
  TDkItemChangedProc proc = [this](TDkCustomItem* sender, bool relayed, TDkItemChangeKind kind, int index,
                                   TDkCustomItem* item) {
    std::string line = KindName(kind);
    if (kind == ickInserted || kind == ickDeleted) line += " " + std::to_string(index);
    if (item) line += " " + item->Name();
    if (relayed) line += " via " + sender->Name();
    log.push_back(line);
  };
  void Watch(TDkCustomItem& item) { item.RegisterNotification(proc); }
  std::vector<std::string> Take() { return std::exchange(log, {}); }
};

}  // namespace itemtest
