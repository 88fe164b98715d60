// Aggregate functions: running totals per element, fed by Accumulate and emptied by
// ResetTotals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeDataSet.h"
#include "FloatFormat.h"
#include "expressions/RbEvaluator.h"
#include "ReportTestSupport.h"

namespace {

// One dataset with a field X whose value the test sets before each pass.
class Aggregates : public ::testing::Test {
protected:
  // The list refers to data_, and x_ to the field inside it. A value set through x_ is therefore
  // what an evaluator using list_ sees at its next pass.
  Aggregates() : data_("DATA") { x_ = &data_.AddField("X", TRbFieldClass::Integer); list_.push_back(&data_); }

  // Follows the order a report needs: compile, empty the totals, then set the field and accumulate
  // once per pass. Only the final Evaluate reads the result, so an error met in a pass shows up
  // there as the value.
  KindText Run(const std::string& expression, const std::vector<std::function<void(FakeField&)>>& passes) {
    TRbEvaluator evaluator;
    evaluator.SetDatasetList(&list_);
    evaluator.Compile(expression);
    evaluator.ResetTotals();
    for (const auto& set : passes) {
      set(*x_);
      evaluator.Accumulate();
    }
    return Describe(evaluator.Evaluate());
  }

  // The type of the captured value picks the overload of Set. That is how one field can carry an
  // integer, float, Boolean or string from pass to pass, although it was added as an integer
  // field.
  static std::function<void(FakeField&)> I(std::int32_t v) { return [v](FakeField& f) { f.Set(v); }; }
  static std::function<void(FakeField&)> F(double v) { return [v](FakeField& f) { f.Set(v); }; }
  static std::function<void(FakeField&)> B(bool v) { return [v](FakeField& f) { f.Set(v); }; }
  // Captures only the pointer, so the text must outlive the pass; the tests hand in string
  // literals.
  static std::function<void(FakeField&)> S(const char* v) { return [v](FakeField& f) { f.Set(v); }; }

