// The statistical report form as a table: bands in print order, each with its controls (kind,
// name, caption or field, left, top, width in pixels of the 960-pixel band).
#include "ReportBandItems.h"
#include "StatsReport.h"

namespace {
using namespace reportitems;

// The four result columns, right-aligned.
constexpr int kResultLeft[4] = {542, 646, 750, 854};
constexpr int kResultWidth = 100;
// The rows of the footer: minimum, maximum, average, standard deviation, on the lines of the
// settings memo beside them (its first line at 6, one line every 15 pixels). Between the memo's
// lines a row's caption and its values fall to different lines when a reader lays the text out
// by lines (a PDF's text, a copy of it): each statistic shares a line with a memo line instead.
constexpr int kStatTop[4] = {6, 21, 36, 51};

std::vector<RbItemSpec> StatsResultColumns(const char* prefix, int top, K kind, int height = 17) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const char* p : {"Func", "units", "min", "max", "avg", "stddev"})
      for (int i = 1; i <= 4; ++i) all.push_back(p + std::to_string(i));
    return all;
  }();
  std::vector<RbItemSpec> items;
  for (int i = 0; i < 4; ++i) {
    const std::string name = prefix + std::to_string(i + 1);
    const char* stored = std::find(names.begin(), names.end(), name)->c_str();
    items.push_back({kind, stored, "", kResultLeft[i], top, kResultWidth, height, R});
  }
  return items;
}

std::vector<RbItemSpec> Join(std::vector<RbItemSpec> items, const std::vector<RbItemSpec>& more) {
  items.insert(items.end(), more.begin(), more.end());
  return items;
}
}  // namespace

const std::vector<RbBandSpec>& StatsReportBands() {
  static const std::vector<RbBandSpec> bands{
      {"PageHeaderBand1", RbBandKind::PageHeader, nullptr, nullptr, 56, false, false,
       {{K::Caption, "AppName", "", 0, 2, 440, 22, L, false, 14},
        {K::Caption, "CompName", "Vantorq Engineering Labs, Inc.", 520, 2, 440, 22, R, false, 14},
        {K::Caption, "RbLabel2", "STATISTICAL REPORT", 0, 28, 960, 22, M, false, 14}}},
      // A group's results: two lines for the longer names.
      {"RbGroup1", RbBandKind::Group, "FooterBand1", nullptr, 58, true, false,
       Join({{K::Heading, "", "Sample Description", 0, 2, 200}, {K::Heading, "", "Results", kResultLeft[0], 2, 100}},
            StatsResultColumns("Func", 22, K::Caption, 34)),
       "grouping"},
      {"ChildBand2", RbBandKind::Child, "RbGroup1", nullptr, 22, false, false,
       Join({Cap("#", 0, 2, 24), Cap("Product Name", 28, 2, 150), Cap("Batch Number", 182, 2, 108),
             Cap("Sample #", 294, 2, 76), Cap("Test Type", 374, 2, 166)},
            StatsResultColumns("units", 2, K::Caption)),
       nullptr, true},
      {"DetailBand1", RbBandKind::Detail, nullptr, "Qry_StatRep", 20, true, false,
       {Fld("lbl_linenum", "samporder", 0, 2, 24, L), Fld("lbl_product", "ProductName", 28, 2, 150, L),
        Fld("lbl_batch", "BatchNumber", 182, 2, 108, L), Fld("lbl_sample", "SampleNumber", 294, 2, 76, L),
        Fld("lbl_testtype", "TestName", 374, 2, 166, L), Fld("res1", "Result1", kResultLeft[0], 2, kResultWidth),
        Fld("res2", "Result2", kResultLeft[1], 2, kResultWidth), Fld("res3", "Result3", kResultLeft[2], 2, kResultWidth),
        Fld("res4", "Result4", kResultLeft[3], 2, kResultWidth)}},
      {"FooterBand1", RbBandKind::Detail, nullptr, nullptr, 92, true, false,
       Join(Join(Join(Join({{K::Memo, "SettingsMemo", "", 0, 6, 388, 76},
                            Cap("", "Minimum", 392, kStatTop[0], 146, R),
                            Cap("lbl_Maximum", "Maximum", 392, kStatTop[1], 146, R),
                            Cap("", "Average", 392, kStatTop[2], 146, R),
                            Cap("", "Standard Deviation", 392, kStatTop[3], 146, R)},
                           StatsResultColumns("min", kStatTop[0], K::Value)),
                      StatsResultColumns("max", kStatTop[1], K::Value)),
                 StatsResultColumns("avg", kStatTop[2], K::Value)),
            StatsResultColumns("stddev", kStatTop[3], K::Value)),
       nullptr, true},
      {"PageFooterBand1", RbBandKind::PageFooter, nullptr, nullptr, 24, true, false,
       {{K::SysData, "RbSysData2", "page", 0, 4, 80, 17, L}, Val("lbl_Pages", 80, 4, 100),
        {K::SysData, "RbSysData3", "date", 760, 4, 200, 17, R}}},
  };
  return bands;
}
