/*
 * Drives the nested data loops that print a report. BuildLists collects the controllers and groups
 * whose master is the served component, PrepareRun then readies them, and RunLoop prints. For each
 * record the loop prints due group headers, the nested controllers set to run before, the detail
 * band and those set to run after, then moves on and checks the groups. GroupBands runs from outer
 * to inner group, and GroupChanged links the group check to the headers and footers. The lists
 * hold plain pointers, which Notification drops when a component is removed.
 */
#include "RbController.h"

#include <algorithm>

#include "Application.h"
#include "RbBandReport.h"
#include "RbControllerBand.h"
#include "RbGroup.h"
#include "controls/RbPrintable.h"
#include "output/RbPrinter.h"
#include "expressions/RbQueryParams.h"

TRbCustomController::TRbCustomController(TComponent* served, TCustomBandReport* report)
    : TComponent(nullptr), ParentReport(report), served_(served), createdFor_(served) {}

TRbCustomController::~TRbCustomController() {
  *alive_ = false;
  Destroying();
}

void TRbCustomController::SetMaster(TComponent* master) {
  if (master == master_ || master == this) return;
  // A master of an unsupported kind is ignored and the old one stays; null clears it.
  if (master && !dynamic_cast<TCustomBandReport*>(master) && !dynamic_cast<TRbCustomController*>(master) &&
      !dynamic_cast<TRbControllerBand*>(master))
    return;
  if (master_) master_->RemoveFreeNotification(this);
  master_ = master;
  if (master_) master_->FreeNotification(this);
}

void TRbCustomController::SetPrintBefore(bool value) { printBefore_ = value; }

void TRbCustomController::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == master_) master_ = nullptr;
  auto drop = [component](auto& list) {
    list.erase(std::remove(list.begin(), list.end(), component), list.end());
  };
  drop(BeforeList);
  drop(AfterList);
  drop(GroupBands);
  drop(notify_);
}

void TRbCustomController::BuildLists() {
  if (IsDestroying()) return;
  for (TRbCustomController* c : BeforeList) c->RemoveFreeNotification(this);
  for (TRbCustomController* c : AfterList) c->RemoveFreeNotification(this);
  BeforeList.clear();
  AfterList.clear();
  GroupBands.clear();
  auto scan = [this](TComponent* owner) {
    if (!owner) return;
    for (int i = 0; i < owner->ComponentCount(); ++i) {
      TComponent* component = owner->Components(i);
      TRbCustomController* nested = dynamic_cast<TRbCustomController*>(component);
      // A controller band stands for the controller inside it, which is what goes into the lists.
      if (auto* band = dynamic_cast<TRbControllerBand*>(component)) nested = &band->BandController();
      if (nested && nested != this && nested->Master() == served_ &&
          std::find(BeforeList.begin(), BeforeList.end(), nested) == BeforeList.end() &&
          std::find(AfterList.begin(), AfterList.end(), nested) == AfterList.end()) {
        // The report is passed on before the nested BuildLists call, because AddDataSet in there
        // does nothing without it.
        nested->ParentReport = ParentReport;
        (nested->PrintBefore() ? BeforeList : AfterList).push_back(nested);
        nested->FreeNotification(this);
        nested->BuildLists();
      }
      if (auto* group = dynamic_cast<TRbGroup*>(component);
          group && group->Master() == served_ && !group->IsDestroying() &&
          std::find(GroupBands.begin(), GroupBands.end(), group) == GroupBands.end()) {
        // The order found here becomes the nesting order: CheckGroups treats an earlier group as
        // the outer one.
        GroupBands.push_back(group);
        group->SetParentReport(ParentReport);
        group->FreeNotification(this);
      }
    }
  };
  TComponent* base = dynamic_cast<TRbCustomController*>(served_) ? createdFor_ : served_;
  scan(base ? base->Owner() : nullptr);
  scan(served_);
  AddDataSet();
}

void TRbCustomController::PrepareRun() {
  // Registrations from an earlier run are dropped, so a control has to register again to be
  // notified.
  notify_.clear();
  for (TRbCustomController* c : BeforeList) c->PrepareRun();
  for (TRbCustomController* c : AfterList) c->PrepareRun();
  for (TRbGroup* group : GroupBands) group->PrepareGroup();
}

void TRbCustomController::UnprepareRun() {
  for (TRbCustomController* c : BeforeList) c->UnprepareRun();
  for (TRbCustomController* c : AfterList) c->UnprepareRun();
  for (TRbGroup* group : GroupBands) group->UnprepareGroup();
}

void TRbCustomController::RunLoop() {
  if (PrintIfEmpty) PrintEmpty();
}

void TRbCustomController::RunBeforeList() {
  // Iterating over a copy keeps the loop valid if BeforeList changes while a nested controller
  // runs.
  const auto list = BeforeList;
  for (TRbCustomController* c : list) c->RunLoop();
}

