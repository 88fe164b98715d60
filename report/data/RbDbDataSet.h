#pragma once
// The evaluator's view of a TDataSet of the database layer. Fields are looked up by index on
// every use, so a dataset that makes its fields again when it reopens is always read through
// its current field objects.
#include <memory>
#include <vector>

#include "RbDataSet.h"

class TDataSet;
class TField;

class TRbDbDataSet : public IRbDataSet {
public:
  explicit TRbDbDataSet(TDataSet& dataSet);
  ~TRbDbDataSet() override;

  std::string Name() const override;
  int FieldCount() const override;
  IRbField* Fields(int index) override;
  // The database layer does not tell whether a dataset's fields are persistent; fetching a
  // persistent field by its index gives the same object, so every field is fetched again.
  bool DefaultFields() const override { return true; }

  bool Active() const override;
  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() const override;
  int RecordCount() const override;
  void Open() override;
  void Close() override;
  // The query's parameters when the dataset is a query.
  TParameters* QueryParameters() override;

  TDataSet& DataSet() const { return dataSet_; }

private:
  class Field;
  TDataSet& dataSet_;
  std::vector<std::unique_ptr<Field>> fields_;  // adapters, re-bound when a field object changes
};

// The class the evaluator sees for a field of the database layer.
TRbFieldClass RbFieldClassOf(const TField& field);
