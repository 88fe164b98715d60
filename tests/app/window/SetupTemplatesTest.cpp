// The test and sample templates and the sample identity on the Tests page, worked by their
// controls end to end: saved, overwritten and deleted after their questions, chosen again after
// a restart, and the product, batch and sample number lists filled from the stored data sets.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>

#include <string>
#include <vector>

#include "AccessorySelection.h"
#include "Accessories.h"
#include "ComboBox.h"
#include "DataModule.h"
#include "ProgramState.h"
#include "Session.h"
#include "TestSetup.h"
#include "WindowDriver.h"
#include "run/RunCommands.h"
#include "widgets/MainFormWidgets.h"
#include "window/MainForm.h"

namespace {

constexpr const char* kNameRule = "The template name must start with a letter or number.";
constexpr const char* kOverwriteTest = "Are you sure you want to overwite the existing test template?";
constexpr const char* kDeleteTest = "Are you sure you want to delete the existing test template?";
constexpr const char* kOverwriteSample = "Are you sure you want to overwite the existing sample template?";
constexpr const char* kDeleteSample = "Are you sure you want to delete the existing sample template?";

e2e::SessionOptions Options() {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  return options;
}

using Items = std::vector<std::string>;

Items ComboItems(e2e::WindowDriver& w, const char* name) {
  Items items;
  auto* combo = w.Window().Widgets().As<QComboBox>(name);
  for (int i = 0; combo && i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
  return items;
}

int StepRows(e2e::WindowDriver& w) { return w.Window().Widgets().As<QTableView>("LoadsGrid")->model()->rowCount(); }

void SetSpin(e2e::WindowDriver& w, const char* name, int value) {
  w.Window().Widgets().As<QSpinBox>(name)->setValue(value);
}

int Spin(e2e::WindowDriver& w, const char* name) { return w.Window().Widgets().As<QSpinBox>(name)->value(); }

// A stored column of a template row; empty when there is no such row.
std::string Stored(e2e::Session& session, const std::string& table, const std::string& key, const std::string& name,
                   const char* field) {
  TDbQuery q;
  q.Connection = &session.DataModule()->SX_Connect;
  q.SQL.Add("SELECT * FROM \"" + table + "\" WHERE " + key + " = '" + name + "'");
  q.Open();
  return q.IsEmpty() ? std::string() : q.FieldByName(field).AsString();
}

std::string StoredTest(e2e::Session& session, const std::string& name, const char* field) {
  return Stored(session, "Test Templates", "TestTemplateName", name, field);
}

std::string StoredSample(e2e::Session& session, const std::string& name, const char* field) {
  return Stored(session, "Sample Templates", "SampleTemplateName", name, field);
}

RunRequest Request(e2e::WindowDriver& w) { return w.Window().RunCommands()->ReadRunRequest(); }

TEST(SetupTemplates, ACustomTestTemplateIsSavedChosenAgainAfterARestartAndDeleted) {
  e2e::Session session(Options());
  session.Run([&](e2e::WindowDriver& w) {
    // The custom methods are offered once the advanced option is ticked.
    EXPECT_FALSE(w.Enabled("cbx_TestMethod"));
    w.Click("ckbx_ShowCust");
    w.Choose("cbx_TestMethod", "CUSTOM");
    EXPECT_EQ(ComboItems(w, "cbx_TestName"), Items{"(blank test template)"});
    EXPECT_EQ(w.Text("cbx_TestName"), "(blank test template)");

    // Names the rule refuses write nothing.
    for (const char* bad : {"{Mine}", " Padded", ""}) {
      SCOPED_TRACE(bad);
      session.Dialogs().ExpectMessage(kNameRule);
      w.Type("cbx_TestName", bad);
      w.Click("savetest_bitem");
      EXPECT_TRUE(session.Dialogs().AllExpectedMet());
    }
    EXPECT_EQ(ComboItems(w, "cbx_TestName"), Items{"(blank test template)"});

    w.Type("cbx_TestName", "Cement 4 loci");
    SetSpin(w, "ConsLoad_spin", 4);
    SetSpin(w, "OverCons_spin", 2);
    w.Click("savetest_bitem");
    EXPECT_EQ(ComboItems(w, "cbx_TestName"), (Items{"(blank test template)", "Cement 4 loci"}));
    EXPECT_EQ(w.Text("cbx_TestName"), "Cement 4 loci");
    EXPECT_EQ(StoredTest(session, "Cement 4 loci", "ConditionCount"), "4");
    EXPECT_EQ(StoredTest(session, "Cement 4 loci", "StressCount"), "2");
    // Four loci of five steps: to critical consolidation, to peak, one shear pair, the last peak.
    EXPECT_EQ(StepRows(w), 20);

    // Saving over it asks first; Cancel keeps the stored row.
    SetSpin(w, "ConsLoad_spin", 6);
    session.Dialogs().ExpectMessage(kOverwriteTest, mrCancel);
    w.Click("savetest_bitem");
    EXPECT_TRUE(session.Dialogs().AllExpectedMet());
    EXPECT_EQ(StoredTest(session, "Cement 4 loci", "ConditionCount"), "4");
    SetSpin(w, "ConsLoad_spin", 4);
  });

  // The next start offers the custom method with the template chosen last, applied and shown.
  session.Run([&](e2e::WindowDriver& w) {
    EXPECT_EQ(w.Text("cbx_TestMethod"), "CUSTOM");
    EXPECT_EQ(ComboItems(w, "cbx_TestName"), (Items{"(blank test template)", "Cement 4 loci"}));
    EXPECT_EQ(w.Text("cbx_TestName"), "Cement 4 loci");
    EXPECT_EQ(Spin(w, "ConsLoad_spin"), 4);
    EXPECT_EQ(Spin(w, "OverCons_spin"), 2);
    EXPECT_EQ(StepRows(w), 20);
    EXPECT_EQ(Request(w).Settings.ConditionCount, 4);

    // The blank template cannot be deleted: no question comes.
    w.Click("newtest_bitem");
    EXPECT_EQ(w.Text("cbx_TestName"), "(blank test template)");
    EXPECT_EQ(Spin(w, "ConsLoad_spin"), 5);
    w.Click("deltest_bitem");
    EXPECT_EQ(ComboItems(w, "cbx_TestName").size(), 2u);

    w.Choose("cbx_TestName", "Cement 4 loci");
    EXPECT_EQ(Spin(w, "ConsLoad_spin"), 4);
    session.Dialogs().ExpectMessage(kDeleteTest, mrCancel);
    w.Click("deltest_bitem");
    EXPECT_EQ(ComboItems(w, "cbx_TestName").size(), 2u);
    session.Dialogs().ExpectMessage(kDeleteTest, mrOk);
    w.Click("deltest_bitem");
    EXPECT_TRUE(session.Dialogs().AllExpectedMet());
    EXPECT_EQ(ComboItems(w, "cbx_TestName"), Items{"(blank test template)"});
    EXPECT_EQ(w.Text("cbx_TestName"), "(blank test template)");
    EXPECT_EQ(Spin(w, "ConsLoad_spin"), 5);
    EXPECT_TRUE(StoredTest(session, "Cement 4 loci", "TestType").empty());
  });
}

TEST(SetupTemplates, TheStandardTestChosenLastComesBackAfterARestart) {
  e2e::Session session(Options());
  session.Run([&](e2e::WindowDriver& w) { w.ClickItem("StandardGrp", "Long Wall Friction Test"); });
  session.Run([&](e2e::WindowDriver& w) {
    EXPECT_EQ(w.Text("cbx_TestMethod"), "STANDARD");
    EXPECT_TRUE(w.Checked("rbtn_WallTest"));
    EXPECT_EQ(Spin(w, "ConsLoad_spin"), 8);
    EXPECT_EQ(Request(w).Settings.TestType, ttWallFriction);
    EXPECT_EQ(session.Window()->Setup()->LastTestTemplate(), "{Long Wall Friction Test}");
  });
}

TEST(SetupTemplates, ProductBatchAndSampleListsFollowTheStoredDataSets) {
  e2e::Session session(Options());
  session.Run([&](e2e::WindowDriver& w) {
    // Samples are numbered automatically from the start.
    EXPECT_TRUE(w.Checked("rbtn_AutoNo"));
    EXPECT_FALSE(w.Enabled("cbx_SampNo"));
    for (const char* row : {"'Flour', 'B-1', '1'", "'Flour', 'B-1', '2'", "'Flour', 'B-2', '1'", "'Salt', 'S-9', '4'"})
      session.DataModule()->SX_Connect.ExecuteRaw(
          std::string("INSERT INTO \"Sample Information\" (ProductName, BatchNumber, SampleNumber) VALUES (") + row + ")");
    // Opening the product list reads the products afresh.
    auto* product = w.Window().Widgets().As<TComboBox>("cbx_ProdName");
    product->showPopup();
    product->hidePopup();
    EXPECT_EQ(ComboItems(w, "cbx_ProdName"), (Items{"Flour", "Salt"}));

    w.Choose("cbx_ProdName", "Flour");
    EXPECT_EQ(ComboItems(w, "cbx_BatchNo"), (Items{"B-1", "B-2"}));
    EXPECT_EQ(w.Text("cbx_BatchNo"), "B-1");
    EXPECT_EQ(ComboItems(w, "cbx_SampNo"), (Items{"1", "2"}));
    w.Choose("cbx_BatchNo", "B-2");
    EXPECT_EQ(ComboItems(w, "cbx_SampNo"), Items{"1"});
    // A product typed that has no data sets yet empties batch and sample.
    w.Type("cbx_ProdName", "New powder");
    EXPECT_TRUE(ComboItems(w, "cbx_BatchNo").empty());
    EXPECT_EQ(w.Text("cbx_BatchNo"), "");
    EXPECT_TRUE(ComboItems(w, "cbx_SampNo").empty());
    // Typed as stored, a product lists its batches as if chosen.
    w.Type("cbx_ProdName", "Salt");
    EXPECT_EQ(w.Text("cbx_BatchNo"), "S-9");

    // Only manual numbering takes a sample number; automatic empties it. The run reads both.
    w.Click("rbtn_ManualNo");
    EXPECT_TRUE(w.Enabled("cbx_SampNo"));
    w.Type("cbx_SampNo", "17");
    EXPECT_FALSE(Request(w).AutoNumber);
    EXPECT_EQ(Request(w).SampleNumber, "17");
    w.Click("rbtn_AutoNo");
    EXPECT_FALSE(w.Enabled("cbx_SampNo"));
    EXPECT_EQ(w.Text("cbx_SampNo"), "");
    EXPECT_TRUE(Request(w).AutoNumber);
    EXPECT_EQ(Request(w).Product, "Salt");
    EXPECT_EQ(Request(w).Batch, "S-9");
  });
}

TEST(SetupTemplates, ASampleTemplateFillsTheIdentityAndComesBackAfterARestart) {
  e2e::Session session(Options());
  session.Run([&](e2e::WindowDriver& w) {
    // No sample template yet: nothing chosen and nothing reported missing at the start.
    EXPECT_TRUE(ComboItems(w, "cbx_SampName").empty());
    for (const char* row : {"'Flour', 'B-1', '1'", "'Flour', 'B-2', '1'"})
      session.DataModule()->SX_Connect.ExecuteRaw(
          std::string("INSERT INTO \"Sample Information\" (ProductName, BatchNumber, SampleNumber) VALUES (") + row + ")");
    struct Template {
      const char* name;
      const char* product;
      const char* batch;
      const char* notes;
    };
    for (const Template& t : {Template{"Mill A", "Flour", "B-2", "dried 24 h"}, Template{"Mill B", "Salt", "S-9", ""}}) {
      w.Type("cbx_ProdName", t.product);
      w.Type("cbx_BatchNo", t.batch);
      w.Window().Widgets().As<QPlainTextEdit>("NotesMemo")->setPlainText(t.notes);
      w.Type("cbx_SampName", t.name);
      w.Click("savesamp_bitem");
      EXPECT_EQ(StoredSample(session, t.name, "ProductName"), t.product);
      EXPECT_EQ(StoredSample(session, t.name, "BatchNumber"), t.batch);
      EXPECT_EQ(StoredSample(session, t.name, "Notes"), t.notes);
    }
    EXPECT_EQ(ComboItems(w, "cbx_SampName"), (Items{"Mill A", "Mill B"}));

    // Saving over a template asks first.
    w.Window().Widgets().As<QPlainTextEdit>("NotesMemo")->setPlainText("coarse");
    session.Dialogs().ExpectMessage(kOverwriteSample, mrCancel);
    w.Click("savesamp_bitem");
    EXPECT_EQ(StoredSample(session, "Mill B", "Notes"), "");
    session.Dialogs().ExpectMessage(kOverwriteSample, mrOk);
    w.Click("savesamp_bitem");
    EXPECT_EQ(StoredSample(session, "Mill B", "Notes"), "coarse");

    // Chosen, a template fills product, batch and notes with the lists of its product.
    w.Click("rbtn_ManualNo");
    w.Choose("cbx_SampName", "Mill A");
    EXPECT_EQ(w.Text("cbx_ProdName"), "Flour");
    EXPECT_EQ(ComboItems(w, "cbx_BatchNo"), (Items{"B-1", "B-2"}));
    EXPECT_EQ(w.Text("cbx_BatchNo"), "B-2");
    EXPECT_EQ(w.Text("NotesMemo"), "dried 24 h");
    EXPECT_TRUE(w.Checked("rbtn_AutoNo"));
    EXPECT_FALSE(w.Enabled("cbx_SampNo"));
    const RunRequest request = Request(w);
    EXPECT_EQ(request.Product, "Flour");
    EXPECT_EQ(request.Batch, "B-2");
    EXPECT_EQ(request.Notes, "dried 24 h");
    EXPECT_TRUE(request.AutoNumber);
  });

  session.Run([&](e2e::WindowDriver& w) {
    EXPECT_EQ(w.Text("cbx_SampName"), "Mill A");
    EXPECT_EQ(w.Text("cbx_ProdName"), "Flour");
    EXPECT_EQ(w.Text("cbx_BatchNo"), "B-2");
    // A product no longer stored still shows as typed.
    w.Choose("cbx_SampName", "Mill B");
    EXPECT_EQ(w.Text("cbx_ProdName"), "Salt");
    EXPECT_EQ(w.Text("cbx_BatchNo"), "S-9");
    EXPECT_EQ(w.Text("NotesMemo"), "coarse");

    session.Dialogs().ExpectMessage(kDeleteSample, mrOk);
    w.Click("delsamp_bitem");
    EXPECT_TRUE(session.Dialogs().AllExpectedMet());
    EXPECT_EQ(ComboItems(w, "cbx_SampName"), Items{"Mill A"});
    EXPECT_EQ(w.Text("cbx_ProdName"), "Flour");
    // The first template is neither saved over nor deleted: no question comes.
    w.Click("delsamp_bitem");
    w.Click("savesamp_bitem");
    EXPECT_EQ(ComboItems(w, "cbx_SampName"), Items{"Mill A"});
  });
}

TEST(SetupTemplates, ALidChosenDirectlyIsTheLidTheRunAndTheTemplatesUse) {
  e2e::Session session(Options());
  session.Run([&](e2e::WindowDriver& w) {
    w.Click("ckbx_ShowCust");
    w.Choose("cbx_TestMethod", "CUSTOM");
    w.Click("rbtn_WallTest");
    EXPECT_EQ(ComboItems(w, "cbx_Lid"), (Items{AccessorySelection::LidItemText(2), AccessorySelection::LidItemText(3),
                                               AccessorySelection::LidItemText(4)}));
    EXPECT_EQ(LidIndex, 2);
    w.Choose("cbx_Lid", AccessorySelection::LidItemText(4));
    EXPECT_EQ(LidIndex, 4);
    // The maximum stress follows the lid: the stress of 5000 g on it.
    EXPECT_NEAR(Request(w).Settings.MaxStress, LoadToStress(5000), 0.001);
    w.Type("cbx_TestName", "Mild steel wall");
    w.Click("savetest_bitem");
    EXPECT_EQ(StoredTest(session, "Mild steel wall", "Lid"), "RZN-513");

    // Another lid chosen, then the template: its lid comes back.
    w.Choose("cbx_Lid", AccessorySelection::LidItemText(3));
    EXPECT_EQ(LidIndex, 3);
    w.Choose("cbx_TestName", "Mild steel wall");
    EXPECT_EQ(LidIndex, 4);
    EXPECT_EQ(w.Text("cbx_Lid"), AccessorySelection::LidItemText(4));
  });
}

}  // namespace
