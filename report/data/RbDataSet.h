#pragma once
// What the expression evaluator needs of a dataset and its fields. The landed TDataSet stands
// behind it in the program (RbDbDataSet.h); tests use small in-memory fakes.
#include <cstdint>
#include <string>
#include <vector>

class TParameters;

// The field classes the evaluator tells apart. A field class that derives from one of these
// counts as it (an auto-increment field is an Integer field, a time field a DateTime field);
// every other class is Other.
enum class TRbFieldClass : std::uint8_t {
  String,
  Integer,
  Smallint,
  Word,
  Float,
  Currency,
  BCD,
  Boolean,
  Date,
  DateTime,
  Other,
};

class IRbField {
public:
  virtual ~IRbField() = default;
  virtual std::string FieldName() const = 0;
  virtual TRbFieldClass FieldClass() const = 0;
  // The current record's value.
  virtual std::string AsString() const = 0;
  virtual std::int32_t AsInteger() const = 0;
  virtual double AsFloat() const = 0;
  virtual bool AsBoolean() const = 0;
  // The text shown for the value (display formats and text hooks applied).
  virtual std::string DisplayText() const { return AsString(); }
  // Date and time fields: the value as a day count since 1899-12-30.
  virtual double AsDateTime() const { return AsFloat(); }
  // A memo or blob field: its value is a (multi-line) text printed as lines.
  virtual bool IsBlob() const { return false; }
  // A text the dataset holds as it was written (a name, an identifier, a note), not a text
  // made for display from a number: an export keeps it a text even where it reads as one.
  virtual bool IsStoredText() const { return false; }
  // Integer, float, date and time fields (and auto-increment ones): they keep their alignment
  // under right-to-left reading.
  virtual bool IsNumericOrDate() const {
    const TRbFieldClass c = FieldClass();
    return c != TRbFieldClass::String && c != TRbFieldClass::Boolean && c != TRbFieldClass::Other;
  }
};

class IRbDataSet {
public:
  virtual ~IRbDataSet() = default;
  // The component name ("ds" in the expression "ds.field").
  virtual std::string Name() const = 0;
  virtual int FieldCount() const = 0;
  // The field at index 0..FieldCount()-1, owned by the dataset; null outside that range.
  virtual IRbField* Fields(int index) = 0;
  // True when the fields are made automatically from the data and made again whenever the
  // dataset opens, so a field object must be fetched again by its index before each use.
  virtual bool DefaultFields() const = 0;

  // The field of that name (compared regardless of case), or null.
  IRbField* FindField(const std::string& name);

  // The cursor a report's data loop walks. Next on the last record sets Eof and stays there;
  // a dataset that is not open has no records for the loop. RecordCount may raise.
  virtual bool Active() const { return false; }
  virtual void First() {}
  virtual void Next() {}
  virtual void Prior() {}
  virtual bool Eof() const { return true; }
  virtual int RecordCount() const { return 0; }
  virtual void Open() {}
  virtual void Close() {}
  // The parameters of a parameterised query, or none.
  virtual TParameters* QueryParameters() { return nullptr; }
};

// The datasets an expression may name, searched in list order. Not owned.
using TRbDataSetList = std::vector<IRbDataSet*>;
