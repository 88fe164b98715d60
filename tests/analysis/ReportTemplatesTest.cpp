/*
 * Exercises saving, loading, overwriting and deleting report templates against a real database
 * file, plus the rules that enable result groups and fill the statistics slots. The fixture gives
 * each database test a fresh file with a few samples, and a scripted dialog object supplies the
 * user's answers and records what was asked. Templates pass through the store into the tables and
 * back, and direct SQL checks what the store's own loading would not reveal. The slot test works
 * on global program state instead, so it resets that state before and after.
 */
#include "ReportTemplates.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Connection.h"
#include "ProgramState.h"
#include "Schema.h"
#include "SqlStatement.h"
#include "Exceptions.h"
#include "StatisticsList.h"
#include "PrivateTempFolder.h"

namespace fs = std::filesystem;

namespace {

// Takes the place of the user: errors and questions are kept in the order they arrive, and every
// question gets the current Answer. Answer stays in force until a test changes it, so a test that
// needs a refusal must set it to false first.
class ScriptedDialogs : public TemplateSaveDialogs {
public:
  void ShowError(const std::string& text) override { Errors.push_back(text); }
  bool ConfirmOverwrite(const std::string& text) override {
    Questions.push_back(text);
    return Answer;
  }
  bool Answer = true;
  std::vector<std::string> Errors, Questions;
};

class ReportTemplatesTest : public ::testing::Test {
protected:
  // Three samples are inserted into an empty table, and the tests refer to them by the IDs 1 to 3.
  // Data sets can only be listed for samples that exist, so a test using a further ID needs
  // another insert here.
  void SetUp() override {
    root = testsupport::MakePrivateTempFolder("sarnix_templates");
    const std::string file = (root / "Sarnix.MDB").string();
    CreateDatabaseFile(file);
    db.Open(file);
    for (int i = 0; i < 3; ++i) db.Execute("INSERT INTO [Sample Information] (ProductName, TestType) VALUES ('P', 0)");
  }
  // The database must be closed before the folder goes, because Windows does not delete a file
  // that is still open.
  void TearDown() override {
    db.Close();
    fs::remove_all(root);
  }
  // Returns the first column of the first row as an integer, so it also serves for reading one
  // stored field or a sum. The query must yield a row; COUNT(*) does so even when nothing matches.
  std::int64_t Count(const std::string& sql) {
    TSqlStatement st(db.Handle(), sql);
    st.Step();
    return st.Column(0).AsInteger();
  }

  fs::path root;
  TDbConnection db;
  ScriptedDialogs dialogs;
};

// The numbers all differ, so two columns swapped between saving and loading would show up. The
// ticked boxes include the first and the last index, which catches a list cut short at either end.
StatisticsTemplate SampleTemplate() {
  StatisticsTemplate t;
  t.BetweenPoints = true;
  t.Conical = false;
  for (int i : {0, 4, 11, 17, 18}) t.Results[static_cast<std::size_t>(i)] = true;
  t.ArchZuriFactor = 1.37;
  t.BinDiameter = 1500;
  t.BinHeight = 4000;
  t.ZuriIndexStress = 6.5;
  t.WallAngleStress = 12;
  return t;
}

TEST_F(ReportTemplatesTest, SavedStatisticsTemplateRestoresEverything) {
  ReportTemplateStore store(db);
  const StatisticsTemplate saved = SampleTemplate();
  // The IDs go in as 3, 1 and are expected back as 1, 3: loading returns them in ascending order,
  // not in the order given.
  ASSERT_EQ(store.SaveStatisticsTemplate("Weekly", saved, {3, 1}, dialogs), TemplateSaveResult::Added);
  std::vector<int> ids;
  const auto loaded = store.LoadStatisticsTemplate("Weekly", ids);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->BetweenPoints, true);
  EXPECT_EQ(loaded->Conical, false);
  // All nineteen boxes, the two compressibility boxes included.
  EXPECT_EQ(loaded->Results, saved.Results);
  EXPECT_DOUBLE_EQ(loaded->ArchZuriFactor, 1.37);
  EXPECT_DOUBLE_EQ(loaded->BinDiameter, 1500);
  EXPECT_DOUBLE_EQ(loaded->BinHeight, 4000);
  EXPECT_DOUBLE_EQ(loaded->ZuriIndexStress, 6.5);
  EXPECT_DOUBLE_EQ(loaded->WallAngleStress, 12);
  EXPECT_EQ(ids, (std::vector<int>{1, 3}));
  EXPECT_TRUE(dialogs.Questions.empty());
  // An unknown name gives an empty result rather than a template full of defaults.
  EXPECT_FALSE(store.LoadStatisticsTemplate("Other", ids));
}

