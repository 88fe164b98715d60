#pragma once
// The OPC items of a control: each binds one published property (by dotted name) to a data
// item of an OPC server through the optional OPC client library (OpcLibrary.h). The library
// tells an item of new data through its sink; the item reads the value, scales it and hands
// it to its manager's owner, which applies it to the property. Changes made on the control go
// back to the server through WriteData. Without the library nothing connects and no item
// makes a call. The program configures no item.
//
// The manager owns a control's items and stores them as the control's "OPCItems" stream
// property (only when there are items); items read from a stream connect when their
// AutoConnect is on.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OpcLibrary.h"
#include "Persistent.h"
#include "TypeInfo.h"

class TComponent;
class TReader;
class TWriter;
class TxOPCItemManager;

class TxOPCItem : public TPersistent, public IOPCItemDataSink {
public:
  explicit TxOPCItem(TxOPCItemManager* manager = nullptr) : manager_(manager) {}
  // Disconnects; the library's complaints are swallowed.
  ~TxOPCItem() override;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // ---- published ----
  // Changing a name or the rate reconnects an active item.
  const std::string& ComputerName() const { return computerName_; }
  void SetComputerName(const std::string& value);
  const std::string& ServerName() const { return serverName_; }
  void SetServerName(const std::string& value);
  const std::string& ItemName() const { return itemName_; }
  void SetItemName(const std::string& value);
  const std::string& GroupName() const { return groupName_; }
  void SetGroupName(const std::string& value);
  // The bound property; its kind is asked of the manager.
  const std::string& PropertyName() const { return propertyName_; }
  void SetPropertyName(const std::string& value);
  int UpdateRate() const { return updateRate_; }
  void SetUpdateRate(int value);
  // Switched on with the library there and the owning control not loading: connects.
  bool AutoConnect() const { return autoConnect_; }
  void SetAutoConnect(bool value);
  double Scalar = 0;
  double Offset = 0;
  // Switched on: the owning control's error state follows the quality.
  bool AutoError() const { return autoError_; }
  void SetAutoError(bool value);
  // The library's answer; false without the library or a connection.
  bool UpdateSuspended() const;

  // ---- state ----
  TxOPCItemManager* Manager() const { return manager_; }
  std::int32_t SignalHandle() const { return signalHandle_; }
  std::optional<TTypeKind> PropertyKind() const { return propertyKind_; }
  // The latest data and its OLE type code, server time stamp and OPC quality.
  TPropVariant Value;
  std::uint16_t ValueType = 0;
  double TimeStamp = 0;
  std::uint16_t Quality = 0;
  bool QualityGood() const { return (Quality & 0xC0) == 0xC0; }

  // Nothing without the library, a manager or while suppressed, and nothing more (after
  // disconnecting) without a property, an item or both group and server. Registers the item
  // with the library, asking for text when the property is a string.
  void Connect();
  void Disconnect();
  // The library's answer; false without the library, a manager, a connection or while
  // suppressed.
  bool Active() const;
  // Reads value, time stamp and quality; a good value is scaled (Scalar when not 0, then
  // Offset when not 0), integers rounded half to even. Then the error state and the
  // manager's new-data handler.
  void ReadData();
  // Sends a value to the server (with the library there).
  void WriteData(const TPropVariant& value);
  // The owning control's error state := bad quality, for an active item.
  void UpdateError();
  // After the item was read from a stream: the error state, then Connect with AutoConnect.
  // Every exception is swallowed.
  void AfterLoad();

  // The library's notification: the data are read on the spot; an exception goes to the
  // application's handler, never back into the library.
  void DataChanged() override;

private:
  bool Suppressed() const;
  void Reconnect();

  TxOPCItemManager* manager_;
  std::string computerName_ = "Local", serverName_, itemName_, groupName_, propertyName_;
  int updateRate_ = 500;
  bool autoConnect_ = true;
  bool autoError_ = false;
  std::int32_t signalHandle_ = 0;
  std::optional<TTypeKind> propertyKind_;
};

class TxOPCItemManager {
public:
  using SuppressQuery = std::function<bool()>;
  using NewDataHandler = std::function<void(TxOPCItem& item)>;
  using PropertyKindQuery = std::function<std::optional<TTypeKind>(const std::string& name)>;

  TxOPCItemManager(TComponent* owner, SuppressQuery suppress, NewDataHandler newData, PropertyKindQuery propertyKind);
  ~TxOPCItemManager();
  TxOPCItemManager(const TxOPCItemManager&) = delete;
  TxOPCItemManager& operator=(const TxOPCItemManager&) = delete;

  TComponent* OwnerControl() const { return owner_; }
  // The owner's answers: whether OPC activity is suppressed (while designing) and the kind
  // of one of its properties.
  bool Suppressed() const { return suppress_ && suppress_(); }
  std::optional<TTypeKind> PropertyKind(const std::string& name) const {
    return propertyKind_ ? propertyKind_(name) : std::nullopt;
  }
  int Count() const { return static_cast<int>(items_.size()); }
  bool HasItems() const { return !items_.empty(); }
  TxOPCItem& Item(int index) const;
  int IndexOf(const TxOPCItem& item) const;
  TxOPCItem& Add();
  // Frees the items from the first on.
  void Clear();

  // An item received data: the owner's handler applies it.
  void NewData(TxOPCItem& item);

  // The "OPCItems" stream property: the collection of the items' published properties.
  // Reading clears first, and each item read runs its AfterLoad.
  void WriteItems(TWriter& writer) const;
  void ReadItems(TReader& reader);

private:
  TComponent* owner_;
  SuppressQuery suppress_;
  NewDataHandler newData_;
  PropertyKindQuery propertyKind_;
  std::vector<std::unique_ptr<TxOPCItem>> items_;
};
