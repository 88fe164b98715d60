/*
 * Keeps rows column by column, each column in the one vector its Kind selects, with a null flag
 * beside every value. The methods that add, append or resize keep that vector and Nulls at rows_
 * elements, which lets Get and the setters index them without a range check. Set converts a value
 * to the column's kind or, where it cannot, has MakeAny turn the whole column into variants.
 * StoredValue repeats the same conversions for a single value, so the two must change together.
 */
#include "RecordStore.h"

#include <cmath>
#include <strings.h>

int TRecordStore::FindColumn(const std::string& name) const {
  for (size_t i = 0; i < Columns.size(); ++i)
    if (strcasecmp(Columns[i].Name.c_str(), name.c_str()) == 0) return static_cast<int>(i);
  return -1;
}

// Kind is derived from Type here, whatever the caller set, and rows already present read as null
// in the new column.
void TRecordStore::AddColumn(TStoreColumn column) {
  column.Kind = KindOfFieldType(column.Type);
  column.Nulls.assign(rows_, true);
  switch (column.Kind) {
    case TColKind::Int:
    case TColKind::Bool: column.Ints.assign(rows_, 0); break;
    case TColKind::Float:
    case TColKind::DateTime: column.Doubles.assign(rows_, 0); break;
    case TColKind::Text: column.Texts.assign(rows_, {}); break;
    case TColKind::Any: column.Anys.assign(rows_, {}); break;
  }
  Columns.push_back(std::move(column));
}

void TRecordStore::Reserve(std::size_t rows) {
  for (auto& c : Columns) {
    c.Nulls.reserve(rows);
    switch (c.Kind) {
      case TColKind::Int:
      case TColKind::Bool: c.Ints.reserve(rows); break;
      case TColKind::Float:
      case TColKind::DateTime: c.Doubles.reserve(rows); break;
      case TColKind::Text: c.Texts.reserve(rows); break;
      case TColKind::Any: c.Anys.reserve(rows); break;
    }
  }
}

std::uint32_t TRecordStore::AppendRow() {
  for (auto& c : Columns) {
    c.Nulls.push_back(true);
    switch (c.Kind) {
      case TColKind::Int:
      case TColKind::Bool: c.Ints.push_back(0); break;
      case TColKind::Float:
      case TColKind::DateTime: c.Doubles.push_back(0); break;
      case TColKind::Text: c.Texts.emplace_back(); break;
      case TColKind::Any: c.Anys.emplace_back(); break;
    }
  }
  // The old count is the new row's index: with 3 rows it returns 3 and leaves 4.
  return rows_++;
}

void TRecordStore::Resize(std::uint32_t rows) {
  for (auto& c : Columns) {
    c.Nulls.resize(rows, true);
    switch (c.Kind) {
      case TColKind::Int:
      case TColKind::Bool: c.Ints.resize(rows, 0); break;
      case TColKind::Float:
      case TColKind::DateTime: c.Doubles.resize(rows, 0); break;
      case TColKind::Text: c.Texts.resize(rows); break;
      case TColKind::Any: c.Anys.resize(rows); break;
    }
  }
  rows_ = rows;
}

Variant TRecordStore::Get(std::uint32_t row, int col) const {
  const TStoreColumn& c = Columns[col];
  // A variant carries its own null, so the flag is not consulted.
  if (c.Kind == TColKind::Any) return c.Anys[row];
  if (c.Nulls[row]) return {};
  switch (c.Kind) {
    case TColKind::Int: return Variant(c.Ints[row]);
    case TColKind::Bool: return Variant(c.Ints[row] != 0);
    case TColKind::Float: return Variant(c.Doubles[row]);
    case TColKind::DateTime: return Variant::FromDateTime(c.Doubles[row]);
    case TColKind::Text: return Variant(c.Texts[row]);
    case TColKind::Any: break;
  }
  return {};
}

// c must be an element of Columns, as its index is worked out from its address. The values are
// read through Get while Kind still names the old vector; changing Kind earlier would make Get
// read Anys before it is filled. Nulls stays valid as it is.
void TRecordStore::MakeAny(TStoreColumn& c) {
  std::vector<Variant> anys(rows_);
  for (std::uint32_t r = 0; r < rows_; ++r) anys[r] = Get(r, static_cast<int>(&c - Columns.data()));
  c.Anys = std::move(anys);
  c.Ints.clear();
  c.Ints.shrink_to_fit();
  c.Doubles.clear();
  c.Doubles.shrink_to_fit();
  c.Texts.clear();
  c.Texts.shrink_to_fit();
  c.Kind = TColKind::Any;
}

