#include <gtest/gtest.h>

#include <filesystem>

#include "Connection.h"
#include "LineGridRules.h"
#include "ProgramState.h"
#include "ReportTemplates.h"
#include "Schema.h"
#include "SqlStatement.h"
#include "StatisticsDataSetList.h"
#include "PrivateTempFolder.h"

namespace fs = std::filesystem;

namespace {

// FileListGrid as a table of cells under the line grid's own rules, with a selection.
class FakeStatisticsListView : public StatisticsListView, public TGridLines {
public:
  FakeStatisticsListView() : rules(*this) {
    rules.SetMaxLines(31);
    cells.assign(2, std::vector<std::string>(5));
    rules.NumberLines();
  }
  // TGridLines
  int RowCount() const override { return static_cast<int>(cells.size()); }
  void SetRowCount(int rows) override { cells.resize(static_cast<std::size_t>(rows), std::vector<std::string>(5)); }
  int ColCount() const override { return 5; }
  int FixedRows() const override { return 1; }
  int FixedCols() const override { return 1; }
  std::string Cells(int col, int row) const override { return cells[row][col]; }
  void SetCells(int col, int row, const std::string& text) override { cells[row][col] = text; }
  int Row() const override { return row; }
  void SetRow(int r) override { row = r; }
  int Col() const override { return col; }
  void SetCol(int c) override { col = c; }
  // StatisticsListView
  int MaxLines() const override { return rules.MaxLines(); }
  int SelectionTop() const override { return top ? top : row; }
  int SelectedRowCount() const override { return selected; }
  std::string Cell(int c, int r) const override { return cells[r][c]; }
  void SetCell(int c, int r, const std::string& text) override { cells[r][c] = text; }
  bool InsertLine(bool after) override { return rules.InsertLine(after); }
  void DeleteLine() override { rules.DeleteLine(false); }
  void ShowResultGroups(const ResultGroupState& state) override { groups = state; }

  // The product column of the data lines, with "" for a blank line.
  std::vector<std::string> Products() const {
    std::vector<std::string> p;
    for (std::size_t r = 1; r < cells.size(); ++r) p.push_back(cells[r][1]);
    return p;
  }

  TLineGridRules rules;
  std::vector<std::vector<std::string>> cells;
  int row = 1, col = 1, selected = 1, top = 0;
  ResultGroupState groups;
};

class StatisticsDataSetListTest : public testing::Test {
protected:
  void SetUp() override {
    root = testsupport::MakePrivateTempFolder("sarnix_statlist");
    CreateDatabaseFile((root / "Sarnix.MDB").string());
    db.Open((root / "Sarnix.MDB").string());
    // Samples 1..4 of test types 0..3, 5 and 6 more flow functions.
    const int types[] = {0, 1, 2, 3, 0, 0};
    for (int i = 0; i < 6; ++i)
      db.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, TestType) VALUES ('P" +
                 std::to_string(i + 1) + "', 'B', '" + std::to_string(i + 1) + "', " + std::to_string(types[i]) + ")");
    StatTemplateName = "Weekly";
  }
  void TearDown() override {
    StatTemplateName.clear();
    db.Close();
    fs::remove_all(root);
  }
  std::vector<int> Listed() {
    std::vector<int> ids;
    for (const ReportDataSet& d : store.ReportDataSets("Weekly")) ids.push_back(d.SampleID);
    return ids;
  }

  fs::path root;
  TDbConnection db;
  ReportTemplateStore store{db};
  FakeStatisticsListView view;
  StatisticsDataSetList list{store, view};
};

TEST_F(StatisticsDataSetListTest, AddFillsTheBlankLineThenInsertsBelowAndKeepsABlankLast) {
  list.add_bitemClick({1});
  EXPECT_EQ(view.Products(), (std::vector<std::string>{"P1", ""}));
  EXPECT_EQ(view.cells[1], (std::vector<std::string>{"1", "P1", "B", "1", "Vuzi Function"}));
  // Unknown data sets are skipped, a listed one gets a second line but no second row, and
  // -1 ends the choice.
  list.add_bitemClick({99, 3, 1, -1, 4});
  EXPECT_EQ(view.Products(), (std::vector<std::string>{"P1", "P3", "P1", ""}));
  EXPECT_EQ(view.cells[2][4], "Wall Friction");
  EXPECT_EQ(view.cells[3][0], "3");
  EXPECT_EQ(Listed(), (std::vector<int>{1, 3}));
  EXPECT_EQ(SlotSampleIDs.size(), 9u + 2u);
  EXPECT_EQ(SlotSampleIDs[9], 1);
  EXPECT_EQ(SlotSampleIDs[10], 3);
  // Cancel changes nothing but reloads the list.
  list.add_bitemClick({});
  EXPECT_EQ(view.Products().size(), 4u);
}