// Follows one template through a refused and then an accepted overwrite. Both the field values and
// the data set list are checked each time, since they sit in separate tables and must change
// together or not at all.
TEST_F(ReportTemplatesTest, OverwriteAsksOnceAndCancelChangesNothing) {
  ReportTemplateStore store(db);
  ASSERT_EQ(store.SaveStatisticsTemplate("Weekly", SampleTemplate(), {1, 2}, dialogs), TemplateSaveResult::Added);
  StatisticsTemplate changed = SampleTemplate();
  changed.BinHeight = 1;
  dialogs.Answer = false;
  EXPECT_EQ(store.SaveStatisticsTemplate("Weekly", changed, {3}, dialogs), TemplateSaveResult::Cancelled);
  ASSERT_EQ(dialogs.Questions.size(), 1u);
  EXPECT_EQ(dialogs.Questions[0], "Are you sure you want to overwite the existing Statistical report template?");
  std::vector<int> ids;
  // This load also refills ids, which the next check depends on.
  EXPECT_DOUBLE_EQ(store.LoadStatisticsTemplate("Weekly", ids)->BinHeight, 4000);
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));

  dialogs.Answer = true;
  EXPECT_EQ(store.SaveStatisticsTemplate("Weekly", changed, {3}, dialogs), TemplateSaveResult::Overwritten);
  EXPECT_DOUBLE_EQ(store.LoadStatisticsTemplate("Weekly", ids)->BinHeight, 1);
  EXPECT_EQ(ids, (std::vector<int>{3}));
  // One row is left, so the overwrite replaced the stored template instead of adding a second one
  // under the same name.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Report Templates\" WHERE ReportTemplateName = 'Weekly'"), 1);
}

TEST_F(ReportTemplatesTest, InvalidNamesAreRefused) {
  ReportTemplateStore store(db);
  for (const char* name : {"", " Weekly", "{blank}", "-x"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(store.SaveStatisticsTemplate(name, SampleTemplate(), {1}, dialogs), TemplateSaveResult::Invalid);
  }
  EXPECT_EQ(dialogs.Errors.size(), 4u);
  EXPECT_EQ(dialogs.Errors[0], "The template name must start with a letter or number.");
  // The name is checked before anything is written; otherwise the data set list {1} would have
  // left rows behind.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Report Data Sets\""), 0);
}

// Templates are told apart by name and report type together. Saving the comparison template "Mine"
// therefore counts as Added and raises no question, although a statistics template of that name is
// already stored.
TEST_F(ReportTemplatesTest, ComparisonTemplateRoundTripAndOtherReportTypeIsSeparate) {
  ReportTemplateStore store(db);
  ASSERT_EQ(store.SaveStatisticsTemplate("Mine", SampleTemplate(), {}, dialogs), TemplateSaveResult::Added);
  ComparisonTemplate t;
  t.BetweenPoints = true;
  t.DisplayBoxes[9] = t.DisplayBoxes[0] = true;
  t.ArchingDiameterAxis = true;
  t.Rathole = true;
  t.SlopeMinimum = 0.1;
  t.InterceptMaximum = 2.5;
  t.ArchZuriFactor = 1.3;
  t.BinDiameter = 900;
  // Five ticked options give five set bits: 1 + 2 + 4 + 2048 + 4096 = 6151.
  EXPECT_EQ(ComparisonReportOptions1(t), 1 | 2 | 4 | (1 << 11) | (1 << 12));
  EXPECT_EQ(store.SaveComparisonTemplate("Mine", t, dialogs), TemplateSaveResult::Added);
  const auto loaded = store.LoadComparisonTemplate("Mine");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->DisplayBoxes, t.DisplayBoxes);
  EXPECT_TRUE(loaded->ArchingDiameterAxis);
  EXPECT_TRUE(loaded->Rathole);
  EXPECT_FALSE(loaded->Arch);
  // The slope comes back in single precision, and 0.1 as a float is about 0.1000000015. Comparing
  // with the plain double 0.1 would fail.
  EXPECT_DOUBLE_EQ(loaded->SlopeMinimum, static_cast<float>(0.1));
  EXPECT_DOUBLE_EQ(loaded->ArchZuriFactor, 1.3);
  EXPECT_EQ(store.TemplateNames(kComparisonReportType), (std::vector<std::string>{"Mine"}));
  // Factors are stored as whole hundredths, so 400 would become 40000, which is refused with an
  // exception instead of being stored wrongly.
  EXPECT_THROW(StoredZuriFactor(400), ERangeError);
}