void TRecordStore::Set(std::uint32_t row, int col, const Variant& v) {
  TStoreColumn& c = Columns[col];
  if (c.Kind == TColKind::Any) {
    c.Anys[row] = v;
    c.Nulls[row] = v.IsNull();
    return;
  }
  if (v.IsNull()) {
    c.Nulls[row] = true;
    // The slot goes back to what AppendRow puts there, so no old value lingers behind the null
    // flag.
    switch (c.Kind) {
      case TColKind::Int:
      case TColKind::Bool: c.Ints[row] = 0; break;
      case TColKind::Float:
      case TColKind::DateTime: c.Doubles[row] = 0; break;
      case TColKind::Text: c.Texts[row].clear(); break;
      case TColKind::Any: break;
    }
    return;
  }
  const TVarType t = v.Type();
  switch (c.Kind) {
    case TColKind::Int:
    case TColKind::Bool:
      // A float fits only if it is whole and below 9.0e15, under 2^53, where doubles hold every
      // integer exactly: 3.0 is stored as 3, while 2.5, NaN or infinity turn the column into
      // variants. A Bool column keeps just zero or not, so 2 reads back as true.
      if (t == TVarType::Integer || t == TVarType::Boolean) {
        c.Ints[row] = c.Kind == TColKind::Bool ? (v.RawInt() != 0) : v.RawInt();
      } else if ((t == TVarType::Float || t == TVarType::DateTime) && std::trunc(v.RawDouble()) == v.RawDouble() &&
                 std::fabs(v.RawDouble()) < 9.0e15) {
        c.Ints[row] = c.Kind == TColKind::Bool ? (v.RawDouble() != 0) : static_cast<std::int64_t>(v.RawDouble());
      } else {
        MakeAny(c);
        // The kind is now Any, so this second call ends in the branch at the top.
        return Set(row, col, v);
      }
      break;
    case TColKind::Float:
    case TColKind::DateTime:
      if (t == TVarType::Float || t == TVarType::DateTime) c.Doubles[row] = v.RawDouble();
      else if (t == TVarType::Integer || t == TVarType::Boolean) c.Doubles[row] = static_cast<double>(v.RawInt());
      else {
        MakeAny(c);
        return Set(row, col, v);
      }
      break;
    case TColKind::Text:
      if (t == TVarType::String) c.Texts[row] = v.RawString();
      else {
        MakeAny(c);
        return Set(row, col, v);
      }
      break;
    case TColKind::Any: break;
  }
  c.Nulls[row] = false;
}

Variant TRecordStore::StoredValue(TColKind kind, const Variant& v) {
  const TVarType t = v.Type();
  if (kind == TColKind::Any || t == TVarType::Null) return v;
  switch (kind) {
    case TColKind::Int:
    case TColKind::Bool:
      if (t == TVarType::Integer || t == TVarType::Boolean)
        return kind == TColKind::Bool ? Variant(v.RawInt() != 0) : Variant(v.RawInt());
      if ((t == TVarType::Float || t == TVarType::DateTime) && std::trunc(v.RawDouble()) == v.RawDouble() &&
          std::fabs(v.RawDouble()) < 9.0e15)
        return kind == TColKind::Bool ? Variant(v.RawDouble() != 0) : Variant(static_cast<std::int64_t>(v.RawDouble()));
      return v;  // the column would turn into a variant column
    case TColKind::Float:
    case TColKind::DateTime: {
      double d;
      if (t == TVarType::Float || t == TVarType::DateTime) d = v.RawDouble();
      else if (t == TVarType::Integer || t == TVarType::Boolean) d = static_cast<double>(v.RawInt());
      else return v;
      return kind == TColKind::DateTime ? Variant::FromDateTime(d) : Variant(d);
    }
    case TColKind::Text:
    case TColKind::Any: return v;
  }
  return v;
}

void TRecordStore::SetFloat(std::uint32_t row, int col, double value) {
  TStoreColumn& c = Columns[col];
  // Other kinds need the checks in Set: 4.5 turns an Int column into variants.
  if (c.Kind != TColKind::Float && c.Kind != TColKind::DateTime) return Set(row, col, Variant(value));
  c.Doubles[row] = value;
  c.Nulls[row] = false;
}

void TRecordStore::SetInteger(std::uint32_t row, int col, std::int64_t value) {
  TStoreColumn& c = Columns[col];
  switch (c.Kind) {
    case TColKind::Int: c.Ints[row] = value; break;
    case TColKind::Bool: c.Ints[row] = value != 0; break;
    case TColKind::Float:
    case TColKind::DateTime: c.Doubles[row] = static_cast<double>(value); break;
    // A Text column turns into variants here, as a number is not stored as text.
    default: return Set(row, col, Variant(value));
  }
  c.Nulls[row] = false;
}

// Columns and their kinds stay, so one that turned into variants remains so.
void TRecordStore::Clear() {
  for (auto& c : Columns) {
    c.Ints.clear();
    c.Doubles.clear();
    c.Texts.clear();
    c.Anys.clear();
    c.Nulls.clear();
  }
  rows_ = 0;
}

std::size_t TRecordStore::BytesUsed() const {
  std::size_t n = 0;
  for (const auto& c : Columns) {
    n += c.Ints.capacity() * sizeof(std::int64_t) + c.Doubles.capacity() * sizeof(double) +
         c.Nulls.capacity() / 8 + c.Anys.capacity() * sizeof(Variant);
    // Short texts are taken to lie inside the string object, so only a capacity above 15 adds
    // bytes: capacities of 15 and 40 add 40 to the two objects. Text held by variants is not
    // counted.
    for (const auto& s : c.Texts) n += sizeof(std::string) + (s.capacity() > 15 ? s.capacity() : 0);
  }
  return n;
}
