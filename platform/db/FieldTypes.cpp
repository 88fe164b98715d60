/*
 * Maps field types to storage kinds, to names and back, and from the column types declared in
 * SQLite. Declared types are matched by the fragments they contain, so the order of the tests
 * decides the result.
 */
#include "FieldTypes.h"

#include <cctype>
#include <cstdlib>

TColKind KindOfFieldType(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftAutoInc: return TColKind::Int;
    case ftBoolean: return TColKind::Bool;
    case ftFloat: return TColKind::Float;
    case ftDate:
    case ftTime:
    case ftDateTime: return TColKind::DateTime;
    case ftString:
    case ftMemo: return TColKind::Text;
    case ftUnknown: return TColKind::Any;
  }
  return TColKind::Any;
}

namespace {
// Indexed by the value of TFieldType, so the order here must stay that of the enum.
const char* const kNames[] = {"Unknown", "String", "Memo", "Smallint", "Integer", "Largeint",
                              "AutoInc", "Boolean", "Float", "Date",     "Time",    "DateTime"};
}

const char* FieldTypeName(TFieldType type) { return kNames[type]; }

TFieldType FieldTypeFromName(const std::string& name) {
  // The match is exact, including case. The bound ftDateTime is the enum's last value and must
  // follow it when a type is added.
  for (int i = 0; i <= ftDateTime; ++i)
    if (name == kNames[i]) return static_cast<TFieldType>(i);
  return ftUnknown;
}

TFieldType FieldTypeFromDeclared(const std::string& declared, int& size) {
  std::string up;
  for (char c : declared) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size = 0;
  const size_t paren = up.find('(');
  // atoi stops at the first character that is no digit: "TEXT(30)" gives 30 and "DECIMAL(10,2)"
  // gives 10.
  if (paren != std::string::npos) size = std::atoi(up.c_str() + paren + 1);
  auto has = [&](const char* s) { return up.find(s) != std::string::npos; };
  if (up.empty()) return ftUnknown;
  if (has("BOOL") || has("YESNO") || up == "BIT") return ftBoolean;
  // Longer names must be tried before those they contain: "SMALLINT" and "BIGINT" also hold "INT",
  // and "DATETIME" holds both "DATE" and "TIME".
  if (has("SMALLINT")) return ftSmallint;
  if (has("BIGINT")) return ftLargeint;
  if (has("INT")) return ftInteger;
  if (has("DATETIME") || has("TIMESTAMP")) return ftDateTime;
  if (has("DATE")) return ftDate;
  if (has("TIME")) return ftTime;
  // The length decides: "TEXT(30)" becomes a string field, a bare "TEXT" a memo.
  if (has("CHAR") || has("CLOB") || has("TEXT")) return size > 0 ? ftString : ftMemo;
  if (has("MEMO")) return ftMemo;
  if (has("REAL") || has("FLOA") || has("DOUB") || has("SINGLE") || has("NUM") || has("DEC"))
    return ftFloat;
  return ftUnknown;
}
