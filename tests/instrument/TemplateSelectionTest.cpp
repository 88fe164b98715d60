/*
 * Saves, applies, overwrites and deletes named test and sample templates through the set-up
 * handlers, against a database and with scripted dialog answers. A test puts values into the view,
 * calls the handler itself, and then compares the controls, the recorded dialogs and the stored
 * row. An answer to a question has to be queued before the handler that asks it is called. A
 * successful save also selects the template in its list and makes it the last one applied, and
 * many later checks rest on that. The row counts build on a start of ten test templates and no
 * sample templates.
 */
#include "TemplateSelection.h"

#include <tuple>

#include "TestSetupTestSupport.h"

#include "Accessories.h"

namespace {

using C = SetupControl;

// Compared as a whole with both the dialog text and the log line, so a new wording in the program
// needs the same change here.
constexpr const char* kNameRule = "The template name must start with a letter or number.";

// The readers below turn a stored row into one string, so that a single comparison covers all the
// fields they list.
class TemplateSelectionTest : public SetupDatabaseTest {
protected:
  // The custom method on the blank template, as the operator starts a new one.
  void StartCustom() {
    // The list has to hold its names before the method changes, because the change handler applies
    // the template selected in it, here the blank one.
    FillTestNames();
    view.itemIndex[C::cbx_TestMethod] = 1;
    setup->cbx_TestMethodChange();
  }
  // A stored test template as "TestType|MaxStress|ConditionCount|StressCount|ConditionValue|
  // ConditionStress|OptionsSet|OptionsSet2|Lid|Trough"; empty when there is none.
  std::string StoredTest(const std::string& name) {
    // A query of its own reads what reached the table, not what a data set of the module still
    // holds in memory.
    TDbQuery q;
    q.Connection = &module->SX_Connect;
    q.SQL.Add("SELECT * FROM \"Test Templates\" WHERE TestTemplateName = '" + name + "'");
    q.Open();
    if (q.IsEmpty()) return {};
    std::string s;
    // The order of the fields is the order in the expected strings; a bar goes in front of a field
    // once s has text, so TestType 0 and MaxStress 3.5 give "0|3.5".
    for (const char* f : {"TestType", "MaxStress", "ConditionCount", "StressCount", "ConditionValue",
                          "ConditionStress", "OptionsSet", "OptionsSet2", "Lid", "Trough"})
      s += (s.empty() ? "" : "|") + q.FieldByName(f).AsString();
    return s;
  }
  // Gives "product|batch|notes". A stored row with three empty fields still gives "||", which
  // keeps it apart from the empty string for no row.
  std::string StoredSample(const std::string& name) {
    TDbQuery q;
    q.Connection = &module->SX_Connect;
    q.SQL.Add("SELECT * FROM \"Sample Templates\" WHERE SampleTemplateName = '" + name + "'");
    q.Open();
    if (q.IsEmpty()) return {};
    return q.FieldByName("ProductName").AsString() + "|" + q.FieldByName("BatchNumber").AsString() + "|" +
           q.FieldByName("Notes").AsString();
  }
  // Writes straight to the table that the product and batch lists are filled from. The sample
  // number is fixed at 1, as the tests look at product and batch alone.
  void AddSampleInfo(const std::string& product, const std::string& batch) {
    module->SX_Connect.ExecuteRaw("INSERT INTO \"Sample Information\" (ProductName, BatchNumber, SampleNumber) "
                                  "VALUES ('" + product + "', '" + batch + "', '1')");
  }
};

// Follows one name through a first save, a reload, a cancelled overwrite and a confirmed one; a
// first save asks no question.
TEST_F(TemplateSelectionTest, ATestTemplateIsSavedAppliedAndOverwrittenOnlyOnOk) {
  StartCustom();
  EXPECT_EQ(setup->LastTestTemplate(), "(blank test template)");
  view.Type(C::cbx_TestName, "Cement 6 loci");
  view.SetValue(C::ConsLoad_spin, 6);
  view.SetChecked(C::ckbx_Tangent, true);
  view.SetChecked(C::ckbx_CustMaxStr, true);
  setup->ckbx_CustMaxStrClick();
  // The decimal comma is accepted: "3,5" is stored as 3.5 and shown as "3.500" when the template
  // is applied again.
  view.SetText(C::nedt_MaxStress, "3,5");
  templates->savetest_bitemClick();
  EXPECT_TRUE(dialogs.Questions().empty());
  // The options value 179 is 144 + 32 + 3, where 144 is the pair of bits that goes with a custom
  // maximum stress.
  EXPECT_EQ(StoredTest("Cement 6 loci"), "0|3.5|6|3|3600|0.33|179|0|RZN-500|RZN-400");
  EXPECT_EQ(view.Items(C::cbx_TestName),
            (std::vector<std::string>{"(blank test template)", "Cement 6 loci"}));
  EXPECT_EQ(view.ItemIndex(C::cbx_TestName), 1);
  EXPECT_EQ(setup->LastTestTemplate(), "Cement 6 loci");

  // Back to the blank template and to the saved one: the set-up follows the stored row.
  templates->newtest_bitemClick();
  // The blank template brings its own 5 conditions and the default stress, so the 6 and 3.500
  // expected further down can come from the stored row alone.
  EXPECT_EQ(view.value[C::ConsLoad_spin], 5);
  EXPECT_EQ(view.Text(C::nedt_MaxStress), "4.819");
  view.SetItemIndex(C::cbx_TestName, 1);
  setup->cbx_TestNameSelect();
  EXPECT_EQ(view.value[C::ConsLoad_spin], 6);
  EXPECT_TRUE(view.Checked(C::ckbx_Tangent));
  EXPECT_EQ(view.Text(C::nedt_MaxStress), "3.500");

  // Changes the control but not the row: after Cancel the stored count must still be 6, and the 8
  // stays in the view for the confirmed save below.
  view.SetValue(C::ConsLoad_spin, 8);
  dialogs.AnswerMessage(mrCancel);
  templates->savetest_bitemClick();
  ASSERT_EQ(dialogs.Questions().size(), 1u);
  EXPECT_EQ(dialogs.LastQuestion().text, "Are you sure you want to overwite the existing test template?");
  EXPECT_EQ(dialogs.LastQuestion().buttons, mbOKCancel);
  EXPECT_EQ(StoredTest("Cement 6 loci"), "0|3.5|6|3|3600|0.33|179|0|RZN-500|RZN-400");

  // The key ignores case: another spelling of the name is the same template.
  view.Type(C::cbx_TestName, "CEMENT 6 LOCI");
  dialogs.AnswerMessage(mrOk);
  templates->savetest_bitemClick();
  EXPECT_EQ(StoredTest("Cement 6 loci"), "0|3.5|8|3|3600|0.33|179|0|RZN-500|RZN-400");
  // Ten rows at the start plus one: the other spelling has overwritten the row and not added a
  // second.
  EXPECT_EQ(CountRows("Test Templates"), 11);
}

// For a wall test the ConditionValue field carries the even spacing, 4 here, where the custom test
// above stored 3600.
TEST_F(TemplateSelectionTest, AWallFrictionTemplateKeepsItsSpacingAndLid) {
  StartCustom();
  view.SetChecked(C::rbtn_WallTest, true);
  setup->TestTypeClick(3);
  view.SetItemIndex(C::cbx_Lid, 2);  // RZN-513
  accessories.cbx_LidSelect();
  view.SetText(C::nedt_EvenSpace, "4");
  view.SetText(C::nedt_CondStress, "1.7");  // limited to 1
  view.Type(C::cbx_TestName, "Wall steel");
  templates->savetest_bitemClick();
  // The type is stored as 2 although the click handler is given 3, and the entered 1.7 arrives as
  // 1.
  EXPECT_EQ(StoredTest("Wall steel"), "2|4.819|5|3|4|1|3|0|RZN-513|RZN-400");
}

TEST_F(TemplateSelectionTest, BadTemplateNamesAreRefusedAndNothingIsWritten) {
  StartCustom();
  // One name for each way to fail: empty, a leading space, a brace, a parenthesis and a minus
  // sign. The third is the name of a stored template, which must not be overwritten by typing it.
  for (const char* name : {"", " Padded", "{Standard Vuzi Function Test}", "(blank test template)", "-1"}) {
    SCOPED_TRACE(name);
    // The checks below compare the complete lists, so messages and log lines of the previous name
    // have to go first.
    dialogs.Clear();
    log.lines.clear();
    view.Type(C::cbx_TestName, name);
    templates->savetest_bitemClick();
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kNameRule});
    EXPECT_EQ(dialogs.LastQuestion().type, mtError);
    EXPECT_EQ(log.lines, std::vector<std::string>{kNameRule});
  }
  EXPECT_EQ(CountRows("Test Templates"), 10);
  // The row whose name was typed above still holds its own values, so the refusal came before any
  // write.
  EXPECT_EQ(StoredTest("{Standard Vuzi Function Test}"), "0|0|5|3|0|0|32|0|RZN-500|RZN-400");

  // The sample side says the same without a log line.
  dialogs.Clear();
  log.lines.clear();
  view.Type(C::cbx_SampName, " x");
  templates->savesamp_bitemClick();
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kNameRule});
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(CountRows("Sample Templates"), 0);
}

