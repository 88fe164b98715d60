#pragma once
// Field data types and the storage kind each one uses in a record store.
#include <cstdint>
#include <string>

enum TFieldType : std::uint8_t {
  ftUnknown,
  ftString,
  ftMemo,
  ftSmallint,
  ftInteger,
  ftLargeint,
  ftAutoInc,
  ftBoolean,
  ftFloat,
  ftDate,
  ftTime,
  ftDateTime,
};

// How a column keeps its values: 64-bit integers, doubles, texts, or variants for columns
// whose stored values do not fit one type.
enum class TColKind : std::uint8_t { Int, Bool, Float, DateTime, Text, Any };

TColKind KindOfFieldType(TFieldType type);
const char* FieldTypeName(TFieldType type);
TFieldType FieldTypeFromName(const std::string& name);  // ftUnknown when not a name above
// The field type for a declared SQLite column type ("SMALLINT", "TEXT(30)", "REAL", ...);
// size receives the declared text length or 0.
TFieldType FieldTypeFromDeclared(const std::string& declared, int& size);