void TRbCustomController::RunAfterList() {
  const auto list = AfterList;
  for (TRbCustomController* c : list) c->RunLoop();
}

void TRbCustomController::PrintEmpty() {
  RunBeforeList();
  RunAfterList();
}

void TRbCustomController::PublishValue() {
  if (!ParentReport || !served_) return;
  TRbEvEnvironment::StoreValue(ParentReport->Functions().ConstantElement(served_->Name()), CurrentValue());
}

void TRbCustomController::AddNotifyControl(TRbPrintable* control) {
  if (!control || std::find(notify_.begin(), notify_.end(), control) != notify_.end()) return;
  notify_.push_back(control);
  control->FreeNotification(this);
}

void TRbCustomController::NotifyExpressions(int operation) {
  const auto list = notify_;
  for (TRbPrintable* control : list) control->ControllerNotification(this, operation);
}

bool TRbCustomController::PumpEvents() {
  // The token is a local because handling events may free this controller; after that call no
  // member may be touched. It expires once alive_ is destroyed with the controller.
  const std::weak_ptr<bool> alive = alive_;
  if (Application) Application->ProcessMessages();
  return !alive.expired();
}

void TRbCustomController::OutputBand(TRbCustomBand* band) {
  if (ParentReport) ParentReport->OutputBand(band);
}

void TRbCustomController::MarkLaterGroups(std::size_t from) {
  for (std::size_t j = from; j < GroupBands.size(); ++j) GroupBands[j]->ForceChange();
}

bool TRbCustomController::CheckGroups() {
  // Stops at the first changed group and forces the later ones without evaluating them. With three
  // groups and a change in the second, the first is left alone and the third is forced.
  for (std::size_t i = 0; i < GroupBands.size(); ++i) {
    GroupBands[i]->EvaluateGroup();
    if (GroupBands[i]->GroupChanged) {
      MarkLaterGroups(i + 1);
      return true;
    }
  }
  return false;
}

void TRbCustomController::PrintGroupHeaders() {
  for (TRbGroup* group : GroupBands)
    if (group->GroupChanged) group->PrintGroupHeader();
}

void TRbCustomController::PrintGroupFooters() {
  // Footers run from inner to outer, the reverse of the headers, so an inner group closes before
  // the one around it.
  for (auto it = GroupBands.rbegin(); it != GroupBands.rend(); ++it)
    if ((*it)->GroupChanged) (*it)->PrintGroupFooter();
}

void TRbCustomController::InvertGroupFlags() {
  for (TRbGroup* group : GroupBands) group->GroupChanged = !group->GroupChanged;
}

void TRbCustomController::ReprintGroupHeaders() {
  // A group whose change is still to print its header prints it on the new page anyway; one
  // whose header has printed on an earlier page (the first row of its group did not fit under
  // it) is reprinted above that row.
  const int page = ParentReport ? ParentReport->PageNo() : 0;
  // For example, a changed group with ReprintOnNewPage whose header went out on page 3 lets the
  // work go on when the page is now 4, but ends it while the page is still 3.
  for (TRbGroup* group : GroupBands)
    if (group->GroupChanged && !(group->ReprintOnNewPage && group->GroupHeaderPrinted && group->GroupHeaderPage != page))
      return;
  for (TRbCustomController* c : BeforeList) c->ReprintGroupHeaders();
  bool changed = false;
  for (std::size_t i = 0; i < GroupBands.size(); ++i) {
    GroupBands[i]->CheckReprint();
    if (GroupBands[i]->GroupChanged) {
      // Inner groups are forced along with this one, so their headers follow below it.
      MarkLaterGroups(i + 1);
      changed = true;
      break;
    }
  }
  if (changed) PrintGroupHeaders();
  for (TRbCustomController* c : AfterList) c->ReprintGroupHeaders();
}

// --- TRbController

TRbController::~TRbController() { Destroying(); }

void TRbController::Hold(TRbCustomBand*& field, TRbCustomBand* band) {
  if (field == band) return;
  TRbCustomBand* old = field;
  field = band;
  // One band may fill several slots. The field is already reassigned, so the notification is
  // removed only when no slot still holds the old band; clearing the header of a band that is also
  // the footer keeps it.
  if (old && old != header_ && old != detail_ && old != footer_) old->RemoveFreeNotification(this);
  if (band) band->FreeNotification(this);
}

void TRbController::Notification(TComponent* component, TOperation operation) {
  TRbCustomController::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == header_) header_ = nullptr;
  if (component == detail_) detail_ = nullptr;
  if (component == footer_) footer_ = nullptr;
}

void TRbController::PrepareRun() {
  TRbCustomController::PrepareRun();
  // Stays false without a dataset or a report, and RunLoop then leaves the query parameters alone.
  ParamsFromFunctions = DataSet && ParentReport && RbParamsFromFunctions(*DataSet, ParentReport->Functions());
}

