// File-dialog set-up, the accessory grid and filling strings from a dataset field.
#include <gtest/gtest.h>

#include "AccessoryGrid.h"
#include "Application.h"
#include "DatasetStrings.h"
#include "Exceptions.h"
#include "FileDialogSetup.h"
#include "UiTestEnvironment.h"

namespace {

TEST(SetupFileDialogTest, EmptyFileNameBecomesAWildcardOfTheDefaultExtension) {
  TSaveDialog dialog;
  SetupFileDialog(dialog, "Export Data", "XLS", "/data", "", "Excel|*.XLS");
  // The empty name is built up from the extension: "XLS" gives "*.XLS".
  EXPECT_EQ(dialog.FileName, "*.XLS");
  EXPECT_EQ(dialog.Title, "Export Data");
  EXPECT_EQ(dialog.InitialDir, "/data");
  EXPECT_EQ(dialog.DefaultExt, "XLS");
  EXPECT_EQ(dialog.Filter, "Excel|*.XLS");
  // The same dialog is used again, so a wildcard left from the first call would show.
  SetupFileDialog(dialog, "Export Data", "XLS", "/data", "run1.XLS", "Excel|*.XLS");
  EXPECT_EQ(dialog.FileName, "run1.XLS");
}

TEST(FillAccessoryGridTest, TagChoosesLidsOrTroughs) {
  TApplication app;
  TStringGrid grid;
  TComboBox combo;
  // This entry must be gone after the fill; otherwise the item count below would be 9 instead of
  // 8.
  combo.AddItem("old");
  grid.SetFixedCols(0);
  grid.Tag = 1;
  FillAccessoryGrid(grid, combo);
  // One heading row and eight lids. Grid row n holds table entry n, while combo item n - 1 holds
  // it, because the combo has no heading.
  EXPECT_EQ(grid.RowCount(), 9);
  EXPECT_EQ(grid.Cells(0, 0), "Part No.");
  EXPECT_EQ(grid.Cells(1, 0), "Description");
  EXPECT_EQ(grid.ColWidths(0), 64);
  EXPECT_EQ(grid.ColWidths(1), 220);
  EXPECT_EQ(grid.Cells(0, 1), "RZN-500");
  EXPECT_EQ(grid.Cells(1, 8), "5\" Mild Steel Wall Friction Lid");
  EXPECT_EQ(combo.ItemCount(), 8);
  EXPECT_EQ(combo.Items(0), "RZN-500: 6\" 304 S.S. Vane Lid");
  EXPECT_EQ(combo.ItemIndex(), -1);

  grid.Tag = 2;
  FillAccessoryGrid(grid, combo);
  // The grid shrinks from 9 rows to 3, so no lid rows stay behind the two troughs.
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cells(0, 2), "RZN-405");
  EXPECT_EQ(combo.ItemCount(), 2);
  EXPECT_EQ(combo.Items(1), "RZN-405: 5\" Sample Trough");
}

TEST(FillStringsFromFieldTest, TakesEveryRecordAndReturnsToTheFirst) {
  TDataSet data("Tbl_Products");
  data.AddField("Product", ftString, 50);
  data.CreateDataSet();
  for (const char* p : {"Flour", "Sugar", "Cement"}) data.AppendRecord({Variant(std::string(p))});
  // The cursor is put on the last record, so a fill that began at the current position would
  // collect only "Cement".
  data.Last();
  TStringList strings;
  strings.Add("stale");
  FillStringsFromField(strings, "Product", data);
  ASSERT_EQ(strings.Count(), 3);
  EXPECT_EQ(strings[0], "Flour");
  EXPECT_EQ(strings[2], "Cement");
  // Record numbers count from 1, so this is the first record again.
  EXPECT_EQ(data.RecNo(), 1);
  EXPECT_THROW(FillStringsFromField(strings, "Nope", data), EDatabaseError);
}

}  // namespace
