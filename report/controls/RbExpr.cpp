/*
 * Evaluates a report expression and prints the result as text. Setting the expression only stores
 * it and updates the caption; PrepareToPrint gives the evaluator the report's datasets and
 * functions, compiles, and registers the control with the source of its records.
 * ControllerNotification then accumulates, PrintAt evaluates and formats, and EndPrinting detaches
 * the evaluator from the report's datasets.
 */
#include "RbExpr.h"

#include <exception>

#include "FloatFormat.h"
#include "Format.h"
#include "layout/RbBandReport.h"
#include "layout/RbControllerBand.h"
#include "common/RbResStrings.h"
#include "editors/RbExprEditor.h"

const TClassInfo& TRbExpr::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TRbExpr>("TRbExpr", &TRbCustomLabel::StaticClassInfo())
          .String("Expression", &TRbExpr::Expression, &TRbExpr::SetExpression)
          .String("Mask", &TRbExpr::Mask, &TRbExpr::SetMask)
          .Object("Master", &TRbExpr::Master, &TRbExpr::SetMaster)
          .Boolean("ResetAfterPrint", &TRbExpr::ResetAfterPrint, &TRbExpr::ResetAfterPrint).Default(0)
          .Factory([](TComponent* owner) { return new TRbExpr(owner); })
          .Build();
  return info;
}

TRbExpr::TRbExpr(TComponent* owner) : TRbCustomLabel(owner), evaluator_(std::make_unique<TRbEvaluator>()) {
  RefreshCaption();
}

TRbExpr::~TRbExpr() { Destroying(); }

std::unique_ptr<TRbPrintableEditor> TRbExpr::CreateEditor() { return std::make_unique<TRbExprEditor>(this); }

void TRbExpr::RefreshCaption() {
  SetCaption(expression_.empty() ? "(" + RbResString(rsRbNone) + ")" : expression_);
}

void TRbExpr::SetExpression(const std::string& expression) {
  expression_ = expression;
  RefreshCaption();
}

void TRbExpr::SetMask(const std::string& mask) {
  mask_ = mask;
  RefreshCaption();
}

void TRbExpr::SetMaster(TComponent* master) {
  if (master == master_) return;
  // The free notification moves with the pointer: without it Notification would not hear of the
  // new master's end, and PrepareToPrint would cast a dangling pointer.
  if (master_) master_->RemoveFreeNotification(this);
  master_ = master;
  if (master_) master_->FreeNotification(this);
}

void TRbExpr::Notification(TComponent* component, TOperation operation) {
  TRbCustomLabel::Notification(component, operation);
  if (operation == opRemove && component == master_) master_ = nullptr;
}

std::string TRbExpr::ResultText(const TRbEvValue& value, const std::string& mask) {
  switch (value.Kind) {
    case evInteger:
      return FormatFloat(mask, static_cast<double>(value.Integer));
    case evFloat:
      // Only a float looks for "%m"; an integer under the same mask still goes to FormatFloat.
      // Strings, booleans and errors ignore the mask.
      if (mask.find("%m") != std::string::npos) {
        // A mask that the currency format rejects prints the error's text.
        try {
          return Format(mask, {value.Float});
        } catch (const std::exception& error) {
          return error.what();
        }
      }
      return FormatFloat(mask, value.Float);
    case evString:
      return value.Text;
    case evBoolean:
      return value.Boolean ? "True" : "False";
    case evError:
      return value.Text;
  }
  return {};
}

void TRbExpr::PrepareToPrint() {
  TRbCustomLabel::PrepareToPrint();
  TCustomBandReport* report = ParentReport();
  if (report) {
    evaluator_->SetDatasetList(&report->DataSetList);
    evaluator_->SetLocalEnvironment(&report->Functions());
  }
  evaluator_->Compile(expression_);
  // Registers where the records come from: the master report, the sub-detail's band controller or,
  // with no master, the parent report. That last case needs aggregates; a plain expression is
  // simply evaluated when it prints.
  if (auto* bandReport = dynamic_cast<TBandReport*>(master_)) {
    bandReport->AddNotifyExpression(this);
  } else if (auto* subDetail = dynamic_cast<TRbSubDetail*>(master_)) {
    subDetail->BandController().AddNotifyControl(this);
  } else if (!master_ && report && evaluator_->HasAggregates()) {
    report->AddNotifyExpression(this);
  }
  // Clears the totals so that a run does not start with those of the previous one.
  evaluator_->ResetTotals();
}

void TRbExpr::ControllerNotification(TComponent* sender, int operation) {
  TRbCustomLabel::ControllerNotification(sender, operation);
  // Operation 0 is the one that accumulates, and nothing is taken in until the expression is
  // compiled.
  if (operation == 0 && evaluator_->Compiled()) evaluator_->Accumulate();
}

void TRbExpr::PrintAt(int offsetX, int offsetY) {
  if (!CountsAsEnabled()) return;
  if (!RunPrinter()) PrepareToPrint();
  // A continuation on the next page prints the rest of the text it started with.
  const bool fresh = PrintComplete();
  if (fresh) {
    PrintText = ResultText(evaluator_->Evaluate(), mask_);
  }
  PrintLabel(offsetX, offsetY);
  // Completeness is asked again because PrintLabel may leave text for the next page: a text spread
  // over two pages resets its totals after the second.
  if (ResetAfterPrint && PrintComplete()) evaluator_->ResetTotals();
}

void TRbExpr::EndPrinting() {
  evaluator_->SetDatasetList(nullptr);
  evaluator_->Discard();
  TRbCustomLabel::EndPrinting();
  RefreshCaption();
}
