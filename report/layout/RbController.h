#pragma once
// A controller runs one data loop of a report: it steps through a dataset (or asks an event
// for records), prints its detail band once per record, runs the nested controllers before or
// after that band, and prints group headers and footers when a group expression changes.
#include <functional>
#include <memory>
#include <vector>

#include "Component.h"
#include "data/RbDataSet.h"
#include "expressions/RbEvValue.h"

class TCustomBandReport;
class TRbCustomBand;
class TRbGroup;
class TRbPrintable;
class TRbEvEnvironment;

using TRbOnNeedDataEvent = std::function<void(TComponent* sender, bool& moreData)>;

class TRbCustomController : public TComponent {
public:
  // `served`: the report or controller band whose loop this is.
  TRbCustomController(TComponent* served, TCustomBandReport* report);
  ~TRbCustomController() override;

  TComponent* ServedComponent() const { return served_; }
  TComponent* CreatedFor() const { return createdFor_; }
  TComponent* Master() const { return master_; }
  // Only a report, a controller or a controller band, and never the controller itself.
  void SetMaster(TComponent* master);
  TCustomBandReport* ParentReport = nullptr;

  std::vector<TRbCustomController*> BeforeList, AfterList;
  std::vector<TRbGroup*> GroupBands;

  bool PrintIfEmpty = true;
  bool PrintBefore() const { return printBefore_; }
  virtual void SetPrintBefore(bool value);

  virtual TRbEvValue CurrentValue() { return TRbEvValue::Error(); }
  virtual void BuildLists();
  virtual void RunLoop();
  virtual void PrepareRun();
  virtual void UnprepareRun();
  virtual void RunAfterList();
  virtual void RunBeforeList();
  virtual void PrintEmpty();
  // Appends the controller's bands to the report's new band order.
  virtual void AppendBands() {}
  virtual void AddDataSet() {}
  // Stores CurrentValue into the report's Functions entry named after the served component.
  virtual void PublishValue();

  void AddNotifyControl(TRbPrintable* control);
  // Every registered control receives ControllerNotification (this, operation).
  void NotifyExpressions(int operation);
  void ClearNotifyControls() { notify_.clear(); }

  // Answers whether a group changed; an outer break breaks every inner group.
  bool CheckGroups();
  void PrintGroupHeaders();
  void PrintGroupFooters();
  void InvertGroupFlags();
  // Group headers that ask for it print again at the top of a new column or page.
  void ReprintGroupHeaders();

  // Cleared when the controller is freed; a loop checks it after letting events run.
  std::weak_ptr<bool> AliveToken() const { return alive_; }

protected:
  void Notification(TComponent* component, TOperation operation) override;
  // Lets the application handle pending events; false when this controller went away.
  bool PumpEvents();
  void OutputBand(TRbCustomBand* band);

private:
  void MarkLaterGroups(std::size_t from);

  TComponent* served_;
  TComponent* createdFor_;
  TComponent* master_ = nullptr;
  bool printBefore_ = false;
  std::vector<TRbPrintable*> notify_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class TRbController : public TRbCustomController {
public:
  using TRbCustomController::TRbCustomController;
  ~TRbController() override;

  IRbDataSet* DataSet = nullptr;  // not owned
  TRbCustomBand* Header() const { return header_; }
  TRbCustomBand* Detail() const { return detail_; }
  TRbCustomBand* Footer() const { return footer_; }
  void SetHeader(TRbCustomBand* band) { Hold(header_, band); }
  void SetDetail(TRbCustomBand* band) { Hold(detail_, band); }
  void SetFooter(TRbCustomBand* band) { Hold(footer_, band); }
  TRbOnNeedDataEvent OnNeedData;

  int DetailNumber = 0;
  bool ParamsFromFunctions = false;

  void RunLoop() override;
  void PrepareRun() override;
  void PrintEmpty() override;
  void AppendBands() override;
  void AddDataSet() override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void Hold(TRbCustomBand*& field, TRbCustomBand* band);
  bool HasDataSet() const { return DataSet && DataSet->Active(); }

  TRbCustomBand* header_ = nullptr;
  TRbCustomBand* detail_ = nullptr;
  TRbCustomBand* footer_ = nullptr;
};
