#pragma once
// The test set-up of the "Test Method" window: the test type buttons that lay out the stress
// and option panels, the standard and custom methods, applying a test template to the set-up,
// the custom maximum stress, reading the set-up into test settings and showing the step table
// with the estimated test time.
#include <string>

#include "StepTable.h"
#include "TestSettings.h"
#include "TestSetupView.h"

class AccessorySelection;
class TData_Module;
class TDataSet;

class TestSetup {
public:
  TestSetup(TData_Module& module, ITestSetupView& view, AccessorySelection& accessories)
      : module_(module), view_(view), accessories_(accessories) {}

  // A test type button (tag 1..4): SetupTestType follows it, the panels and captions of the
  // type are shown and the lid list is refilled for it.
  void TestTypeClick(int tag);
  // cbx_TestMethod: "STANDARD" (item 0) or "CUSTOM" (item 1).
  void cbx_TestMethodChange();
  // StandardGrp: applies the built-in template of the chosen standard method.
  void StandTestClick();
  // cbx_TestName: applies the custom template the combo names.
  void cbx_TestNameSelect();
  // Loads the template `name` of `dataSet` into the set-up; "Record Not Found" when it is not
  // there. Returns whether it was found.
  bool SelectTestTemplate(const std::string& name, TDataSet& dataSet);
  // nedt_MaxStress is editable exactly while ckbx_CustMaxStr is checked; unchecking it puts the
  // lid's default maximum stress back.
  void ckbx_CustMaxStrClick();
  // The settings of the set-up in base units; a text that holds no number raises EConvertError.
  TestSettings ReadTestSetup() const;
  // "Display Test Stresses": builds "Test Stresses" from the set-up, titles the step grid for
  // the test type, shows it and the estimated test time. Returns the built table.
  StepTable btn_DispStressesClick();

  bool CustomMethod() const { return customMethod_; }
  const std::string& LastTestTemplate() const { return lastTestTemplate_; }
  int EstimatedTestSeconds() const { return estimatedTestSeconds_; }

  // The default maximum stress of the selected lid in kPa: the stress of 5000 g, halved for a
  // time consolidated test.
  static double DefaultMaxStress();

private:
  TData_Module& module_;
  ITestSetupView& view_;
  AccessorySelection& accessories_;
  bool customMethod_ = false;
  std::string lastTestTemplate_;
  int estimatedTestSeconds_ = 0;
};
