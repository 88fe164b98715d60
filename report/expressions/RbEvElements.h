#pragma once
// The elements of a compiled expression. Compile turns a text into a queue of elements in
// prefix order (an operator or function first, then its operands); evaluating the first
// element pulls its operands from the queue as it needs them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/RbDataSet.h"
#include "RbEvValue.h"

class TRbFiFo;
class TRbEvEmbeddedFunction;

class TRbEvElement {
public:
  virtual ~TRbEvElement() = default;
  // The element's value; operands are taken from the queue. The base yields an error value.
  virtual TRbEvValue Evaluate(TRbFiFo& queue);
  // Forgets accumulated totals (aggregate functions).
  virtual void ResetTotals() {}
  // True in the aggregate functions (SUM, AVERAGE, MAX, MIN, COUNT).
  bool Aggregate = false;
};

// Operator codes in the order of the grammar's tables; opNot is the unary negation.
enum TRbEvOperator : std::uint8_t {
  opLess = 0,
  opLessEqual = 1,
  opGreater = 2,
  opGreaterEqual = 3,
  opEqual = 4,
  opNotEqual = 5,
  opAdd = 6,
  opSubtract = 7,
  opOr = 8,
  opMultiply = 9,
  opDivide = 10,
  opAnd = 11,
  opNot = 12,
};

// Combines the next two elements of the queue (opNot: the next one).
class TRbEvElementOperator : public TRbEvElement {
public:
  explicit TRbEvElementOperator(TRbEvOperator code) : Code(code) {}
  TRbEvValue Evaluate(TRbFiFo& queue) override;
  const TRbEvOperator Code;
};

// Applies a binary operator to two evaluated operands: errors pass through (the left one
// first), an integer beside a float becomes a float, other mixed kinds meet as text.
TRbEvValue RbApplyOperator(TRbEvOperator code, const TRbEvValue& left, const TRbEvValue& right);
// The operator's fixed text ("<", "OR", ...).
const char* RbOperatorText(TRbEvOperator code);

// A number (or any value) stored in the queue; owners overwrite it to publish values.
class TRbEvElementConstant : public TRbEvElement {
public:
  explicit TRbEvElementConstant(TRbEvValue value) : Value(std::move(value)) {}
  TRbEvValue Evaluate(TRbFiFo&) override { return Value; }
  TRbEvValue Value;
};

class TRbEvElementString : public TRbEvElement {
public:
  explicit TRbEvElementString(std::string_view text) : Text(RbCutText(text)) {}
  TRbEvValue Evaluate(TRbFiFo&) override { return TRbEvValue::FromString(Text); }
  std::string Text;  // at most 255 characters
};

class TRbEvElementError : public TRbEvElement {
public:
  explicit TRbEvElementError(std::string message) : Message(std::move(message)) {}
  TRbEvValue Evaluate(TRbFiFo&) override { return TRbEvValue::Error(Message); }
  std::string Message;
};

// Marks the end of a function's arguments; consumed by the function, never evaluated.
class TRbEvElementArgumentEnd : public TRbEvElement {};

// A call of a library function. Evaluate gathers the following elements' values as arguments
// up to the argument end, lets an aggregate take them in during an aggregation pass
// (AccumulateStep), and answers Compute.
class TRbEvElementFunction : public TRbEvElement {
public:
  TRbEvValue Evaluate(TRbFiFo& queue) override;
  virtual void AccumulateStep() {}
  virtual TRbEvValue Compute() { return TRbEvValue::Error(); }

protected:
  // The evaluated arguments; filled only while the element is evaluated.
  std::vector<TRbEvValue> Args;
};

// The current value of a dataset field.
class TRbEvElementDataField : public TRbEvElement {
public:
  TRbEvElementDataField(IRbDataSet& dataSet, int fieldIndex);
  static std::unique_ptr<TRbEvElementDataField> CreateForField(IRbDataSet& dataSet, IRbField& field);
  TRbEvValue Evaluate(TRbFiFo& queue) override;

  IRbDataSet& DataSet() const { return *dataSet_; }
  int FieldIndex() const { return fieldIndex_; }

private:
  IRbDataSet* dataSet_;
  int fieldIndex_;
  IRbField* field_;
  std::string fieldName_;
};

// Stands for an entry of an environment. When the entry has been removed since the
// expression was compiled, the value is "Unknown function : <name>".
class TRbEvElementWrapper : public TRbEvElement {
public:
  TRbEvElementWrapper(std::weak_ptr<TRbEvEmbeddedFunction> function, std::string name)
      : function_(std::move(function)), name_(std::move(name)) {}
  TRbEvValue Evaluate(TRbFiFo& queue) override;
  std::shared_ptr<TRbEvEmbeddedFunction> Function() const { return function_.lock(); }

private:
  std::weak_ptr<TRbEvEmbeddedFunction> function_;
  std::string name_;
};
