// The open-data dialog: its date and type conditions, the cascade over a small test database
// (last values and their fallbacks, the unsaved run's sample kept out), the choice made by
// "Open" and the dialog's settings before and after a use, on another database file too.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "AccessibleNames.h"
#include "AppTestSupport.h"
#include "Connection.h"
#include "DatasetHelpers.h"
#include "DateUtils.h"
#include "DbDataSets.h"
#include "datasets/OpenDataDlg.h"
#include "datasets/OpenDataForm.h"
#include "datasets/OpenDataFormLogic.h"
#include "ProgramState.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "SqlStatement.h"
#include "UiTestEnvironment.h"

namespace fs = std::filesystem;

namespace {

const TDateTime kToday = EncodeDate(2026, 12, 12);

class RecordingLog : public ILogSink {
public:
  void LogLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// The form's three lists as data, with a selection the test sets.
class RecordingFormView : public IOpenDataFormView {
public:
  void ShowProducts(const std::vector<std::string>& items, int sel) override { products = {items, sel}; }
  void ShowBatches(const std::vector<std::string>& items, int sel) override { batches = {items, sel}; }
  void ShowSamples(const std::vector<std::string>& items, int sel) override {
    samples = {items, sel};
    selected.clear();
    if (sel >= 0) selected.push_back(sel);
  }
  std::vector<int> SelectedSamples() const override { return selected; }
  void ShowError(const std::string& text) override { errors.push_back(text); }

  struct List {
    std::vector<std::string> items;
    int selected = -1;
  };
  List products, batches, samples;
  std::vector<int> selected;
  std::vector<std::string> errors;
};

using Names = std::vector<std::string>;

// A test database with data sets of every type, one tested before 2000, one today and one
// dated tomorrow (kToday is "today" throughout).
class OpenDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProgramState();
    LastProduct.clear();
    LastBatch.clear();
    LastSample.clear();
    file = dir / "Sarnix.MDB";
    CreateDatabaseFile(file);
    db.Open(file);
    for (TDbQuery* q : {&products, &batches, &samples}) q->Connection = &db;
    ids["Alpha/B1/S1"] = Add(db, "Alpha", "B1", "S1", 0, EncodeDate(2010, 5, 1));
    ids["Alpha/B1/S2"] = Add(db, "Alpha", "B1", "S2", 2, EncodeDate(2010, 5, 2));
    ids["Alpha/B1/S3"] = Add(db, "Alpha", "B1", "S3", 0, EncodeDate(2011, 1, 1));
    ids["Alpha/B2/S1"] = Add(db, "Alpha", "B2", "S1", 3, EncodeDate(1995, 3, 1));
    ids["Beta/B1/S1"] = Add(db, "Beta", "B1", "S1", 1, EncodeDate(2021, 1, 10));
    ids["Gamma/G1/S1"] = Add(db, "Gamma", "G1", "S1", 0, kToday + 0.75);  // today, in the evening
    ids["Omega/B1/S1"] = Add(db, "Omega", "B1", "S1", 0, kToday + 1);     // tomorrow
  }
  void TearDown() override {
    db.Close();
    ResetProgramState();
  }

  static int Add(TDbConnection& c, const std::string& p, const std::string& b, const std::string& s, int type,
                 TDateTime date) {
    c.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, TestType, TestDate) "
              "VALUES (:P, :B, :S, :T, :D)",
              {p, b, s, type, date});
    return static_cast<int>(c.LastInsertRowId());
  }

  // The dialog over the fixture, with kToday as today.
  std::unique_ptr<TOpenDataDlg> MakeDialog() {
    auto dlg = std::make_unique<TOpenDataDlg>(db, products, batches, samples);
    dlg->Today = [] { return kToday; };
    dlg->ToDate = kToday;
    return dlg;
  }

  apptest::TempDir tmp;
  fs::path dir = tmp.Path();
  std::string file;
  TDbConnection db;
  TDbQuery products{"Qry_ProdNames"}, batches{"Qry_BatchNos"}, samples{"Qry_SampleNos"};
  std::map<std::string, int> ids;
};

