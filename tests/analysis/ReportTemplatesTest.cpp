#include "ReportTemplates.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Connection.h"
#include "ProgramState.h"
#include "Schema.h"
#include "SqlStatement.h"
#include "Exceptions.h"
#include "StatisticsList.h"

namespace fs = std::filesystem;

namespace {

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
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("sarnix_templates_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string file = (root / "Sarnix.MDB").string();
    CreateDatabaseFile(file);
    db.Open(file);
    for (int i = 0; i < 3; ++i) db.Execute("INSERT INTO [Sample Information] (ProductName, TestType) VALUES ('P', 0)");
  }
  void TearDown() override {
    db.Close();
    fs::remove_all(root);
  }
  std::int64_t Count(const std::string& sql) {
    TSqlStatement st(db.Handle(), sql);
    st.Step();
    return st.Column(0).AsInteger();
  }

  fs::path root;
  TDbConnection db;
  ScriptedDialogs dialogs;
};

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
  EXPECT_FALSE(store.LoadStatisticsTemplate("Other", ids));
}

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
  EXPECT_DOUBLE_EQ(store.LoadStatisticsTemplate("Weekly", ids)->BinHeight, 4000);
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));

  dialogs.Answer = true;
  EXPECT_EQ(store.SaveStatisticsTemplate("Weekly", changed, {3}, dialogs), TemplateSaveResult::Overwritten);
  EXPECT_DOUBLE_EQ(store.LoadStatisticsTemplate("Weekly", ids)->BinHeight, 1);
  EXPECT_EQ(ids, (std::vector<int>{3}));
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
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Report Data Sets\""), 0);
}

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
  EXPECT_EQ(ComparisonReportOptions1(t), 1 | 2 | 4 | (1 << 11) | (1 << 12));
  EXPECT_EQ(store.SaveComparisonTemplate("Mine", t, dialogs), TemplateSaveResult::Added);
  const auto loaded = store.LoadComparisonTemplate("Mine");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->DisplayBoxes, t.DisplayBoxes);
  EXPECT_TRUE(loaded->ArchingDiameterAxis);
  EXPECT_TRUE(loaded->Rathole);
  EXPECT_FALSE(loaded->Arch);
  EXPECT_DOUBLE_EQ(loaded->SlopeMinimum, static_cast<float>(0.1));
  EXPECT_DOUBLE_EQ(loaded->ArchZuriFactor, 1.3);
  EXPECT_EQ(store.TemplateNames(kComparisonReportType), (std::vector<std::string>{"Mine"}));
  EXPECT_THROW(StoredZuriFactor(400), ERangeError);
}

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
    EXPECT_TRUE(boxes[15] && boxes[16]);  // the two density boxes
    EXPECT_EQ(boxes[12], c.wall);
  }
}

TEST(StatisticsListTest, SlotsFollowTheNineFixedOnes) {
  ResetProgramState();
  SlotSampleIDs[3] = 7;
  LoadStatisticsSlots({{11, 0}, {12, 2}});
  ASSERT_EQ(SlotSampleIDs.size(), 11u);
  EXPECT_EQ(SlotSampleIDs[3], 7);
  EXPECT_EQ(SlotSampleIDs[10], 12);
  EXPECT_EQ(SlotTestTypes[10], 2);
  EXPECT_EQ(SlotDensity.size(), 11u);
  LoadStatisticsSlots({});
  EXPECT_EQ(SlotSampleIDs.size(), 9u);
  EXPECT_EQ(SlotZuriFunction.size(), 9u);
  ResetProgramState();
}

TEST_F(ReportTemplatesTest, BlankEntrySelectedSavesNothing) {
  ReportTemplateStore store(db);
  EXPECT_EQ(store.SaveStatisticsTemplate("", SampleTemplate(), {1}, dialogs, true), TemplateSaveResult::Ignored);
  EXPECT_TRUE(dialogs.Errors.empty());  // no name error
  EXPECT_EQ(Count("SELECT COUNT(*) FROM [Report Templates] WHERE ReportType = 2"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM [Report Data Sets]"), 0);
}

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
