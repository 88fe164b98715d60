#pragma once
// The report demo: the grouped density report of the layout demo run through the report
// component (Prepare), with its event trace, its pages as pictures, and a chain of that report
// and a product summary printed as one job.
#include <ostream>
#include <string>
#include <vector>

// report_demo [--pages DIR] [--xls FILE] [--pdf FILE] [--trace] [--chain]
int RunReportDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
