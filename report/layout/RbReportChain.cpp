/*
 * Prints several reports as one document on a shared printer, with the settings and title of the
 * first. State 1 is taken as the document being open: it decides whether the next report runs and
 * whether the job still has to be ended or aborted.
 */
#include "RbReportChain.h"

#include "RbBandReport.h"
#include "output/RbPrinter.h"

void TRbReportChain::Run(TRbPrinter& printer) {
  if (Reports.empty()) return;
  for (TCustomBandReport* report : Reports)
    if (!report->Idle()) return;
  // Declared before the printer is handed out, so every later exit, exceptions included, detaches
  // it from all reports.
  struct Release {
    std::vector<TCustomBandReport*>& reports;
    ~Release() {
      for (TCustomBandReport* report : reports) report->SetReportPrinter(nullptr);
    }
  } release{Reports};
  TCustomBandReport& first = *Reports.front();
  first.SetReportPrinter(&printer);
  if (printer.State() != 0) printer.ClearRun();
  first.ApplyPrinterSettings();
  printer.Title = first.ReportTitle;
  printer.ChainPosition = {};
  printer.BeginDocument();
  try {
    for (std::size_t i = 0; i < Reports.size(); ++i) {
      TCustomBandReport& report = *Reports[i];
      report.SetReportPrinter(&printer);
      const auto savedTag = report.Tag;
      if (i + 1 == Reports.size()) report.Tag = 999;
      // Puts the tag back after each pass, even when RunReport throws or the loop breaks.
      struct RestoreTag {
        TCustomBandReport& r;
        std::intptr_t tag;
        ~RestoreTag() { r.Tag = tag; }
      } restoreTag{report, savedTag};
      report.RunReport(true);
      if (report.StopRequested || printer.State() != 1) break;
    }
  } catch (...) {
    if (printer.State() == 1) printer.AbortDocument();
    throw;
  }
  // The last report did not run (its BeforePrint said no): the job ends with its pages so far.
  if (printer.State() == 1) printer.EndDocument();
}
