/*
 * Evaluates one expression from the command line and prints the kind and text of the result. With
 * a CSV file, the expression is compiled, the totals are reset, each row is accumulated and the
 * value is then taken once. The exit code is 0 for a value, 1 for an error value and 2 for bad
 * arguments or a file that could not be loaded.
 */
#include "RbEval.h"

#include <filesystem>
#include <memory>

#include "CsvDataSet.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "data/RbDbDataSet.h"
#include "expressions/RbEvaluator.h"
#include "expressions/RbExprLibrary.h"

namespace {

constexpr const char* kUsage = "usage: rb_eval EXPR [--csv FILE]\n";

int Print(const TRbEvValue& value, std::ostream& out) {
  out << RbEvKindName(value.Kind) << ' ' << RbEvValueText(value) << '\n';
  return value.Kind == evError ? 1 : 0;
}

}  // namespace

int RunRbEval(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string expression, csv;
  bool haveExpression = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--csv" && i + 1 < args.size()) {
      csv = args[++i];
    } else if (!haveExpression && args[i] != "--csv") {
      // An expression may start with a minus sign, so just --csv itself is refused here.
      expression = args[i];
      haveExpression = true;
    } else {
      err << kUsage;
      return 2;
    }
  }
  if (!haveExpression) {
    err << kUsage;
    return 2;
  }
  InitializeExpressionLibrary();
  TRbEvaluator evaluator;
  if (csv.empty()) return Print(evaluator.EvaluateText(expression), out);

  // The table is named after the file without folder and extension: data/samples.csv gives
  // samples.
  TDataSet table(std::filesystem::path(csv).stem().string());
  try {
    for (const CsvProblem& problem : LoadCsvFile(csv, table))
      err << csv << ':' << problem.line << ": " << problem.message << " (row skipped)\n";
  } catch (const Exception& e) {
    err << csv << ": " << e.Message() << '\n';
    return 2;
  }
  TRbDbDataSet dataSet(table);
  TRbDataSetList list{&dataSet};
  evaluator.SetDatasetList(&list);
  evaluator.Compile(expression);
  evaluator.ResetTotals();
  for (table.First(); !table.Eof(); table.Next()) evaluator.Accumulate();
  return Print(evaluator.Evaluate(), out);
}
