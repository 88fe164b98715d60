// Expression texts are typed by users: whatever the text, compiling and evaluating it ends in
// a value (an error value at worst), never in an exception or a crash. Random texts from the
// grammar's own characters and words, with a fixed seed; run under the sanitizers too.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FakeDataSet.h"
#include "expressions/RbEvEnvironment.h"
#include "expressions/RbEvaluator.h"

TEST(Robustness, RandomTextsAlwaysGiveAValue) {
  const std::vector<std::string> pieces{
      "0", "1", "7", "2147483647", ".", "5.5", "E", "e", "+", "-", "*", "/", "=", "<", ">", "<>", "<=", ">=", "(",
      ")", "[", "]", "'", "''", ",", " ", " ", " and ", " or ", "not ", "not", "SUM(", "MAX(", "COUNT", "IF(",
      "COPY(", "DIV(", "STR(", "UPPER(", "TYPEOF(", "FORMATNUMERIC(", "x", "ds.x", "s", "SELF", "OTHER", "#",
      "\xC3\xA9", "\xC3", "\t"};
  FakeDataSet data("ds");
  data.AddField("X", TRbFieldClass::Integer).Set(3);
  data.AddField("S", TRbFieldClass::String).Set("abc");
  TRbDataSetList list{&data};
  TRbEvEnvironment local;
  local.SetDatasetList(&list);
  local.DefineEntry("SELF", "SELF + 1");
  local.DefineEntry("OTHER", "SUM(X) + SELF");
  local.Activate();

  std::mt19937 random(20261212);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 24);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    TRbEvaluator evaluator;
    evaluator.SetDatasetList(&list);
    evaluator.SetLocalEnvironment(&local);
    evaluator.Compile(text);
    TRbEvValue value;
    ASSERT_NO_THROW({
      evaluator.Accumulate();
      value = evaluator.Evaluate();
    }) << text;
    EXPECT_LE(value.Text.size(), kRbMaxText) << text;
  }
  local.Deactivate();
}
