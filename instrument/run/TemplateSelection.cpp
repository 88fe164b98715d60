/*
 * Saves, deletes and applies the named test and sample templates behind two combo boxes of the
 * setup form. A save or delete follows one path: OpenBrowsing drops unfinished edits, Find puts
 * the dataset on the named record, the operator confirms the loss of a stored template, and
 * CommitDataSet writes the change. Where the list of names changes, the combo is refilled and its
 * select handler called, so the form follows the new choice. For samples that handler is
 * cbx_SampNameSelect here; for tests it belongs to setup_. The two Show methods fill the lists and
 * restore the last choice.
 */
#include "TemplateSelection.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "Accessories.h"
#include "BuiltInTemplates.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "DatasetStrings.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "Format.h"
#include "ProgramState.h"
#include "SampleIdentity.h"
#include "TestSetup.h"
#include "TestSetupView.h"

namespace {

using enum SetupControl;

constexpr const char* kNameRule = "The template name must start with a letter or number.";
constexpr const char* kOverwrite = "Are you sure you want to overwite the existing %s template?";
constexpr const char* kDelete = "Are you sure you want to delete the existing %s template?";

// A single-precision value as the double of its shortest decimal text, so 4.819f is stored as
// 4.819 and not as 4.81899976...
Variant Single(float value) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  // Starting from the plain widened value means d is still usable if the text cannot be parsed,
  // because from_chars leaves its target alone on failure. The text has no terminator, so res.ptr
  // marks its end.
  double d = value;
  std::from_chars(buf, res.ptr, d);
  return Variant(d);
}

// Leaves the dataset open with nothing half done: Cancel ends an edit that was not posted,
// CancelBatch drops posted rows that were not yet written. Without it a later CommitDataSet could
// write leftovers along with its own change.
void OpenBrowsing(TDataSet& dataSet) {
  if (!dataSet.Active()) dataSet.Open();
  dataSet.Cancel();
  if (dataSet.UpdatesPending()) dataSet.CancelBatch();
}

// A hit leaves the dataset on the record found. The callers' Edit, Delete and field reads act on
// that current record, so nothing may move the dataset in between.
bool Find(TDataSet& dataSet, const char* keyField, const std::string& name) {
  // Template names are keys that ignore case, so "abc" finds "ABC".
  return dataSet.Locate(keyField, {Variant(name)}, loCaseInsensitive);
}

bool Confirmed(const char* question, const char* kind) {
  return MessageDlg(Format(question, {std::string(kind)}), mtConfirmation, mbOKCancel) == mrOk;
}

// Writes the pending changes; when the database refuses them they are dropped, so the dataset
// again shows what is stored, and the error goes on to the caller.
void CommitDataSet(TDataSet& dataSet) {
  try {
    dataSet.UpdateBatch();
  } catch (...) {
    dataSet.CancelBatch();
    throw;
  }
}

// A closed dataset gives an empty list instead of an error.
std::vector<std::string> TemplateFieldTexts(TDataSet& dataSet, const std::string& field) {
  TStringList list;
  if (dataSet.Active()) FillStringsFromField(list, field, dataSet);
  std::vector<std::string> texts;
  for (int i = 0; i < list.Count(); ++i) texts.push_back(list[i]);
  return texts;
}

