#pragma once
// The analysis of one stored data set as text: the result rows it wrote and the messages it
// gathered, as CSV. Behind the sarnix-analyze tool.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

class TDbConnection;

// Reads the number after the option args[i] into value and steps i onto it. Writes
// "<option> needs a value" or "<option>: '<text>' is not a number" to err and returns false
// when the option is last or its value is not wholly a number.
bool NumberArg(const std::vector<std::string>& args, std::size_t& i, double& value, std::ostream& err);

struct AnalysisPageInputs;

// Takes args[i] when it is one of the page inputs (--flow-factor, --bin-diameter, --bin-height,
// --index-stress, --plane, --between-points) into inputs, stepping i over its value. Returns
// false when args[i] is no page input; `ok` turns false when its value is missing or wrong.
bool PageInputArg(const std::vector<std::string>& args, std::size_t& i, AnalysisPageInputs& inputs,
                  std::ostream& err, bool& ok);

// One CSV section per result table that holds rows of the data set (DataNo 0 where the table
// has one): a header line "Table,<columns>", one line per row starting with the table's
// name, then an empty line.
void WriteResultRowsCsv(TDbConnection& connection, int sampleId, std::ostream& out);

// The section "Message,Text": one line per line of the error text ("Error") and of the
// warning text ("Warning"), texts quoted.
void WriteMessagesCsv(const std::string& errorText, const std::string& warningText, std::ostream& out);

// sarnix-analyze <database> --sample-id N [--flow-factor F] [--bin-diameter MM]
//   [--bin-height MM] [--index-stress KPA] [--plane] [--between-points]
// Analyses the data set as the analysis page does (base units, the page's defaults) and
// prints its rows and messages. Returns 0 when the analysis left no errors, 1 when it did,
// 2 for a wrong command line, a database that cannot be opened or an unknown data set.
int RunSarnixAnalyze(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
