/*
 * Rewrites Access-style SQL for SQLite by cutting it into tokens, changing the text of some and
 * joining them again. Tokenize already settles what depends on a single token: bracketed names are
 * requoted, date literals become numbers and parameters lose their colon. TranslateSql then walks
 * the list once for what depends on neighbours, blanking a token's text instead of erasing the
 * token, so that indexes stay valid. ParseParamNames uses the same Tokenize, so its names come in
 * the order of TranslateSql's ParamNames.
 */
#include "SqlTranslator.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include "DateUtils.h"
#include "Exceptions.h"

namespace {

// Word is bare text that may be a keyword. Names in double quotes or brackets are QuotedIdent, so
// a column written [IN] or [DELETE] is not taken for one.
enum class Tok { Space, String, Ident, QuotedIdent, Word, Number, Param, Date, Punct };

struct Token {
  Tok kind;
  std::string text;  // output text
};

// The cast matters: a negative char passed to isalpha is undefined behaviour.
bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string UpperCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string DateLiteralToNumber(const std::string& body) {
  int m = 0, d = 0, y = 0;
  char s1 = 0, s2 = 0;
  int consumed = 0;
  // %n gives the number of characters read, so trailing text as in 1-2-2005x is refused, and so
  // are mixed separators as in 1-2/2005.
  if (std::sscanf(body.c_str(), "%d%c%d%c%d%n", &m, &s1, &d, &s2, &y, &consumed) != 5 ||
      consumed != static_cast<int>(body.size()) || (s1 != '-' && s1 != '/') || s1 != s2)
    throw EDatabaseError("Invalid date literal #" + body + "#");
  // The digits are counted in the text, not judged by the year's value: 1-2-05 gives 2005 and
  // 1-2-30 gives 1930, while 1-2-0099 has four digits and keeps the year 99.
  const size_t yearDigits = body.size() - body.find_last_of("-/") - 1;
  if (yearDigits <= 2) y += (y < 30) ? 2000 : 1900;
  TDateTime value;
  if (!TryEncodeDate(y, m, d, value)) throw EDatabaseError("Invalid date literal #" + body + "#");
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", value);
  return buf;
}

std::vector<Token> Tokenize(const std::string& sql) {
  std::vector<Token> out;
  size_t i = 0;
  const size_t n = sql.size();
  while (i < n) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (j < n && std::isspace(static_cast<unsigned char>(sql[j]))) ++j;
      out.push_back({Tok::Space, sql.substr(i, j - i)});
      i = j;
    } else if (c == '\'' || c == '"') {
      size_t j = i + 1;
      for (;;) {
        if (j >= n) throw EDatabaseError("Unterminated literal in SQL: " + sql);
        if (sql[j] == c) {
          // A doubled quote stands for one quote and does not end the literal: 'it''s' is a single
          // token, kept with its quotes and the doubling.
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      out.push_back({c == '\'' ? Tok::String : Tok::QuotedIdent, sql.substr(i, j + 1 - i)});
      i = j + 1;
    } else if (c == '[') {
      const size_t j = sql.find(']', i + 1);
      if (j == std::string::npos) throw EDatabaseError("Unterminated name in SQL: " + sql);
      out.push_back({Tok::QuotedIdent, QuoteIdent(sql.substr(i + 1, j - i - 1))});
      i = j + 1;
    } else if (c == '#') {
      const size_t j = sql.find('#', i + 1);
      if (j == std::string::npos) throw EDatabaseError("Unterminated date literal in SQL: " + sql);
      out.push_back({Tok::Date, DateLiteralToNumber(sql.substr(i + 1, j - i - 1))});
      i = j + 1;
    } else if (c == ':' && i + 1 < n && IsWordStart(sql[i + 1])) {
      size_t j = i + 1;
      while (j < n && IsWordChar(sql[j])) ++j;
      out.push_back({Tok::Param, sql.substr(i + 1, j - i - 1)});
      i = j;
    } else if (IsWordStart(c)) {
      size_t j = i;
      while (j < n && IsWordChar(sql[j])) ++j;
      out.push_back({Tok::Word, sql.substr(i, j - i)});
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      // Letters are taken in too, so 1e5 stays one token and its tail is not matched as a word.
      size_t j = i;
      while (j < n && (IsWordChar(sql[j]) || sql[j] == '.')) ++j;
      out.push_back({Tok::Number, sql.substr(i, j - i)});
      i = j;
    } else {
      out.push_back({Tok::Punct, std::string(1, c)});
      ++i;
    }
  }
  return out;
}

// Index of the previous non-space token before position i, or -1.
int PrevSolid(const std::vector<Token>& t, int i) {
  for (int k = i - 1; k >= 0; --k)
    if (t[k].kind != Tok::Space) return k;
  return -1;
}

// Passing -1 finds the first solid token, which is how TranslateSql gets the verb.
int NextSolid(const std::vector<Token>& t, int i) {
  for (int k = i + 1; k < static_cast<int>(t.size()); ++k)
    if (t[k].kind != Tok::Space) return k;
  return -1;
}

const std::map<std::string, std::string>& ColumnTypeTable() {
  static const std::map<std::string, std::string> table = {
      {"SINGLE", "REAL"},  {"DOUBLE", "REAL"},  {"MEMO", "TEXT"},     {"YESNO", "INTEGER"},
      {"LONG", "INTEGER"}, {"BYTE", "INTEGER"}, {"CURRENCY", "REAL"},
  };
  return table;
}

// Strips the outer quotes and halves doubled ones: 'it''s.db' gives it's.db.
std::string UnquoteString(const std::string& literal) {
  std::string r;
  for (size_t i = 1; i + 1 < literal.size(); ++i) {
    r += literal[i];
    if (literal[i] == '\'' && literal[i + 1] == '\'') ++i;
  }
  return r;
}

}  // namespace

