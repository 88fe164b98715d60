// The line rules of the editable grid over a grid of strings in memory.
#include "LineGridRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Row 0 and column 0 are fixed, so data starts at row 1, column 1, and RowCount is one more than
// the number of lines. Cells and SetCells use at(), so a wrong index from the rules throws instead
// of touching other memory.
class MemoryGrid : public TGridLines {
public:
  MemoryGrid(int cols, int rows) : cols_(cols), cells_(rows, std::vector<std::string>(cols)) {}
  int RowCount() const override { return static_cast<int>(cells_.size()); }
  // New rows are blank and surplus rows are dropped from the end; the rows that remain keep their
  // texts.
  void SetRowCount(int rows) override { cells_.resize(rows, std::vector<std::string>(cols_)); }
  int ColCount() const override { return cols_; }
  int FixedRows() const override { return 1; }
  int FixedCols() const override { return 1; }
  std::string Cells(int c, int r) const override { return cells_.at(r).at(c); }
  void SetCells(int c, int r, const std::string& t) override { cells_.at(r).at(c) = t; }
  int Row() const override { return row_; }
  void SetRow(int r) override { row_ = r; }
  int Col() const override { return col_; }
  void SetCol(int c) override { col_ = c; }

  // Column 1 of the data rows.
  std::vector<std::string> Names() const {
    std::vector<std::string> v;
    for (int r = 1; r < RowCount(); ++r) v.push_back(cells_[r][1]);
    return v;
  }
  std::vector<std::string> Numbers() const {
    std::vector<std::string> v;
    for (int r = 1; r < RowCount(); ++r) v.push_back(cells_[r][0]);
    return v;
  }

private:
  int cols_;
  std::vector<std::vector<std::string>> cells_;
  int row_ = 1, col_ = 1;
};

struct LineGridRulesTest : ::testing::Test {
  // `lines` data lines named a, b, c ... and numbered.
  void Fill(int lines) {
    // One row more than the lines, for the fixed row. Columns other than the name and the number
    // keep what they held when a test fills the grid again.
    grid.SetRowCount(lines + 1);
    for (int i = 0; i < lines; ++i) grid.SetCells(1, i + 1, std::string(1, static_cast<char>('a' + i)));
    rules.NumberLines();
  }
  MemoryGrid grid{3, 2};
  // The rules work on the grid by reference, so the grid is declared first and outlives them.
  TLineGridRules rules{grid};
  int closes = 0, focuses = 0, questions = 0;
  bool answer = true;
  void SetUp() override {
    rules.CloseEditor = [this] { ++closes; };
    rules.TakeFocus = [this] { ++focuses; };
    rules.ConfirmDelete = [this] { ++questions; return answer; };
  }
};

using Lines = std::vector<std::string>;

TEST_F(LineGridRulesTest, MaxLinesLimitsInserting) {
  rules.SetMaxLines(31);
  Fill(1);
  // One line and 30 inserted make the 31 allowed; with the fixed row the grid has 32 rows, and the
  // next insert is refused without changing it.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(rules.InsertLine(true)) << i;
  EXPECT_EQ(32, grid.RowCount());  // 31 data lines
  EXPECT_FALSE(rules.InsertLine(true));
  EXPECT_EQ(32, grid.RowCount());
  // Limits below 1 are raised to 1, since the grid keeps at least one line.
  rules.SetMaxLines(0);
  EXPECT_EQ(1, rules.MaxLines());
  rules.SetMaxLines(-5);
  EXPECT_EQ(1, rules.MaxLines());
}

TEST_F(LineGridRulesTest, InsertAfterAndBefore) {
  Fill(5);
  // Row 3 holds c, so the new line goes to row 4 and becomes the current one.
  grid.SetRow(3);
  EXPECT_TRUE(rules.InsertLine(true));
  EXPECT_EQ((Lines{"a", "b", "c", "", "d", "e"}), grid.Names());
  EXPECT_EQ((Lines{"1", "2", "3", "4", "5", "6"}), grid.Numbers());
  EXPECT_EQ(4, grid.Row());
  EXPECT_EQ(1, grid.Col());
  // Not an exact count, because the numbering in Fill closes the editor as well.
  EXPECT_GT(closes, 0);
  EXPECT_EQ(1, focuses);

  Fill(2);
  grid.SetRow(1);
  // Inserting before puts the blank line in row 1 itself, so the current row number does not
  // change.
  EXPECT_TRUE(rules.InsertLine(false));
  EXPECT_EQ((Lines{"", "a", "b"}), grid.Names());
  EXPECT_EQ(1, grid.Row());
}