TEST(OpenDataClauses, DatesAreBoundInIsoFormAndAnUntickedFromHasNoLowerBound) {
  OpenDataFilter f;
  f.FromDate = EncodeDate(2008, 9, 1);
  f.ToDate = EncodeDate(2009, 2, 3);

  OpenDataClause none = OpenDataDateClause(f, kToday);
  EXPECT_EQ(none.Text.find("FromDate"), std::string::npos) << none.Text;
  EXPECT_EQ(none.Text.find('#'), std::string::npos) << "no date literal in the text";
  ASSERT_EQ(none.Params.size(), 1u);
  EXPECT_EQ(none.Params[0], std::make_pair(std::string("ToDate"), std::string("2026-12-12")));

  f.FromChecked = f.ToChecked = true;
  OpenDataClause both = OpenDataDateClause(f, kToday);
  ASSERT_EQ(both.Params.size(), 2u);
  EXPECT_EQ(both.Params[0].second, "2008-09-01");
  EXPECT_EQ(both.Params[1].second, "2009-02-03");
  EXPECT_EQ(IsoDate(EncodeDate(1899, 12, 30)), "1899-12-30");
}

TEST(OpenDataClauses, TypeClauseListsTheTickedTypesInOrder) {
  const struct {
    TTestTypes types;
    const char* text;
  } cases[] = {
      {kAllTestTypes, "TestType IN (0,1,2,3)"},
      {static_cast<TTestTypes>(TestTypeBit(ttWall) | TestTypeBit(ttDensity)), "TestType IN (2,3)"},
      {TestTypeBit(ttTime), "TestType IN (1)"},
      {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenDataTypeClause(c.types), c.text) << int(c.types);
}

TEST_F(OpenDataTest, FilterNarrowsTheCascade) {
  TOpenDataSource source(db, products, batches, samples);
  source.Connect(file);
  struct Case {
    const char* name;
    OpenDataFilter filter;
    Names products;
    Names alphaB1Samples;
  };
  OpenDataFilter from2000;
  from2000.FromChecked = true;
  from2000.FromDate = EncodeDate(2000, 1, 1);
  OpenDataFilter upTo;
  upTo.ToChecked = true;
  upTo.ToDate = EncodeDate(2010, 5, 2);
  OpenDataFilter wallDensity;
  wallDensity.Types = TestTypeBit(ttWall) | TestTypeBit(ttDensity);
  OpenDataFilter noTypes;
  noTypes.Types = 0;
  const Case cases[] = {
      // A data set tested in 1995 is listed without a From date; tomorrow's is not.
      {"no dates", {}, {"Alpha", "Beta", "Gamma"}, {"S1", "S2", "S3"}},
      {"from 2000", from2000, {"Alpha", "Beta", "Gamma"}, {"S1", "S2", "S3"}},
      {"up to a date, that day included", upTo, {"Alpha"}, {"S1", "S2"}},
      {"wall and density", wallDensity, {"Alpha"}, {"S2"}},
      {"no type", noTypes, {}, {}},
  };
  for (const Case& c : cases) {
    source.SetFilter(c.filter, kToday);
    EXPECT_EQ(source.Products(), c.products) << c.name;
    EXPECT_EQ(source.Samples("Alpha", "B1"), c.alphaB1Samples) << c.name;
  }
  source.SetFilter(from2000, kToday);
  EXPECT_EQ(source.Batches("Alpha"), Names{"B1"}) << "the batch tested in 1995 is left out";
  source.SetFilter({}, kToday);
  EXPECT_EQ(source.Batches("Alpha"), (Names{"B1", "B2"}));
}

TEST_F(OpenDataTest, CascadeStartsFromTheLastValuesAndFallsBackToTheFirst) {
  TOpenDataSource source(db, products, batches, samples);
  source.Connect(file);
  struct Case {
    const char* last[3];
    const char* shown[3];
  } cases[] = {
      {{"Alpha", "B1", "S2"}, {"Alpha", "B1", "S2"}},
      {{"Beta", "B1", "S1"}, {"Beta", "B1", "S1"}},
      {{"Gone", "B2", "S9"}, {"Alpha", "B2", "S1"}},  // product gone: first product, its B2
      {{"Alpha", "B9", "S3"}, {"Alpha", "B1", "S3"}},  // batch gone: first batch, sample kept
      {{"", "", ""}, {"Alpha", "B1", "S1"}},
  };
  for (const Case& c : cases) {
    RecordingFormView view;
    TOpenDataFormLogic logic(view, source);
    logic.LastProduct = c.last[0];
    logic.LastBatch = c.last[1];
    logic.LastSample = c.last[2];
    logic.Show(kToday);
    ASSERT_GE(view.samples.selected, 0) << c.last[0];
    EXPECT_EQ(view.products.items[view.products.selected], c.shown[0]);
    EXPECT_EQ(view.batches.items[view.batches.selected], c.shown[1]);
    EXPECT_EQ(view.samples.items[view.samples.selected], c.shown[2]);
  }

  // Choosing another product refills batches and samples below it; no type empties all.
  RecordingFormView view;
  TOpenDataFormLogic logic(view, source);
  logic.Show(kToday);
  logic.ProductSelected(1);
  EXPECT_EQ(view.batches.items, Names{"B1"});
  EXPECT_EQ(view.samples.items, Names{"S1"});
  OpenDataFilter none;
  none.Types = 0;
  logic.FilterChanged(none, kToday);
  EXPECT_TRUE(view.products.items.empty());
  EXPECT_EQ(view.products.selected, -1);
  EXPECT_TRUE(view.batches.items.empty());
  EXPECT_TRUE(view.samples.items.empty());
  std::vector<int> chosen{42};
  EXPECT_TRUE(logic.Open(chosen)) << "Open with nothing listed closes with OK and no choice";
  EXPECT_TRUE(chosen.empty());
}

TEST_F(OpenDataTest, OpenChoosesSelectedOrAllOrFirstInListOrder) {
  TOpenDataSource source(db, products, batches, samples);
  source.Connect(file);
  const struct {
    bool multi;
    std::vector<int> selected;
    std::vector<std::string> chosen;
  } cases[] = {
      {true, {}, {"Alpha/B1/S1", "Alpha/B1/S2", "Alpha/B1/S3"}},  // nothing selected: all
      {false, {}, {"Alpha/B1/S1"}},                              // nothing selected: the first
      {true, {0, 2}, {"Alpha/B1/S1", "Alpha/B1/S3"}},
      {false, {1}, {"Alpha/B1/S2"}},
  };
  for (const auto& c : cases) {
    RecordingFormView view;
    TOpenDataFormLogic logic(view, source);
    logic.MultiFile = c.multi;
    logic.Show(kToday);
    view.selected = c.selected;
    std::vector<int> chosen;
    ASSERT_TRUE(logic.Open(chosen));
    std::vector<int> expected;
    for (const std::string& key : c.chosen) expected.push_back(ids[key]);
    EXPECT_EQ(chosen, expected) << c.multi << " " << c.selected.size();
    EXPECT_EQ("Alpha/B1/" + logic.LastSample, c.chosen.back()) << "the last chosen sample is remembered";
  }
}

TEST_F(OpenDataTest, TheUnsavedRunsOwnSampleIsNotListed) {
  DataSaved = false;
  CurrentProductName = "alpha";  // the database matches names without case
  CurrentBatchNumber = "B1";
  CurrentSampleNumber = "s2";
  TOpenDataSource source(db, products, batches, samples);
  source.Connect(file);
  RecordingFormView view;
  TOpenDataFormLogic logic(view, source);
  logic.LastSample = "S2";
  logic.Show(kToday);
  EXPECT_EQ(view.samples.items, (Names{"S1", "S3"}));
  EXPECT_EQ(view.samples.selected, 0) << "the missing last sample falls back to the first";

  logic.ProductSelected(1);  // another product keeps its samples
  EXPECT_EQ(view.samples.items, Names{"S1"});

  DataSaved = true;
  logic.ProductSelected(0);
  EXPECT_EQ(view.samples.items, (Names{"S1", "S2", "S3"})) << "a saved run's sample is listed";
}

TEST_F(OpenDataTest, ASampleDeletedMeanwhileCancelsTheWholeChoice) {
  RecordingLog log;
  ScopedProgramLog scoped(log);
  TOpenDataSource source(db, products, batches, samples);
  source.Connect(file);
  RecordingFormView view;
  TOpenDataFormLogic logic(view, source);
  logic.MultiFile = true;
  logic.LastProduct = "Zeta";
  logic.Show(kToday);
  view.selected = {0, 1, 2};
  db.Execute("DELETE FROM [Sample Information] WHERE SampleID = :ID", {ids["Alpha/B1/S2"]});
  std::vector<int> chosen;
  EXPECT_FALSE(logic.Open(chosen));
  EXPECT_TRUE(chosen.empty()) << "nothing of the choice survives";
  const std::string text = "Error opening data file:\nProduct Name: Alpha\nBatch Number: B1\nSample Number: S2";
  EXPECT_EQ(view.errors, Names{text});
  EXPECT_EQ(log.lines, Names{text});
}

// --- the dialog with its form ----------------------------------------------------------

TEST_F(OpenDataTest, ExecuteKeepsSettingsOnCancelAndTakesTheFormsOnOpen) {
  TScriptedDialogService dialogs;
  ScopedDialogService scopedDialogs(dialogs);
  const auto owned = MakeDialog();
  TOpenDataDlg& dlg = *owned;
  LastProduct = "Beta";
  EXPECT_EQ(dlg.Title, "Open Stress Data File");
  EXPECT_EQ(dlg.FromDate, EncodeDate(2008, 9, 1));
  EXPECT_EQ(dlg.SampleID, -1);

  // Cancel after changing everything: the dialog and the last values stay as they were.
  dlg.Runner = [](Topen_data_frm& form) {
    form.ckbx_Zuri->setChecked(false);
    form.ckbx_FromDate->setChecked(true);
    form.cbx_ProdNames->setCurrentIndex(0);
    return false;
  };
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(dlg.SampleID, -1);
  EXPECT_EQ(dlg.TestTypes, kAllTestTypes);
  EXPECT_FALSE(dlg.FromDateChecked);
  EXPECT_EQ(LastProduct, "Beta");

  // Open: the form started on Beta; the operator narrows to wall friction, which leaves Alpha.
  std::string startedOn;
  dlg.Runner = [&](Topen_data_frm& form) {
    EXPECT_EQ(form.Caption(), "Open Stress Data File");
    startedOn = form.cbx_ProdNames->currentText().toStdString();
    for (QCheckBox* c : {form.ckbx_Zuri, form.ckbx_Time, form.ckbx_Density}) c->setChecked(false);
    form.ckbx_ToDate->setChecked(true);
    form.pckr_ToDate->setDate(QDate(2020, 1, 1));
    EXPECT_EQ(form.cbx_ProdNames->currentText(), "Alpha");
    EXPECT_EQ(form.lbx_SampNos->count(), 1);
    form.btn_Open->click();
    return form.ModalResult() == mrOk;
  };
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(startedOn, "Beta");
  EXPECT_EQ(dlg.SampleID, ids["Alpha/B1/S2"]);
  EXPECT_EQ(dlg.GetSampleID(0), dlg.SampleID);
  EXPECT_EQ(dlg.GetSampleID(1), -1);
  EXPECT_EQ(dlg.GetSampleID(-1), -1);
  EXPECT_EQ(dlg.TestTypes, TestTypeBit(ttWall));
  EXPECT_TRUE(dlg.ToDateChecked);
  EXPECT_EQ(dlg.ToDate, EncodeDate(2020, 1, 1));
  EXPECT_EQ(LastProduct + "/" + LastBatch + "/" + LastSample, "Alpha/B1/S2");
  EXPECT_TRUE(dialogs.Questions().empty());
}

// Every stop of the form is heard by its own caption: the choosers and the list by the label
// before them, a date by the check box that switches it on, never by the group it stands in.
TEST_F(OpenDataTest, EveryControlIsNamedByItsCaption) {
  TScriptedDialogService dialogs;
  ScopedDialogService scopedDialogs(dialogs);
  const auto owned = MakeDialog();
  std::vector<std::string> faults;
  std::map<std::string, std::string> heard;
  owned->Runner = [&](Topen_data_frm& form) {
    form.show();
    for (QWidget* control : form.findChildren<QWidget*>()) {
      if (!control->isVisible() || control->focusProxy() || !(control->focusPolicy() & Qt::TabFocus)) continue;
      const std::string name = control->objectName().toStdString();
      heard[name] = QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).toStdString();
      for (const std::string& fault : e2e::SpokenFaults(*control)) faults.push_back(name + " " + fault);
    }
    return false;
  };
  owned->Execute();
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  const std::map<std::string, std::string> expected{
      {"cbx_ProdNames", "Product Name:"}, {"cbx_BatchNos", "Batch Number:"}, {"lbx_SampNos", "Sample Number:"},
      {"pckr_FromDate", "From:"},         {"pckr_ToDate", "To:"},            {"ckbx_Wall", "Wall Friction"},
      {"btn_Open", "Open"}};
  for (const auto& [control, name] : expected) EXPECT_EQ(heard[control], name) << control;
}

