// The operators of the expression language over the four value kinds.
#include <cstdint>
#include <string>

#include "RbEvElements.h"
#include "common/RbResStrings.h"

namespace {

// The message names the operator by its RbOperatorText form and the kind by a resource word. AND
// and OR on floats or strings end here, as do the four ordering comparisons on Booleans.
TRbEvValue Incompatible(TRbEvOperator code, TRbResId word) {
  return TRbEvValue::Error(RbResFormat(rsRbEvIncompatible, {RbOperatorText(code), RbResString(word)}));
}

TRbEvValue Cannot(TRbResId verb, TRbResId word) {
  return TRbEvValue::Error(RbResFormat(rsRbEvCannot, {RbResString(verb), RbResString(word)}));
}

TRbEvValue Overflow() { return TRbEvValue::Error(RbResString(rsRbEvIntegerOverflow)); }

TRbEvValue DivideByZero() { return TRbEvValue::Error(RbResString(rsRbEvDivideByZero)); }

// Shared by the integer, float and string operators, whose default branches lead here. Its own
// default answers "not equal", so a caller has to deal with the arithmetic and logical codes
// before passing a code on.
template <class T>
TRbEvValue CompareValues(TRbEvOperator code, const T& l, const T& r) {
  switch (code) {
    case opLess:
      return TRbEvValue::FromBoolean(l < r);
    case opLessEqual:
      return TRbEvValue::FromBoolean(l <= r);
    case opGreater:
      return TRbEvValue::FromBoolean(l > r);
    case opGreaterEqual:
      return TRbEvValue::FromBoolean(l >= r);
    case opEqual:
      return TRbEvValue::FromBoolean(l == r);
    default:
      return TRbEvValue::FromBoolean(l != r);
  }
}

// OR and AND work on the bits: 6 OR 3 gives 7 and 6 AND 3 gives 2. Division leaves the integers
// altogether, so 7 / 2 is the float 3.5 and 6 / 3 is the float 2.
TRbEvValue IntegerOp(TRbEvOperator code, std::int32_t l, std::int32_t r) {
  std::int32_t result = 0;
  switch (code) {
    case opAdd:
      // 32-bit arithmetic: an overflow is an error value, not an exception ending the report.
      return __builtin_add_overflow(l, r, &result) ? Overflow() : TRbEvValue::FromInteger(result);
    case opSubtract:
      return __builtin_sub_overflow(l, r, &result) ? Overflow() : TRbEvValue::FromInteger(result);
    case opMultiply:
      return __builtin_mul_overflow(l, r, &result) ? Overflow() : TRbEvValue::FromInteger(result);
    case opDivide:
      if (r == 0) return DivideByZero();
      return TRbEvValue::FromFloat(static_cast<double>(l) / static_cast<double>(r));
    case opOr:
      return TRbEvValue::FromInteger(l | r);
    case opAnd:
      return TRbEvValue::FromInteger(l & r);
    default:
      return CompareValues(code, l, r);
  }
}

// Serves two floats and also an integer mixed with a float, which RbApplyOperator has converted to
// double beforehand.
TRbEvValue FloatOp(TRbEvOperator code, double l, double r) {
  switch (code) {
    case opAdd:
      return TRbEvValue::FromFloat(l + r);
    case opSubtract:
      return TRbEvValue::FromFloat(l - r);
    case opMultiply:
      return TRbEvValue::FromFloat(l * r);
    case opDivide:
      // Tested before dividing, so that a zero divisor becomes an error value instead of an
      // infinity or NaN. Negative zero compares equal to 0 and is caught too.
      if (r == 0) return DivideByZero();
      return TRbEvValue::FromFloat(l / r);
    case opOr:
    case opAnd:
      return Incompatible(code, rsRbEvWordNumeric);
    default:
      return CompareValues(code, l, r);
  }
}

// Addition joins the texts, and FromString then cuts the result to 255 characters. The other
// arithmetic operators answer an error value.
TRbEvValue StringOp(TRbEvOperator code, const std::string& l, const std::string& r) {
  switch (code) {
    case opAdd:
      return TRbEvValue::FromString(l + r);
    case opSubtract:
      return Cannot(rsRbEvVerbSubtract, rsRbEvWordString);
    case opMultiply:
      return Cannot(rsRbEvVerbMultiply, rsRbEvWordString);
    case opDivide:
      return Cannot(rsRbEvVerbDivide, rsRbEvWordString);
    case opOr:
    case opAnd:
      return Incompatible(code, rsRbEvWordString);
    default:
      // Byte-wise and case-sensitive; a proper prefix is less.
      return CompareValues(code, l, r);
  }
}

// The default branch is AND, so an operator added to the enumeration needs a case of its own here
// or it will be computed as AND.
TRbEvValue BooleanOp(TRbEvOperator code, bool l, bool r) {
  switch (code) {
    case opLess:
    case opLessEqual:
    case opGreater:
    case opGreaterEqual:
      return Incompatible(code, rsRbEvWordBoolean);
    case opEqual:
      return TRbEvValue::FromBoolean(l == r);
    case opNotEqual:
      return TRbEvValue::FromBoolean(l != r);
    case opAdd:
      return Cannot(rsRbEvVerbAdd, rsRbEvWordBoolean);
    case opSubtract:
      return Cannot(rsRbEvVerbSubtract, rsRbEvWordBoolean);
    case opMultiply:
      return Cannot(rsRbEvVerbMultiply, rsRbEvWordBoolean);
    case opDivide:
      return Cannot(rsRbEvVerbDivide, rsRbEvWordBoolean);
    case opOr:
      return TRbEvValue::FromBoolean(l || r);
    default:
      return TRbEvValue::FromBoolean(l && r);
  }
}

}  // namespace

// The operator's numeric value is the index, so the texts must stand in the order of the
// TRbEvOperator enumerators.
const char* RbOperatorText(TRbEvOperator code) {
  static const char* const kTexts[] = {"<", "<=", ">", ">=", "=", "<>", "+", "-", "OR", "*", "/", "AND", "NOT"};
  return kTexts[code];
}

// An error operand is answered unchanged, the left one first, so the earliest message survives a
// chain of operators. Integer and float meet as doubles: 1 + 2.5 is 3.5. Other mixed kinds meet as
// texts: 1 + 'a' is "1a", and 10 < '9' is true because "10" sorts before "9".
TRbEvValue RbApplyOperator(TRbEvOperator code, const TRbEvValue& left, const TRbEvValue& right) {
  if (left.Kind == evError) return left;
  if (right.Kind == evError) return right;
  if (left.Kind != right.Kind) {
    if (left.IsNumber() && right.IsNumber()) return FloatOp(code, left.Number(), right.Number());
    return StringOp(code, RbEvValueText(left), RbEvValueText(right));
  }
  switch (left.Kind) {
    case evInteger:
      return IntegerOp(code, left.Integer, right.Integer);
    case evFloat:
      return FloatOp(code, left.Float, right.Float);
    case evString:
      return StringOp(code, left.Text, right.Text);
    // Only Booleans are left here, since errors were answered at the top.
    default:
      return BooleanOp(code, left.Boolean, right.Boolean);
  }
}