// Goes through the four outcomes of a delete: the blank item, Cancel, OK and a name that is not
// stored.
TEST_F(TemplateSelectionTest, DeletingATestTemplateAsksAndKeepsTheBlankOne) {
  StartCustom();
  for (const char* name : {"Alpha", "Beta"}) {
    view.Type(C::cbx_TestName, name);
    templates->savetest_bitemClick();
  }
  // Item 0 is never deleted and nothing is asked.
  view.SetItemIndex(C::cbx_TestName, 0);
  templates->deltest_bitemClick();
  EXPECT_TRUE(dialogs.Questions().empty());

  // Item 1 is Alpha, as the blank template keeps place 0.
  view.SetItemIndex(C::cbx_TestName, 1);
  dialogs.AnswerMessage(mrCancel);
  templates->deltest_bitemClick();
  EXPECT_EQ(dialogs.LastQuestion().text, "Are you sure you want to delete the existing test template?");
  EXPECT_FALSE(StoredTest("Alpha").empty());

  dialogs.AnswerMessage(mrOk);
  templates->deltest_bitemClick();
  EXPECT_TRUE(StoredTest("Alpha").empty());
  // After the delete the selection falls back to item 0, and that template is applied too, not
  // just shown.
  EXPECT_EQ(view.Items(C::cbx_TestName), (std::vector<std::string>{"(blank test template)", "Beta"}));
  EXPECT_EQ(view.ItemIndex(C::cbx_TestName), 0);
  EXPECT_EQ(setup->LastTestTemplate(), "(blank test template)");

  // A name that is not stored is not deleted: the list goes back to its first template.
  dialogs.Clear();
  view.Type(C::cbx_TestName, "Gamma");
  templates->deltest_bitemClick();
  EXPECT_TRUE(dialogs.Questions().empty());
  EXPECT_EQ(view.ItemIndex(C::cbx_TestName), 0);
  // The ten rows from the start and Beta.
  EXPECT_EQ(CountRows("Test Templates"), 11);
}

