/*
 * Computes the scalar expression functions from argument values that were evaluated beforehand.
 * Each Compute checks the argument count before it touches Args, then the kinds, and returns
 * either a result or an error value. Integer results are 32 bits wide, so INT and DIV test the
 * range before they narrow a value. Text is treated as UTF-8, with the case and character-length
 * helpers doing the byte work.
 */
#include "RbFunctions.h"

#include <cmath>
#include <cstdint>

#include "DateUtils.h"
#include "FloatFormat.h"
#include "MathUtils.h"
#include "common/RbResStrings.h"
#include "RbText.h"
#include "StrConvert.h"

namespace {

TRbEvValue FunctionWrongArguments(const char* name) { return TRbEvValue::Error(RbResFormat(rsRbFnWrongArguments, {name})); }

TRbEvValue FunctionOverflow() { return TRbEvValue::Error(RbResString(rsRbEvIntegerOverflow)); }

// UPPER, LOWER and PRETTY: one string argument.
template <class Convert>
TRbEvValue CaseFunction(const std::vector<TRbEvValue>& args, const char* name, Convert convert) {
  if (args.size() != 1) return TRbEvValue::Error(RbResFormat(rsRbFnMissingArgument, {name}));
  // An error argument is passed on unchanged, so its own message survives; any other non-string
  // kind gets the general error.
  if (args[0].Kind == evError) return args[0];
  if (args[0].Kind != evString) return TRbEvValue::Error();
  return TRbEvValue::FromString(convert(args[0].Text));
}

// A double within the 32-bit range after rounding or truncation.
bool FitsInt32(double value) { return value > -2147483649.0 && value < 2147483648.0; }

}  // namespace

TRbEvValue TRbEvIfFunction::Compute() {
  // Both branches were evaluated before this call, but an error in the branch not chosen is
  // dropped. An error as the condition is reported as wrong arguments, since its kind is not
  // Boolean.
  if (Args.size() != 3 || Args[0].Kind != evBoolean) return FunctionWrongArguments("IF");
  return Args[0].Boolean ? Args[1] : Args[2];
}

TRbEvValue TRbEvStrFunction::Compute() {
  if (Args.size() == 1) {
    switch (Args[0].Kind) {
      case evInteger:
        return TRbEvValue::FromString(IntToStr(Args[0].Integer));
      case evFloat:
        return TRbEvValue::FromString(FloatToStr(Args[0].Float));
      case evBoolean:
        return TRbEvValue::FromString(Args[0].Boolean ? "True" : "False");
      // Strings and errors end here too: a text argument is a conversion error, not returned as it
      // is.
      default:
        break;
    }
  }
  return TRbEvValue::Error(RbResString(rsRbFnConversionError));
}

TRbEvValue TRbEvUpperFunction::Compute() { return CaseFunction(Args, "UPPER", RbUpperCase); }

TRbEvValue TRbEvLowerFunction::Compute() { return CaseFunction(Args, "LOWER", RbLowerCase); }

TRbEvValue TRbEvPrettyFunction::Compute() { return CaseFunction(Args, "PRETTY", RbPrettyCase); }

TRbEvValue TRbEvTimeFunction::Compute() {
  if (!Args.empty()) return TRbEvValue::Error();
  return TRbEvValue::FromString(TimeToStr(Time()));
}

TRbEvValue TRbEvDateFunction::Compute() {
  if (!Args.empty()) return TRbEvValue::Error();
  return TRbEvValue::FromString(DateToStr(Date()));
}

// Copies by walking the UTF-8 text twice, first to the start character, then over the wanted
// length. With 'Hello', start 2 and length 3, index is 1, at stops at byte 1 and end at byte 4,
// which gives 'ell'.
TRbEvValue TRbEvCopyFunction::Compute() {
  if (Args.size() != 3 || Args[0].Kind != evString || Args[1].Kind != evInteger || Args[2].Kind != evInteger)
    return TRbEvValue::Error();
  // Characters, not bytes: the start and the length count the text's characters.
  const std::string& text = Args[0].Text;
  const std::int64_t index = std::max<std::int64_t>(Args[1].Integer, 1) - 1;  // 1-based; 0 counts as 1
  const std::int64_t length = Args[2].Integer;
  if (length <= 0) return TRbEvValue::FromString("");
  // The min keeps at within the text when the last character is cut short; substr would throw for
  // a start past the end. A start beyond the text leaves at equal to the size and yields an empty
  // string.
  std::size_t at = 0;
  for (std::int64_t skipped = 0; skipped < index && at < text.size(); ++skipped)
    at += std::min(RbCharLength(static_cast<unsigned char>(text[at])), text.size() - at);
  std::size_t end = at;
  for (std::int64_t taken = 0; taken < length && end < text.size(); ++taken)
    end += std::min(RbCharLength(static_cast<unsigned char>(text[end])), text.size() - end);
  return TRbEvValue::FromString(text.substr(at, end - at));
}

