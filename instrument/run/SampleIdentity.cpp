/*
 * Narrows three combos step by step from the test database: a product change requeries the batches
 * and then runs the batch handler, which requeries the sample numbers. The item index decides
 * whether something is chosen, but the query parameters come from the combos' text, so the two
 * must agree when a handler runs.
 */
#include "SampleIdentity.h"

#include "DataModule.h"
#include "DatasetHelpers.h"
#include "DatasetStrings.h"
#include "TestSetupView.h"

namespace {

using enum SetupControl;

// An inactive dataset gives an empty list, which FillFirst turns into an emptied combo.
std::vector<std::string> FieldTexts(TDataSet& dataSet, const std::string& field) {
  TStringList list;
  if (dataSet.Active()) FillStringsFromField(list, field, dataSet);
  std::vector<std::string> texts;
  for (int i = 0; i < list.Count(); ++i) texts.push_back(list[i]);
  return texts;
}

void Empty(ITestSetupView& view, SetupControl combo) {
  view.SetItems(combo, {});
  view.SetItemIndex(combo, -1);
  view.SetText(combo, "");
}

// Refills the combo from the dataset's field and chooses the first item, or empties it.
void FillFirst(ITestSetupView& view, SetupControl combo, TDataSet& dataSet, const std::string& field) {
  const std::vector<std::string> items = FieldTexts(dataSet, field);
  if (items.empty()) {
    Empty(view, combo);
    return;
  }
  view.SetItems(combo, items);
  view.SetItemIndex(combo, 0);
}

}  // namespace

void SampleIdentity::cbx_ProdNameChange() {
  if (view_.ItemIndex(cbx_ProdName) < 0) {
    Empty(view_, cbx_BatchNo);
  } else {
    module_.ReopenQuiet(module_.Qry_AllBatch, {Variant(view_.Text(cbx_ProdName))});
    FillFirst(view_, cbx_BatchNo, module_.Qry_AllBatch, "BatchNumber");
  }
  // Called directly and on both paths, so the sample combo follows the new first batch, or is
  // emptied together with the batch combo.
  cbx_BatchNoChange();
}

void SampleIdentity::cbx_BatchNoChange() {
  if (view_.ItemIndex(cbx_BatchNo) < 0) {
    Empty(view_, cbx_SampNo);
    return;
  }
  RequeryWithParams(module_.Qry_AllSamp, {Variant(view_.Text(cbx_ProdName)), Variant(view_.Text(cbx_BatchNo))});
  FillFirst(view_, cbx_SampNo, module_.Qry_AllSamp, "SampleNumber");
}

void SampleIdentity::cbx_ProdNameDropDown() {
  RequeryWithParams(module_.Qry_AllProd);
  // The typed text stays; only the list is replaced.
  const std::string text = view_.Text(cbx_ProdName);
  // The text is read before this call, because replacing the items may disturb it.
  view_.SetItems(cbx_ProdName, FieldTexts(module_.Qry_AllProd, "ProductName"));
  view_.SetText(cbx_ProdName, text);
}

void SampleIdentity::rbtn_SampNoClick(int tag) {
  const bool manual = tag == 2;
  view_.SetEnabled(cbx_SampNo, manual);
  if (!manual) view_.SetText(cbx_SampNo, "");
}

void SampleIdentity::btn_ManageClick() { view_.ShowDataManagement(); }
