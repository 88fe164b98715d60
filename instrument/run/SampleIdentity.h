#pragma once
// The sample identity of the "Sample Information" window: product, batch and sample number
// combos filled from the test database one after the other, the automatic or manual sample
// number, and the data management button.
class ITestSetupView;
class TData_Module;

class SampleIdentity {
public:
  SampleIdentity(TData_Module& module, ITestSetupView& view) : module_(module), view_(view) {}

  // cbx_ProdName changed: the batches of the chosen product fill cbx_BatchNo (first one
  // chosen), then cbx_BatchNoChange runs. Without a chosen product the batch combo is emptied.
  void cbx_ProdNameChange();
  // cbx_BatchNo changed: the sample numbers of the product and batch fill cbx_SampNo.
  void cbx_BatchNoChange();
  // cbx_ProdName drops down: its items are every product of the database.
  void cbx_ProdNameDropDown();
  // rbtn_AutoNo (tag 1) or rbtn_ManualNo (tag 2): cbx_SampNo is editable only for manual
  // numbering and loses its text when it is disabled.
  void rbtn_SampNoClick(int tag);
  // btn_Manage: the data management wizard.
  void btn_ManageClick();

private:
  TData_Module& module_;
  ITestSetupView& view_;
};
