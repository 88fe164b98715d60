#pragma once
// The recordset file (".RAW", ".ADTG", "Blank_Raw_Data.RAW"): a small SQLite database with
//   "Recordset" (Key, Value): "Format" = "Sarnix recordset", "Version" = 1, "RowCount";
//   "Fields" (Position, Name, DataType, Size): the column descriptions in column order;
//   "Rows": one column per field, in the same order, one row per record.
// The file carries the application id 0x53585231 ("SXR1") in its header. TDataSet's
// SaveToFile and LoadFromFile read and write it; the names here are for tools and tests.
#include <cstdint>

constexpr std::int32_t kRecordsetApplicationId = 0x53585231;
constexpr int kRecordsetFormatVersion = 1;