// The rows fit three rules. The flow function groups need a list without any type other than 0 and
// 1, so an empty list passes. The wall group needs a list that is not empty and holds type 2
// alone. Compressibility needs a list without types 0 and 1. For {0, 2} all three fail.
TEST(StatisticsListTest, ResultGroupsFollowTheListedTestTypes) {
  struct Case {
    const char* name;
    std::vector<int> types;
    bool zuri, wall, comp;
  };
  const Case cases[] = {
      {"empty", {}, true, false, true},
      {"flow functions", {0, 1}, true, false, false},
      {"wall only", {2, 2}, false, true, true},
      {"flow and wall", {0, 2}, false, false, false},
      {"density only", {3}, false, false, true},
      {"wall and density", {2, 3}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ListedDataSet> sets;
    for (int t : c.types) sets.push_back({1, t});
    const ResultGroupState g = ResultGroupsFor(sets);
    EXPECT_EQ(g.ZuriGrp && g.Arch && g.Rathole, c.zuri);
    EXPECT_EQ(g.ZuriPanelShown, c.zuri);
    EXPECT_EQ(g.WallGrp, c.wall);
    EXPECT_EQ(g.Compressibility, c.comp);
    const auto boxes = EnabledResultBoxes(g);
    // These boxes stay enabled for every row, whatever the list holds, while box 12 follows the
    // wall group.
    EXPECT_TRUE(boxes[15] && boxes[16]);  // the two density boxes
    EXPECT_EQ(boxes[12], c.wall);
  }
}

// Listed data sets are placed after the nine fixed slots: two entries give 9 + 2 = 11 slots, with
// sample 11 at index 9 and sample 12 at index 10. Fixed slots keep their contents, and the
// parallel slot arrays must all get the same length because one index addresses them together.
TEST(StatisticsListTest, SlotsFollowTheNineFixedOnes) {
  ResetProgramState();
  SlotSampleIDs[3] = 7;
  LoadStatisticsSlots({{11, 0}, {12, 2}});
  ASSERT_EQ(SlotSampleIDs.size(), 11u);
  EXPECT_EQ(SlotSampleIDs[3], 7);
  EXPECT_EQ(SlotSampleIDs[10], 12);
  EXPECT_EQ(SlotTestTypes[10], 2);
  EXPECT_EQ(SlotDensity.size(), 11u);
  // An empty list removes the added slots again and leaves the nine fixed ones.
  LoadStatisticsSlots({});
  EXPECT_EQ(SlotSampleIDs.size(), 9u);
  EXPECT_EQ(SlotZuriFunction.size(), 9u);
  ResetProgramState();
}

TEST_F(ReportTemplatesTest, BlankEntrySelectedSavesNothing) {
  ReportTemplateStore store(db);
  // The last argument says that the blank entry is selected. It is tested before the name, since
  // an empty name would otherwise give Invalid and an error message.
  EXPECT_EQ(store.SaveStatisticsTemplate("", SampleTemplate(), {1}, dialogs, true), TemplateSaveResult::Ignored);
  EXPECT_TRUE(dialogs.Errors.empty());  // no name error
  EXPECT_EQ(Count("SELECT COUNT(*) FROM [Report Templates] WHERE ReportType = 2"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM [Report Data Sets]"), 0);
}

// The data set list is written straight away, without a template named "Weekly" having been saved
// first. The returned IDs are the accepted ones in the order given, so {3, 99, 1} gives {3, 1},
// whereas reading the list back sorts by SampleID.
TEST_F(ReportTemplatesTest, AddAndDeleteWriteTheDataSetListAtOnce) {
  ReportTemplateStore store(db);
  // Unknown data sets are skipped; a listed one is taken again but stored once.
  EXPECT_EQ(store.AddReportDataSets("Weekly", {3, 99, 1}), (std::vector<int>{3, 1}));
  EXPECT_EQ(store.AddReportDataSets("Weekly", {1}), (std::vector<int>{1}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM [Report Data Sets] WHERE ReportTemplateName = 'Weekly'"), 2);
  const std::vector<ReportDataSet> listed = store.ReportDataSets("Weekly");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].SampleID, 1);  // by SampleID
  EXPECT_EQ(listed[0].ProductName, "P");
  EXPECT_EQ(listed[1].SampleID, 3);

  store.DeleteReportDataSet("Weekly", 3);
  EXPECT_EQ(store.ReportDataSets("Weekly").size(), 1u);
  EXPECT_TRUE(store.ReportDataSets("Other").empty());
}

}  // namespace

namespace {

double Kilo(double v) { return v * 1000; }  // a display unit a thousand times the base one
double Same(double v) { return v; }

// Derives from the database fixture to reuse its set-up, clean-up and dialogs, and adds a filled
// analysis template.
class AnalysisTemplatesTest : public ReportTemplatesTest {
protected:
  AnalysisTemplate Sample() {
    AnalysisTemplate t;
    t.Core = true;
    t.ArchingDiameterAxis = true;
    // A display box's index is its bit number in the options mask less 3, so bits 9 and 18 are
    // boxes 6 and 15.
    t.DisplayBoxes[9 - 3] = true;   // FLR
    t.DisplayBoxes[18 - 3] = true;  // HR
    t.BetweenPointsFlow = true;
    t.LocusBoxes[8] = true;
    t.WallLocusBoxes[0] = true;
    t.StandardIndices = true;
    t.XAxis = 2;
    t.YAxis1 = -1;
    t.ArchZuriFactor = 1.4;
    t.SlopeMinimum = 0.2;
    t.SlopeMaximum = 2;
    t.InterceptMaximum = 1;
    t.ZuriIndexStress = 10;
    t.BinDiameter = 2000;
    t.BinHeight = 8000;
    return t;
  }
};

TEST_F(AnalysisTemplatesTest, MasksOfTheAnalysisPage) {
  AnalysisTemplate t = Sample();
  // Core flow, the flow function's second y quantity, FLR and HR, conical and "between points".
  EXPECT_EQ(AnalysisReportOptions1(t), (1 << 9) + (1 << 18) + (1 << 20) + (1 << 22) + (1 << 1) + (1 << 2));
  EXPECT_EQ(AnalysisReportOptions2(t), (1 << 8) + (1 << 9) + (1 << 19));
  AnalysisTemplate back;
  // Decoding and encoding again must give the same masks, which shows that no bit is lost or moved
  // on the way.
  ApplyAnalysisReportOptions(AnalysisReportOptions1(t), AnalysisReportOptions2(t), back);
  EXPECT_EQ(AnalysisReportOptions1(back), AnalysisReportOptions1(t));
  EXPECT_EQ(AnalysisReportOptions2(back), AnalysisReportOptions2(t));
}

TEST_F(AnalysisTemplatesTest, SaveNewOverwriteCancelAndLoad) {
  ReportTemplateStore store(db);
  // A comparison template of the same name is neither found nor touched.
  ComparisonTemplate other;
  other.ArchZuriFactor = 2.5;
  ASSERT_EQ(store.SaveComparisonTemplate("Plant A", other, dialogs), TemplateSaveResult::Added);

  AnalysisTemplate t = Sample();
  EXPECT_EQ(store.SaveAnalysisTemplate("Plant A", t, dialogs), TemplateSaveResult::Added);
  EXPECT_TRUE(dialogs.Questions.empty());
  // The factor 1.4 is stored as 140, in whole hundredths.
  EXPECT_EQ(Count("SELECT ArchingZuriFactor FROM [Report Templates] WHERE ReportTemplateName = 'Plant A' AND "
                  "ReportType = 0"),
            140);
  auto loaded = store.LoadAnalysisTemplate("Plant A");
  ASSERT_TRUE(loaded);
  EXPECT_DOUBLE_EQ(loaded->ArchZuriFactor, 1.4);
  EXPECT_EQ(loaded->XAxis, 2);
  EXPECT_EQ(loaded->YAxis1, 0);  // -1 stored as 0
  EXPECT_EQ(AnalysisReportOptions1(*loaded), AnalysisReportOptions1(t));

  // Plants values in two columns that the analysis template does not carry. The sum 77 + 5 = 82
  // further down shows that an overwrite updates the row in place; deleting and inserting it would
  // lose them.
  db.Execute("UPDATE [Report Templates] SET RatholeZuriFactor = 77, WallAngleStress = 5 WHERE ReportType = 0");
  t.ArchZuriFactor = 1.6;
  dialogs.Answer = false;
  EXPECT_EQ(store.SaveAnalysisTemplate("Plant A", t, dialogs), TemplateSaveResult::Cancelled);
  EXPECT_DOUBLE_EQ(store.LoadAnalysisTemplate("Plant A")->ArchZuriFactor, 1.4);
  dialogs.Answer = true;
  EXPECT_EQ(store.SaveAnalysisTemplate("Plant A", t, dialogs), TemplateSaveResult::Overwritten);
  EXPECT_EQ(dialogs.Questions.back(), "Are you sure you want to overwite the existing Analysis report template?");
  EXPECT_DOUBLE_EQ(store.LoadAnalysisTemplate("Plant A")->ArchZuriFactor, 1.6);
  // The overwrite keeps the rathole factor and wall-angle stress; the comparison row is untouched.
  EXPECT_EQ(Count("SELECT RatholeZuriFactor + WallAngleStress FROM [Report Templates] WHERE ReportType = 0 AND "
                  "ReportTemplateName = 'Plant A'"),
            82);
  EXPECT_DOUBLE_EQ(store.LoadComparisonTemplate("Plant A")->ArchZuriFactor, 2.5);

  // Item 0 and invalid names are not saved.
  EXPECT_EQ(store.SaveAnalysisTemplate("(blank report template)", t, dialogs, true), TemplateSaveResult::Ignored);
  EXPECT_EQ(store.SaveAnalysisTemplate(" x", t, dialogs), TemplateSaveResult::Invalid);
  EXPECT_EQ(dialogs.Errors.back(), kTemplateNameRule);
}

TEST_F(AnalysisTemplatesTest, DeleteAsksAndSparesItemZeroAndOtherKinds) {
  ReportTemplateStore store(db);
  ASSERT_EQ(store.SaveAnalysisTemplate("Plant A", Sample(), dialogs), TemplateSaveResult::Added);
  ASSERT_EQ(store.SaveComparisonTemplate("Plant A", ComparisonTemplate{}, dialogs), TemplateSaveResult::Added);
  // Answer is still true here, so the refusal comes from the item 0 flag and not from the dialog.
  EXPECT_FALSE(store.DeleteTemplate("Plant A", kAnalysisReportType, dialogs, true));  // item 0 selected
  dialogs.Answer = false;
  EXPECT_FALSE(store.DeleteTemplate("Plant A", kAnalysisReportType, dialogs));
  EXPECT_EQ(dialogs.Questions.back(), "Are you sure you want to delete the existing Analysis report template?");
  dialogs.Answer = true;
  EXPECT_TRUE(store.DeleteTemplate("Plant A", kAnalysisReportType, dialogs));
  EXPECT_FALSE(store.LoadAnalysisTemplate("Plant A"));
  EXPECT_TRUE(store.LoadComparisonTemplate("Plant A"));
  // Nothing is stored under this name, so the result is false even though the user would agree.
  EXPECT_FALSE(store.DeleteTemplate("Nowhere", kStatisticsReportType, dialogs));
}

TEST_F(AnalysisTemplatesTest, TypedFieldsAreCheckedBeforeAnythingIsStored) {
  // The fifth field uses a decimal comma, which is read like a point: "1,4" gives 1.4.
  AnalysisTemplateFields fields{"0.2", "2", "0", "1", "1,4", "10", "2", "8"};
  AnalysisTemplate t;
  std::string error;
  ASSERT_TRUE(ReadAnalysisTemplateFields(fields, &Same, &Kilo, t, error)) << error;
  EXPECT_DOUBLE_EQ(t.ArchZuriFactor, 1.4);
  EXPECT_DOUBLE_EQ(t.BinDiameter, 2000);  // 2 display units of a thousand base units each
  struct Case {
    AnalysisTemplateFields fields;
    const char* error;
  } cases[] = {
      {{"0.2", "x", "0", "1", "1.4", "10", "2", "8"}, "Maximum Slope: 'x' is not a number."},
      {{"0.2", "2", "0", "1", "1.4", "10", "", "8"}, "Bin Diameter: '' is not a number."},
      {{"0.2", "2", "0", "1", "400", "10", "2", "8"}, "Arching Vuzi Factor: 400 is out of range."},
  };
  for (const Case& c : cases) {
    // In the second row the factor 1.4 is valid and stands before the faulty bin diameter. The 9
    // must survive all the same, so values reach the caller's template only once every field has
    // passed.
    AnalysisTemplate unchanged;
    unchanged.ArchZuriFactor = 9;
    EXPECT_FALSE(ReadAnalysisTemplateFields(c.fields, &Same, &Kilo, unchanged, error));
    EXPECT_EQ(error, c.error);
    EXPECT_DOUBLE_EQ(unchanged.ArchZuriFactor, 9);
  }
}

}  // namespace