void TRbController::AddDataSet() {
  // A dataset shared by several controllers is listed once, and an inactive one is not listed.
  if (HasDataSet() && ParentReport &&
      std::find(ParentReport->DataSetList.begin(), ParentReport->DataSetList.end(), DataSet) ==
          ParentReport->DataSetList.end())
    ParentReport->DataSetList.push_back(DataSet);
}

void TRbController::PrintEmpty() {
  OutputBand(header_);
  RunBeforeList();
  OutputBand(detail_);
  RunAfterList();
  OutputBand(footer_);
}

void TRbController::AppendBands() {
  if (!ParentReport) return;
  // The order follows the printed page: group footers are added from inner to outer, after the
  // detail band and the nested controllers.
  ParentReport->AppendBandChain(header_);
  for (TRbGroup* group : GroupBands) ParentReport->AppendBandChain(group);
  for (TRbCustomController* c : BeforeList) c->AppendBands();
  ParentReport->AppendBandChain(detail_);
  for (TRbCustomController* c : AfterList) c->AppendBands();
  for (auto it = GroupBands.rbegin(); it != GroupBands.rend(); ++it)
    if ((*it)->FooterBand()) ParentReport->AppendBandChain((*it)->FooterBand());
  ParentReport->AppendBandChain(footer_);
}

void TRbController::RunLoop() {
  // Reset on each run, since a nested controller runs this loop again for each record of its
  // master.
  for (TRbGroup* group : GroupBands) group->GroupHasValue = false;
  TCustomBandReport* report = ParentReport;
  if ((!HasDataSet() && !OnNeedData) || !report) {
    if (PrintIfEmpty) PrintEmpty();
    return;
  }
  bool moreData = true;
  const bool usesDataSet = HasDataSet();
  int count = 1;
  auto* bandReport = dynamic_cast<TBandReport*>(report);
  if (usesDataSet) {
    // Filled on each run and before First, as the values in Functions may differ from one master
    // record to the next.
    if (ParamsFromFunctions) RbFillQueryParams(*DataSet, report->Functions());
    DataSet->First();
    moreData = !DataSet->Eof();
    if (bandReport) count = bandReport->MainRecordCount();
    if (!moreData && PrintIfEmpty) PrintEmpty();
  } else if (OnNeedData && !IsDesigning()) {
    // The first call passes true and later ones false, so a handler that never sets its argument
    // yields one record. While designing, the event is not called and one record prints as well.
    OnNeedData(ServedComponent(), moreData);
  }
  DetailNumber = 0;
  if (detail_) detail_->NotifyController = this;
  if (!moreData) return;
  // PumpEvents has to be tested first, because the controller no longer exists when it answers
  // false.
  if (!PumpEvents() || report->StopRequested) return;
  OutputBand(header_);
  TRbPageFlow* flow = report->Flow();
  if (ServedComponent() == report && flow) flow->TitleJustPrinted = true;
  // Only the report's own loop prints the column header here, and only up to page 1.
  if (ServedComponent() == report && flow && flow->PageNo <= 1)
    if (TRbCustomBand* columnHeader = report->FindBand(rbColumnHeader); columnHeader && columnHeader->Enabled()) {
      OutputBand(columnHeader);
      flow->TitleJustPrinted = true;
    }
  // Sets the flags for the first record's headers; the answer is not needed, as there is no
  // earlier group to close.
  CheckGroups();
  while (moreData) {
    if (!PumpEvents()) return;
    if (report->ReportPrinter() && report->ReportPrinter()->CancelRequested()) return;
    ++DetailNumber;
    PrintGroupHeaders();
    RunBeforeList();
    OutputBand(detail_);
    RunAfterList();
    if (usesDataSet) {
      DataSet->Next();
      moreData = !DataSet->Eof();
    } else {
      moreData = false;
      if (OnNeedData && !IsDesigning()) OnNeedData(ServedComponent(), moreData);
    }
    if (CheckGroups()) {
      // The change shows only on the next record, so the dataset steps back for the footers. With
      // rows A, A, B the break is found on B, the footers print on the second A, and Next returns
      // to B for the new header.
      if (usesDataSet) DataSet->Prior();
      PrintGroupFooters();
      if (usesDataSet) DataSet->Next();
    }
    // Only the report's main dataset moves the progress, and the zero test guards the division.
    // Record 3 of 8 gives 300 / 8 = 37.
    if (bandReport && usesDataSet && DataSet == bandReport->DataSet() && count != 0 && report->ReportPrinter())
      report->ReportPrinter()->SetProgress(DetailNumber * 100 / count);
  }
  // Groups with a clear flag are still open, so flipping the flags makes their footers print. A
  // group whose flag is set is switched off and gets no footer here.
  InvertGroupFlags();
  PrintGroupFooters();
  if (footer_) {
    if (report->PageNo() == 0) report->NewPage();
    // A footer exactly as high as the space left stays in the current column.
    if (footer_->Size().StoredHeight() > report->SpaceLeft()) report->AdvanceColumn();
    OutputBand(footer_);
  }
}
