/*
 * Turns an expression text into a queue of elements in prefix order: an operator stands before its
 * operands, a function before its arguments. Comparison, Addition, Multiplication and Factor each
 * split at tighter binding operators and hand the pieces down; Factor reads literals and names, or
 * starts again at Comparison for a parenthesis. Name asks the function library first, then
 * Variable tries the datasets and EnvironmentLookup the environments. All append to the same
 * queue, so the order of the calls is the order of evaluation, and a malformed piece is appended
 * as an error element.
 */
#include "RbExprParser.h"

#include <charconv>
#include <memory>

#include "FormatSettings.h"
#include "RbEvEnvironment.h"
#include "RbExprLibrary.h"
#include "RbFiFo.h"
#include "RbFunctionLibrary.h"
#include "common/RbResStrings.h"
#include "RbText.h"
#include "StrConvert.h"

namespace {

// Where a level splits: the left text ends before leftEnd, the right text starts at rightBegin.
struct Split {
  bool found = false;
  std::size_t leftEnd = 0;
  std::size_t rightBegin = 0;
  TRbEvOperator code = opAdd;
};

// Quote, bracket and parenthesis state of a left-to-right walk.
class ScanState {
public:
  // A quote inside brackets and a bracket inside quotes are plain characters, so [Owner's name]
  // does not open a string.
  void Step(char c) {
    if (c == '\'' && !inBracket_) {
      inQuote_ = !inQuote_;
    } else if (c == '[' && !inQuote_) {
      inBracket_ = true;
    } else if (c == ']' && inBracket_ && !inQuote_) {
      inBracket_ = false;
    } else if (!inQuote_ && !inBracket_) {
      if (c == '(') ++depth_;
      if (c == ')') --depth_;
    }
  }
  // A surplus closing parenthesis makes the depth negative, which does not count as top level
  // either.
  bool TopLevel() const { return depth_ == 0 && !inQuote_ && !inBracket_; }

private:
  bool inQuote_ = false;
  bool inBracket_ = false;
  int depth_ = 0;
};

bool WordAt(std::string_view text, std::size_t pos, std::string_view word) {
  if (pos + word.size() > text.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (RbAsciiUpper(text[pos + i]) != RbAsciiUpper(word[i])) return false;
  return true;
}

// Walks from the first to the next-to-last character; the first position where `match` finds
// an operator, outside quotes, brackets and parentheses and not at the first character, splits.
template <class Match>
Split FindSplit(std::string_view text, Match match) {
  ScanState state;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    state.Step(text[i]);
    // The first character is stepped over but not matched, which leaves a leading sign to Factor.
    // Stopping before the last character lets a matcher read text[i + 1].
    if (i > 0 && state.TopLevel()) {
      Split split = match(text, i);
      if (split.found) return split;
    }
  }
  return {};
}

Split Symbol(std::size_t pos, std::size_t length, TRbEvOperator code) { return {true, pos, pos + length, code}; }

// " or " and " and ": the left text keeps the blank before the word, the right text starts
// after the word.
Split Word(std::string_view text, std::size_t pos, std::string_view word, TRbEvOperator code) {
  if (text[pos] == ' ' && WordAt(text, pos + 1, word) && WordAt(text, pos + 1 + word.size(), " "))
    return {true, pos + 1, pos + 1 + word.size(), code};
  return {};
}

// Swaps two operator characters wherever they stand outside quotes, brackets and parentheses,
// so that "a - b + c" is computed as a - (b - c).
std::string Exchange(std::string_view text, char a, char b) {
  // Works on a copy of the same length. Parenthesised parts keep their operators, because they are
  // computed as a unit.
  std::string result(text);
  ScanState state;
  for (char& c : result) {
    state.Step(c);
    if (!state.TopLevel()) continue;
    if (c == a) {
      c = b;
    } else if (c == b) {
      c = a;
    }
  }
  return result;
}

// Control characters count as blanks. The cast keeps UTF-8 bytes above 127 from turning negative
// and passing the test.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void TRbExprParser::Parse(std::string_view text) {
  // An empty text gives a string of one blank. A text made only of blanks is not replaced and ends
  // as an error in Factor.
  if (text.empty()) text = "' '";
  Comparison(text, 0);
}

// Depth counts calls, not parentheses: one pair costs four levels, from Comparison through Factor
// back to Comparison, and each further operator in a chain costs one. The error element takes the
// place of the piece that was not parsed.
bool TRbExprParser::TooDeep(int depth) {
  if (depth <= kMaxNesting) return false;
  Error(RbResString(rsRbEvTooComplex));
  return true;
}

void TRbExprParser::Error(std::string message) {
  queue_.Append(std::make_unique<TRbEvElementError>(std::move(message)));
}

