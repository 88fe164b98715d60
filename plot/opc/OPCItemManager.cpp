/*
 * Registers items with the OPC client library as signals and turns its notifications into scaled
 * values for the owning control. A nonzero signal handle marks a registered item, and the setters,
 * Connect and Disconnect work on that handle. New data arrive through DataChanged, which runs
 * ReadData; that fills the item's fields and passes the item through the manager to the owner's
 * handler. The manager owns the items and answers their questions about suppression and property
 * kinds, so it has to outlive them.
 */
#include "OPCItemManager.h"

#include <cmath>
#include <cstdint>

#include "Application.h"
#include "Exceptions.h"
#include "Reader.h"
#include "Writer.h"
#include "xComponent.h"

namespace {

// Blank means empty or made only of spaces and control characters. The cast keeps bytes above 127,
// as in UTF-8 text, from comparing as negative and so counting as blank.
bool BlankText(const std::string& s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}

// OLE type codes: 2 and 3 are the signed 16 and 32 bit integers, 16 to 20 run from signed 8 bit to
// signed 64 bit.
bool IsIntegerType(std::uint16_t type) { return type == 2 || type == 3 || (type >= 16 && type <= 20); }

}  // namespace

// ---- TxOPCItem ----

const TClassInfo& TxOPCItem::StaticClassInfo() {
  using I = TxOPCItem;
  // The defaults repeat the member initialisers in the header (500, on, off) and have to change
  // with them. UpdateSuspended has no setter, so it is read-only.
  static const TClassInfo info =
      TClassBuilder<I>("TxOPCItem", &TPersistent::StaticClassInfo())
          .String("ComputerName", &I::ComputerName, &I::SetComputerName)
          .String("ServerName", &I::ServerName, &I::SetServerName)
          .String("ItemName", &I::ItemName, &I::SetItemName)
          .String("GroupName", &I::GroupName, &I::SetGroupName)
          .String("PropertyName", &I::PropertyName, &I::SetPropertyName)
          .Integer("UpdateRate", &I::UpdateRate, &I::SetUpdateRate).Default(500)
          .Boolean("AutoConnect", &I::AutoConnect, &I::SetAutoConnect).Default(1)
          .Float("Scalar", &I::Scalar, &I::Scalar)
          .Float("Offset", &I::Offset, &I::Offset)
          .Boolean("AutoError", &I::AutoError, &I::SetAutoError).Default(0)
          .Boolean("UpdateSuspended", &I::UpdateSuspended, nullptr)
          .Build();
  return info;
}

TxOPCItem::~TxOPCItem() {
  // A destructor is noexcept by default, so an exception leaving it would end the program.
  try {
    Disconnect();
  } catch (...) {
    // The library's complaints cannot stop the item going.
  }
}

bool TxOPCItem::Suppressed() const { return !manager_ || manager_->Suppressed(); }

void TxOPCItem::Reconnect() {
  // Connect removes the old registration and makes a new one with the changed setting. An item
  // that is not active is left alone.
  if (Active()) Connect();
}

void TxOPCItem::SetComputerName(const std::string& value) {
  computerName_ = value;
  Reconnect();
}

void TxOPCItem::SetServerName(const std::string& value) {
  serverName_ = value;
  Reconnect();
}

void TxOPCItem::SetItemName(const std::string& value) {
  itemName_ = value;
  Reconnect();
}

void TxOPCItem::SetGroupName(const std::string& value) {
  groupName_ = value;
  Reconnect();
}

void TxOPCItem::SetUpdateRate(int value) {
  updateRate_ = value;
  Reconnect();
}

void TxOPCItem::SetPropertyName(const std::string& value) {
  propertyName_ = value;
  // The kind is looked up once and kept for Connect, which picks the requested type from it.
  // Setting the name does not reconnect, so an existing registration keeps the type it was made
  // with.
  propertyKind_ = manager_ ? manager_->PropertyKind(value) : std::nullopt;
}

void TxOPCItem::SetAutoConnect(bool value) {
  // Only the change from off to on connects; switching off leaves a connection in place. While the
  // control loads, AfterLoad does the connecting instead.
  const bool switchedOn = value && !autoConnect_;
  autoConnect_ = value;
  if (!switchedOn || OpcLibraryMissing() || !manager_) return;
  const auto* control = dynamic_cast<const TxComponent*>(manager_->OwnerControl());
  if (control && !control->IsLoading()) Connect();
}

void TxOPCItem::SetAutoError(bool value) {
  const bool switchedOn = value && !autoError_;
  autoError_ = value;
  if (switchedOn) UpdateError();
}

bool TxOPCItem::UpdateSuspended() const {
  if (OpcLibraryMissing() || signalHandle_ == 0) return false;
  return OpcSignalGetUpdateSuspended(signalHandle_);
}

void TxOPCItem::Connect() {
  if (OpcLibraryMissing() || Suppressed()) return;
  if (autoError_) UpdateError();
  // Done before the names are checked, so an item whose names have become blank ends up
  // disconnected rather than bound to its old signal.
  if (signalHandle_ != 0) Disconnect();
  if (BlankText(propertyName_) || (BlankText(groupName_) && BlankText(serverName_)) || BlankText(itemName_)) return;
  if (Active()) Disconnect();
  // 8 is the OLE code for a string. An unknown kind compares unequal to tkString and passes 0,
  // like every other kind.
  const std::uint16_t requestedType = propertyKind_ == tkString ? 8 : 0;
  signalHandle_ =
      OpcSignalAdd(computerName_, serverName_, itemName_, groupName_, updateRate_, 0, requestedType, this);
}