// Two batches of one product are put in first, so that choosing the template has to pick the right
// one, B-2 at index 1, from a list.
TEST_F(TemplateSelectionTest, ASampleTemplateRoundTripsProductBatchAndNotes) {
  AddSampleInfo("Flour", "B-1");
  AddSampleInfo("Flour", "B-2");
  // Starts with a manual number, so that the automatic numbering expected after the save is a real
  // change.
  view.SetChecked(C::rbtn_ManualNo, true);
  identity->rbtn_SampNoClick(2);
  view.SetText(C::cbx_SampNo, "7");

  view.Type(C::cbx_ProdName, "Flour");
  view.Type(C::cbx_BatchNo, "B-2");
  view.SetText(C::NotesMemo, "dried\r\n24 h");
  view.Type(C::cbx_SampName, "Mill A");
  templates->savesamp_bitemClick();
  EXPECT_EQ(StoredSample("Mill A"), "Flour|B-2|dried\r\n24 h");
  EXPECT_EQ(view.Items(C::cbx_SampName), std::vector<std::string>{"Mill A"});
  EXPECT_EQ(templates->LastSampleTemplate(), "Mill A");
  // Chosen again: the product and batch lists come from the database, numbering is automatic.
  EXPECT_EQ(view.Items(C::cbx_ProdName), std::vector<std::string>{"Flour"});
  EXPECT_EQ(view.Items(C::cbx_BatchNo), (std::vector<std::string>{"B-1", "B-2"}));
  EXPECT_EQ(view.ItemIndex(C::cbx_BatchNo), 1);
  EXPECT_TRUE(view.Checked(C::rbtn_AutoNo));
  EXPECT_FALSE(view.Enabled(C::cbx_SampNo));
  EXPECT_EQ(view.Text(C::cbx_SampNo), "");

  // A second template; saving over it asks with "sample".
  view.Type(C::cbx_ProdName, "Salt");
  view.Type(C::cbx_BatchNo, "X");
  view.SetText(C::NotesMemo, "");
  view.Type(C::cbx_SampName, "Mine B");
  templates->savesamp_bitemClick();
  // The new template goes behind the first one, which leaves "Mine B" selected at index 1, where
  // saving again asks.
  EXPECT_EQ(view.Items(C::cbx_SampName), (std::vector<std::string>{"Mill A", "Mine B"}));
  view.SetText(C::NotesMemo, "changed");
  dialogs.AnswerMessage(mrCancel);
  templates->savesamp_bitemClick();
  EXPECT_EQ(dialogs.LastQuestion().text, "Are you sure you want to overwite the existing sample template?");
  // The empty last field is the old notes: Cancel has kept "changed" out of the row.
  EXPECT_EQ(StoredSample("Mine B"), "Salt|X|");
  dialogs.AnswerMessage(mrOk);
  templates->savesamp_bitemClick();
  EXPECT_EQ(StoredSample("Mine B"), "Salt|X|changed");

  // Salt has no data set: its product and batch still show as typed texts.
  view.SetItemIndex(C::cbx_SampName, 0);
  templates->cbx_SampNameSelect();
  EXPECT_EQ(view.Text(C::cbx_ProdName), "Flour");
  view.SetItemIndex(C::cbx_SampName, 1);
  templates->cbx_SampNameSelect();
  EXPECT_EQ(view.ItemIndex(C::cbx_ProdName), -1);
  EXPECT_EQ(view.Text(C::cbx_ProdName), "Salt");
  EXPECT_EQ(view.Text(C::cbx_BatchNo), "X");
  // No sample information exists for Salt, so there are no sample numbers to offer.
  EXPECT_TRUE(view.Items(C::cbx_SampNo).empty());
  EXPECT_EQ(view.Text(C::NotesMemo), "changed");
}

