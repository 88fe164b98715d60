#pragma once
// The layout demo: a grouped report over a fixture table of density measurements, built in
// code, run into a report printer; its band trace page by page, its pages and its design view
// as pictures.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class TBandReport;
class TComponent;
class TDataSet;
class IRbDataSet;

// The fixture table "Samples" (Product, Sample, Density), sorted by product.
std::unique_ptr<TDataSet> MakeDemoTable();

// The demo report on `owner` over `data`; its text controls add their lines to `trace`.
TBandReport* BuildDemoReport(TComponent& owner, IRbDataSet& data, std::vector<std::string>& trace);

// rb_layout_demo [--pages DIR] [--design out.png]: prints the trace, writes the pictures.
int RunLayoutDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
