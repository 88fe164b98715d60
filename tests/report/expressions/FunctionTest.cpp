// The built-in functions and the function library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DateUtils.h"
#include "FormatSettings.h"
#include "expressions/RbEvaluator.h"
#include "expressions/RbExprLibrary.h"
#include "expressions/RbFunctionLibrary.h"
#include "expressions/RbFunctions.h"
#include "ReportTestSupport.h"

namespace {

// The evaluator gets no datasets and no local environment, so the rows depend on the functions,
// literals and operators.
KindText EvalFunction(const std::string& text) {
  TRbEvaluator evaluator;
  return Describe(evaluator.EvaluateText(text));
}

struct FunctionCase {
  std::string expression;
  KindText expected;
};

// Wrong arguments give error values, in part with an empty message, and the rows fix that text
// exactly. An error in an argument can pass through: UPPER(1 / 0) reports the division, not its
// own message.
TEST(Functions, Table) {
  ScopedFormatSettings settings;
  // COPY counts characters from 1, takes a start of 0 as 1 and stops at the end of the text:
  // COPY('abcdef', 5, 10) gives "ef". DIV rounds its arguments to integers first, halves to the
  // even neighbour, so 7.5 becomes 8 and 8 / 2 = 4, while a divisor of 0.4 becomes 0 and is
  // refused. INT cuts toward zero, and FRAC keeps the sign. Literals are split after a hex escape
  // where the next letter is itself a hex digit.
  const std::vector<FunctionCase> cases{
      {"IF(1 = 1, 'a', 2)", Str("a")},
      {"IF(1 = 2, 'a', 2)", Int(2)},
      {"IF(1 = 2, 'a', 1 / 0)", Err("Cannot divide by 0")},
      {"IF(1, 2, 3)", Err("Wrong arguments for IF")},
      {"IF(1 = 1, 2)", Err("Wrong arguments for IF")},
      {"STR(2.5)", Str("2.5")},
      {"STR(7)", Str("7")},
      {"STR(1 = 1)", Str("True")},
      {"STR('x')", Err("Conversion error")},
      {"STR(1, 2)", Err("Conversion error")},
      {"UPPER('abc')", Str("ABC")},
      {"UPPER('\xC3\xA9t\xC3\xA9')", Str("\xC3\x89T\xC3\x89")},
      {"LOWER('AbC')", Str("abc")},
      {"PRETTY('hELLO wORLD')", Str("Hello world")},
      {"PRETTY('\xC3\xA9LAN')", Str("\xC3\x89lan")},
      {"PRETTY('')", Str("")},
      {"UPPER(5)", Err("")},
      {"UPPER(1 / 0)", Err("Cannot divide by 0")},
      {"UPPER()", Err("Missing argument for UPPER")},
      {"LOWER('a', 'b')", Err("Missing argument for LOWER")},
      {"PRETTY()", Err("Missing argument for PRETTY")},
      {"COPY('abcdef', 0, 3)", Str("abc")},
      {"COPY('abcdef', 2, 3)", Str("bcd")},
      {"COPY('abcdef', 5, 10)", Str("ef")},
      {"COPY('abcdef', 9, 1)", Str("")},
      {"COPY('abcdef', 2,-1)", Str("")},
      {"COPY('abcdef', 2, -1)", Err("")},  // a blank before the minus makes it a binary one
      {"COPY('abc', 2.0, 1)", Err("")},
      {"COPY('abc', 1)", Err("")},
      // characters, not bytes ("a", two-byte e-acute, "b")
      {"COPY('a\xC3\xA9" "b', 2, 2)", Str("\xC3\xA9" "b")},
      {"COPY('a\xC3\xA9" "b', 1, 2)", Str("a\xC3\xA9")},
      {"COPY('a\xC3\xA9" "b', 3, 2)", Str("b")},
      {"COPY('\xC2\xB5m', 1, 1)", Str("\xC2\xB5")},                    // micro sign
      {"COPY('\xC2\xB5m', 2, 1)", Str("m")},
      {"COPY('kg/m\xC2\xB3', 5, 1)", Str("\xC2\xB3")},                 // superscript three
      {"COPY('20 \xC2\xB0" "C', 4, 2)", Str("\xC2\xB0" "C")},          // degree sign
      {"COPY('\xCF\x83\xCF\x83\xE4\xB8\xAD" "x', 2, 2)", Str("\xCF\x83\xE4\xB8\xAD")},  // sigma, zhong
      {"COPY('\xE4\xB8\xAD" "abc', 2, 9)", Str("abc")},
      {"UPPER('\xCF\x83 \xE4\xB8\xAD \xC2\xB0" "c')", Str("\xCE\xA3 \xE4\xB8\xAD \xC2\xB0" "C")},
      {"LOWER('\xCE\xA3" "A')", Str("\xCF\x83" "a")},
      {"PRETTY('\xCF\x83-\xCE\xA9')", Str("\xCE\xA3-\xCF\x89")},
      {"PRETTY('\xE4\xB8\xAD" "ABC')", Str("\xE4\xB8\xAD" "abc")},
      {"TRUE", Bool(true)},
      {"false", Bool(false)},
      {"TRUE(1)", Err("Too many arguments")},
      {"INT(-2.7)", Int(-2)},
      {"INT(2.7)", Int(2)},
      {"INT(5)", Int(5)},
      {"INT('5')", Err("Wrong arguments for INT")},
      {"INT(1E10)", Err("Integer overflow")},
      {"FRAC(-2.75)", Flt("-0.75")},
      {"FRAC(3)", Flt("0")},
      {"FRAC('x')", Err("")},
      {"SQRT(16)", Flt("4")},
      {"SQRT(2.25)", Flt("1.5")},
      {"SQRT(-1)", Err("Invalid argument to SQRT function")},
      {"SQRT('x')", Err("Invalid argument to SQRT function")},
      {"DIV(7, 2)", Int(3)},
      {"DIV(6.5, 2)", Int(3)},  // 6.5 rounds to the even 6
      {"DIV(7.5, 2)", Int(4)},  // 7.5 rounds to the even 8
      {"DIV(-7, 2)", Int(-3)},
      {"DIV(1, 0)", Err("Division by Zero")},
      {"DIV(1, 0.4)", Err("Division by Zero")},
      {"DIV(1)", Err("Wrong arguments for DIV")},
      {"DIV('a', 1)", Err("Wrong arguments for DIV")},
      {"TYPEOF(1.5)", Str("FLOAT")},
      {"TYPEOF(1)", Str("INTEGER")},
      {"TYPEOF('a')", Str("STRING")},
      {"TYPEOF(1 = 1)", Str("BOOLEAN")},
      {"TYPEOF(1 / 0)", Str("ERROR")},
      {"TYPEOF()", Err("Wrong arguments for TypeOf")},
      {"FORMATNUMERIC('0.00', 3.14159)", Str("3.14")},
      {"FORMATNUMERIC('#,##0', 1234567)", Str("1,234,567")},
      {"FORMATNUMERIC('0.0;(0.0)', 0-2.5)", Str("(2.5)")},
      {"FORMATNUMERIC(1, 2)", Err("")},
      {"FORMATNUMERIC('0')", Err("")},
      {"TIME(1)", Err("")},
      {"DATE(1)", Err("")},
      {"IF(TRUE, UPPER('a') + STR(DIV(9, 2)), 'b')", Str("A4")},
      {"COPY('abc',, 2)", Err("")},  // an empty argument is an error element
  };
  // The loop goes on after a failing row, and the streamed expression names it.
  for (const FunctionCase& c : cases) EXPECT_EQ(EvalFunction(c.expression), c.expected) << c.expression;
}

TEST(Functions, TimeAndDateUseTheProgramFormats) {
  ScopedFormatSettings settings;
  const TRbEvValue date = TRbEvaluator().EvaluateText("DATE");
  EXPECT_EQ(date.Kind, evString);
  // The expected text is made by the same library call the program uses, so the check holds under
  // whatever date format is set.
  EXPECT_EQ(date.Text, DateToStr(Date()));
  const TRbEvValue time = TRbEvaluator().EvaluateText("TIME");
  EXPECT_EQ(time.Kind, evString);
  TDateTime parsed = 0;
  // The clock may move on between two readings, so the text is only checked to parse as a time and
  // not compared with a second reading.
  EXPECT_TRUE(TryStrToTime(time.Text, parsed)) << time.Text;
}

TEST(FunctionLibrary, TwentyOneBuiltInsInOrderWithTextsAndCodes) {
  const TRbFunctionLibrary& library = FunctionLibrary();
  // At least 21, not exactly: registration adds to this shared library, as the TWICE test does.
  // ASSERT stops the test here because the loop below dereferences the entries.
  ASSERT_GE(library.Count(), 21);
  const std::vector<std::string> names{"IF",  "STR", "UPPER", "LOWER", "PRETTY", "TIME",  "DATE",
                                       "COPY", "SUM", "COUNT", "MAX",  "MIN",    "AVERAGE", "TRUE",
                                       "FALSE", "INT", "FRAC", "SQRT", "DIV",   "TYPEOF", "FORMATNUMERIC"};
  // The position is part of what is checked, so a new built-in placed among these would shift the
  // names and fail the test.
  for (int i = 0; i < 21; ++i) {
    EXPECT_EQ(library.EntryAt(i)->Name, names[static_cast<std::size_t>(i)]);
    EXPECT_EQ(library.EntryAt(i)->Vendor, "Built-in");
  }
  EXPECT_EQ(library.EntryAt(0)->Description,
            "IF(<Exp>, <X>, <Y>)|Returns <X> or <Y> depending on the boolean expression <Exp>");
  EXPECT_EQ(library.EntryAt(0)->ArgumentCodes, "5BVV");
  EXPECT_EQ(library.EntryAt(18)->Description, "DIV(<X>, <Y>) | Integer division of <X> by <Y>");
  EXPECT_EQ(library.EntryAt(18)->ArgumentCodes, "2NN");
  EXPECT_EQ(library.EntryAt(7)->Description, "COPY(<X>, <St>,<Len>)|Returns a substring of string X");
  EXPECT_EQ(library.EntryAt(20)->ArgumentCodes, "7SN");
  // Count() is the first index past the end; it and a negative index give null, so callers can
  // test the result.
  EXPECT_EQ(library.EntryAt(library.Count()), nullptr);
  EXPECT_EQ(library.EntryAt(-1), nullptr);

  // Looking up "sum" in lower case finds SUM. The caller owns the new element through the returned
  // pointer.
  auto sum = library.NewElement("sum");
  ASSERT_NE(dynamic_cast<TRbEvSumFunction*>(sum.get()), nullptr);
  // This flag sets apart the functions that gather values over records; UPPER below must not carry
  // it.
  EXPECT_TRUE(sum->Aggregate);
  // The temporary element lives until the end of this statement, so its raw pointer is only
  // compared and not kept.
  EXPECT_NE(dynamic_cast<TRbEvAverageFunction*>(library.NewElement("Average").get()), nullptr);
  EXPECT_FALSE(library.NewElement("UPPER")->Aggregate);
  auto unknown = library.NewElement("nope");
  // An unknown name gives an error element instead of null, and its message keeps the caller's
  // spelling. The cast is asserted before Message is read.
  auto* error = dynamic_cast<TRbEvElementError*>(unknown.get());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->Message, "Unknown function : nope");
}

class TwiceFunction : public TRbEvElementFunction {
public:
  // Checks the number and kind of the arguments before reading them and reports a misfit as an
  // error value, so it reaches the caller as the result of the expression.
  TRbEvValue Compute() override {
    if (Args.size() != 1 || Args[0].Kind != evInteger) return TRbEvValue::Error("TWICE wants an integer");
    return TRbEvValue::FromInteger(2 * Args[0].Integer);
  }
};

TEST(FunctionLibrary, RegisteredFunctionIsCalledByName) {
  // The library outlives the test, so a repeated run in the same process finds TWICE already there
  // and must not register it again.
  if (!FunctionLibrary().Find("TWICE"))
    RegisterExpressionFunction(RbFunctionClass<TwiceFunction>, "TWICE", "TWICE(<X>)|Doubles <X>", "Tests", "2N");
  // The name is found in lower case and the result takes part in further arithmetic: 2 * 21 + 1 =
  // 43.
  EXPECT_EQ(EvalFunction("twice(21) + 1"), Int(43));
  EXPECT_EQ(EvalFunction("TWICE('a')"), Err("TWICE wants an integer"));
}

}  // namespace
