/*
 * Evaluates a compiled expression by recursion over its prefix queue. Operators and functions pull
 * their operands with Next, so the reading position is shared by the whole recursion and each
 * element has to take exactly the elements that belong to it. For 1 + 2 * 3 the queue holds +, 1,
 * *, 2, 3: the + takes 1, then the * takes 2 and 3 and hands back 6, giving 7. Constants, fields
 * and wrappers take nothing from the queue.
 */
#include "RbEvElements.h"

#include "RbEvEnvironment.h"
#include "RbFiFo.h"
#include "common/RbResStrings.h"

TRbEvValue TRbEvElement::Evaluate(TRbFiFo&) { return TRbEvValue::Error(); }

namespace {
TRbEvValue Operand(TRbFiFo& queue) {
  TRbEvElement* element = queue.Next();
  return element ? element->Evaluate(queue) : TRbEvValue::Error();
}
}  // namespace

TRbEvValue TRbEvElementOperator::Evaluate(TRbFiFo& queue) {
  if (Code == opNot) {
    const TRbEvValue operand = Operand(queue);
    if (operand.Kind == evBoolean) return TRbEvValue::FromBoolean(!operand.Boolean);
    return TRbEvValue::Error(RbResString(rsRbEvInvalidNot));
  }
  // Both operands are always evaluated: aggregates inside either side must see every pass.
  const TRbEvValue left = Operand(queue);
  // A statement of its own, after the left one: C++ does not fix the order in which call arguments
  // are evaluated, and both calls advance the same queue.
  const TRbEvValue right = Operand(queue);
  return RbApplyOperator(Code, left, right);
}

TRbEvValue TRbEvElementFunction::Evaluate(TRbFiFo& queue) {
  try {
    while (TRbEvElement* element = queue.Next()) {
      // A nested call has already taken its own end mark, so the first one met here closes this
      // call; an exhausted queue ends the list as well.
      if (dynamic_cast<TRbEvElementArgumentEnd*>(element)) break;
      Args.push_back(element->Evaluate(queue));
    }
    if (queue.AggregateMode()) AccumulateStep();
  } catch (...) {
    Args.clear();  // an entry of an inactive environment raised: start clean next time
    throw;
  }
  TRbEvValue value = Compute();
  Args.clear();
  return value;
}

TRbEvElementDataField::TRbEvElementDataField(IRbDataSet& dataSet, int fieldIndex)
    : dataSet_(&dataSet), fieldIndex_(fieldIndex), field_(dataSet.Fields(fieldIndex)) {
  // Copied so that the error message can still name the field when the dataset no longer supplies
  // it.
  if (field_) fieldName_ = field_->FieldName();
}

std::unique_ptr<TRbEvElementDataField> TRbEvElementDataField::CreateForField(IRbDataSet& dataSet, IRbField& field) {
  int index = 0;
  while (index < dataSet.FieldCount() && dataSet.Fields(index) != &field) ++index;
  return std::make_unique<TRbEvElementDataField>(dataSet, index);
}

TRbEvValue TRbEvElementDataField::Evaluate(TRbFiFo&) {
  // Fields made automatically are made again whenever the dataset reopens.
  IRbField* field = dataSet_->DefaultFields() ? dataSet_->Fields(fieldIndex_) : field_;
  if (!field) return TRbEvValue::Error(RbResFormat(rsRbEvFieldNotFound, {fieldName_}));
  switch (field->FieldClass()) {
    case TRbFieldClass::String:
    case TRbFieldClass::Date:
    case TRbFieldClass::DateTime:
      return TRbEvValue::FromString(field->AsString());
    case TRbFieldClass::Integer:
    case TRbFieldClass::Smallint:
    case TRbFieldClass::Word:
      return TRbEvValue::FromInteger(field->AsInteger());
    case TRbFieldClass::Float:
    case TRbFieldClass::Currency:
    case TRbFieldClass::BCD:
      return TRbEvValue::FromFloat(field->AsFloat());
    case TRbFieldClass::Boolean:
      return TRbEvValue::FromBoolean(field->AsBoolean());
    case TRbFieldClass::Other:
      break;
  }
  return TRbEvValue::Error(RbResFormat(rsRbEvUnknownFieldType, {field->FieldName()}));
}

TRbEvValue TRbEvElementWrapper::Evaluate(TRbFiFo&) {
  // Holding the shared pointer keeps the function alive until its evaluation ends, even if the
  // entry is removed meanwhile.
  const std::shared_ptr<TRbEvEmbeddedFunction> function = function_.lock();
  if (!function) return TRbEvValue::Error(RbResFormat(rsRbEvUnknownFunction, {name_}));
  return function->Evaluate();
}
