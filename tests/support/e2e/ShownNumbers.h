#pragma once
// Numbers shown are numbers computed: the result grids and labels of the Analysis and
// Comparison pages, read as the operator sees them, against a second run of the program's
// analysis engine on a copy of the database, with the inputs read from the texts of the pages'
// edits and buttons, and its own formatter (the unit sizes here, the display unit and decimals
// from the unit table). The expected side never goes through the grids' own queries or
// formatting; it does go through the engine, so this checks that the pages show what the engine
// gives for the inputs shown, not the engine's arithmetic (the hand-worked page values do that).
#include <string>

class TAnalysisPages;
class TData_Module;
class TDbConnection;

namespace e2e {

class WindowDriver;

// Fails through `w` for every cell or label the page shows blank or different from the check's
// analysis (and when the edits hold no valid inputs); `step` names the place in the messages.
// The program's database and analysis state are left as they were.
void CheckAnalysisNumbers(TAnalysisPages& pages, TDbConnection& connection, WindowDriver& w, const std::string& step);
// The same for the Comparison page's result grids: the critical values of every compared flow
// function worked out again with the inputs of the Comparison page's edits.
// The analysis report of the data set on the page, every section printed: the flow function's
// slope, intercept and flow index, the arching dimension, the rat-hole diameter and the
// inputs they were worked out with stand in it as the page shows them.
void CheckReportNumbers(TAnalysisPages& pages, TData_Module& module, WindowDriver& w, const std::string& step);
void CheckComparisonNumbers(TAnalysisPages& pages, TDbConnection& connection, WindowDriver& w, const std::string& step);
// sarnix-analyze, run as its own process on a copy of the database with the inputs the pages
// show, agrees with the pages on each flow curve's Vuzi Index, arching dimension and rat-hole
// diameter: the Analysis page's data set (--sample-id) and the compared ones (--compare).
void CheckToolAgrees(TAnalysisPages& pages, TDbConnection& connection, WindowDriver& w, const std::string& step);

// The comparison report of the filled slots, every section printed: each row of the compared
// data sets' loci and flow curves stands in it with its column's decimals.
void CheckCompareReportNumbers(TData_Module& module, WindowDriver& w, const std::string& step);
// The statistical report of the last statistics run (ChosenResultIDs): each data set's value
// of each chosen result and each result's minimum, maximum, average and standard deviation
// stand on the page of the result's group, with the decimals of the result's unit.
void CheckStatsReportNumbers(TData_Module& module, WindowDriver& w, const std::string& step);

}  // namespace e2e
