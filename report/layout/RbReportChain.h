#pragma once
// A chain of reports printed as one job: the first report's printer settings set up the job on
// one printer, every report runs into it in turn as a continued run (page counter, position
// and column carry over, the paper is the job's), and only the last one, marked by Tag 999
// while it runs, ends the last page and the job.
#include <vector>

class TCustomBandReport;
class TRbPrinter;

class TRbReportChain {
public:
  // The reports in print order (not owned).
  std::vector<TCustomBandReport*> Reports;

  // Prints the chain into `printer`. A report that stops or fails ends the job there (an
  // error reaches the caller); afterwards no report of the chain holds the printer.
  void Run(TRbPrinter& printer);
};
