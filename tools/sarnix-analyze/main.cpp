// sarnix-analyze: analyses one data set of a test database and prints the result rows and
// the analysis messages as CSV.
#include <iostream>
#include <string>
#include <vector>

#include "AnalysisEngineCsv.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunSarnixAnalyze(args, std::cout, std::cerr);
}