TEST_F(LineGridRulesTest, DeleteLines) {
  Fill(3);
  grid.SetRow(2);
  rules.DeleteLine(false);
  EXPECT_EQ((Lines{"a", "c"}), grid.Names());
  EXPECT_EQ((Lines{"1", "2"}), grid.Numbers());
  EXPECT_EQ(0, questions);

  // Even when the answer is No the grid takes the focus back, since the question took it away.
  answer = false;
  focuses = 0;
  rules.DeleteLine(true);  // answered No
  EXPECT_EQ(1, questions);
  EXPECT_EQ((Lines{"a", "c"}), grid.Names());
  EXPECT_EQ(1, focuses);

  Fill(1);
  grid.SetRow(1);
  // Text in a second column shows that the whole line is emptied, not just its name.
  grid.SetCells(2, 1, "x");
  rules.DeleteLine(false);  // the only line is emptied, its number stays
  EXPECT_EQ(2, grid.RowCount());
  EXPECT_EQ((Lines{""}), grid.Names());
  EXPECT_EQ("", grid.Cells(2, 1));
  EXPECT_EQ("1", grid.Cells(0, 1));
}

TEST_F(LineGridRulesTest, DeletingTheLastRowKeepsTheCurrentRowInTheGrid) {
  Fill(3);
  // Without its last line the grid has rows 0 to 2, so the current row must drop from 3 to 2.
  grid.SetRow(3);
  rules.DeleteLine(false);
  EXPECT_EQ(3, grid.RowCount());
  EXPECT_EQ(2, grid.Row());
}

TEST_F(LineGridRulesTest, MoveLine) {
  Fill(3);
  grid.SetRow(1);
  rules.MoveLine(true);  // the first line cannot go up
  grid.SetRow(3);
  rules.MoveLine(false);  // nor the last go down
  EXPECT_EQ((Lines{"a", "b", "c"}), grid.Names());
  EXPECT_EQ(0, closes - 1);  // only Fill's numbering closed the editor
  // Lines b and c change places, the numbers are written afresh, and the current row follows the
  // moved line from 3 to 2.
  rules.MoveLine(true);
  EXPECT_EQ((Lines{"a", "c", "b"}), grid.Names());
  EXPECT_EQ((Lines{"1", "2", "3"}), grid.Numbers());
  EXPECT_EQ(2, grid.Row());
}

TEST_F(LineGridRulesTest, WithoutAutoSize) {
  Fill(3);
  rules.AutoSize = false;
  grid.SetRow(2);
  EXPECT_FALSE(rules.InsertLine(true));
  rules.DeleteLine(false);
  EXPECT_EQ(4, grid.RowCount());
  // Clearing does not change the number of rows, so it works without AutoSize too.
  rules.ClearLine(2);  // from the first non-fixed column
  EXPECT_EQ("2", grid.Cells(0, 2));
  EXPECT_EQ("", grid.Cells(1, 2));
  grid.SetRow(1);
  // The number travels with its line: row 1 now shows 2 and row 2 shows 1.
  rules.MoveLine(false);  // swapped, not renumbered
  EXPECT_EQ("2", grid.Cells(0, 1));
  EXPECT_EQ("1", grid.Cells(0, 2));
}

TEST_F(LineGridRulesTest, ClearLinesLeavesOneNumberedLine) {
  Fill(10);
  // Both the row and the column start away from 1, and row 7 will no longer exist after the
  // clearing.
  grid.SetRow(7);
  grid.SetCol(2);
  rules.ClearLines();
  EXPECT_EQ(2, grid.RowCount());
  EXPECT_EQ((Lines{"1"}), grid.Numbers());
  EXPECT_EQ((Lines{""}), grid.Names());
  EXPECT_EQ(1, grid.Row());
  EXPECT_EQ(1, grid.Col());
}

TEST_F(LineGridRulesTest, FixedRowIsNoLine) {
  Fill(2);
  // With the fixed row current, neither call may act: the two lines and the fixed row stay.
  grid.SetRow(0);
  EXPECT_FALSE(rules.InsertLine(true));
  rules.DeleteLine(false);
  EXPECT_EQ(3, grid.RowCount());
}

}  // namespace
