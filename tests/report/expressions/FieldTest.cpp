// Data-field elements: resolution of names over the dataset list, the field classes, fields
// made again when a dataset reopens, and the database layer's datasets behind the interface.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "DataSet.h"
#include "DateUtils.h"
#include "FakeDataSet.h"
#include "data/RbDbDataSet.h"
#include "expressions/RbEvEnvironment.h"
#include "expressions/RbEvaluator.h"
#include "ReportTestSupport.h"
#include "PrivateTempFolder.h"

namespace {

// Two datasets that share the field name QTY.
class TwoDataSets : public ::testing::Test {
protected:
  // Qty is 3 in the first dataset and QTY is 40 in the second, so the result tells which dataset
  // answered, and the differing case shows that case does not matter.
  TwoDataSets() : orders_("Orders"), items_("Items") {
    orders_.AddField("Qty", TRbFieldClass::Integer).Set(3);
    orders_.AddField("Customer", TRbFieldClass::String).Set("Miller");
    orders_.AddField("Notes", TRbFieldClass::Other);
    // The member is written directly because Set would turn the field into an Integer one. The two
    // fields below do the same, to keep Currency and to match the class given.
    items_.AddField("QTY", TRbFieldClass::Smallint).integer = 40;
    items_.AddField("Price", TRbFieldClass::Currency).number = 2.5;
    items_.AddField("Taxed", TRbFieldClass::Boolean).boolean = true;
    // The expected result is a string, so the date is supplied as ready text.
    items_.AddField("Shipped", TRbFieldClass::DateTime).text = "12/1/2026";
    // The order matters: a name without a dataset goes to the first entry that has the field. The
    // list holds plain pointers, so the datasets must outlive its use.
    list_ = {&orders_, &items_};
  }
  KindText Eval(const std::string& text, TRbEvEnvironment* local = nullptr) {
    TRbEvaluator evaluator;
    evaluator.SetDatasetList(&list_);
    evaluator.SetLocalEnvironment(local);
    return Describe(evaluator.EvaluateText(text));
  }
  FakeDataSet orders_, items_;
  TRbDataSetList list_;
};

TEST_F(TwoDataSets, NamesResolveInListOrderOrByDataSetName) {
  EXPECT_EQ(Eval("qty"), Int(3));            // the first dataset that has the field
  EXPECT_EQ(Eval("items.qty"), Int(40));     // the named dataset
  // 3 * 2.5 = 7.5: an integer field beside a currency field gives a float.
  EXPECT_EQ(Eval("ORDERS.Qty * Items.Price"), Flt("7.5"));
  EXPECT_EQ(Eval("[Items.Qty] + 1"), Int(41));
  EXPECT_EQ(Eval("Customer + '!'"), Str("Miller!"));
  EXPECT_EQ(Eval("Taxed"), Bool(true));
  EXPECT_EQ(Eval("Shipped"), Str("12/1/2026"));
  EXPECT_EQ(Eval("Notes"), Err("Field Notes is of unknown type"));
  // no such field in the named dataset: the name goes to the environments
  EXPECT_EQ(Eval("items.customer"), Err("Unknown function : ITEMS.CUSTOMER"));
  EXPECT_EQ(Eval("nobody.qty"), Err("Unknown function : NOBODY.QTY"));
}

TEST_F(TwoDataSets, FieldsComeBeforeEnvironmentEntries) {
  TRbEvEnvironment local;
  local.DefineEntry("QTY", "1000");
  local.DefineEntry("BONUS", "5");
  local.Activate();
  // QTY is the field's 3 and not the entry's 1000, while BONUS is no field and comes from the
  // environment, so the sum is 8.
  EXPECT_EQ(Eval("QTY + BONUS", &local), Int(8));
  local.Deactivate();
}

TEST_F(TwoDataSets, ValuesAreReadAtEachEvaluation) {
  TRbEvaluator evaluator;
  evaluator.SetDatasetList(&list_);
  evaluator.Compile("Qty * 2");
  EXPECT_EQ(Describe(evaluator.Evaluate()), Int(6));
  // Changes the value behind the compiled expression; without a new Compile the next result must
  // be 21 * 2 = 42, so Compile may not store field values.
  orders_.Field(0).integer = 21;
  EXPECT_EQ(Describe(evaluator.Evaluate()), Int(42));
}

TEST(DataFieldElement, AutomaticFieldsAreFetchedAgainByIndex) {
  FakeDataSet reopening("Raw", /*defaultFields=*/true);
  reopening.AddField("Load", TRbFieldClass::Float).Set(1.5);
  TRbDataSetList list{&reopening};
  TRbEvaluator evaluator;
  evaluator.SetDatasetList(&list);
  // Compiling before the reopen is the point: a field pointer kept from here would dangle
  // afterwards.
  evaluator.Compile("Load * 2");
  reopening.Reopen();  // the field object the expression saw is freed
  reopening.Field(0).number = 4;
  EXPECT_EQ(Describe(evaluator.Evaluate()), Flt("8"));
}

TEST(DataFieldElement, DatabaseDataSetBehindTheInterface) {
  TDataSet ds("Results");
  ds.AddField("ID", ftAutoInc);
  ds.AddField("Name", ftString, 20);
  ds.AddField("Stress", ftFloat);
  ds.AddField("Locus", ftSmallint);
  ds.AddField("Valid", ftBoolean);
  ds.AddField("Tested", ftDate);
  ds.AddField("Memo", ftMemo);
  ds.AddField("Big", ftLargeint);
  ds.CreateDataSet();
  // The values follow the order of the AddField calls above.
  ds.AppendRecord({1, "Flour", 2.5, 3, true, Variant::FromDateTime(EncodeDate(2026, 12, 1)), "text", 5});
  ds.AppendRecord({2, "Sugar", 4.0, 1, false, Variant::FromDateTime(EncodeDate(2026, 12, 2)), "more", 6});
  ds.First();

  ScopedFormatSettings settings;
  TRbDbDataSet adapter(ds);
  TRbDataSetList list{&adapter};
  TRbEvaluator evaluator;
  evaluator.SetDatasetList(&list);
  struct Row {
    const char* expression;
    KindText first, second;
  };
  // Each row gives the results on the first and second record, for instance 2.5 * 3 = 7.5 and 4.0
  // * 1 = 4. Memo and large integer fields yield an error value naming the field.
  const Row rows[] = {
      {"ID", Int(1), Int(2)},
      {"results.name", Str("Flour"), Str("Sugar")},
      {"Stress * Locus", Flt("7.5"), Flt("4")},
      {"Valid", Bool(true), Bool(false)},
      {"Tested", Str("12/1/2026"), Str("12/2/2026")},
      {"Memo", Err("Field Memo is of unknown type"), Err("Field Memo is of unknown type")},
      {"Big", Err("Field Big is of unknown type"), Err("Field Big is of unknown type")},
  };
  // Each expression is compiled once and evaluated on both records, so the adapter has to follow
  // the cursor of the dataset.
  for (const Row& row : rows) {
    evaluator.Compile(row.expression);
    ds.First();
    EXPECT_EQ(Describe(evaluator.Evaluate()), row.first) << row.expression;
    ds.Next();
    EXPECT_EQ(Describe(evaluator.Evaluate()), row.second) << row.expression;
  }
  evaluator.Compile("SUM(Stress)");
  // An aggregate is fed one record at a time through Accumulate and read by Evaluate after the
  // loop: 2.5 + 4.0 = 6.5.
  for (ds.First(); !ds.Eof(); ds.Next()) evaluator.Accumulate();
  EXPECT_EQ(Describe(evaluator.Evaluate()), Flt("6.5"));
}

// A recordset read from a file makes its fields from the file's columns, anew at every open.
TEST(DataFieldElement, DatabaseDataSetWithAutomaticFieldsReopened) {
  const std::string file =
      (testsupport::ProgramTempPath("rb_fields.RAW")).string();
  {
    TDataSet source("Raw");
    source.AddField("Stress", ftFloat);
    source.CreateDataSet();
    source.AppendRecord({1.25});
    source.SaveToFile(file);
  }
  // No AddField here: the fields come from the file that the block above has written.
  TDataSet raw("Raw");
  raw.LoadFromFile(file);
  TRbDbDataSet adapter(raw);
  TRbDataSetList list{&adapter};
  TRbEvaluator evaluator;
  evaluator.SetDatasetList(&list);
  evaluator.Compile("Raw.Stress * 2");
  EXPECT_EQ(Describe(evaluator.Evaluate()), Flt("2.5"));
  raw.Close();  // the field objects are freed
  // With the dataset closed the expression gives an error value; it neither raises nor touches the
  // freed field.
  EXPECT_EQ(Describe(evaluator.Evaluate()), Err("Field 'Stress' not found"));
  raw.LoadFromFile(file);
  raw.First();
  // The same compiled expression finds the new field object after the reload, without another
  // Compile.
  EXPECT_EQ(Describe(evaluator.Evaluate()), Flt("2.5"));
  std::filesystem::remove(file);
}

}  // namespace
