/*
 * Presents a database-layer dataset and its fields through the evaluator's interfaces. Cursor
 * calls go straight to the dataset. Fields hands out one cached adapter per index and replaces it
 * when the dataset's field object has changed, so callers should ask again by index rather than
 * keep the pointer.
 */
#include "RbDbDataSet.h"

#include "DataSet.h"
#include "DbDataSets.h"
#include "Field.h"

// Memo, large integer and unknown fields become Other, so IsNumericOrDate is false for them.
TRbFieldClass RbFieldClassOf(const TField& field) {
  switch (field.DataType) {
    case ftString:
      return TRbFieldClass::String;
    case ftSmallint:
      return TRbFieldClass::Smallint;
    case ftInteger:
    case ftAutoInc:  // an auto-increment field is an integer field
      return TRbFieldClass::Integer;
    case ftFloat:
      return TRbFieldClass::Float;
    case ftBoolean:
      return TRbFieldClass::Boolean;
    case ftDate:
      return TRbFieldClass::Date;
    case ftTime:  // a time field is a date-time field
    case ftDateTime:
      return TRbFieldClass::DateTime;
    case ftUnknown:
    case ftMemo:
    case ftLargeint:
      break;
  }
  return TRbFieldClass::Other;
}

// Wraps a field it does not own. The class is stored at construction, which lets Fields notice
// later that the field behind the same address has another type.
class TRbDbDataSet::Field : public IRbField {
public:
  explicit Field(TField* field) : field_(field), class_(RbFieldClassOf(*field)) {}
  TField* Bound() const { return field_; }

  std::string FieldName() const override { return field_->FieldName; }
  TRbFieldClass FieldClass() const override { return class_; }
  std::string AsString() const override { return field_->AsString(); }
  // Narrows the field's integer to the 32 bits of the interface.
  std::int32_t AsInteger() const override { return static_cast<std::int32_t>(field_->AsInteger()); }
  double AsFloat() const override { return field_->AsFloat(); }
  bool AsBoolean() const override { return field_->AsBoolean(); }
  std::string DisplayText() const override { return field_->DisplayText(); }
  double AsDateTime() const override { return field_->AsDateTime(); }
  bool IsBlob() const override { return field_->DataType == ftMemo; }
  // A calculated text is excluded, since it may have been made for display from a number.
  bool IsStoredText() const override {
    return !field_->Calculated && (field_->DataType == ftString || field_->DataType == ftMemo);
  }

private:
  TField* field_;
  TRbFieldClass class_;
};

TRbDbDataSet::TRbDbDataSet(TDataSet& dataSet) : dataSet_(dataSet) {}
// Defaulted here because destroying the adapters needs the complete Field class, which the header
// only declares.
TRbDbDataSet::~TRbDbDataSet() = default;

std::string TRbDbDataSet::Name() const { return dataSet_.Name; }

int TRbDbDataSet::FieldCount() const { return dataSet_.FieldCount(); }

IRbField* TRbDbDataSet::Fields(int index) {
  if (index < 0 || index >= dataSet_.FieldCount()) return nullptr;
  TField* field = &dataSet_.Fields(index);
  // Grows to the highest index asked for: index 4 on an empty list makes five slots, and the other
  // four stay null until requested.
  if (static_cast<int>(fields_.size()) <= index) fields_.resize(static_cast<std::size_t>(index) + 1);
  std::unique_ptr<Field>& adapter = fields_[static_cast<std::size_t>(index)];
  // A field freed on reopen may be followed by a new one at the same address: compare the class too.
  if (!adapter || adapter->Bound() != field || adapter->FieldClass() != RbFieldClassOf(*field))
    adapter = std::make_unique<Field>(field);
  // Still owned by this object; a later call for the same index may replace it.
  return adapter.get();
}

bool TRbDbDataSet::Active() const { return dataSet_.Active(); }
void TRbDbDataSet::First() { dataSet_.First(); }
void TRbDbDataSet::Next() { dataSet_.Next(); }
void TRbDbDataSet::Prior() { dataSet_.Prior(); }
bool TRbDbDataSet::Eof() const { return dataSet_.Eof(); }
int TRbDbDataSet::RecordCount() const { return dataSet_.RecordCount(); }
void TRbDbDataSet::Open() { dataSet_.Open(); }
void TRbDbDataSet::Close() { dataSet_.Close(); }

// Points into the query itself, so it is valid only as long as the dataset.
TParameters* TRbDbDataSet::QueryParameters() {
  auto* query = dynamic_cast<TDbQuery*>(&dataSet_);
  return query ? &query->Parameters : nullptr;
}