TEST_F(OpenDataTest, ChooseDataSetsGivesEachCommandItsMode) {
  TScriptedDialogService dialogs;
  ScopedDialogService scopedDialogs(dialogs);
  const auto owned = MakeDialog();
  TOpenDataDlg& dlg = *owned;
  bool multi = false;
  std::string caption;
  int listed = 0;
  dlg.Runner = [&](Topen_data_frm& form) {
    multi = form.lbx_SampNos->selectionMode() == QAbstractItemView::ExtendedSelection;
    caption = form.Caption();
    listed = form.cbx_ProdNames->count();
    form.lbx_SampNos->clearSelection();
    form.btn_Open->click();
    return form.ModalResult() == mrOk;
  };
  // The statistics list's add: several at once, all listed samples when none is selected.
  EXPECT_EQ(ChooseDataSets(dlg, StatisticsAddChoice()), (std::vector<int>{ids["Alpha/B1/S1"], ids["Alpha/B1/S2"], ids["Alpha/B1/S3"]}));
  EXPECT_TRUE(multi);
  EXPECT_EQ(caption, "Add Data Files to List");
  // A later single choice is single again, whatever the statistics list switched on.
  EXPECT_EQ(ChooseDataSets(dlg, DataSetChoice{}), std::vector<int>{ids["Alpha/B1/S1"]});
  EXPECT_FALSE(multi);
  // The hopper design's wall friction data set: only that type offered, for that use only.
  EXPECT_EQ(ChooseDataSets(dlg, HopperFileChoiceFor(2, ttZuri)), std::vector<int>{ids["Alpha/B1/S2"]});
  EXPECT_EQ(caption, "Choose Wall Friction File");
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(ChooseDataSets(dlg, OpenDataSetChoice()).size(), 1u);
  EXPECT_EQ(listed, 3) << "the next Open lists every type again";
  EXPECT_EQ(caption, "Open Stress Data File");
}