TRbEvValue TRbEvTrue::Compute() {
  if (!Args.empty()) return TRbEvValue::Error(RbResString(rsRbFnTooManyArguments));
  return TRbEvValue::FromBoolean(true);
}

TRbEvValue TRbEvFalse::Compute() {
  if (!Args.empty()) return TRbEvValue::Error(RbResString(rsRbFnTooManyArguments));
  return TRbEvValue::FromBoolean(false);
}

TRbEvValue TRbEvIntFunction::Compute() {
  if (Args.size() != 1 || !Args[0].IsNumber()) return FunctionWrongArguments("INT");
  if (Args[0].Kind == evInteger) return Args[0];
  // Truncation goes toward zero: 2.7 gives 2 and -2.7 gives -2.
  const double truncated = std::trunc(Args[0].Float);
  // The test must come before the cast, because converting an out-of-range double to an integer is
  // undefined. NaN fails both comparisons and is reported as overflow as well.
  if (!FitsInt32(truncated)) return FunctionOverflow();
  return TRbEvValue::FromInteger(static_cast<std::int32_t>(truncated));
}

TRbEvValue TRbEvFracFunction::Compute() {
  if (Args.size() != 1 || !Args[0].IsNumber()) return TRbEvValue::Error();
  if (Args[0].Kind == evInteger) return TRbEvValue::FromFloat(0);
  // The sign is kept: -2.75 gives -0.75.
  return TRbEvValue::FromFloat(Args[0].Float - std::trunc(Args[0].Float));
}

TRbEvValue TRbEvSQRTFunction::Compute() {
  // The order of the tests matters: Args[0] may be read only after the size is known to be 1.
  if (Args.size() != 1 || !Args[0].IsNumber() || Args[0].Number() < 0)
    return TRbEvValue::Error(RbResString(rsRbFnInvalidSqrt));
  return TRbEvValue::FromFloat(std::sqrt(Args[0].Number()));
}

TRbEvValue TRbEvDivFunction::Compute() {
  if (Args.size() != 2 || !Args[0].IsNumber() || !Args[1].IsNumber()) return FunctionWrongArguments("DIV");
  // 64 bits wide, so that dividing the smallest 32-bit integer by -1 does not overflow.
  std::int64_t operands[2];
  for (int i = 0; i < 2; ++i) {
    const TRbEvValue& arg = Args[static_cast<std::size_t>(i)];
    if (arg.Kind == evInteger) {
      operands[i] = arg.Integer;
    } else {
      // Halves to the even neighbour, so 6.5 becomes 6.
      if (!FitsInt32(std::nearbyint(arg.Float))) return FunctionOverflow();
      operands[i] = Round(arg.Float);
    }
  }
  // Tested after rounding, so a divisor of 0.4 also counts as zero.
  if (operands[1] == 0) return TRbEvValue::Error(RbResString(rsRbFnDivisionByZero));
  // Integer division drops the fraction toward zero: -7 by 2 gives -3.
  const std::int64_t quotient = operands[0] / operands[1];
  // -2147483648 by -1 gives 2147483648, one more than a 32-bit integer holds.
  if (!FitsInt32(static_cast<double>(quotient))) return FunctionOverflow();
  return TRbEvValue::FromInteger(static_cast<std::int32_t>(quotient));
}

TRbEvValue TRbEvTypeOfFunction::Compute() {
  if (Args.size() != 1) return FunctionWrongArguments("TypeOf");
  // An error argument is not passed on here; the result names its kind like that of any other
  // value.
  return TRbEvValue::FromString(RbEvKindName(Args[0].Kind));
}

TRbEvValue TRbEvFormatNumericFunction::Compute() {
  if (Args.size() != 2 || Args[0].Kind != evString || !Args[1].IsNumber()) return TRbEvValue::Error();
  // An exception from the formatting becomes an error value, so a bad format string does not break
  // off the evaluation.
  try {
    return TRbEvValue::FromString(FormatFloat(Args[0].Text, Args[1].Number()));
  } catch (const std::exception&) {
    return TRbEvValue::Error(RbResString(rsRbFnInvalidFormat));
  }
}
