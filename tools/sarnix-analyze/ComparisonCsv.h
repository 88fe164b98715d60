#pragma once
// The comparison and the statistics of stored data sets as text, behind the --compare and
// --stats modes of the sarnix-analyze tool.
#include <iosfwd>
#include <string>
#include <vector>

class ComparisonStore;

// The rows of the filled comparison slots (1..8): one "Slot Header" line per slot (its
// DataNo, data set, test type text and the friction and density header texts), the group
// maximum stress with the caption of lbl_GrpMaxStress, then the "Consolidation Loci" and
// "Vuzi Curves" rows of each slot's data set under the slot's DataNo (sections as those of
// WriteResultRowsCsv). Stresses and captions in base units with `displayPlaces` decimals.
void WriteComparisonCsv(ComparisonStore& store, int displayPlaces, std::ostream& out);

// The "Result Sets" rows (grouping, samporder, ResultID order) and the "Statistics" rows.
void WriteStatisticsCsv(ComparisonStore& store, std::ostream& out);

// sarnix-analyze <database> --compare ID[,ID...] [page inputs]
// sarnix-analyze <database> --stats ID[,ID...] [--results ID[,ID...]] [--wall-angle-stress KPA]
//   [page inputs]
// The page inputs are those of RunSarnixAnalyze and go to the Comparison or Statistics page's
// inputs; the statistics take the wall friction angle at the wall angle stress (above 0). --compare fills slots 1.. with up to eight data sets in the order given, as filling
// the comparison list does, and prints WriteComparisonCsv. --stats lists the data sets (by
// SampleID, each once) from slot 9 on, runs the statistics over the nineteen results or the
// listed ones, leaving out those the listed test types disable as the Statistics page does,
// and prints WriteStatisticsCsv (not when the run failed and stored nothing). Both end with the messages (WriteMessagesCsv). Without
// either mode the arguments go to RunSarnixAnalyze. Returns 0 without errors, 1 when the
// analysis reported errors, 2 for a wrong command line, a database that cannot be opened or
// an unknown data set.
int RunSarnixAnalyzeModes(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
