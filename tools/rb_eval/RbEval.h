#pragma once
// rb_eval: evaluates one report expression and prints the kind and value of the result; with a
// CSV file, the expression may name the file's columns (and the file's base name as dataset
// name) and its aggregates accumulate over the rows.
#include <ostream>
#include <string>
#include <vector>

// Runs the tool on its arguments (without the program name). Returns the exit code: 0 for a
// value, 1 for an error value, 2 for wrong arguments or an unreadable file.
int RunRbEval(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