TEST_F(OpenDataTest, AnotherDatabaseFileIsAttachedUnderItsOwnNameAndLeftAsItWas) {
  TScriptedDialogService dialogs;
  ScopedDialogService scopedDialogs(dialogs);
  // A name that would break SQL built by formatting it in.
  const std::string other = (dir / "Backup o'Neil; DROP.MDB").string();
  CreateDatabaseFile(other);
  int otherAlpha = 0;
  {
    TDbConnection c;
    c.Open(other);
    Add(c, "Archived", "A1", "S7", 2, EncodeDate(2015, 6, 1));
    // The same names as the running test: a backup keeps its sample in the list.
    otherAlpha = Add(c, "Alpha", "B1", "S2", 2, EncodeDate(2015, 6, 1));
  }
  DataSaved = false;
  CurrentProductName = "Alpha";
  CurrentBatchNumber = "B1";
  CurrentSampleNumber = "S2";

  const auto owned = MakeDialog();
  TOpenDataDlg& dlg = *owned;
  Names listed, alphaSamples;
  dlg.Runner = [&](Topen_data_frm& form) {
    for (int i = 0; i < form.cbx_ProdNames->count(); ++i) listed.push_back(form.cbx_ProdNames->itemText(i).toStdString());
    form.cbx_ProdNames->setCurrentIndex(1);
    for (int i = 0; i < form.lbx_SampNos->count(); ++i) alphaSamples.push_back(form.lbx_SampNos->item(i)->text().toStdString());
    form.cbx_ProdNames->setCurrentIndex(0);
    form.btn_Open->click();
    return form.ModalResult() == mrOk;
  };
  const std::vector<int> chosen = ChooseDataSets(dlg, {"Select Data Files", true, std::nullopt, other});
  EXPECT_EQ(listed, (Names{"Alpha", "Archived"}));
  EXPECT_EQ(alphaSamples, Names{"S7"});
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], otherAlpha);
  EXPECT_EQ(products.SQL[1], "FROM opendata_src.\"Sample Information\"");

  // The working database is untouched and the other file no longer attached.
  TSqlStatement list(db.Handle(), "PRAGMA database_list");
  int attached = 0;
  while (list.Step()) ++attached;
  EXPECT_EQ(attached, 1);

  // A missing file is reported, not created.
  const std::string missing = (dir / "missing.MDB").string();
  EXPECT_TRUE(ChooseDataSets(dlg, {"Select Data Files", true, std::nullopt, missing}).empty());
  EXPECT_FALSE(fs::exists(missing));
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_NE(dialogs.Messages()[0].find("missing.MDB"), std::string::npos);

  // A file that is no test database is reported, left byte for byte and not kept attached.
  const std::string text = (dir / "notes.MDB").string();
  apptest::WriteText(text, "not a database, just some notes\n");
  EXPECT_TRUE(ChooseDataSets(dlg, {"Select Data Files", true, std::nullopt, text}).empty());
  ASSERT_EQ(dialogs.Messages().size(), 2u);
  EXPECT_NE(dialogs.Messages()[1].find("notes.MDB is not a test database"), std::string::npos) << dialogs.Messages()[1];
  EXPECT_EQ(apptest::ReadText(text), "not a database, just some notes\n");
  TSqlStatement after(db.Handle(), "PRAGMA database_list");
  attached = 0;
  while (after.Step()) ++attached;
  EXPECT_EQ(attached, 1);
}

