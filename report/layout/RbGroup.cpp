/*
 * Tracks the value of a group's expression and outputs the header and footer bands through the
 * report. PrepareGroup must run first: it binds the evaluator to the report's datasets and
 * functions and compiles the text. EvaluateGroup then sets GroupChanged, and the print methods
 * record whether a header is out and on which page, which CheckReprint reads. Footer band and
 * master are not owned; free notifications clear the pointers.
 */
#include "RbGroup.h"

#include "RbBandReport.h"
#include "RbControllerBand.h"

const TClassInfo& TRbGroup::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TRbGroup>("TRbGroup", &TRbCustomBand::StaticClassInfo())
          .String("Expression", &TRbGroup::Expression, &TRbGroup::Expression)
          .Boolean("ReprintOnNewPage", &TRbGroup::ReprintOnNewPage, &TRbGroup::ReprintOnNewPage).Default(0)
          .Object("FooterBand", &TRbGroup::FooterBand, &TRbGroup::SetFooterBand)
          .Object("Master", &TRbGroup::Master, &TRbGroup::SetMaster)
          .Factory([](TComponent* owner) { return new TRbGroup(owner); })
          .Build();
  return info;
}

TRbGroup::TRbGroup(TComponent* owner) : TRbCustomBand(owner) { bandType_ = rbGroupHeader; }

TRbGroup::~TRbGroup() { Destroying(); }

void TRbGroup::SetFooterBand(TRbCustomBand* band) {
  if (band == footerBand_) return;
  if (footerBand_) footerBand_->RemoveFreeNotification(this);
  footerBand_ = band;
  if (band) {
    band->FreeNotification(this);
    band->ChangeBandType(rbGroupFooter);
  }
  ReorderReport();
}

void TRbGroup::SetMaster(TComponent* master) {
  if (master == master_) return;
  // Other components are ignored without an error; null is accepted and clears the master.
  if (master && !dynamic_cast<TRbControllerBand*>(master) && !dynamic_cast<TCustomBandReport*>(master)) return;
  if (master_) master_->RemoveFreeNotification(this);
  master_ = master;
  if (master) master->FreeNotification(this);
  ReorderReport();
}

void TRbGroup::SetParent(TRbControl* parent) {
  TRbCustomBand::SetParent(parent);
  if (!master_ && ParentReport()) SetMaster(ParentReport());
}

void TRbGroup::Notification(TComponent* component, TOperation operation) {
  TRbCustomBand::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == footerBand_) footerBand_ = nullptr;
  if (component == master_) master_ = nullptr;
}

void TRbGroup::PrepareGroup() {
  TCustomBandReport* report = ParentReport();
  GroupEvaluator.SetDatasetList(report ? &report->DataSetList : nullptr);
  GroupEvaluator.SetLocalEnvironment(report ? &report->Functions() : nullptr);
  GroupEvaluator.Compile(Expression);
  // Makes the next EvaluateGroup count as a change even if the value equals the last one of an
  // earlier run.
  GroupHasValue = false;
  GroupHeaderPage = 1;
}

void TRbGroup::UnprepareGroup() { GroupEvaluator.Discard(); }

namespace {
bool Differs(const TRbEvValue& a, const TRbEvValue& b) {
  // An integer 1 and a float 1.0 differ, as the kinds are compared first.
  if (a.Kind != b.Kind) return true;
  switch (a.Kind) {
    case evInteger: return a.Integer != b.Integer;
    case evFloat: return a.Float != b.Float;
    case evBoolean: return a.Boolean != b.Boolean;
    case evString: return a.Text != b.Text;
    case evError: return false;  // two errors never count as a change
  }
  return false;
}
}  // namespace

void TRbGroup::EvaluateGroup() {
  GroupChanged = false;
  // Values 5, 5, 7 give changed, unchanged, changed, the first through ForceChange.
  if (!GroupHasValue) {
    ForceChange();
    return;
  }
  TRbEvValue value = GroupEvaluator.Evaluate();
  if (Differs(value, GroupValue)) {
    GroupValue = std::move(value);
    GroupChanged = true;
  }
}

void TRbGroup::ForceChange() {
  GroupValue = GroupEvaluator.Evaluate();
  GroupChanged = true;
  GroupHasValue = true;
}

void TRbGroup::CheckReprint() {
  const int page = ParentReport() ? ParentReport()->PageNo() : 0;
  // Overwrites what EvaluateGroup left in the flag. A header from page 1 checked on page 2 gives
  // true once; the page is then stored, and a second check there gives false.
  GroupChanged = ReprintOnNewPage && GroupHeaderPrinted && GroupHeaderPage != page;
  if (GroupChanged) GroupHeaderPage = page;
}

void TRbGroup::PrintGroupHeader() {
  if (TCustomBandReport* report = ParentReport()) report->OutputBand(this);
  GroupHeaderPrinted = true;
  // Read after the output, so it is the page number as it stands once the header is out.
  GroupHeaderPage = ParentReport() ? ParentReport()->PageNo() : 0;
}

void TRbGroup::PrintGroupFooter() {
  if (footerBand_ && ParentReport()) ParentReport()->OutputBand(footerBand_);
  // Keeps CheckReprint from repeating a header whose group has ended.
  GroupHeaderPrinted = false;
}
