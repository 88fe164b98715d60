#pragma once
// The OPC items of a control: each binds one published property (by dotted name) to a data
// item of an OPC server. This is the manager's interface with no server binding behind it:
// the program configures no OPC item, so a control's list stays empty, nothing connects and
// the "OPCItems" stream property is never written. Items added here (tests) carry their
// value and quality as a server would deliver them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Persistent.h"
#include "TypeInfo.h"

class TComponent;
class TReader;
class TWriter;

class TxOPCItem : public TPersistent {
public:
  // Publishes PropertyName.
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  std::string PropertyName;
  bool Active = false;
  TPropVariant Data;
  int Quality = 0;  // OPC quality bits; good when both bits of 0xC0 are set
  bool QualityGood() const { return (Quality & 0xC0) == 0xC0; }

  // The last value handed over for writing to the server (no server is bound here).
  TPropVariant WrittenValue;
  void WriteValue(const TPropVariant& value) { WrittenValue = value; }
};

class TxOPCItemManager {
public:
  using DesigningQuery = std::function<bool()>;
  using NewDataHandler = std::function<void(TxOPCItem& item)>;
  using PropertyKindQuery = std::function<std::optional<TTypeKind>(const std::string& name)>;

  TxOPCItemManager(TComponent* owner, DesigningQuery designing, NewDataHandler newData,
                   PropertyKindQuery propertyKind);

  TComponent* Owner() const { return owner_; }
  // The owner's answers: whether it is being designed (items do not connect then) and the
  // kind of one of its properties.
  bool Designing() const { return designing_ && designing_(); }
  std::optional<TTypeKind> PropertyKind(const std::string& name) const {
    return propertyKind_ ? propertyKind_(name) : std::nullopt;
  }
  int Count() const { return static_cast<int>(items_.size()); }
  TxOPCItem& Items(int index) const;
  int IndexOf(const TxOPCItem& item) const;
  TxOPCItem& Add();
  void Clear() { items_.clear(); }

  // An item delivers new data: the owner's handler applies it.
  void NewData(TxOPCItem& item);

  // The "OPCItems" stream property: stored only when there are items.
  bool HasData() const { return !items_.empty(); }
  void ReadData(TReader& reader);
  void WriteData(TWriter& writer) const;

private:
  TComponent* owner_;
  DesigningQuery designing_;
  NewDataHandler newData_;
  PropertyKindQuery propertyKind_;
  std::vector<std::unique_ptr<TxOPCItem>> items_;
};
