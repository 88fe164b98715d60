#pragma once
// Parameters of a report's query filled from the report's expression environment: a parameter
// named like an entry of Functions takes the entry's value by its declared type.
class IRbDataSet;
class TRbEvEnvironment;

// Whether the dataset is a query with parameters one of which names an entry.
bool RbParamsFromFunctions(IRbDataSet& dataSet, const TRbEvEnvironment& environment);

// Closes the dataset, assigns every parameter named like an entry (compared regardless of
// case) by its data type: a string to a string parameter, an integer to a small-integer or
// integer one, a Boolean to a Boolean one, a float to a float one, a string converted by the
// date and time text rules to a date, time or date-time one; any other pairing leaves the
// parameter as it was. Then opens the dataset. A text that is no date raises EConvertError.
void RbFillQueryParams(IRbDataSet& dataSet, TRbEvEnvironment& environment);
