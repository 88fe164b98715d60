#pragma once
// The statistical report: the chosen results of the data sets on the Statistics page, four
// results to a group and a page, each group with its results' names and units, a line per data
// set, and a footer with the results' minimum, maximum, average and standard deviation and the
// calculation settings they depend on. A landscape report on its own form, TStats_Report, over
// the statistics run's "Result Sets" (Qry_StatRep) and "Statistics" (Tbl_Statistics).
#include <string>
#include <vector>

#include "ProgramState.h"
#include "ReportForm.h"

class TData_Module;

class TStats_Report : public TReportForm {
public:
  TStats_Report(TComponent* owner, TData_Module& dm);
  ~TStats_Report() override;

  // The report's copy of the result-id list; group g holds the ids at 4g .. 4g + 3.
  TResultIDArray ResultIDs;
  // The group whose statistics the form holds.
  std::int16_t LastGroup = 0;

  // Fills the names, units, statistics and settings memo of one group; a position past the
  // list or an id without a "Statistics" row leaves its column blank.
  void FillGroupStatistics(std::int16_t group);
  // The spreadsheet layout: the texts on nine sheet columns, no page footer.
  void LayOutStatsColumns();

private:
  void StatsRepBeforePrint();
  void StatsRepAfterPrint();
  void SetFooterHeight(int pixels);
};

// The bands of the form, in print order.
const std::vector<RbBandSpec>& StatsReportBands();

// The one statistics report form of the program: the last one built (none at first).
TStats_Report* StatsReportForm();
void ReleaseStatsReportForm();

// Builds the report on a new form (the previous one is released) for the result ids, counts
// its pages and, with Preview, shows it until the preview closes. False when a build was
// already under way.
bool PrintStatsReport(TComponent* owner, TData_Module& dm, const std::string& title, const TResultIDArray& resultIDs,
                      bool preview);
// Writes the report to a spreadsheet file (no preview, no page footer). A failure of the run
// raises after the filter has been freed.
bool ExportStatsReport(TComponent* owner, TData_Module& dm, const std::string& title, const TResultIDArray& resultIDs,
                       const std::string& fileName);
