#pragma once
// TxOPCManager: a list of OPC update groups, each registered with the optional OPC client
// library, which reports through the manager's sink when a group's update begins and ends;
// the manager raises OnBeforeGroupUpdate / OnAfterGroupUpdate with the group's name. A fixed
// 28 x 28 control, hidden at run time, showing its 24 x 24 icon while designed. Nothing is
// registered while designing. The groups stream as "Groups" (only when there are any).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "Persistent.h"
#include "TypeInfo.h"

class TxOPCManager;

// What the library calls around each group update, with the group's handle.
class IOPCGroupUpdateSink {
public:
  virtual ~IOPCGroupUpdateSink() = default;
  virtual void BeforeGroupUpdate(std::int32_t groupHandle) = 0;
  virtual void AfterGroupUpdate(std::int32_t groupHandle) = 0;
};

class TxOPCGroupObject : public TPersistent {
public:
  TxOPCGroupObject(std::string name, std::string computerName, std::string serverName, int updateRate)
      : name_(std::move(name)), computerName_(std::move(computerName)), serverName_(std::move(serverName)),
        updateRate_(updateRate) {}
  const std::string& Name() const { return name_; }
  const std::string& ComputerName() const { return computerName_; }
  const std::string& OPCServerName() const { return serverName_; }
  int UpdateRate() const { return updateRate_; }
  // A registered group passes a new rate to the library; one without a handle only stores it.
  void SetUpdateRate(int value);
  std::int32_t Handle() const { return handle_; }
  void SetHandle(std::int32_t handle) { handle_ = handle; }

private:
  std::string name_, computerName_, serverName_;
  int updateRate_;
  std::int32_t handle_ = 0;
};

// The streamed form of a group.
class TxOPCGroupStream : public TPersistent {
public:
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  std::string Name, ComputerName, OPCServerName;
  int UpdateRate = 0;
};

using TGroupUpdateEvent = std::function<void(TxOPCManager* sender, const std::string& groupName)>;

class TxOPCManager : public TCustomControl, public IOPCGroupUpdateSink {
public:
  explicit TxOPCManager(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TxOPCManager() override;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TGroupUpdateEvent OnBeforeGroupUpdate, OnAfterGroupUpdate;
  // The library's answer when the manager was made (false without a library).
  bool Registered() const { return registered_; }

  int AddGroup(const std::string& name, const std::string& computerName, int updateRate,
               const std::string& serverName);
  void DeleteGroup(int index);
  void ClearGroups();
  TxOPCGroupObject* Group(int index) const { return groups_.at(static_cast<std::size_t>(index)).get(); }
  int GroupCount() const { return static_cast<int>(groups_.size()); }
  TxOPCGroupObject* GroupByHandle(std::int32_t handle) const;
  // Without regard to case; -1 when no group has the name.
  int GroupIndexByName(const std::string& name) const;

  void BeforeGroupUpdate(std::int32_t groupHandle) override;
  void AfterGroupUpdate(std::int32_t groupHandle) override;

  void DefineProperties(TFiler& filer) override;

  // Published size and visibility (the size stays 28 x 28).
  int Width() const { return width(); }
  void SetWidth(int) {}
  int Height() const { return height(); }
  void SetHeight(int) {}
  bool Visible() const { return TCustomControl::Visible(); }
  void SetVisible(bool value) { TCustomControl::SetVisible(value); }

protected:
  void Paint() override;

private:
  std::string GroupNameOf(std::int32_t handle) const;
  bool registered_ = false;
  std::vector<std::unique_ptr<TxOPCGroupObject>> groups_;
};
