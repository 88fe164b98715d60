/*
 * Passes the command line, less the program name, to RunRbEval and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "RbEval.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunRbEval(args, std::cout, std::cerr);
}