std::string QuoteIdent(const std::string& name) {
  std::string r = "\"";
  for (char c : name) {
    r += c;
    if (c == '"') r += '"';
  }
  return r + "\"";
}

TTranslatedSql TranslateSql(const std::string& accessSql) {
  std::vector<Token> t = Tokenize(accessSql);
  TTranslatedSql result;

  const int first = NextSolid(t, -1);
  const std::string verb = first >= 0 && t[first].kind == Tok::Word ? UpperCase(t[first].text) : "";
  // Types are swapped only in these statements; in a SELECT, LONG or MEMO can be a column's name
  // and must stay.
  const bool ddl = verb == "CREATE" || verb == "ALTER";

  for (int i = 0; i < static_cast<int>(t.size()); ++i) {
    Token& tok = t[i];
    if (tok.kind == Tok::Param) {
      // Names are added in the order of the question marks, so ParamNames[k] belongs to SQLite
      // parameter k + 1.
      result.ParamNames.push_back(tok.text);
      tok.text = "?";
    } else if (tok.kind == Tok::Word) {
      const std::string up = UpperCase(tok.text);
      if (up == "DELETE") {
        const int star = NextSolid(t, i);
        if (star >= 0 && t[star].text == "*") {
          t[star].text.clear();
          // The blank after the star goes with it, so DELETE * FROM T keeps one blank between
          // DELETE and FROM.
          if (star + 1 < static_cast<int>(t.size()) && t[star + 1].kind == Tok::Space) t[star + 1].text.clear();
        }
      } else if (ddl && ColumnTypeTable().count(up)) {
        tok.text = ColumnTypeTable().at(up);
      } else if (up == "IN") {
        const int lit = NextSolid(t, i);
        // An ordinary IN (1, 2) or IN (SELECT ...) has a parenthesis next, not a string, and
        // passes unchanged.
        if (lit < 0 || t[lit].kind != Tok::String) continue;
        // The table is the name before IN, or before the column list that precedes IN.
        int table = PrevSolid(t, i);
        if (table >= 0 && t[table].text == ")") {
          // Walks back to the parenthesis that opens the column list. For T (A, B) IN 'x.db' the
          // depth is 1 at the closing one and 0 again at the opening one, and the solid token
          // before that is T. Parentheses inside quoted tokens do not count, as each such token is
          // compared whole.
          int depth = 0;
          for (int k = table; k >= 0; --k) {
            if (t[k].text == ")") ++depth;
            if (t[k].text == "(" && --depth == 0) {
              table = PrevSolid(t, k);
              break;
            }
          }
        }
        if (table < 0 || (t[table].kind != Tok::Word && t[table].kind != Tok::QuotedIdent))
          throw EDatabaseError("IN '<database>' without a table name in SQL: " + accessSql);
        const std::string file = UnquoteString(t[lit].text);
        std::string alias;
        // A file named twice in one statement shares its alias and is listed once. The first file
        // gets sx_ext1, the next different one sx_ext2.
        for (const auto& a : result.Attachments)
          if (a.FileName == file) alias = a.Alias;
        if (alias.empty()) {
          alias = "sx_ext" + std::to_string(result.Attachments.size() + 1);
          result.Attachments.push_back({file, alias});
        }
        // With the alias sx_ext1, T (A, B) IN 'x.db' ends up as sx_ext1.T (A, B), the blank before
        // IN removed as well.
        t[table].text = alias + "." + t[table].text;
        tok.text.clear();
        t[lit].text.clear();
        if (i > 0 && t[i - 1].kind == Tok::Space) t[i - 1].text.clear();
        // drop the blanks between the removed pieces
        for (int k = i + 1; k < lit; ++k) t[k].text.clear();
      }
    }
  }
  for (const Token& tok : t) result.Sql += tok.text;
  return result;
}

// Only Tokenize runs here, so an IN without a table name goes unnoticed. A literal that cannot be
// read gives an empty list, even when parameters stood before it.
std::vector<std::string> ParseParamNames(const std::string& accessSql) try {
  std::vector<std::string> names;
  for (const Token& tok : Tokenize(accessSql))
    if (tok.kind == Tok::Param) names.push_back(tok.text);
  return names;
} catch (const EDatabaseError&) {
  return {};  // the statement reports its fault when it is run
}
