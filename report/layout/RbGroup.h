#pragma once
// A group band: its header prints whenever the value of its expression changes, its footer
// band before the next change and at the end of the loop.
#include <memory>
#include <string>

#include "RbBand.h"
#include "expressions/RbEvValue.h"
#include "expressions/RbEvaluator.h"

class TRbGroup : public TRbCustomBand {
public:
  explicit TRbGroup(TComponent* owner = nullptr);
  ~TRbGroup() override;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  std::string Expression;  // setting only stores the text
  bool ReprintOnNewPage = false;

  TRbCustomBand* FooterBand() const { return footerBand_; }
  // The band becomes a group footer band.
  void SetFooterBand(TRbCustomBand* band);
  TComponent* Master() const { return master_; }
  // Only a controller band or a report; the report then rebuilds its band order.
  void SetMaster(TComponent* master);

  void PrepareGroup();
  void UnprepareGroup();
  // Evaluates the expression; GroupChanged tells whether its value differs from the last one.
  void EvaluateGroup();
  // Takes the current value without comparing and marks the group changed.
  void ForceChange();
  // Marks the group changed when it reprints on a new page and its header printed on an
  // earlier page.
  void CheckReprint();
  void PrintGroupHeader();
  void PrintGroupFooter();

  TRbEvaluator GroupEvaluator;
  bool GroupChanged = false;
  TRbEvValue GroupValue;
  bool GroupHasValue = false;
  bool GroupHeaderPrinted = false;
  int GroupHeaderPage = 0;

  void SetParent(TRbControl* parent) override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TRbCustomBand* footerBand_ = nullptr;
  TComponent* master_ = nullptr;
};