TEST_F(StatisticsDataSetListTest, AnAppliedTemplatesListReplacesTheLinesShown) {
  list.add_bitemClick({1, 2, 3});
  store.AddReportDataSets("Monthly", {5, 4});
  StatTemplateName = "Monthly";
  list.ShowStoredList();
  EXPECT_EQ(view.Products(), (std::vector<std::string>{"P4", "P5", ""}));
  EXPECT_EQ(view.cells[2], (std::vector<std::string>{"2", "P5", "B", "5", "Vuzi Function"}));
  EXPECT_EQ(SlotSampleIDs.size(), 9u + 2u);
  EXPECT_EQ(SlotSampleIDs[9], 4);
  EXPECT_FALSE(view.groups.ZuriGrp);  // a bulk density data set gives no flow function results
  // The list before is still stored under its own name.
  EXPECT_EQ(Listed(), (std::vector<int>{1, 2, 3}));
  // A template without data sets leaves the one blank line.
  StatTemplateName = "Empty";
  list.ShowStoredList();
  EXPECT_EQ(view.Products(), (std::vector<std::string>{""}));
  EXPECT_EQ(SlotSampleIDs.size(), 9u);
}

TEST_F(StatisticsDataSetListTest, AddStopsWhenTheGridIsFull) {
  view.rules.SetMaxLines(4);  // header, three data lines and the blank one
  list.add_bitemClick({1, 2, 3, 4, 5});
  EXPECT_EQ(view.Products(), (std::vector<std::string>{"P1", "P2", "P3", ""}));
  // The data sets beyond the grid are not stored either.
  EXPECT_EQ(Listed(), (std::vector<int>{1, 2, 3}));
}

TEST_F(StatisticsDataSetListTest, DeleteRemovesTheSelectedLinesWithTheirRows) {
  list.add_bitemClick({1, 2, 3, 5, 6});
  view.row = 2;
  view.selected = 3;
  list.del_bitemClick();
  EXPECT_EQ(view.Products(), (std::vector<std::string>{"P1", "P6", ""}));
  EXPECT_EQ(view.cells[2][0], "2");  // renumbered
  EXPECT_EQ(Listed(), (std::vector<int>{1, 6}));
  EXPECT_EQ(SlotSampleIDs.size(), 11u);
  EXPECT_EQ(view.groups.WallGrp, false);

  // Rows 1 and 2 selected by dragging upwards or downwards: the selection goes, not the rows
  // below the current one.
  list.add_bitemClick({4});
  view.top = 1;
  view.row = 2;
  view.selected = 2;
  list.del_bitemClick();
  EXPECT_EQ(view.Products(), (std::vector<std::string>{"P4", ""}));
  EXPECT_EQ(Listed(), (std::vector<int>{4}));
}

TEST_F(StatisticsDataSetListTest, ADataSetOnTwoLinesKeepsItsRowUntilItsLastLineGoes) {
  list.add_bitemClick({3, 3});
  view.row = 1;
  list.del_bitemClick();
  EXPECT_EQ(view.Products(), (std::vector<std::string>{"P3", ""}));
  EXPECT_EQ(Listed(), (std::vector<int>{3}));
  list.del_bitemClick();
  EXPECT_EQ(Listed(), (std::vector<int>{}));
}

TEST_F(StatisticsDataSetListTest, ResultGroupsFollowTheListedTestTypes) {
  struct Case {
    std::vector<int> samples;  // sample i has test type {0,1,2,3,0,0}[i-1]
    bool zuri, wall, compressibility;
  };
  const Case cases[] = {
      {{}, true, false, true},      {{1, 2}, true, false, false}, {{3}, false, true, true},
      {{1, 3}, false, false, false}, {{4}, false, false, true},    {{3, 4}, false, false, true},
  };
  for (const Case& c : cases) {
    for (int id : Listed()) store.DeleteReportDataSet("Weekly", id);
    list.add_bitemClick(c.samples);
    EXPECT_EQ(view.groups.ZuriGrp, c.zuri) << testing::PrintToString(c.samples);
    EXPECT_EQ(view.groups.Arch, c.zuri);
    EXPECT_EQ(view.groups.ZuriPanelShown, c.zuri);
    EXPECT_EQ(view.groups.WallGrp, c.wall) << testing::PrintToString(c.samples);
    EXPECT_EQ(view.groups.WallPanelShown, c.wall);
    EXPECT_EQ(view.groups.Compressibility, c.compressibility) << testing::PrintToString(c.samples);
  }
}

}  // namespace
