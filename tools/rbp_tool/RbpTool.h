#pragma once
// rbp_tool: saved report files from the command line.
//   make <file.rbp> [--compress]   writes a three-page sample report
//   dump <file.rbp>                lists the header and every page
//   print <file.rbp> <file.pdf>    prints the stored pages to a PDF file
// Exit code 0 on success, 1 for a refused file or failed step, 2 for wrong arguments.
#include <ostream>
#include <string>
#include <vector>

int RunRbpTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
