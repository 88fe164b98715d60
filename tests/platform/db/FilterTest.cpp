/*
 * Exercises the record filter of an in-memory TDataSet: which records pass, which texts are
 * refused and how strings compare. The parameterized cases share forty generated rows, so their
 * expected counts follow from the row formulas in RawDataFixture.h. The remaining tests build
 * their own data sets.
 */
#include <gtest/gtest.h>

#include "Exceptions.h"
#include "RawDataFixture.h"

namespace {

struct FilterCase {
  const char* filter;
  int count;
};

class ClientFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ClientFilter, CountsTheRecordsThatPass) {
  TDataSet ds("Qry_RawData");
  DefineRawDataFields(ds);
  ds.CreateDataSet();
  AppendRawRows(ds, 40);  // steps 1..4 of ten rows, times 0..19.5
  ds.SetFilter(GetParam().filter);
  ds.SetFiltered(true);
  EXPECT_EQ(ds.RecordCount(), GetParam().count);
  int walked = 0;
  // The cursor must skip the same records that RecordCount leaves out.
  for (ds.First(); !ds.Eof(); ds.Next()) ++walked;
  EXPECT_EQ(walked, GetParam().count);
  ds.SetFiltered(false);
  EXPECT_EQ(ds.RecordCount(), 40);
}

// Row i has AxialLoad 100 + i, so a load under 105 leaves rows 0 to 4; step 3 is rows 20 to 29, of
// which the five odd ones are shearing.
INSTANTIATE_TEST_SUITE_P(Grammar, ClientFilter,
                         ::testing::Values(FilterCase{"StepNumber = 3 AND Shearing = True", 5},
                                           FilterCase{"StepNumber = 3 and Shearing = false", 5},
                                           FilterCase{"Time > 2.49 AND Time < 4.51", 5},
                                           FilterCase{"Time >= 2.5 AND Time <= 4.5", 5},
                                           FilterCase{"StepNumber <> 1", 30},
                                           FilterCase{"[AxialLoad] > -1E3 AND AxialLoad < 1.05e2", 5},
                                           FilterCase{"StepNumber = 9", 0},
                                           FilterCase{"", 40}));

TEST(ClientFilterErrors, RejectsTextOutsideTheGrammar) {
  TDataSet ds("Qry_RawData");
  DefineRawDataFields(ds);
  ds.CreateDataSet();
  for (const char* bad : {"StepNumber", "StepNumber = ", "StepNumber == 3", "StepNumber = 3 OR Time > 1",
                          "Name = 'open", "StepNumber = maybe"})
    EXPECT_THROW(ds.SetFilter(bad), EDatabaseError) << bad;
  // The grammar accepts an unknown field name; it fails only when filtering is switched on, which
  // must then stay off.
  ds.SetFilter("Missing = 1");
  EXPECT_THROW(ds.SetFiltered(true), EDatabaseError);
  EXPECT_FALSE(ds.Filtered());
}

TEST(ClientFilterErrors, ComparesTextWithoutCase) {
  TDataSet ds;
  ds.AddField("Name", ftString, 20);
  ds.CreateDataSet();
  for (const char* n : {"Flour", "FLOUR", "it's", "Sugar"}) ds.AppendRecord({n});
  ds.SetFilter("Name = 'flour'");
  ds.SetFiltered(true);
  EXPECT_EQ(ds.RecordCount(), 2);
  // Filtering is still on, so the new text applies at once; the doubled quote stands for one.
  ds.SetFilter("Name = 'It''s'");
  EXPECT_EQ(ds.RecordCount(), 1);
  // a record appended under the filter stays visible until the filter is set again
  ds.AppendRecord({"Salt"});
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_EQ(ds.FieldByName("Name").AsString(), "Salt");
}

}  // namespace