// The template at index 0 is protected by its place in the list, not by its name: "A" gets there
// by being saved first.
TEST_F(TemplateSelectionTest, TheFirstSampleTemplateIsNeitherSavedOverNorDeleted) {
  view.Type(C::cbx_ProdName, "Flour");
  for (const char* name : {"A", "B"}) {
    view.Type(C::cbx_SampName, name);
    templates->savesamp_bitemClick();
  }
  view.SetItemIndex(C::cbx_SampName, 0);
  view.Type(C::cbx_ProdName, "Other");
  // Both calls return without a question, and the product "Other" does not reach the row.
  templates->savesamp_bitemClick();
  templates->delsamp_bitemClick();
  EXPECT_TRUE(dialogs.Questions().empty());
  EXPECT_EQ(StoredSample("A"), "Flour||");

  // "B" at index 1 can be deleted, after a question; once it is gone, "A" is applied again.
  view.SetItemIndex(C::cbx_SampName, 1);
  dialogs.AnswerMessage(mrCancel);
  templates->delsamp_bitemClick();
  EXPECT_EQ(dialogs.LastQuestion().text, "Are you sure you want to delete the existing sample template?");
  EXPECT_EQ(CountRows("Sample Templates"), 2);
  dialogs.AnswerMessage(mrOk);
  templates->delsamp_bitemClick();
  EXPECT_EQ(CountRows("Sample Templates"), 1);
  EXPECT_EQ(view.Items(C::cbx_SampName), std::vector<std::string>{"A"});
  EXPECT_EQ(templates->LastSampleTemplate(), "A");

  // New goes back to the first template; with no templates left nothing can be found.
  view.Type(C::cbx_SampName, "typed");
  templates->newsamp_bitemClick();
  EXPECT_EQ(view.Text(C::cbx_SampName), "A");
}

