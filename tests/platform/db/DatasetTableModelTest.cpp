/*
 * Shows a dataset of 1000 rows through a Qt table model and checks that cells are computed on
 * demand, that the cursor stays put, and that the model follows appended rows and closing.
 */
#include <gtest/gtest.h>

#include "DatasetTableModel.h"
#include "RawDataFixture.h"

namespace {

TEST(DatasetTableModel, ShowsVisibleFieldsLazilyAndFollowsTheDataSet) {
  TDataSet raw("Qry_RawData");
  DefineRawDataFields(raw);
  TField& disp = raw.AddCalcField("DispTime", ftFloat);
  disp.DisplayLabel = "Time (min)";
  disp.DisplayFormat = "0.00";
  int calcs = 0;
  raw.OnCalcFields = [&](TDataSet& ds) {
    ++calcs;
    ds.FieldByName("DispTime").SetAsFloat(ds.FieldByName("Time").AsFloat() / 60);
  };
  // Hides the other fields, so model column 1 is DispTime.
  for (int i = 0; i < raw.FieldCount(); ++i)
    if (raw.Fields(i).FieldName != "Time" && raw.Fields(i).FieldName != "DispTime") raw.Fields(i).Visible = false;
  raw.CreateDataSet();
  AppendRawRows(raw, 1000);

  DatasetTableModel model(raw);
  ASSERT_EQ(model.rowCount(), 1000);
  ASSERT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Time (min)");
  const int before = calcs;
  // Row 900 has time 450, and 450 / 60 is 7.5.
  EXPECT_EQ(model.data(model.index(900, 1)).toString(), "7.50");
  EXPECT_EQ(calcs, before + 1);  // one record computed for one cell
  EXPECT_EQ(raw.RecNo(), 1000);  // the cursor did not move

  int resets = 0;
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  // Ten rows appended while controls are disabled must cause one model reset, not ten.
  raw.DisableControls();
  AppendRawRows(raw, 10, 1000);
  EXPECT_EQ(resets, 0);
  raw.EnableControls();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(model.rowCount(), 1010);
  raw.Close();
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
