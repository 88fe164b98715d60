/*
 * Parses a filter text into a list of conditions and tests store rows against it. Parse comes
 * first, then Bind, which turns field names into column numbers, then Matches for each row; until
 * Bind has run the columns stand at -1. An empty or blank filter gives no conditions and so
 * matches every row.
 */
#include "FilterExpr.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <strings.h>

#include "Exceptions.h"
#include "RecordStore.h"

namespace {

// Reads the text from left to right: i is the next unread position, and each reader skips spaces
// and moves i past what it took. The text is held by reference and must outlive the scanner.
struct Scanner {
  const std::string& s;
  size_t i = 0;

  void SkipSpace() {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  }
  bool AtEnd() {
    SkipSpace();
    return i >= s.size();
  }
  [[noreturn]] void Fail(const std::string& what) const {
    throw EDatabaseError("Invalid filter \"" + s + "\": " + what);
  }
  std::string Word() {
    SkipSpace();
    size_t j = i;
    // Brackets allow names with spaces or signs, such as [Order No]; everything up to the first
    // ']' is the name.
    if (j < s.size() && s[j] == '[') {
      const size_t k = s.find(']', j);
      if (k == std::string::npos) Fail("unterminated field name");
      i = k + 1;
      return s.substr(j + 1, k - j - 1);
    }
    while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
    if (j == i) Fail("field name expected at position " + std::to_string(i + 1));
    std::string w = s.substr(i, j - i);
    i = j;
    return w;
  }
  TFilterExpr::Op Operator() {
    SkipSpace();
    auto take = [&](const char* t, TFilterExpr::Op op) {
      const size_t n = std::char_traits<char>::length(t);
      if (s.compare(i, n, t) == 0) {
        i += n;
        return true;
      }
      (void)op;
      return false;
    };
    // The two-character operators go first. Were "<" tried before "<=", the text "<=5" would leave
    // "=5" to be read as a value, which fails.
    if (take("<>", TFilterExpr::Ne)) return TFilterExpr::Ne;
    if (take("<=", TFilterExpr::Le)) return TFilterExpr::Le;
    if (take(">=", TFilterExpr::Ge)) return TFilterExpr::Ge;
    if (take("=", TFilterExpr::Eq)) return TFilterExpr::Eq;
    if (take("<", TFilterExpr::Lt)) return TFilterExpr::Lt;
    if (take(">", TFilterExpr::Gt)) return TFilterExpr::Gt;
    Fail("comparison operator expected at position " + std::to_string(i + 1));
  }
  Variant Literal() {
    SkipSpace();
    if (i >= s.size()) Fail("value expected");
    if (s[i] == '\'') {
      std::string text;
      for (size_t j = i + 1;; ++j) {
        if (j >= s.size()) Fail("unterminated text");
        if (s[j] == '\'') {
          // Two quotes in a row stand for one and do not end the text: 'O''Brien' reads as
          // O'Brien.
          if (j + 1 < s.size() && s[j + 1] == '\'') {
            text += '\'';
            ++j;
            continue;
          }
          i = j + 1;
          return Variant(text);
        }
        text += s[j];
      }
    }
    if (std::isalpha(static_cast<unsigned char>(s[i]))) {
      const std::string w = Word();
      if (strcasecmp(w.c_str(), "True") == 0) return Variant(true);
      if (strcasecmp(w.c_str(), "False") == 0) return Variant(false);
      Fail("unknown value " + w);
    }
    const char* begin = s.data() + i;
    const char* p = begin;
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
    if (*p == '+') ++p;
    double d = 0;
    const auto r = std::from_chars(p, s.data() + s.size(), d);
    if (r.ec != std::errc()) Fail("number expected at position " + std::to_string(i + 1));
    // Reading goes on right where the number ended, so no space is needed before the next word.
    i = static_cast<size_t>(r.ptr - s.data());
    return Variant(d);
  }
};

int CompareText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()); }

}  // namespace

TFilterExpr TFilterExpr::Parse(const std::string& text) {
  TFilterExpr expr;
  Scanner sc{text};
  if (sc.AtEnd()) return expr;
  for (;;) {
    Condition c;
    c.Field = sc.Word();
    c.Operator = sc.Operator();
    c.Literal = sc.Literal();
    expr.conditions_.push_back(std::move(c));
    if (sc.AtEnd()) break;
    const std::string conj = sc.Word();
    // After AND the loop reads a whole condition again, so a filter that ends in AND raises for
    // the missing field name.
    if (strcasecmp(conj.c_str(), "AND") != 0) sc.Fail("AND expected, found " + conj);
  }
  return expr;
}

void TFilterExpr::Bind(const TRecordStore& store) {
  for (auto& c : conditions_) {
    // The numbers hold for this store's columns only; to use the filter on a store laid out
    // differently, bind it again.
    c.Column = store.FindColumn(c.Field);
    if (c.Column < 0) throw EDatabaseError("Filter: Field '" + c.Field + "' not found");
  }
}

bool TFilterExpr::Matches(const TRecordStore& store, std::uint32_t row) const {
  for (const auto& c : conditions_) {
    const Variant v = store.Get(row, c.Column);
    // Null fails even under "<>": Qty <> 5 does not pick rows where Qty is null.
    if (v.IsNull()) return false;
    int cmp;
    if (c.Literal.Type() == TVarType::String && v.Type() == TVarType::String) {
      cmp = CompareText(v.RawString(), c.Literal.RawString());
    } else if (c.Literal.Type() == TVarType::Boolean) {
      if (!v.IsNumeric()) return false;
      const bool b = v.Type() == TVarType::Boolean || v.Type() == TVarType::Integer ? v.RawInt() != 0 : v.RawDouble() != 0;
      // True ranks above False, and any nonzero number counts as True: a 5 matches both "= True"
      // and "> False".
      cmp = (b == (c.Literal.RawInt() != 0)) ? 0 : (b ? 1 : -1);
    } else {
      double a;
      if (v.IsNumeric()) {
        a = (v.Type() == TVarType::Integer || v.Type() == TVarType::Boolean) ? double(v.RawInt()) : v.RawDouble();
      } else {
        // Text compared with a number is read as one from its start: "12 kg" counts as 12, while
        // "abc" matches no operator, not even "<>".
        const auto r = std::from_chars(v.RawString().data(), v.RawString().data() + v.RawString().size(), a);
        if (r.ec != std::errc()) return false;
      }
      // A text literal against a value that is not text has no number to compare and becomes NaN.
      // The test below must stay, because NaN is neither less nor greater and would otherwise end
      // as cmp 0, an equal.
      const double b = c.Literal.Type() == TVarType::String ? std::nan("") : c.Literal.RawDouble();
      if (std::isnan(b)) return false;
      cmp = a < b ? -1 : (a > b ? 1 : 0);
    }
    bool ok = false;
    switch (c.Operator) {
      case Eq: ok = cmp == 0; break;
      case Ne: ok = cmp != 0; break;
      case Lt: ok = cmp < 0; break;
      case Gt: ok = cmp > 0; break;
      case Le: ok = cmp <= 0; break;
      case Ge: ok = cmp >= 0; break;
    }
    // Conditions are joined by AND, so the first that fails settles the row.
    if (!ok) return false;
  }
  return true;
}