// Example: "1 + 2 < 4" splits at "<", and its left part then splits at "+", so the queue reads <,
// +, 1, 2, 4.
void TRbExprParser::Comparison(std::string_view text, int depth) {
  if (TooDeep(depth)) return;
  const Split split = FindSplit(text, [](std::string_view t, std::size_t i) -> Split {
    switch (t[i]) {
      case '<':
        // The two-character operators are tested first; otherwise "a <> b" would split at "<" and
        // leave "> b" as the right side.
        if (t[i + 1] == '>') return Symbol(i, 2, opNotEqual);
        if (t[i + 1] == '=') return Symbol(i, 2, opLessEqual);
        return Symbol(i, 1, opLess);
      case '=':
        return Symbol(i, 1, opEqual);
      case '>':
        if (t[i + 1] == '=') return Symbol(i, 2, opGreaterEqual);
        return Symbol(i, 1, opGreater);
      default:
        return {};
    }
  });
  if (!split.found) {
    Addition(text, depth + 1);
    return;
  }
  queue_.Append(std::make_unique<TRbEvElementOperator>(split.code));
  Addition(text.substr(0, split.leftEnd), depth + 1);
  Addition(text.substr(split.rightBegin), depth + 1);
}

void TRbExprParser::Addition(std::string_view text, int depth) {
  if (TooDeep(depth)) return;
  const Split split = FindSplit(text, [](std::string_view t, std::size_t i) -> Split {
    if (t[i] == '+') return Symbol(i, 1, opAdd);
    if (t[i] == '-') return Symbol(i, 1, opSubtract);
    return Word(t, i, "or", opOr);
  });
  if (!split.found) {
    Multiplication(text, depth + 1);
    return;
  }
  queue_.Append(std::make_unique<TRbEvElementOperator>(split.code));
  Multiplication(text.substr(0, split.leftEnd), depth + 1);
  const std::string_view right = text.substr(split.rightBegin);
  if (split.code == opSubtract) {
    // The rest is parsed as one right operand, so its signs are swapped to keep the usual result:
    // 10 - 3 + 2 becomes 10 - (3 - 2), which is 9, and 10 - 3 - 2 becomes 10 - (3 + 2), which is
    // 5. The temporary string lives until the nested call returns.
    Addition(Exchange(right, '+', '-'), depth + 1);
  } else {
    Addition(right, depth + 1);
  }
}

void TRbExprParser::Multiplication(std::string_view text, int depth) {
  if (TooDeep(depth)) return;
  const Split split = FindSplit(text, [](std::string_view t, std::size_t i) -> Split {
    if (t[i] == '*') return Symbol(i, 1, opMultiply);
    if (t[i] == '/') return Symbol(i, 1, opDivide);
    return Word(t, i, "and", opAnd);
  });
  if (!split.found) {
    Factor(text, depth + 1);
    return;
  }
  queue_.Append(std::make_unique<TRbEvElementOperator>(split.code));
  Factor(text.substr(0, split.leftEnd), depth + 1);
  const std::string_view right = text.substr(split.rightBegin);
  if (split.code == opDivide) {
    // The same for division: 24 / 4 * 2 becomes 24 / (4 / 2), which is 12, and 24 / 4 / 2 becomes
    // 24 / (4 * 2), which is 3.
    Multiplication(Exchange(right, '*', '/'), depth + 1);
  } else {
    Multiplication(right, depth + 1);
  }
}

void TRbExprParser::Factor(std::string_view text, int depth) {
  if (TooDeep(depth)) return;
  text = Trim(text);
  // "not" negates only as a word of its own, so that names such as Notes stay names.
  if (WordAt(text, 0, "not") && (text.size() == 3 || IsBlank(text[3]) || text[3] == '(')) {
    // The levels above have already split the text, so NOT A = B negates A alone and then compares
    // the result with B.
    queue_.Append(std::make_unique<TRbEvElementOperator>(opNot));
    Addition(text.substr(3), depth + 1);
    return;
  }
  const char first = text.empty() ? '\0' : text.front();
  if (first == '\'') {
    // The length test keeps a lone quote from serving as both the opening and the closing one.
    if (text.size() >= 2 && text.back() == '\'') {
      queue_.Append(std::make_unique<TRbEvElementString>(text.substr(1, text.size() - 2)));
    } else {
      Error(RbResFormat(rsRbEvMissing, {"'"}));
    }
  } else if (first == '(') {
    if (text.size() >= 2 && text.back() == ')') {
      Comparison(text.substr(1, text.size() - 2), depth + 1);
    } else {
      Error(RbResFormat(rsRbEvMissing, {")"}));
    }
  } else if (first == '+') {
    Factor(text.substr(1), depth + 1);
  } else if (first == '-') {
    // Negation is a subtraction from zero: -5 is parsed as 0-5 and queued as -, 0, 5.
    Addition("0-" + std::string(text.substr(1)), depth + 1);
  } else if (IsDigit(first)) {
    Number(text);
  } else if (IsLetter(first)) {
    Name(text, depth);
  } else if (first == '[') {
    if (text.size() >= 2 && text.back() == ']') {
      // A bracketed name goes straight to Variable, so [Count] can reach a field that shares its
      // name with a function.
      Variable(std::string(text.substr(1, text.size() - 2)));
    } else {
      Error(RbResFormat(rsRbEvMissing, {"]"}));
    }
  } else {
    Error(RbResFormat(rsRbEvErrorIn, {text}));
  }
}

