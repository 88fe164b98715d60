/*
 * Supplies the report engine's texts, translated where a translation is available. An identifier
 * selects a native English text by its position in a constant table, and LoadResString receives
 * both, so it can return a replacement. RbResFormat builds on this by filling the text's
 * placeholders, and turns to the native text when the loaded one does not suit the arguments.
 */
#include "RbResStrings.h"

#include "Exceptions.h"
#include "ResString.h"

namespace {
// Native texts in identifier order.
constexpr const char* kNative[] = {
    "Evaluator not prepared",
    "True",
    "False",
    "Invalid use of NOT",
    "Missing %s",
    "Error in expression : %s",
    "Illegal character in numeric contant \"%s\"",
    "Unknown function : %s",
    "Field %s is of unknown type",
    "Operator %s is not compatible with %s expressions",
    "Cannot %s %s expressions",
    "add",
    "subtract",
    "multiply",
    "divide",
    "boolean",
    "string",
    "numeric",
    "Cannot divide by 0",
    "Integer overflow",
    "Expression too complex",
    "Field '%s' not found",
    "Wrong arguments for %s",
    "Missing argument for %s",
    "Conversion error",
    "Division by Zero",
    "Invalid format or value specified",
    "Invalid argument to SQRT function",
    "Too many arguments",
    "Recursive calls not allowed",
    "Built-in",
    "Returns <X> or <Y> depending on the boolean expression <Exp>",
    "Convert a numeric <X> to a string",
    "Converts a string to upper case letters",
    "Converts a string to lower case letters",
    "Makes the first character upper case and the rest lower case",
    "Return current time as a string",
    "Return current date as a string",
    "Returns a substring of string X",
    "Sums the numeric <X>",
    "Increments for each iteration",
    "Returns the highest <X>",
    "Returns the lowest <X>",
    "Returns the average of numeric <X>",
    "boolean value",
    "boolean value",
    "Returns the integer part of <X>",
    "Returns the fractional part of <X>",
    "Returns square root of <X>",
    "Integer division of <X> by <Y>",
    "Returns the data type of <Exp>",
    "Formats numeric <N> using the mask in <F>",
    "RbPrinter not ready",
    "Illegal call to NewPage",
    "Damaged report file: %s",
    "Abstract non-working export filter",
    "Abstract filter",
    "Built-in",
    "BandReport file",
    "Title",
    "Page Header",
    "Detail",
    "Page Footer",
    "Summary",
    "Group Header",
    "Group Footer",
    "Sub Detail",
    "Column Header",
    "Overlay",
    "Child",
    "TitleBand",
    "PageHeaderBand",
    "DetailBand",
    "PageFooterBand",
    "SummaryBand",
    "GroupHeaderBand",
    "GroupFooterBand",
    "SubDetailBand",
    "ColumnHeaderBand",
    "OverlayBand",
    "ChildBand",
    "Circular linking not allowed",
    "Excel file format",
    "Excel spreadsheet",
    "Writing XLS file...",
    "A page of %d columns does not fit a spreadsheet of at most 256 columns",
};
static_assert(sizeof(kNative) / sizeof(kNative[0]) == rsRbResEnd - rsRbEvNotPrepared,
              "one native text per identifier");

// The distance from the first identifier is the table index: rsRbDamagedReportFile is 61054, so it
// picks entry 54, "Damaged report file: %s". Position is the only link between the two lists, so
// an identifier inserted in the middle needs its text at the same place, or the later texts shift.
// The id must have an entry in the table.
const char* Native(TRbResId id) { return kNative[id - rsRbEvNotPrepared]; }
}  // namespace

// The text is looked up anew on every call and not kept here, so a changed translation can take
// effect at the next call.
std::string RbResString(TRbResId id) { return LoadResString(id, Native(id)); }

std::string RbResFormat(TRbResId id, std::initializer_list<FormatArg> args) {
  try {
    // A translation may carry the wrong placeholders, for instance %d where a string is passed.
    // Format then raises EConvertError, and only that error leads to the native pattern; others go
    // on to the caller.
    return Format(RbResString(id), args);
  } catch (const EConvertError&) {
    // Runs outside the try block, so the arguments must suit the native text: an error raised here
    // reaches the caller.
    return Format(Native(id), args);
  }
}
