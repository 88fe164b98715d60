/*
 * Holds the items of one control in an owned list, finds them by position or identity, and moves
 * the whole list to and from a stream. Each item sits in its own allocation, so a reference from
 * Add or Items stays valid while the list grows, until Clear or ReadData empties it.
 */
#include "OPCItemManager.h"

#include "Exceptions.h"
#include "Reader.h"
#include "Writer.h"

const TClassInfo& TxOPCItem::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TxOPCItem>("TxOPCItem", &TPersistent::StaticClassInfo())
                                     .String("PropertyName", &TxOPCItem::PropertyName, &TxOPCItem::PropertyName)
                                     .Build();
  return info;
}

TxOPCItemManager::TxOPCItemManager(TComponent* owner, DesigningQuery designing, NewDataHandler newData,
                                   PropertyKindQuery propertyKind)
    : owner_(owner),
      designing_(std::move(designing)),
      newData_(std::move(newData)),
      propertyKind_(std::move(propertyKind)) {}

TxOPCItem& TxOPCItemManager::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *items_[static_cast<std::size_t>(index)];
}

int TxOPCItemManager::IndexOf(const TxOPCItem& item) const {
  // Compares addresses, not contents: two items bound to the same PropertyName are still different
  // items.
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].get() == &item) return i;
  return -1;
}

TxOPCItem& TxOPCItemManager::Add() {
  items_.push_back(std::make_unique<TxOPCItem>());
  return *items_.back();
}

void TxOPCItemManager::NewData(TxOPCItem& item) {
  if (newData_) newData_(item);
}

void TxOPCItemManager::ReadData(TReader& reader) {
  // Reading replaces the list rather than appending to it, so item references taken earlier dangle
  // after this.
  Clear();
  reader.ReadCollection([this]() -> TPersistent* { return &Add(); });
}

void TxOPCItemManager::WriteData(TWriter& writer) const {
  std::vector<TPersistent*> items;
  for (const auto& item : items_) items.push_back(item.get());
  writer.WriteCollection(items);
}
