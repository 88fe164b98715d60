#pragma once
// The test and sample templates of the set-up: choosing a sample template, saving the set-up
// as a test template and the sample identity as a sample template (a new name is added, an
// existing one overwritten after a question), and the New and Delete commands of both
// template toolbars.
#include <string>

class ITestSetupView;
class SampleIdentity;
class TData_Module;
class TestSetup;

class TemplateSelection {
public:
  TemplateSelection(TData_Module& module, ITestSetupView& view, TestSetup& setup, SampleIdentity& identity)
      : module_(module), view_(view), setup_(setup), identity_(identity) {}

  // "Save Test": the set-up under the name typed in cbx_TestName.
  void savetest_bitemClick();
  // New and Delete of the test template toolbar.
  void newtest_bitemClick();
  void deltest_bitemClick();

  // cbx_SampName: product, batch and notes of the chosen sample template.
  void cbx_SampNameSelect();
  // "Save Sample": product, batch and notes under the name typed in cbx_SampName.
  void savesamp_bitemClick();
  void newsamp_bitemClick();
  void delsamp_bitemClick();

  // At the first show: samples are numbered automatically, cbx_SampName lists the sample
  // templates and the one named `last` (the first when it is gone) is applied. With no sample
  // templates nothing is applied.
  void ShowSampleTemplates(const std::string& last);
  // At the first show: cbx_TestName lists the custom test templates. With custom methods
  // offered and `last` one of them (a custom name starts with a letter or digit), the custom
  // method comes back with `last` chosen (the first template when it is gone); otherwise the
  // standard method with the standard test whose template is `last` (the first standard test
  // when none is). The chosen template is applied.
  void ShowTestTemplates(const std::string& last, bool customOffered);

  const std::string& LastSampleTemplate() const { return lastSampleTemplate_; }

private:
  TData_Module& module_;
  ITestSetupView& view_;
  TestSetup& setup_;
  SampleIdentity& identity_;
  std::string lastSampleTemplate_;
};