// A handle of 0 is no connection: nothing is asked of the library for it.
void TxOPCItem::Disconnect() {
  if (OpcLibraryMissing() || Suppressed() || signalHandle_ == 0) return;
  OpcSignalRemove(signalHandle_);
  signalHandle_ = 0;
}

bool TxOPCItem::Active() const {
  if (OpcLibraryMissing() || Suppressed() || signalHandle_ == 0) return false;
  return OpcSignalGetActive(signalHandle_);
}

void TxOPCItem::ReadData() {
  std::uint16_t type = 0;
  TPropVariant value = OpcSignalGetData(signalHandle_, &type);
  const double timeStamp = OpcSignalGetTimeStamp(signalHandle_);
  const std::uint16_t quality = OpcSignalGetQuality(signalHandle_);
  // The fields change only after all three library calls have returned, so a call that throws
  // leaves the previous data complete.
  Value = std::move(value);
  ValueType = type;
  TimeStamp = timeStamp;
  Quality = quality;
  // A value of bad quality is not scaled or retyped, but it still reaches the handler below, which
  // can check Quality.
  if (QualityGood()) {
    const bool integer = IsIntegerType(ValueType);
    // With nothing to apply, the integer never passes through a double, which would lose digits
    // beyond 53 bits. Its type becomes 3 when it fits 32 bits, otherwise 20: 3000000000 gives 20.
    if (integer && Scalar == 0 && Offset == 0) {
      const auto i = std::get<std::int64_t>(Value);
      ValueType = i >= INT32_MIN && i <= INT32_MAX ? 3 : 20;
    } else if (integer || ValueType == 4 || ValueType == 5) {
      // Integer 5 with Scalar 0.5 and Offset 0 gives 2.5, rounded to 2 and stored as type 3; 7
      // gives 3.5 and so 4. A floating value is not rounded and ends as type 5, even when it came
      // as type 4.
      double x = integer ? static_cast<double>(std::get<std::int64_t>(Value)) : std::get<double>(Value);
      if (Scalar != 0) x *= Scalar;
      if (Offset != 0) x += Offset;
      // An integer beyond 32 bits keeps its 64 rather than wrap; a result that no integer
      // holds stays a double.
      const double rounded = std::nearbyint(x);
      // The limit lies just below 2^63, about 9.223e18, so the cast cannot overflow. NaN fails the
      // comparison too and stays a double.
      if (integer && std::fabs(rounded) < 9.2e18) {
        const auto i = static_cast<std::int64_t>(rounded);
        Value = i;
        ValueType = i >= INT32_MIN && i <= INT32_MAX ? 3 : 20;
      } else {
        Value = x;
        ValueType = 5;
      }
    }
  }
  if (autoError_) UpdateError();
  if (manager_) manager_->NewData(*this);
}

void TxOPCItem::WriteData(const TPropVariant& value) {
  if (OpcLibraryLoaded()) OpcSignalSendData(signalHandle_, value);
}

void TxOPCItem::UpdateError() {
  // Active is false without a manager, so this test also guards the use of manager_ below.
  if (!Active()) return;
  if (auto* control = dynamic_cast<TxComponent*>(manager_->OwnerControl())) control->SetOPCQualityBad(!QualityGood());
}

void TxOPCItem::AfterLoad() {
  try {
    if (autoError_) UpdateError();
    // Connecting waits until here because the names and the rate arrive one by one from the
    // stream, and Connect needs them together.
    if (autoConnect_ && !Suppressed()) Connect();
  } catch (...) {
    // A server that cannot be reached does not stop the form loading.
  }
}

void TxOPCItem::DataChanged() {
  Guarded([this] { ReadData(); });
}

// ---- TxOPCItemManager ----

TxOPCItemManager::TxOPCItemManager(TComponent* owner, SuppressQuery suppress, NewDataHandler newData,
                                   PropertyKindQuery propertyKind)
    : owner_(owner),
      suppress_(std::move(suppress)),
      newData_(std::move(newData)),
      propertyKind_(std::move(propertyKind)) {}

// Cleared while the manager's members still exist, because each item's destructor asks the manager
// whether OPC is suppressed.
TxOPCItemManager::~TxOPCItemManager() { Clear(); }

TxOPCItem& TxOPCItemManager::Item(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *items_[static_cast<std::size_t>(index)];
}

int TxOPCItemManager::IndexOf(const TxOPCItem& item) const {
  // Compares addresses, not contents: two items with equal settings stay distinct.
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].get() == &item) return i;
  return -1;
}

TxOPCItem& TxOPCItemManager::Add() {
  // Held by pointer because an item registers its own address as the library's sink, so growth of
  // the vector must not move it.
  items_.push_back(std::make_unique<TxOPCItem>(this));
  return *items_.back();
}

void TxOPCItemManager::Clear() {
  while (!items_.empty()) items_.erase(items_.begin());
}

void TxOPCItemManager::NewData(TxOPCItem& item) {
  if (newData_) newData_(item);
}

void TxOPCItemManager::WriteItems(TWriter& writer) const {
  std::vector<TPersistent*> items;
  for (const auto& item : items_) items.push_back(item.get());
  writer.WriteCollection(items);
}

void TxOPCItemManager::ReadItems(TReader& reader) {
  Clear();
  // The cast holds because the first function supplies nothing but items made by Add.
  reader.ReadCollection([this]() -> TPersistent* { return &Add(); },
                        [](TPersistent* item) { static_cast<TxOPCItem*>(item)->AfterLoad(); });
}
