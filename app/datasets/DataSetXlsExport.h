#pragma once
// A dataset's visible fields written as a worksheet file in the oldest spreadsheet record form
// (made in memory, then put in place of the file in one step, a failure leaving an earlier file
// as it was and naming the file and the cause after "Data could not be exported!"): a header row of the fields' display labels, then
// a row per record; after 16,383 records the records go on in the next block of columns, again
// under a header row, so that no cell lies below row 16,384, the last one readers of this form
// take. A dataset whose blocks would pass the sheet's 256th column fails the export there. Texts, dates and times are labels (Windows-1252, at most 255
// characters), integers integer cells (a value outside 0..65535 a number cell, exactly), large
// integers and floats number cells with two decimals; a null value leaves its cell empty.
#include <string>

class TDataSet;

inline constexpr const char* kDataNotExported = "Data could not be exported!";
// The records a block of columns holds below its header row: with it, rows 0..16383.
inline constexpr int kXlsBlockRows = 16383;

// The file name with "XLS" appended unless it already has the extension (any case); a name
// without a dot also gets the dot.
std::string ForceXLSExtension(const std::string& fileName);

// Writes the file (replacing one of that name) and answers true. When the file cannot be
// created or written, a value cannot be read or the blocks would pass the sheet's last column,
// the export stops: what was written is closed as a sheet, "Data could not be exported!" is
// shown and the answer is false. The dataset
// returns to its first record with its controls enabled on every path.
bool ExportDataSetToXLS(TDataSet& dataSet, const std::string& fileName);
