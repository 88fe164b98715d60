// sarnix-analyze: analyses one data set of a test database, or compares up to eight, or runs
// the statistics over many, and prints the result rows and the analysis messages as CSV.
#include <iostream>
#include <string>
#include <vector>

#include "ComparisonCsv.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunSarnixAnalyzeModes(args, std::cout, std::cerr);
}
