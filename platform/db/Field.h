#pragma once
// A field of a dataset: a named column of the current record (data field) or a value the
// dataset's OnCalcFields computes once per record load (calculated field).
#include <cstdint>
#include <functional>
#include <string>

#include "FieldTypes.h"
#include "Variant.h"

class TDataSet;
class TField;

// Text-for-display hook: receives the field and fills text; displayText is true for grids and
// reports, false for editing.
using TFieldGetTextEvent = std::function<void(TField& sender, std::string& text, bool displayText)>;

class TField {
public:
  TField(TDataSet& dataSet, std::string fieldName, TFieldType type, int size, bool calculated);

  const std::string FieldName;
  const TFieldType DataType;
  const bool Calculated;
  std::string DisplayLabel;   // the FieldName when empty (see DisplayName)
  std::string DisplayFormat;  // FormatFloat picture for numbers, FormatDateTime pattern for dates
  int Tag = 0;
  bool Visible = true;
  int Size = 0;
  TFieldGetTextEvent OnGetText;

  TDataSet& DataSet() const { return *dataSet_; }
  int Index() const;
  std::string DisplayName() const { return DisplayLabel.empty() ? FieldName : DisplayLabel; }

  // Reading. A null field reads as "", 0, 0.0, False and 0.
  Variant Value() const;
  bool IsNull() const { return Value().IsNull(); }
  std::string AsString() const;
  std::int64_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  // DisplayText: OnGetText (displayText true), else the value formatted by DisplayFormat.
  std::string DisplayText() const;
  std::string Text() const;

  // Writing needs the dataset in edit or insert state (calculated fields: in OnCalcFields).
  // The value is converted to the field's type: EConvertError for text that is no number,
  // ERangeError for an integer outside the field's range.
  void SetValue(const Variant& value);
  void SetAsString(const std::string& value) { SetValue(Variant(value)); }
  void SetAsInteger(std::int64_t value) { SetValue(Variant(value)); }
  void SetAsFloat(double value) { SetValue(Variant(value)); }
  void SetAsBoolean(bool value) { SetValue(Variant(value)); }
  void SetAsDateTime(TDateTime value) { SetValue(Variant::FromDateTime(value)); }
  void Clear() { SetValue(Variant()); }

  // The value converted to this field's type (what SetValue stores).
  Variant Coerce(const Variant& value) const;
  // The same conversion for a field of this type and name (the name goes into a range error).
  static Variant CoerceTo(TFieldType type, const std::string& fieldName, const Variant& value);
  // The text of a value as a field of this type gives it for editing (no display format).
  static std::string PlainText(TFieldType type, const Variant& value);
  // The display text of a given value of this field, without the OnGetText hook.
  std::string FormatValue(const Variant& value, bool displayText) const;

private:
  friend class TDataSet;
  TDataSet* dataSet_;
  int column_ = -1;  // store column of a data field while the dataset is open
  int index_ = -1;
};