void TRbExprParser::Number(std::string_view text) {
  bool digitsOnly = true;
  for (char c : text) {
    if (IsDigit(c)) continue;
    digitsOnly = false;
    if (c != '+' && c != '-' && c != '.' && c != 'E' && c != 'e') {
      Error(RbResFormat(rsRbEvIllegalNumeric, {text}));
      return;
    }
  }
  if (digitsOnly) {
    std::int32_t value = 0;
    // Digits too large for 32 bits, such as 3000000000, make from_chars report a range error, and
    // the literal falls through to the float conversion.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size()) {
      queue_.Append(std::make_unique<TRbEvElementConstant>(TRbEvValue::FromInteger(value)));
      return;
    }
  }
  // Literals are written with a point; the conversion reads the program's decimal separator.
  std::string converted(text);
  for (char& c : converted)
    if (c == '.') c = FormatSettings().DecimalSeparator;
  double value = 0;
  if (TryStrToFloat(converted, value)) {
    queue_.Append(std::make_unique<TRbEvElementConstant>(TRbEvValue::FromFloat(value)));
  } else {
    Error(RbResFormat(rsRbEvIllegalNumeric, {converted}));
  }
}

void TRbExprParser::Name(std::string_view text, int depth) {
  std::string_view name = text;
  std::string_view arguments;
  const std::size_t open = text.find('(');
  if (open != std::string_view::npos) {
    if (text.back() == ')') {
      name = text.substr(0, open);
      arguments = text.substr(open + 1, text.size() - open - 2);
    } else {
      name = {};
    }
  }
  const std::string upper = RbAsciiUpper(name);
  // Functions are looked up before fields and environment entries, so a function's name hides
  // theirs.
  const TRbLibraryEntry* entry = FunctionLibrary().Find(upper);
  if (!entry) {
    // Only a name with something between its parentheses is reported as an unknown function; FOO()
    // is looked up as the variable FOO.
    if (!arguments.empty()) {
      Error(RbResFormat(rsRbEvUnknownFunction, {upper}));
    } else {
      Variable(upper);
    }
    return;
  }
  // The function goes in before its arguments and an end element after them, even when it has
  // none: COPY('abc', 1, 2) is queued as COPY, 'abc', 1, 2, end.
  queue_.Append(entry->FunctionClass());
  // Arguments are cut at each separator outside quotes and parentheses (a separator in the
  // last position is not taken); an empty piece before a separator is an error, an empty
  // final piece means no further argument.
  const char separator = ArgumentSeparator();
  bool inQuote = false;
  int parens = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    const char c = arguments[i];
    if (c == '\'') inQuote = !inQuote;
    if (!inQuote && c == '(') ++parens;
    if (!inQuote && c == ')') --parens;
    if (c == separator && !inQuote && parens == 0) {
      Comparison(arguments.substr(start, i - start), depth + 1);
      start = i + 1;
    }
  }
  if (start < arguments.size()) Comparison(arguments.substr(start), depth + 1);
  queue_.Append(std::make_unique<TRbEvElementArgumentEnd>());
}

// Without a dot, the first dataset in list order that has the field wins. With one, as in
// Orders.Total, only the first dataset named ORDERS is asked for TOTAL. If no field is found, the
// whole name, dot included, goes to the environments.
void TRbExprParser::Variable(const std::string& name) {
  if (!datasets_) {
    EnvironmentLookup(name);
    return;
  }
  const std::size_t dot = name.find('.');
  const std::string dataSetPart = dot == std::string::npos ? std::string() : RbAsciiUpper(name.substr(0, dot));
  const std::string fieldPart = RbAsciiUpper(dot == std::string::npos ? name : name.substr(dot + 1));
  for (IRbDataSet* dataSet : *datasets_) {
    if (!dataSet) continue;
    if (!dataSetPart.empty() && RbAsciiUpper(dataSet->Name()) != dataSetPart) continue;
    if (IRbField* field = dataSet->FindField(fieldPart)) {
      queue_.Append(TRbEvElementDataField::CreateForField(*dataSet, *field));
      return;
    }
    if (!dataSetPart.empty()) break;  // the first dataset of that name decides
  }
  EnvironmentLookup(name);
}

// The local environment is tested first, so its entries hide shared ones of the same name. The
// shared one is asked without a test, so its ElementFor also receives names that neither
// environment holds.
void TRbExprParser::EnvironmentLookup(const std::string& name) {
  if (local_ && local_->IndexOf(name) >= 0) {
    queue_.Append(local_->ElementFor(name));
    return;
  }
  queue_.Append(SharedEnvironment().ElementFor(name));
}
