// The aggregate functions SUM, AVERAGE, MAX, MIN and COUNT.
#include "RbFunctions.h"
#include "common/RbResStrings.h"

namespace {

TRbEvValue WrongArguments(const char* name) { return TRbEvValue::Error(RbResFormat(rsRbFnWrongArguments, {name})); }

TRbEvValue CannotAdd(TRbEvKind kind) {
  const TRbResId word = kind == evString ? rsRbEvWordString : rsRbEvWordBoolean;
  return TRbEvValue::Error(RbResFormat(rsRbEvCannot, {RbResString(rsRbEvVerbAdd), RbResString(word)}));
}

// Yields -1, 0 or 1 from < alone, which serves numbers, texts and booleans alike: 2 against 5
// gives -1. A NaN is neither below nor above, so it counts as equal.
template <class T>
int Compare(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// --- SUM

void TRbEvSumFunction::AccumulateStep() {
  if (Args.size() != 1) return;  // Compute reports the wrong call
  const TRbEvValue& value = Args[0];
  // The first value fixes the total: a number starts it in its own kind, while a text or boolean
  // leaves an error that stays until ResetTotals.
  if (!assigned_) {
    assigned_ = true;
    if (value.IsNumber()) {
      total_ = value;
    } else {
      total_ = value.Kind == evError ? value : CannotAdd(value.Kind);
    }
    return;
  }
  if (total_.Kind == evError) return;
  switch (value.Kind) {
    case evInteger:
      if (total_.Kind == evInteger) {
        std::int32_t sum = 0;
        // The sum is checked at 32 bits: 2147483647 + 1 does not fit, so the total turns into the
        // overflow error instead of wrapping.
        if (__builtin_add_overflow(total_.Integer, value.Integer, &sum)) {
          total_ = TRbEvValue::Error(RbResString(rsRbEvIntegerOverflow));
        } else {
          total_.Integer = sum;
        }
      } else {
        total_.Float += value.Integer;
      }
      break;
    case evFloat:
      // Integers and floats mixed: the total continues as a float.
      total_ = TRbEvValue::FromFloat(total_.Number() + value.Float);
      break;
    case evString:
      total_ = CannotAdd(evString);
      break;
    case evBoolean:
    case evError:
      break;
  }
}

TRbEvValue TRbEvSumFunction::Compute() {
  if (Args.size() != 1) return WrongArguments(name_);
  return assigned_ ? total_ : TRbEvValue::FromInteger(0);
}

void TRbEvSumFunction::ResetTotals() {
  total_ = TRbEvValue();
  assigned_ = false;
}

// --- AVERAGE

void TRbEvAverageFunction::AccumulateStep() {
  if (Args.size() != 1) return;
  TRbEvSumFunction::AccumulateStep();
  ++passes_;
  // The running sum is divided at every pass: 1 and then 2 give 3 / 2 = 1.5. An error in the sum,
  // integer overflow included, becomes the average.
  average_ = total_.IsNumber() ? TRbEvValue::FromFloat(total_.Number() / passes_) : total_;
}

TRbEvValue TRbEvAverageFunction::Compute() {
  if (Args.size() != 1) return WrongArguments(name_);
  return average_;
}

void TRbEvAverageFunction::ResetTotals() {
  TRbEvSumFunction::ResetTotals();
  passes_ = 0;
  // With no pass since the reset, Compute answers this 0 and no division takes place.
  average_ = TRbEvValue::FromFloat(0);
}

// --- MAX and MIN

void TRbEvMaxFunction::AccumulateStep() {
  if (Args.size() != 1) return;
  const TRbEvValue& value = Args[0];
  if (!assigned_) {
    kept_ = value;
    assigned_ = true;
    return;
  }
  if (kept_.Kind == evError) return;
  if (kept_.IsNumber() && value.IsNumber()) {
    if (kept_.Kind == evInteger && value.Kind == evInteger) {
      // Better gets the sign of the new value against the kept one, so it alone decides which of
      // the two wins.
      if (Better(Compare(value.Integer, kept_.Integer))) kept_ = value;
    } else {
      // Integers and floats mixed: compare as numbers and keep a float.
      const double best = Better(Compare(value.Number(), kept_.Number())) ? value.Number() : kept_.Number();
      // An integer 3 that wins against 2.5 is kept as 3.0, so later integers are compared as
      // floats too.
      kept_ = TRbEvValue::FromFloat(best);
    }
  } else if (value.Kind == kept_.Kind) {
    const int comparison =
        value.Kind == evString ? Compare(value.Text, kept_.Text) : Compare(value.Boolean, kept_.Boolean);
    if (Better(comparison)) kept_ = value;
  }
}

TRbEvValue TRbEvMaxFunction::Compute() {
  if (Args.size() != 1) return WrongArguments(name_);
  return assigned_ ? kept_ : TRbEvValue::FromInteger(0);
}

void TRbEvMaxFunction::ResetTotals() {
  kept_ = TRbEvValue();
  assigned_ = false;
}

// --- COUNT

void TRbEvCountFunction::AccumulateStep() {
  // COUNT counts passes rather than values; a call with arguments is not counted, and Compute
  // answers it with an error.
  if (Args.empty()) ++count_;
}

TRbEvValue TRbEvCountFunction::Compute() {
  if (!Args.empty()) return TRbEvValue::Error("COUNT - " + RbResString(rsRbFnTooManyArguments));
  return TRbEvValue::FromInteger(count_);
}
