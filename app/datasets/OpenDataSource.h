#pragma once
// The stored data sets the open-data dialog browses: the product, batch and sample cascade
// over "Sample Information" of a database file, narrowed by a test-date range and by test
// types, and the SampleID of a chosen product, batch and sample.
//
// The dates go to the queries as bound parameters in ISO form ("2008-09-01"), turned into the
// stored day number by SQLite itself, so no date is ever written into SQL text. Another
// database file than the working one is attached under an alias with its name bound as a
// parameter, never formatted into SQL.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DateTimeType.h"

class TDbConnection;
class TDbQuery;

// Test types as stored in the TestType column.
enum TTestType : int { ttZuri = 0, ttTime = 1, ttWall = 2, ttDensity = 3 };
// A set of test types: bit n stands for test type n.
using TTestTypes = std::uint8_t;
inline constexpr TTestTypes kAllTestTypes = 0x0F;
inline constexpr TTestTypes TestTypeBit(int testType) { return static_cast<TTestTypes>(1u << testType); }

// What the dialog's date pickers and test-type boxes say.
struct OpenDataFilter {
  bool FromChecked = false;
  TDateTime FromDate = 0;
  bool ToChecked = false;
  TDateTime ToDate = 0;
  TTestTypes Types = kAllTestTypes;
};

// "yyyy-mm-dd" of the date part.
std::string IsoDate(TDateTime value);

// A condition with named parameters and their values.
struct OpenDataClause {
  std::string Text;
  std::vector<std::pair<std::string, std::string>> Params;
};

// The test-date condition. A ticked From date is the lower bound (that day included); without
// it there is no lower bound at all. The upper bound is the ticked To date, otherwise `today`,
// that whole day included.
OpenDataClause OpenDataDateClause(const OpenDataFilter& filter, TDateTime today);
// "TestType IN (2,3)": the ticked types in ascending order; empty when none is ticked.
std::string OpenDataTypeClause(TTestTypes types);

class TOpenDataSource {
public:
  // `products`, `batches` and `samples` are the cascade queries (the data module's
  // Qry_ProdNames, Qry_BatchNos and Qry_SampleNos); they run on `connection`.
  TOpenDataSource(TDbConnection& connection, TDbQuery& products, TDbQuery& batches, TDbQuery& samples);
  ~TOpenDataSource();
  TOpenDataSource(const TOpenDataSource&) = delete;
  TOpenDataSource& operator=(const TOpenDataSource&) = delete;

  // Browses `databaseFile`: the working database as it is, another file attached. Raises
  // EDatabaseError naming the file when it does not exist or is not a test database; nothing
  // is attached then.
  void Connect(const std::string& databaseFile);
  // Detaches another file and closes the queries.
  void Disconnect();
  // Whether the browsed file is the working database (where an unsaved run's data set lives).
  bool BrowsingWorkingDatabase() const { return alias_.empty(); }

  // Rewrites the date and type lines of the three queries.
  void SetFilter(const OpenDataFilter& filter, TDateTime today);

  // The DISTINCT values in the queries' order; empty when no test type is ticked. A query
  // that fails is reported as "Error updating query: <name>" and gives an empty list.
  std::vector<std::string> Products();
  std::vector<std::string> Batches(const std::string& product);
  std::vector<std::string> Samples(const std::string& product, const std::string& batch);

  // The SampleID of the first row (lowest SampleID) with that product, batch and sample that
  // passes the filter; nothing when there is none (deleted meanwhile).
  std::optional<int> Locate(const std::string& product, const std::string& batch, const std::string& sample);

private:
  std::string Table() const;
  void RewriteLines();
  bool Requery(TDbQuery& query, const std::vector<std::pair<std::string, std::string>>& values);
  std::vector<std::string> Column(TDbQuery& query, const std::string& field);

  TDbConnection& connection_;
  TDbQuery& products_;
  TDbQuery& batches_;
  TDbQuery& samples_;
  std::string alias_;
  OpenDataClause date_;
  std::string types_;
};
