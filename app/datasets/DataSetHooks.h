#pragma once
#include <functional>

// What the Run command asks of the current data set's commands: the save question before a new
// run, the emptied data set, and the data-set and save items switched on for the new one. The
// data-set commands implement it; until they join the window, TRunOnlyDataSetHooks stands in.
class IDataSetHooks {
public:
  virtual ~IDataSetHooks() = default;
  // Offers to save the current data set; false when the operator cancelled.
  virtual bool PromptSaveData() = 0;
  virtual void ClearDataSet() = 0;
  virtual void EnableDataSetItems(bool enable) = 0;
  virtual void EnableSaveItems(bool enable, bool rawData) = 0;
};

// Nothing to save yet and no data-set items to switch: a new run always starts, on emptied live
// plots.
class TRunOnlyDataSetHooks final : public IDataSetHooks {
public:
  bool PromptSaveData() override { return true; }
  void ClearDataSet() override {
    if (OnClear) OnClear();
  }
  void EnableDataSetItems(bool) override {}
  void EnableSaveItems(bool, bool) override {}

  std::function<void()> OnClear;
};

class TDataSetCommands;

// The window's data-set commands behind the run: the save question, the emptied data set (and
// live plots, through OnClear) and the enabled items.
class TDataSetCommandHooks final : public IDataSetHooks {
public:
  explicit TDataSetCommandHooks(TDataSetCommands& commands) : commands_(commands) {}
  bool PromptSaveData() override;
  void ClearDataSet() override;
  void EnableDataSetItems(bool enable) override;
  void EnableSaveItems(bool enable, bool rawData) override;

  std::function<void()> OnClear;

private:
  TDataSetCommands& commands_;
};