// Shows that a failed insert leaves nothing behind in the list, the data set or the table.
TEST_F(TemplateSelectionTest, ARefusedAppendLeavesTheListAsItWas) {
  StartCustom();
  // Taken after the list is filled, so the comparison at the end shows that the refused name was
  // not added.
  const auto before = view.Items(C::cbx_TestName);
  // A row the database refuses.
  module->SX_Connect.ExecuteRaw(
      "CREATE TRIGGER refuse BEFORE INSERT ON \"Test Templates\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
  view.Type(C::cbx_TestName, "Refused");
  templates->savetest_bitemClick();
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  // Position 0 from rfind means that the message begins with this text; what follows it is left
  // open.
  EXPECT_EQ(dialogs.Messages()[0].rfind("Adding a record: Error adding a record.", 0), 0u) << dialogs.Messages()[0];
  EXPECT_EQ(view.Items(C::cbx_TestName), before);
  // The refused record must not stay in the data set as a pending change.
  EXPECT_FALSE(module->Qry_CustomTests.UpdatesPending());
  EXPECT_TRUE(StoredTest("Refused").empty());
}

// The first show brings back the method and template chosen last, as far as they still exist.
TEST_F(TemplateSelectionTest, TheFirstShowChoosesTheTestTemplateOfLastTime) {
  // Nine rows give the standard group a place for each index used below, up to 6.
  view.items[C::StandardGrp] = std::vector<std::string>(9, "standard");
  StartCustom();
  view.Type(C::cbx_TestName, "Mine");
  view.SetValue(C::ConsLoad_spin, 7);
  templates->savetest_bitemClick();

  // One remembered name, whether the custom method is offered, and the state the first show must
  // reach. The field standardRow counts only where method is 0.
  struct Case {
    const char* last;
    bool customOffered;
    int method, standardRow;
    const char* chosen;  // the template applied
    int conditions;
  };
  // A lost custom name such as "Gone" keeps the custom method with the blank template. Without the
  // custom method even the stored "Mine" gives way to the first standard test, and so do an
  // unknown name in braces and an empty one.
  const Case cases[] = {
      {"Mine", true, 1, 0, "Mine", 7},
      {"MINE", true, 1, 0, "Mine", 7},  // template names ignore case
      {"Gone", true, 1, 0, "(blank test template)", 5},
      {"Mine", false, 0, 0, "{Standard Vuzi Function Test}", 5},
      {"{Long Wall Friction Test}", true, 0, 6, "{Long Wall Friction Test}", 8},
      {"{Unknown}", false, 0, 0, "{Standard Vuzi Function Test}", 5},
      {"", true, 0, 0, "{Standard Vuzi Function Test}", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.last) + (c.customOffered ? " custom offered" : ""));
    // The list is emptied so that the call has to fill it from the database.
    view.SetItems(C::cbx_TestName, {});
    // Selects the opposite method first (1 - 1 = 0, 1 - 0 = 1), so that a call that left the
    // method alone would fail.
    view.SetItemIndex(C::cbx_TestMethod, 1 - c.method);
    templates->ShowTestTemplates(c.last, c.customOffered);
    EXPECT_EQ(view.Items(C::cbx_TestName), (std::vector<std::string>{"(blank test template)", "Mine"}));
    EXPECT_EQ(view.ItemIndex(C::cbx_TestMethod), c.method);
    EXPECT_EQ(setup->CustomMethod(), c.method == 1);
    if (c.method == 0) {
      EXPECT_EQ(view.ItemIndex(C::StandardGrp), c.standardRow);
    }
    EXPECT_EQ(setup->LastTestTemplate(), c.chosen);
    EXPECT_EQ(view.value[C::ConsLoad_spin], c.conditions);
  }
  EXPECT_TRUE(dialogs.Messages().empty());
}

// Covers an empty table first and then two stored templates, found by exact name, by another case
// and not at all.
TEST_F(TemplateSelectionTest, TheFirstShowAppliesTheSampleTemplateOfLastTime) {
  // None stored: nothing to apply and nothing reported; the number is automatic.
  view.SetChecked(C::rbtn_ManualNo, true);
  view.SetText(C::cbx_SampNo, "3");
  templates->ShowSampleTemplates("Mill A");
  EXPECT_TRUE(view.Items(C::cbx_SampName).empty());
  EXPECT_TRUE(view.Checked(C::rbtn_AutoNo));
  EXPECT_FALSE(view.Enabled(C::cbx_SampNo));
  EXPECT_EQ(view.Text(C::cbx_SampNo), "");
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_EQ(templates->LastSampleTemplate(), "");

  AddSampleInfo("Flour", "B-1");
  // The deduced pairs hold const char*, so names of different lengths still share one type in the
  // list. Flour has sample information and Salt has none, so both ways of showing a product are
  // used.
  for (const auto& [name, product] : {std::pair{"Mill A", "Flour"}, std::pair{"Mill B", "Salt"}}) {
    view.Type(C::cbx_ProdName, product);
    view.Type(C::cbx_SampName, name);
    templates->savesamp_bitemClick();
  }
  // "mill b" finds the template and shows its stored spelling; "Gone" falls back to the first one,
  // "Mill A".
  for (const auto& [last, chosen, product] :
       {std::tuple{"Mill B", "Mill B", "Salt"}, std::tuple{"mill b", "Mill B", "Salt"}, std::tuple{"Gone", "Mill A", "Flour"}}) {
    SCOPED_TRACE(last);
    view.SetItems(C::cbx_SampName, {});
    // Clears the product left by the previous pass, so the text checked below comes from the
    // applied template.
    view.Type(C::cbx_ProdName, "");
    templates->ShowSampleTemplates(last);
    EXPECT_EQ(view.Items(C::cbx_SampName), (std::vector<std::string>{"Mill A", "Mill B"}));
    EXPECT_EQ(view.Text(C::cbx_SampName), chosen);
    EXPECT_EQ(templates->LastSampleTemplate(), chosen);
    EXPECT_EQ(view.Text(C::cbx_ProdName), product);
  }
  EXPECT_TRUE(dialogs.Messages().empty());
}

}  // namespace
