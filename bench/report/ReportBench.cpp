// The report expression evaluator accumulating SUM(a * b + c) over 10^6 in-memory records,
// next to SQLite evaluating SELECT SUM(a*b+c) over the same rows in an in-memory table:
//  - BM_EvaluatorOverRecordset: the records in the database layer's in-memory recordset
//    (TDataSet, as report runs read them), walked with First/Next;
//  - BM_EvaluatorOverRecords: the records in plain arrays behind the dataset interface, so
//    the figure is the evaluator's own cost;
//  - BM_SqliteSum: the same rows in an in-memory SQLite table.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "DataSet.h"
#include "data/RbDbDataSet.h"
#include "expressions/RbEvaluator.h"
#include "expressions/RbExprLibrary.h"

namespace {

// Measures one aggregate, the sum of a * b + c over a million rows, in three settings that differ
// in where the rows live and who evaluates. All rows come from the same three generator functions,
// so the "sum" counters should agree apart from rounding, which serves as a cross-check. Each
// benchmark loads its data and compiles its expression or statement before the timed loop, leaving
// only the row walk and the arithmetic inside it.
constexpr int kRows = 1000000;
constexpr const char* kExpression = "SUM(a * b + c)";

// The three columns repeat with periods 1000, 7 and 100. Row 1234 has a = 0.734, b = 4 and c =
// 8.5, adding 11.436 to the sum.
double A(int i) { return 0.5 + (i % 1000) * 0.001; }
double B(int i) { return 2.0 + (i % 7); }
double C(int i) { return (i % 100) * 0.25; }

// Plain columns with a cursor, behind the evaluator's dataset interface.
class Records : public IRbDataSet {
public:
  Records() {
    for (int k = 0; k < 3; ++k) columns_[k].resize(kRows);
    for (int i = 0; i < kRows; ++i) {
      columns_[0][static_cast<std::size_t>(i)] = A(i);
      columns_[1][static_cast<std::size_t>(i)] = B(i);
      columns_[2][static_cast<std::size_t>(i)] = C(i);
    }
    // Each column object holds a reference to this Records, so the object has to stay where it was
    // constructed.
    for (int k = 0; k < 3; ++k) fields_[k] = std::make_unique<Column>(*this, k);
  }
  std::string Name() const override { return "records"; }
  int FieldCount() const override { return 3; }
  IRbField* Fields(int index) override { return index >= 0 && index < 3 ? fields_[index].get() : nullptr; }
  bool DefaultFields() const override { return false; }
  // The cursor, moved directly by the benchmark loop. AsFloat indexes with it unchecked, so it
  // must be below kRows whenever a value is read.
  std::size_t row = 0;

private:
  class Column : public IRbField {
  public:
    Column(Records& owner, int k) : owner_(owner), k_(k) {}
    // Index 0, 1, 2 gives "a", "b", "c", the names used in kExpression.
    std::string FieldName() const override { return std::string(1, static_cast<char>('a' + k_)); }
    TRbFieldClass FieldClass() const override { return TRbFieldClass::Float; }
    // Only AsFloat delivers data, in line with the Float field class; the other conversions are
    // fixed stubs.
    std::string AsString() const override { return {}; }
    std::int32_t AsInteger() const override { return 0; }
    double AsFloat() const override { return owner_.columns_[k_][owner_.row]; }
    bool AsBoolean() const override { return false; }

  private:
    Records& owner_;
    int k_;
  };
  std::vector<double> columns_[3];
  std::unique_ptr<Column> fields_[3];
};

TDataSet& Recordset() {
  // Built once and kept for the whole process, because the benchmark function may be called
  // several times while the library settles on an iteration count.
  static TDataSet* ds = [] {
    auto* t = new TDataSet("records");
    t->AddField("a", ftFloat);
    t->AddField("b", ftFloat);
    t->AddField("c", ftFloat);
    t->LockType = ltBatchOptimistic;
    t->CreateDataSet();
    t->Reserve(kRows);
    std::vector<Variant> values(3);
    for (int i = 0; i < kRows; ++i) {
      values[0] = Variant(A(i));
      values[1] = Variant(B(i));
      values[2] = Variant(C(i));
      t->AppendRecord(values);
    }
    return t;
  }();
  return *ds;
}

void BM_EvaluatorOverRecordset(benchmark::State& state) {
  TDataSet& table = Recordset();
  TRbDbDataSet dataSet(table);
  TRbDataSetList list{&dataSet};
  TRbEvaluator evaluator;
  evaluator.SetDatasetList(&list);
  evaluator.Compile(kExpression);
  double sum = 0;
  for (auto _ : state) {
    // The evaluator is reused, so its totals are cleared before each pass, and First rewinds the
    // table that the previous pass left at its end.
    evaluator.ResetTotals();
    for (table.First(); !table.Eof(); table.Next()) evaluator.Accumulate();
    sum = evaluator.Evaluate().Float;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["sum"] = sum;
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_EvaluatorOverRecordset)->Unit(benchmark::kMillisecond);

void BM_EvaluatorOverRecords(benchmark::State& state) {
  Records records;
  TRbDataSetList list{&records};
  TRbEvaluator evaluator;
  evaluator.SetDatasetList(&list);
  evaluator.Compile(kExpression);
  double sum = 0;
  for (auto _ : state) {
    evaluator.ResetTotals();
    for (records.row = 0; records.row < kRows; ++records.row) evaluator.Accumulate();
    sum = evaluator.Evaluate().Float;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["sum"] = sum;
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_EvaluatorOverRecords)->Unit(benchmark::kMillisecond);

// Accepts the three success codes: SQLITE_OK from most calls, SQLITE_DONE from a finished insert,
// SQLITE_ROW from a select with a result.
void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

void BM_SqliteSum(benchmark::State& state) {
  sqlite3* db = nullptr;
  Check(sqlite3_open(":memory:", &db), db);
  // The open BEGIN puts all inserts into one transaction, ended by the COMMIT below, instead of
  // one transaction per row.
  Check(sqlite3_exec(db, "CREATE TABLE records (a REAL, b REAL, c REAL); BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO records VALUES (?, ?, ?)", -1, &insert, nullptr), db);
  for (int i = 0; i < kRows; ++i) {
    sqlite3_bind_double(insert, 1, A(i));
    sqlite3_bind_double(insert, 2, B(i));
    sqlite3_bind_double(insert, 3, C(i));
    Check(sqlite3_step(insert), db);
    // A stepped statement must be reset before new values can be bound. Bind positions count from
    // 1, result columns from 0.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* select = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT SUM(a*b+c) FROM records", -1, &select, nullptr), db);
  double sum = 0;
  for (auto _ : state) {
    // One step scans the whole table, as an aggregate without grouping yields a single row; the
    // reset makes the next iteration run the query again.
    Check(sqlite3_step(select), db);
    sum = sqlite3_column_double(select, 0);
    sqlite3_reset(select);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["sum"] = sum;
  state.SetItemsProcessed(state.iterations() * kRows);
  // Statements are finalized first, since sqlite3_close refuses to close a connection that still
  // has any.
  sqlite3_finalize(select);
  sqlite3_close(db);
}
BENCHMARK(BM_SqliteSum)->Unit(benchmark::kMillisecond);

}  // namespace