  FakeDataSet data_;
  FakeField* x_;
  TRbDataSetList list_;
};

TEST_F(Aggregates, ThreePassesBeforeAndAfterResetTotals) {
  struct Row {
    const char* expression;
    KindText before, after;
  };
  // "Before" is the state with no pass made: 0 for each function, with AVERAGE already a float.
  // After X = 1, 2, 3, SUM(X * 2) + 1 is 2 + 4 + 6 + 1 = 13, as the 1 is added on evaluation and
  // not in every pass.
  const std::vector<Row> rows{
      {"SUM(X)", Int(0), Int(6)},          {"AVERAGE(X)", Flt("0"), Flt("2")}, {"MAX(X)", Int(0), Int(3)},
      {"MIN(X)", Int(0), Int(1)},          {"COUNT", Int(0), Int(3)},          {"SUM(X * 2) + 1", Int(1), Int(13)},
      {"SUM(X) + COUNT", Int(0), Int(9)},
  };
  for (const Row& row : rows) {
    TRbEvaluator evaluator;
    evaluator.SetDatasetList(&list_);
    evaluator.Compile(row.expression);
    EXPECT_TRUE(evaluator.HasAggregates()) << row.expression;
    evaluator.ResetTotals();
    EXPECT_EQ(Describe(evaluator.Evaluate()), row.before) << row.expression;
    // The second round shows that ResetTotals really empties the state. With anything left over,
    // SUM(X) would come to 12 instead of 6.
    for (int round = 0; round < 2; ++round) {
      for (int v = 1; v <= 3; ++v) {
        x_->Set(v);
        evaluator.Accumulate();
      }
      // Ordinary evaluations only report the state.
      EXPECT_EQ(Describe(evaluator.Evaluate()), row.after) << row.expression;
      EXPECT_EQ(Describe(evaluator.Evaluate()), row.after) << row.expression;
      evaluator.ResetTotals();
      EXPECT_EQ(Describe(evaluator.Evaluate()), row.before) << row.expression;
    }
  }
}

TEST_F(Aggregates, BooleansStringsAndErrors) {
  // False orders below true.
  EXPECT_EQ(Run("MIN(X)", {B(true), B(false), B(true)}), Bool(false));
  EXPECT_EQ(Run("MAX(X)", {B(true), B(false), B(true)}), Bool(true));
  EXPECT_EQ(Run("MAX(X)", {B(false), B(false)}), Bool(false));
  // Strings compare with regard to case here: "Apple" comes before "apple", and "pear" is last.
  EXPECT_EQ(Run("MAX(X)", {S("pear"), S("Apple"), S("apple")}), Str("pear"));
  EXPECT_EQ(Run("MIN(X)", {S("pear"), S("Apple"), S("apple")}), Str("Apple"));
  // values of another kind than the kept one are passed over; a kept error stays
  EXPECT_EQ(Run("MAX(X)", {I(2), S("zzz"), B(true), I(5)}), Int(5));
  // The first pass divides by zero and that error is kept; the valid 1 from the second pass does
  // not replace it.
  EXPECT_EQ(Run("MAX(1 / X)", {I(0), I(1)}), Err("Cannot divide by 0"));
  // SUM skips Booleans and errors later on, a string spoils the total
  EXPECT_EQ(Run("SUM(X)", {I(2), B(true), I(3)}), Int(5));
  // 10 / 5 gives 2, the division by zero is left out, and 10 / 2 adds 5, so the total is 7.
  EXPECT_EQ(Run("SUM(10 / X)", {I(5), I(0), I(2)}), Flt("7"));
  EXPECT_EQ(Run("SUM(X)", {I(2), S("a"), I(3)}), Err("Cannot add string expressions"));
  EXPECT_EQ(Run("SUM(X)", {S("a"), I(3)}), Err("Cannot add string expressions"));
  // A Boolean is skipped only once a total has begun. As the first value it makes the whole sum an
  // error, unlike the 2, true, 3 case above.
  EXPECT_EQ(Run("SUM(X)", {B(true), I(3)}), Err("Cannot add boolean expressions"));
  EXPECT_EQ(Run("AVERAGE(X)", {S("a"), I(3)}), Err("Cannot add string expressions"));
  // The sum does not wrap around at the 32-bit limit but turns into an error value.
  EXPECT_EQ(Run("SUM(X)", {I(2147483647), I(1)}), Err("Integer overflow"));
}

// Integer and float values mixed: the total and the kept value become floats.
TEST_F(Aggregates, MixedIntegersAndFloatsPromoteToFloat) {
  EXPECT_EQ(Run("SUM(X)", {I(1), F(2.5), I(3)}), Flt("6.5"));
  // Once the total is a float it stays one, though the later values are integers: 0.5 + 1 + 2 =
  // 3.5.
  EXPECT_EQ(Run("SUM(X)", {F(0.5), I(1), I(2)}), Flt("3.5"));
  // 6.5 / 3 has no short decimal form, so the expected text is made with the same conversion
  // instead of being typed in.
  EXPECT_EQ(Run("AVERAGE(X)", {I(1), F(2.5), I(3)}), Flt(FloatToStr(6.5 / 3)));
  // The greatest value is the integer 3, yet it is reported as a float because a float was met on
  // the way. The MIN case below does the same to the 1 it has kept from the start.
  EXPECT_EQ(Run("MAX(X)", {I(1), F(2.5), I(3)}), Flt("3"));
  EXPECT_EQ(Run("MAX(X)", {F(2.5), I(2)}), Flt("2.5"));
  EXPECT_EQ(Run("MIN(X)", {I(1), F(2.5), I(3)}), Flt("1"));
  EXPECT_EQ(Run("MIN(X)", {I(4), F(-0.5)}), Flt("-0.5"));
}

TEST_F(Aggregates, WrongArgumentCounts) {
  // A wrong number of arguments is no exception: compiling and accumulating go through, and the
  // message comes back as the result. COUNT, which takes none, has a wording of its own.
  EXPECT_EQ(Run("SUM(X, 1)", {I(1), I(2)}), Err("Wrong arguments for SUM"));
  EXPECT_EQ(Run("SUM()", {I(1)}), Err("Wrong arguments for SUM"));
  EXPECT_EQ(Run("AVERAGE(X, X)", {I(1)}), Err("Wrong arguments for AVERAGE"));
  EXPECT_EQ(Run("MAX(1, 2)", {I(1)}), Err("Wrong arguments for MAX"));
  EXPECT_EQ(Run("MIN()", {I(1)}), Err("Wrong arguments for MIN"));
  EXPECT_EQ(Run("COUNT(X)", {I(1)}), Err("COUNT - Too many arguments"));
}

TEST_F(Aggregates, EachCallKeepsItsOwnTotalAndOperandsAreAlwaysEvaluated) {
  // Both sides of an operator and every IF argument accumulate in every pass.
  EXPECT_EQ(Run("SUM(X) - SUM(X * X)", {I(1), I(2), I(3)}), Int(6 - 14));
  // COUNT is 3, so the last argument is chosen. MAX(X) can only answer 7 if it was fed in all the
  // passes, not just when its branch is taken.
  EXPECT_EQ(Run("IF(COUNT > 100, SUM(X), MAX(X))", {I(1), I(7), I(3)}), Int(7));
  // COUNT gives 3 and the second SUM(X) gives 1 + 7 + 3 = 11, together 14. The SUM(X) inside IF
  // keeps a separate total and does not disturb the other one.
  EXPECT_EQ(Run("IF(TRUE, COUNT, SUM(X)) + SUM(X)", {I(1), I(7), I(3)}), Int(14));
  TRbEvaluator plain;
  plain.SetDatasetList(&list_);
  plain.Compile("X + 1");
  // A field reference alone does not count as an aggregate.
  EXPECT_FALSE(plain.HasAggregates());
}

}  // namespace