// Rows another program changes while the window runs (the sqlite3 shell here): the next
// opening of the same dialog lists the renamed batch and the data set whose date now falls in
// the range, as it lists a data set added meanwhile.
TEST_F(OpenDataTest, TheNextOpeningListsRowsAnotherProgramChanged) {
  TScriptedDialogService dialogs;
  ScopedDialogService scopedDialogs(dialogs);
  const auto owned = MakeDialog();
  TOpenDataDlg& dlg = *owned;
  Names shownProducts, shownBatches;
  dlg.Runner = [&](Topen_data_frm& form) {
    shownProducts.clear();
    for (int i = 0; i < form.cbx_ProdNames->count(); ++i) shownProducts.push_back(form.cbx_ProdNames->itemText(i).toStdString());
    form.cbx_ProdNames->setCurrentIndex(form.cbx_ProdNames->findText("Alpha"));
    shownBatches.clear();
    for (int i = 0; i < form.cbx_BatchNos->count(); ++i) shownBatches.push_back(form.cbx_BatchNos->itemText(i).toStdString());
    return false;
  };
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(shownProducts, (Names{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(shownBatches, (Names{"B1", "B2"}));

  // 45000 is 2023-03-15 as a stored day number.
  const std::string sql = "UPDATE [Sample Information] SET BatchNumber = 'B7' WHERE SampleID = " +
                          std::to_string(ids["Alpha/B2/S1"]) + "; UPDATE [Sample Information] SET TestDate = 45000 " +
                          "WHERE SampleID = " + std::to_string(ids["Omega/B1/S1"]) + ";";
  const std::string command = "sqlite3 '" + file + "' \"" + sql + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(shownProducts, (Names{"Alpha", "Beta", "Gamma", "Omega"}));
  EXPECT_EQ(shownBatches, (Names{"B1", "B7"}));
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(OpenDataTest, FormRendersItsLists) {
  const auto owned = MakeDialog();
  TOpenDataDlg& dlg = *owned;
  LastProduct = "Alpha";
  dlg.MultiFile = true;
  dlg.FromDateChecked = true;
  dlg.Runner = [&](Topen_data_frm& form) {
    form.resize(form.sizeHint());
    const QImage image = form.grab().toImage();
    EXPECT_GT(image.width(), 300);
    // The sample list shows three samples: its rows are drawn on a white background.
    const QRect list = form.lbx_SampNos->geometry();
    EXPECT_EQ(QColor(image.pixel(list.right() - 8, list.bottom() - 8)), QColor(Qt::white));
    if (const char* pictures = std::getenv("SARNIX_PICTURES")) image.save(QString(pictures) + "/open-data.png");
    return false;
  };
  EXPECT_FALSE(dlg.Execute());
}

}  // namespace
