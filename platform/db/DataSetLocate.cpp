// Locate of TDataSet. Keys are compared in a normalised text form: numbers as their value on
// 15 significant digits (so 0.1 + 0.2 finds "0.3" and a float written as text finds its row),
// texts as they are or in ASCII lower case. A hash index over the normalised keys makes
// repeated look-ups on an unchanged dataset cheap.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "DataSet.h"
#include "Exceptions.h"
#include "StrConvert.h"

namespace {

// Gives numerically equal values the same text whatever type held them. Whole numbers below 1e15
// print without an exponent, so 42.0 becomes "42", which is also what ValueKey makes of the
// integer 42. Everything else is rounded to 15 significant digits, so 1e15 becomes "1e+15".
std::string NumberKey(double d) {
  if (d == 0) d = 0;  // -0 and 0 are one key
  char buf[40];
  if (std::trunc(d) == d && std::fabs(d) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", d);
  else std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Tries the form with a decimal point first and the program's own separator second. The number
// must fill the trimmed text: in "1,5" from_chars stops at the comma, so the whole text goes on to
// TryStrToFloat.
bool ParseNumber(const std::string& text, double& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  while (b < e && *b == ' ') ++b;
  while (e > b && e[-1] == ' ') --e;
  // from_chars accepts a leading minus but no plus.
  if (b < e && *b == '+') ++b;
  const auto r = std::from_chars(b, e, out);
  if (r.ec == std::errc() && r.ptr == e) return true;
  return TryStrToFloat(text, out);  // the program's own decimal separator
}

// Gives null a key of its own, so it differs from an empty text and from zero.
constexpr char kNullKey[] = "\x01";

// Normalised key text of a stored value for a column of the given kind.
std::string ValueKey(const Variant& v, bool caseInsensitive) {
  switch (v.Type()) {
    case TVarType::Null: return kNullKey;
    case TVarType::Boolean: return v.RawInt() ? "1" : "0";
    // Integers from 1e15 on take the NumberKey form, because to_string would write out digits that
    // a float of the same value does not show.
    case TVarType::Integer: return std::fabs(double(v.RawInt())) < 1e15 ? std::to_string(v.RawInt()) : NumberKey(double(v.RawInt()));
    case TVarType::Float:
    case TVarType::DateTime: return NumberKey(v.RawDouble());
    case TVarType::String: return caseInsensitive ? Lower(v.RawString()) : v.RawString();
  }
  return {};
}

bool NumericKind(TColKind k) { return k == TColKind::Int || k == TColKind::Bool || k == TColKind::Float || k == TColKind::DateTime; }

}  // namespace

// The separator between the parts keeps ("ab", "c") apart from ("a", "bc"). KeyFromValues has to
// join its parts in the same way, or the index look-up finds nothing.
std::string TDataSet::LocateKey(const std::vector<int>& cols, std::uint32_t row, bool ci) const {
  std::string key;
  for (size_t i = 0; i < cols.size(); ++i) {
    if (i) key += '\x1f';
    key += ValueKey(store_.Get(row, cols[i]), ci);
  }
  return key;
}

// Brings the sought values into the form LocateKey gives the stored ones, guided by the kind of
// the column. The text "1.50" sought in a Float column becomes "1.5". There must be at least as
// many values as columns, which Locate checks beforehand.
bool TDataSet::KeyFromValues(const std::vector<int>& cols, const std::vector<Variant>& values, bool ci,
                             std::string& key) const {
  key.clear();
  for (size_t i = 0; i < cols.size(); ++i) {
    if (i) key += '\x1f';
    const Variant& v = values[i];
    const TColKind kind = store_.Columns[cols[i]].Kind;
    if (v.Type() == TVarType::String && NumericKind(kind)) {
      double d;
      if (!ParseNumber(v.RawString(), d)) return false;  // text that is no number finds nothing
      // For a Bool column any non-zero number counts as true, matching the "1" of a stored
      // Boolean.
      key += kind == TColKind::Bool ? (d != 0 ? "1" : "0") : NumberKey(d);
    } else if (v.Type() != TVarType::String && !v.IsNull() && kind == TColKind::Text) {
      // A number sought in a Text column is compared as its text. Null is kept out of this branch
      // so that it still gets kNullKey.
      key += ValueKey(Variant(v.AsString()), ci);
    } else {
      key += ValueKey(v, ci);
    }
  }
  return true;
}

bool TDataSet::Locate(const std::string& keyFields, const std::vector<Variant>& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  std::vector<int> cols;
  std::stringstream ss(keyFields);
  std::string name;
  while (std::getline(ss, name, ';')) {
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    TField& f = FieldByName(name);
    // The search reads stored columns by number, so a calculated field is refused here.
    if (f.Calculated) Error("Locate on the calculated field '" + f.FieldName + "' is not supported");
    cols.push_back(f.column_);
  }
  if (cols.empty() || cols.size() != keyValues.size())
    Error("Locate: " + std::to_string(cols.size()) + " key fields and " + std::to_string(keyValues.size()) +
          " values");
  const bool ci = options & loCaseInsensitive;
  const auto& rows = Rows();
  // A position in Rows(), not a store row number; rows[r] leads from one to the other.
  int found = -1;

  // A prefix cannot be looked up in a hash, so partial keys scan the rows column by column and
  // stop at the first match.
  if (options & loPartialKey) {
    std::vector<std::string> wanted(cols.size());
    for (size_t i = 0; i < cols.size(); ++i) {
      std::string k;
      if (!KeyFromValues({cols[i]}, {keyValues[i]}, ci, k)) return false;
      wanted[i] = k;
    }
    for (size_t r = 0; r < rows.size() && found < 0; ++r) {
      bool match = true;
      for (size_t i = 0; i < cols.size() && match; ++i) {
        const std::string have = ValueKey(store_.Get(rows[r], cols[i]), ci);
        // A text column, or a value given as text, matches by prefix: "Sm" finds "Smith". Other
        // values must be equal, so the number 12 does not find 120. The null test is needed
        // because an empty prefix fits any key.
        match = store_.Columns[cols[i]].Kind == TColKind::Text || keyValues[i].Type() == TVarType::String
                    ? have.compare(0, wanted[i].size(), wanted[i]) == 0 && have != kNullKey
                    : have == wanted[i];
      }
      if (match) found = static_cast<int>(r);
    }
  } else {
    std::string key;
    if (!KeyFromValues(cols, keyValues, ci, key)) return false;
    // The index holds for one dataset version, one field list and one case setting; a change in
    // any of them rebuilds it.
    if (locateIndex_.version != version_ || locateIndex_.fields != keyFields || locateIndex_.caseInsensitive != ci) {
      locateIndex_.first.clear();
      locateIndex_.first.reserve(rows.size());
      // emplace leaves an existing key alone, so of rows 3 and 7 with equal keys row 3 is found,
      // the same first match the partial scan gives.
      for (size_t r = 0; r < rows.size(); ++r) locateIndex_.first.emplace(LocateKey(cols, rows[r], ci), static_cast<int>(r));
      locateIndex_.fields = keyFields;
      locateIndex_.caseInsensitive = ci;
      locateIndex_.version = version_;
    }
    auto it = locateIndex_.first.find(key);
    if (it != locateIndex_.first.end()) found = it->second;
  }
  // A failed search leaves the current row and the bof and eof flags as they were.
  if (found < 0) return false;
  pos_ = found;
  bof_ = eof_ = false;
  LoadCurrent(deDataSetScroll);
  return true;
}
