#pragma once
// The expression control prints the value of a report expression; with aggregate functions
// (or a master) it takes in every record of its master and prints the running total.
#include <memory>

#include "RbCustomLabel.h"
#include "expressions/RbEvaluator.h"

class TRbExpr : public TRbCustomLabel {
public:
  explicit TRbExpr(TComponent* owner = nullptr);
  ~TRbExpr() override;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const std::string& Expression() const { return expression_; }
  // Stores the text and shows it as the caption ("(none)" when empty).
  void SetExpression(const std::string& expression);
  const std::string& Mask() const { return mask_; }
  void SetMask(const std::string& mask);
  // The report or sub-detail band whose records drive the aggregation (none: the parent
  // report). Dropped when the master is freed first.
  TComponent* Master() const { return master_; }
  void SetMaster(TComponent* master);
  bool ResetAfterPrint = false;

  TRbEvaluator& Evaluator() { return *evaluator_; }
  // The printed text of an expression result under a mask.
  static std::string ResultText(const TRbEvValue& value, const std::string& mask);
  // A TRbExprEditor.
  std::unique_ptr<TRbPrintableEditor> CreateEditor() override;

  void PrepareToPrint() override;
  void ControllerNotification(TComponent* sender, int operation) override;
  void PrintAt(int offsetX, int offsetY) override;
  void EndPrinting() override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void RefreshCaption();

  std::string expression_;
  std::string mask_;
  TComponent* master_ = nullptr;
  std::unique_ptr<TRbEvaluator> evaluator_;
};