int IndexOf(const std::vector<std::string>& items, const std::string& text) {
  const auto it = std::find(items.begin(), items.end(), text);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// The item that names the template `name`; names are keys that ignore case. -1 when none does.
int IndexOfName(const std::vector<std::string>& items, const std::string& name) {
  // An exact match wins, so with both "ABC" and "abc" in the list, "abc" finds its own item even
  // when "ABC" comes first.
  if (const int exact = IndexOf(items, name); exact >= 0) return exact;
  const auto same = [&name](const std::string& item) {
    // The form of std::equal with both end iterators also compares lengths, so "ab" does not match
    // "abc". The casts are needed because tolower is undefined for negative char values other than
    // EOF.
    return std::equal(item.begin(), item.end(), name.begin(), name.end(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
  };
  const auto it = std::find_if(items.begin(), items.end(), same);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// Refills the combo and chooses `name`, or item 0 (none when the list is empty).
void Refill(ITestSetupView& view, SetupControl combo, TDataSet& dataSet, const std::string& field,
            const std::string& name = {}) {
  // Only the list and the choice are set here; each caller runs the select handler itself
  // afterwards. The match is exact, unlike Find.
  const std::vector<std::string> items = TemplateFieldTexts(dataSet, field);
  view.SetItems(combo, items);
  const int index = IndexOf(items, name);
  view.SetItemIndex(combo, index >= 0 ? index : (items.empty() ? -1 : 0));
}

// Chooses `text` among the combo's items, or types it when it is not one of them.
void ChooseOrType(ITestSetupView& view, SetupControl combo, const std::string& text) {
  const int index = IndexOf(view.Items(combo), text);
  view.SetItemIndex(combo, index);
  if (index < 0) view.SetText(combo, text);
}

}  // namespace

// ------------------------------------------------------------------ test templates

void TemplateSelection::savetest_bitemClick() {
  const std::string name = view_.Text(cbx_TestName);
  if (!StartsWithLetterOrDigit(name)) {
    ReportDataError(kNameRule);
    return;
  }
  const TestSettings s = setup_.ReadTestSetup();
  // One column serves two settings: the spacing for a wall friction test, the condition time for
  // the others. TestType therefore decides how a stored ConditionValue must be read.
  const float conditionValue = s.TestType == ttWallFriction ? s.SpacingValue : s.ConditionTime;
  TDataSet& q = module_.Qry_CustomTests;
  OpenBrowsing(q);
  // An existing record keeps its stored name: saving as "abc" over "ABC" changes the values but
  // not the key. The list of names is then unchanged, which is why this branch returns without
  // refilling the combo.
  if (Find(q, "TestTemplateName", name)) {
    if (!Confirmed(kOverwrite, "test")) return;
    q.Edit();
    q.FieldByName("TestType").SetValue(Variant(int{s.TestType}));
    q.FieldByName("MaxStress").SetValue(Single(s.MaxStress));
    q.FieldByName("ConditionCount").SetValue(Variant(int{s.ConditionCount}));
    q.FieldByName("StressCount").SetValue(Variant(int{s.StressCount}));
    q.FieldByName("ConditionValue").SetValue(Single(conditionValue));
    q.FieldByName("ConditionStress").SetValue(Single(s.ConditionStress));
    q.FieldByName("OptionsSet").SetValue(Variant(int{s.OptionsSet}));
    q.FieldByName("OptionsSet2").SetValue(Variant(int{s.OptionsSet2}));
    q.FieldByName("Lid").SetValue(Variant(Lids[LidIndex].PartNo));
    q.FieldByName("Trough").SetValue(Variant(Troughs[TroughIndex].PartNo));
    q.Post();
    CommitDataSet(q);
    RequeryWithParams(q);
    return;
  }
  // These values carry no field names, so they must stand in the order of the dataset's fields. A
  // setting added here also needs its assignment in the overwrite branch above, or the two ways of
  // saving would store different things.
  const std::vector<Variant> values{Variant(name),
                                    Variant(int{s.TestType}),
                                    Single(s.MaxStress),
                                    Variant(int{s.ConditionCount}),
                                    Variant(int{s.StressCount}),
                                    Single(conditionValue),
                                    Single(s.ConditionStress),
                                    Variant(int{s.OptionsSet}),
                                    Variant(int{s.OptionsSet2}),
                                    Variant(Lids[LidIndex].PartNo),
                                    Variant(Troughs[TroughIndex].PartNo)};
  if (!AppendRecordValues(q, values)) return;
  // The commit comes first: if the database refuses the record, the exception skips the refill and
  // the combo keeps its old list.
  CommitDataSet(q);
  RequeryWithParams(q);
  Refill(view_, cbx_TestName, q, "TestTemplateName", name);
  setup_.cbx_TestNameSelect();
}

// Goes back to item 0, or to no choice when the list is empty. A delete whose name is not found
// ends here too.
void TemplateSelection::newtest_bitemClick() {
  OpenBrowsing(module_.Qry_CustomTests);
  view_.SetItemIndex(cbx_TestName, view_.Items(cbx_TestName).empty() ? -1 : 0);
  setup_.cbx_TestNameSelect();
}

void TemplateSelection::deltest_bitemClick() {
  // Item 0, the blank template, stays.
  if (view_.ItemIndex(cbx_TestName) == 0) return;
  TDataSet& q = module_.Qry_CustomTests;
  OpenBrowsing(q);
  if (!Find(q, "TestTemplateName", view_.Text(cbx_TestName))) {
    newtest_bitemClick();
    return;
  }
  if (!Confirmed(kDelete, "test")) return;
  q.Delete();
  CommitDataSet(q);
  Refill(view_, cbx_TestName, q, "TestTemplateName");
  setup_.cbx_TestNameSelect();
}

// ------------------------------------------------------------------ sample templates

void TemplateSelection::cbx_SampNameSelect() {
  TDataSet& t = module_.Tbl_SampTemps;
  OpenBrowsing(t);
  const std::string name = view_.Text(cbx_SampName);
  // An unknown name leaves the form as it was, and lastSampleTemplate_ keeps the template applied
  // before.
  if (!Find(t, "SampleTemplateName", name)) {
    ReportDataError("Record Not Found");
    return;
  }
  // The fields are copied out first, so the handlers called below cannot affect what is filled in
  // by moving the dataset.
  const std::string product = t.FieldByName("ProductName").AsString();
  const std::string batch = t.FieldByName("BatchNumber").AsString();
  const std::string notes = t.FieldByName("Notes").AsString();

  RequeryWithParams(module_.Qry_AllProd);
  view_.SetItems(cbx_ProdName, TemplateFieldTexts(module_.Qry_AllProd, "ProductName"));
  ChooseOrType(view_, cbx_ProdName, product);
  // The product's change handler must run before the batch is set, because ChooseOrType searches
  // the items the batch combo holds at that moment.
  identity_.cbx_ProdNameChange();
  ChooseOrType(view_, cbx_BatchNo, batch);
  identity_.cbx_BatchNoChange();

  view_.SetChecked(rbtn_AutoNo, true);
  identity_.rbtn_SampNoClick(1);
  view_.SetText(NotesMemo, notes);
  // Set last, so it names only a template whose values have all reached the form.
  lastSampleTemplate_ = name;
}

void TemplateSelection::savesamp_bitemClick() {
  // Item 0 cannot be overwritten from here; a newly typed name has index -1 and goes on.
  if (view_.ItemIndex(cbx_SampName) == 0) return;
  const std::string name = view_.Text(cbx_SampName);
  if (!StartsWithLetterOrDigit(name)) {
    MessageDlg(kNameRule, mtError, {mbOK});
    return;
  }
  const std::string product = view_.Text(cbx_ProdName);
  const std::string batch = view_.Text(cbx_BatchNo);
  const std::string notes = view_.Text(NotesMemo);
  TDataSet& t = module_.Tbl_SampTemps;
  OpenBrowsing(t);
  // As with tests, overwriting leaves the key and the list alone. Only a new name needs the
  // requery and the refill, after which it is selected and applied from its stored values.
  if (Find(t, "SampleTemplateName", name)) {
    if (!Confirmed(kOverwrite, "sample")) return;
    t.Edit();
    t.FieldByName("ProductName").SetValue(Variant(product));
    t.FieldByName("BatchNumber").SetValue(Variant(batch));
    t.FieldByName("Notes").SetValue(Variant(notes));
    t.Post();
    CommitDataSet(t);
    return;
  }
  // The order is that of the table's fields: name, product, batch, notes. When the append reports
  // failure, nothing is committed and the list stays as it is.
  if (!AppendRecordValues(t, {Variant(name), Variant(product), Variant(batch), Variant(notes)})) return;
  CommitDataSet(t);
  t.Requery();  // the new name in its place in the order of the names
  Refill(view_, cbx_SampName, t, "SampleTemplateName", name);
  cbx_SampNameSelect();
}

void TemplateSelection::newsamp_bitemClick() {
  OpenBrowsing(module_.Tbl_SampTemps);
  view_.SetItemIndex(cbx_SampName, view_.Items(cbx_SampName).empty() ? -1 : 0);
  cbx_SampNameSelect();
}

void TemplateSelection::delsamp_bitemClick() {
  if (view_.ItemIndex(cbx_SampName) == 0) return;
  TDataSet& t = module_.Tbl_SampTemps;
  OpenBrowsing(t);
  // If the name is no longer stored there is nothing to confirm, and the form returns to item 0.
  if (!Find(t, "SampleTemplateName", view_.Text(cbx_SampName))) {
    newsamp_bitemClick();
    return;
  }
  if (!Confirmed(kDelete, "sample")) return;
  t.Delete();
  CommitDataSet(t);
  Refill(view_, cbx_SampName, t, "SampleTemplateName");
  cbx_SampNameSelect();
}

// ------------------------------------------------------------------ first show

void TemplateSelection::ShowSampleTemplates(const std::string& last) {
  // Samples are numbered automatically until the operator chooses otherwise.
  view_.SetChecked(rbtn_AutoNo, true);
  // cbx_SampNameSelect does the same, but it is not called when the list is empty, so the
  // numbering mode has to be set here as well.
  identity_.rbtn_SampNoClick(1);
  TDataSet& t = module_.Tbl_SampTemps;
  if (!t.Active()) t.Open();
  const std::vector<std::string> names = TemplateFieldTexts(t, "SampleTemplateName");
  view_.SetItems(cbx_SampName, names);
  // IndexOfName gives -1 for a name that is gone, and max turns that into item 0. A last name
  // "flour" finds the item "Flour".
  view_.SetItemIndex(cbx_SampName, names.empty() ? -1 : std::max(IndexOfName(names, last), 0));
  // A database without sample templates has nothing to apply (and nothing to report missing).
  if (view_.ItemIndex(cbx_SampName) >= 0) cbx_SampNameSelect();
}

void TemplateSelection::ShowTestTemplates(const std::string& last, bool customOffered) {
  RequeryWithParams(module_.Qry_StandTests);
  RequeryWithParams(module_.Qry_CustomTests);
  const std::vector<std::string> names = TemplateFieldTexts(module_.Qry_CustomTests, "TestTemplateName");
  view_.SetItems(cbx_TestName, names);
  // Both lists get a valid choice first, and the branches below change only the one that `last`
  // belongs to.
  view_.SetItemIndex(StandardGrp, 0);
  view_.SetItemIndex(cbx_TestName, names.empty() ? -1 : 0);
  // savetest_bitemClick accepts only names that start with a letter or digit, so a name starting
  // with '{' cannot be one it saved and is sought among the built-in tests instead.
  if (customOffered && !last.empty() && last.front() != '{') {
    view_.SetItemIndex(cbx_TestMethod, 1);
    if (!names.empty()) view_.SetItemIndex(cbx_TestName, std::max(IndexOfName(names, last), 0));
  } else {
    // A name that matches no built-in test, such as a custom one while custom tests are not
    // offered, leaves the first standard test chosen.
    view_.SetItemIndex(cbx_TestMethod, 0);
    // The standard tests are the built-in templates after the blank one, in their order.
    for (std::size_t i = 1; i < BuiltInTests.size(); ++i)
      if (BuiltInTests[i].Name == last) view_.SetItemIndex(StandardGrp, static_cast<int>(i) - 1);
  }
  // Called once, after the method and both lists are settled, so the handler does not see a
  // half-restored choice.
  setup_.cbx_TestMethodChange();
}
