// The expression grammar, the operators and their coercions, as one table of expressions
// against (kind, value or exact message).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatSettings.h"
#include "common/RbError.h"
#include "expressions/RbEvEnvironment.h"
#include "expressions/RbEvaluator.h"
#include "ReportTestSupport.h"
#include "ResString.h"

namespace {

// One table row: the text to evaluate and the kind and value, or exact message, it must give. The
// comma-separator test builds its own rows from the same type.
struct Case {
  std::string expression;
  KindText expected;
};

// Makes a new evaluator for each call, so no compiled state passes from one row to the next.
// Syntax errors come back as values of the error kind, which lets a table row expect them like any
// other result.
KindText EvalExpression(const std::string& text, TRbEvEnvironment* local = nullptr) {
  TRbEvaluator evaluator;
  evaluator.SetLocalEnvironment(local);
  return Describe(evaluator.EvaluateText(text));
}

// The rows append the refused piece in double quotes. Messages are compared exactly, so this
// prefix must match the evaluator's text letter for letter.
const std::string kIllegal = "Illegal character in numeric contant ";

// Right-recursive splitting needs the operators right of a "-" or "/" exchanged to keep the usual
// results. 10 - 2 + 3 is worked as 10 - (2 - 3) = 11, and 12 / 3 * 2 as 12 / (3 / 2) = 8.
// Comparisons split before the words "and" and "or": 1 < 2 and 3 > 2 becomes 1 against "2 and 3 >
// 2", whose last piece "3 > 2" is then refused as a number. Hence the brackets in the rows that
// combine comparisons.
std::vector<Case> GrammarCases() {
  return {
      // the splitting grammar: no precedence parser, right-recursive levels
      {"1 + 2 * 3", Int(7)},
      {"10 - 4 - 3", Int(3)},
      {"10 - 2 + 3", Int(11)},
      {"12 / 3 * 2", Flt("8")},
      {"7 / 2", Flt("3.5")},
      {"1 + 2 = 3", Bool(true)},
      {"(1 + 2) * 3", Int(9)},
      {"-5 + 2", Int(-3)},
      {"- (2 + 3)", Int(-5)},
      {"+5", Int(5)},
      {"2147483648", Flt("2147483648")},
      {"1E3", Flt("1000")},
      {"1.5e2", Flt("150")},
      {"", Str(" ")},
      // coercion: integer beside float is a float, other mixes meet as text
      {"1 + 1.5", Flt("2.5")},
      {"1 + 'a'", Str("1a")},
      {"'a' + (1 = 1)", Str("aTrue")},
      {"2 = '2'", Bool(true)},
      {"'x' + 1 = 'x1'", Bool(true)},
      {"'It''s'", Str("It''s")},
      // comparisons
      {"(1 < 2) and (3 > 2)", Bool(true)},
      {"(1 < 2) or (3 < 2)", Bool(true)},
      {"2 <= 2", Bool(true)},
      {"2 >= 3", Bool(false)},
      {"2 <> 3", Bool(true)},
      {"1.5 > 1", Bool(true)},
      {"'ab' < 'abc'", Bool(true)},
      {"'B' < 'a'", Bool(true)},
      {"'a' = 'A'", Bool(false)},
      {"(1 = 1) = (2 = 2)", Bool(true)},
      {"1 < 2 and 3 > 2", Err(kIllegal + "\"3 > 2\"")},
      {"1 < 2 < 3", Err(kIllegal + "\"2 < 3\"")},
      // bitwise and logical words
      {"6 or 1", Int(7)},
      {"6 AND 3", Int(2)},
      {"(1 = 1) and (1 = 2)", Bool(false)},
      {"not (1 = 2)", Bool(true)},
      {"NOT(1 = 1)", Bool(false)},
      {"not 5", Err("Invalid use of NOT")},
      // "not" only as a word of its own: names that start with it are names
      {"Notes", Err("Unknown function : NOTES")},
      {"NOTHING", Err("Unknown function : NOTHING")},
      // operator errors
      {"1 / 0", Err("Cannot divide by 0")},
      {"1.0 / 0", Err("Cannot divide by 0")},
      {"'a' - 'b'", Err("Cannot subtract string expressions")},
      {"'a' * 2", Err("Cannot multiply string expressions")},
      {"'a' / 'b'", Err("Cannot divide string expressions")},
      {"(1 = 1) + (1 = 1)", Err("Cannot add boolean expressions")},
      {"(1 = 1) - (1 = 1)", Err("Cannot subtract boolean expressions")},
      {"(1 = 1) < (1 = 2)", Err("Operator < is not compatible with boolean expressions")},
      {"1.5 or 2", Err("Operator OR is not compatible with numeric expressions")},
      {"'a' and 'b'", Err("Operator AND is not compatible with string expressions")},
      {"(1 / 0) + 'x' / 'y'", Err("Cannot divide by 0")},  // the left error wins
      // a 32-bit overflow is an error value
      {"2147483647 + 1", Err("Integer overflow")},
      {"-2147483647 - 2", Err("Integer overflow")},
      {"65536 * 65536", Err("Integer overflow")},
      {"2147483647 + 1.0", Flt("2147483648")},
      // syntax errors become the value
      {"'abc", Err("Missing '")},
      {"'", Err("Missing '")},
      {"(1 + 2", Err("Missing )")},
      {"[abc", Err("Missing ]")},
      {"1.2.3", Err(kIllegal + "\"1.2.3\"")},
      {"1 2", Err(kIllegal + "\"1 2\"")},
      {"12abc", Err(kIllegal + "\"12abc\"")},
      {"#", Err("Error in expression : #")},
      {"   ", Err("Error in expression : ")},
      {"1E-3", Err(kIllegal + "\"1E\"")},   // split at its minus sign
      {"2 * -3", Err("Error in expression : ")},  // no unary minus after an operator
      {"XYZ(1)", Err("Unknown function : XYZ")},
      {"xyz", Err("Unknown function : XYZ")},
      {"[my name]", Err("Unknown function : my name")},
      {"upper('x')", Str("X")},
      {"UPPER('x')", Str("X")},
      {"upper('x'", Err("Unknown function : ")},
  };
}

TEST(Expression, GrammarOperatorsAndErrorsTable) {
  // Floats are compared by their text, which depends on the decimal separator, so the settings are
  // held for the length of the test.
  ScopedFormatSettings settings;
  // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the streamed
  // expression tells which row it was.
  for (const Case& c : GrammarCases()) EXPECT_EQ(EvalExpression(c.expression), c.expected) << c.expression;
}

TEST(Expression, StringsAreCutTo255Characters) {
  const std::string ascii(300, 'x');
  EXPECT_EQ(EvalExpression("'" + ascii + "'"), Str(std::string(255, 'x')));
  // Each literal is under the limit by itself, so this checks the cut of a computed value: 200
  // letters of the left operand leave room for 55 of the right.
  EXPECT_EQ(EvalExpression("'" + std::string(200, 'a') + "' + '" + std::string(200, 'b') + "'"),
            Str(std::string(200, 'a') + std::string(55, 'b')));
  // Characters, not bytes: 254 ASCII letters and a two-byte character are 255 characters.
  const std::string text = std::string(254, 'a') + "\xC3\xA9" + "z";
  // The text has 256 characters in 257 bytes, and only the "z" may go. A cut at 255 bytes would
  // split the two-byte character.
  EXPECT_EQ(EvalExpression("'" + text + "'"), Str(std::string(254, 'a') + "\xC3\xA9"));
  std::string wide, kept;
  // A three-byte character makes the difference large: the 255 characters kept take 765 bytes.
  for (int i = 0; i < 300; ++i) wide += "\xE4\xB8\xAD";
  for (int i = 0; i < 255; ++i) kept += "\xE4\xB8\xAD";
  EXPECT_EQ(RbCutText(wide), kept);
  // Exactly 255 characters in 256 bytes must come back whole.
  EXPECT_EQ(RbCutText(std::string(253, 'a') + "\xC3\xA9" + "z"), std::string(253, 'a') + "\xC3\xA9" + "z");
}

// Recursion grows with brackets and also with flat chains, since each operator hands the rest of
// the text to a further level. Both must end in an error value before the stack runs out.
TEST(Expression, DeeplyNestedTextIsRefusedNotAStackOverflow) {
  const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
  EXPECT_EQ(EvalExpression(deep), Err("Expression too complex"));
  std::string chain = "1";
  for (int i = 0; i < 5000; ++i) chain += "+1";
  EXPECT_EQ(EvalExpression(chain), Err("Expression too complex"));
  // Guards the other side of the limit: 20 levels of brackets still have to work.
  EXPECT_EQ(EvalExpression(std::string(20, '(') + "2" + std::string(20, ')') + " * 3"), Int(6));
}

// The swap of "+" and "-" on the right of a "-" leaves bracketed names alone.
TEST(Expression, SignExchangeSkipsBracketedNames) {
  // Each name holds an operator, and the name with the opposite operator has another value, so an
  // exchange inside the brackets would show up in the result.
  TRbEvEnvironment local;
  local.DefineEntry("A+B", "4");
  local.DefineEntry("A-B", "100");
  local.DefineEntry("A*B", "2");
  local.DefineEntry("A/B", "50");
  local.Activate();
  // The right side becomes 1 - [a+b] = 1 - 4 = -3, and 10 - (-3) = 13. Had the name been changed
  // to A-B, the result would be 10 - (1 - 100) = 109.
  EXPECT_EQ(EvalExpression("10 - 1 + [a+b]", &local), Int(13));
  EXPECT_EQ(EvalExpression("10 - [a-b]", &local), Int(-90));
  // Worked as 8 / (2 / 2) = 8; reading A/B instead would give 8 / (2 / 50) = 200.
  EXPECT_EQ(EvalExpression("8 / 2 * [a*b]", &local), Flt("8"));
  local.Deactivate();
}

TEST(Expression, EvaluateBeforeCompileRaises) {
  TRbEvaluator evaluator;
  // The exception is caught by hand because its text is checked too, not just its type.
  try {
    evaluator.Evaluate();
    FAIL() << "no exception";
  } catch (const ERbError& e) {
    EXPECT_STREQ(e.what(), "Evaluator not prepared");
  }
  evaluator.Compile("1");
  EXPECT_EQ(Describe(evaluator.Evaluate()), Int(1));
  // Discard takes the evaluator back to the unprepared state, so Evaluate must raise again until
  // the next Compile.
  evaluator.Discard();
  EXPECT_THROW(evaluator.Evaluate(), ERbError);
}

TEST(Expression, CompiledOnceEvaluatedManyTimes) {
  TRbEvaluator evaluator;
  evaluator.Compile("2 * 3 + 1");
  EXPECT_TRUE(evaluator.Compiled());
  EXPECT_FALSE(evaluator.HasAggregates());
  // Evaluating must not use up or alter the compiled queue, so repeated calls agree.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Describe(evaluator.Evaluate()), Int(7));
  evaluator.Compile("'again'");  // a second Compile replaces the queue
  EXPECT_EQ(Describe(evaluator.Evaluate()), Str("again"));
}

// Where the locale applies: float literals (written with a point), the text of floats, and
// the quoted literal of a failed conversion.
TEST(Expression, CommaDecimalSeparator) {
  TFormatSettings comma = DefaultFormatSettings();
  comma.DecimalSeparator = ',';
  // The thousand separator changes as well, so that the two stay distinct and 1234.5 can be
  // formatted as 1.234,50.
  comma.ThousandSeparator = '.';
  ScopedFormatSettings settings(comma);
  // In 2.5 = '2,5' the float meets a string and is compared by its localized text, which makes the
  // two equal. The literal itself still needs the point, so 1,5 is refused.
  const std::vector<Case> cases{
      {"1 + 1.5", Flt("2,5")},
      {"7 / 2", Flt("3,5")},
      {"12 / 3 * 2", Flt("8")},
      {"'a' + 1.5", Str("a1,5")},
      {"2.5 = '2,5'", Bool(true)},
      {"1.2.3", Err(kIllegal + "\"1,2,3\"")},
      {"1,5", Err(kIllegal + "\"1,5\"")},
      {"STR(2.5)", Str("2,5")},
      {"FORMATNUMERIC('#,##0.00', 1234.5)", Str("1.234,50")},
      {"1E3", Flt("1000")},
      {"1 + 2 * 3", Int(7)},
  };
  for (const Case& c : cases) EXPECT_EQ(EvalExpression(c.expression), c.expected) << c.expression;
}

TEST(Expression, MessagesAndWordsAreResourceStrings) {
  // The hook picks by the native text, ignores the number and hands back unchanged what it does
  // not translate.
  SetResStringHook([](int, const std::string& native) {
    // The literal is closed after \xBC because a hex escape takes in all hex digits that follow,
    // and the "c" of "cke" is one.
    if (native == "Cannot %s %s expressions") return std::string("Kann %s-Ausdr\xC3\xBC""cke nicht %s");
    if (native == "string") return std::string("Text");
    if (native == "subtract") return std::string("subtrahieren");
    if (native == "True") return std::string("Wahr");
    if (native == "Missing %s") return std::string("Fehlt %d");  // does not fit its argument
    return native;
  });
  // The operator and the kind are translated separately and then put into the translated pattern,
  // in the order of the native one.
  EXPECT_EQ(EvalExpression("'a' - 'b'"), Err("Kann subtrahieren-Ausdr\xC3\xBC""cke nicht Text"));
  EXPECT_EQ(EvalExpression("'x' + (1 = 1)"), Str("xWahr"));
  EXPECT_EQ(EvalExpression("'abc"), Err("Missing '"));  // the native pattern stands in
  // The hook outlasts the test unless it is cleared, and later tests expect the native messages.
  SetResStringHook({});
  EXPECT_EQ(EvalExpression("'x' + (1 = 1)"), Str("xTrue"));
}

}  // namespace
