#pragma once
// A small report for the band, controller and flow tests: a custom page 2000 x 1000 tenths of a
// millimetre with 100 margins (800 of printable height), built in code on an owner form, run
// into a report printer on the report's own recording print device (600 dpi). Every band
// carries a marker control that logs "Name@page:y" where the band prints; band events log
// "+Name" (BeforePrint) and "-Name" / "-Name(false)" (AfterPrint) when logEvents is set.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataSet.h"
#include "Field.h"
#include "layout/RbBand.h"
#include "layout/RbBandReport.h"
#include "layout/RbControllerBand.h"
#include "data/RbDbDataSet.h"
#include "layout/RbGroup.h"
#include "controls/RbPrintable.h"
#include "output/RbPrinter.h"
#include "output/RbPrinterSettings.h"
#include "RecordingPrintDevice.h"

namespace rbtest {

// A printable whose completion, growth and progress the test controls.
class TraceControl : public TRbPrintable {
public:
  TraceControl(TComponent* owner, std::vector<std::string>& trace, std::string label)
      : TRbPrintable(owner), trace_(trace), label_(std::move(label)) {}

  void PrintAt(int offsetX, int offsetY) override {
    TCustomBandReport* report = ParentReport();
    std::string line = label_;
    if (!WithPositions || *WithPositions)
      line += "@" + std::to_string(report ? report->PageNo() : 0) + ":" + std::to_string(offsetY);
    if (Extra) line += " " + Extra();
    trace_.push_back(line);
    if (!Stuck) ++progress_;
    if (PassesLeft > 0) --PassesLeft;
    SetPrintComplete(PassesLeft == 0);
    if (Grow > 0)
      if (auto* band = ParentBand()) {
        double expansion = 0;
        bool grown = false;
        band->ExpandBy(expansion, grown, Grow);
      }
    TRbPrintable::PrintAt(offsetX, offsetY);
  }
  void PrintClipped(int offsetX, int offsetY) override {
    trace_.push_back(label_ + " clipped");
    TRbPrintable::PrintClipped(offsetX, offsetY);
  }
  long Progress() const override { return progress_; }
  bool SpansBandHeight() const override { return Tag == 1000; }
  bool GrowsWithContent() const override { return ExpandedPixels > 0; }
  void GetExpandedHeight(double& height) override { height = ExpandedPixels; }

  int PassesLeft = 0;    // further prints before the control is complete
  bool Stuck = false;    // places nothing on any page
  double Grow = 0;       // tenths of a millimetre the band grows by on each print
  double ExpandedPixels = 0;
  std::function<std::string()> Extra;
  const bool* WithPositions = nullptr;  // log "@page:y" (always when unset)

private:
  std::vector<std::string>& trace_;
  std::string label_;
  long progress_ = 0;
};

class ReportFixture : public ::testing::Test {
public:
  void SetUp() override {
    recordingDevice = std::make_unique<TRecordingPrintDevice>();
    recorder = recordingDevice.get();
    form = std::make_unique<TComponent>();
    report = new TBandReport(form.get());
    report->PlatformPrinter = recorder;
    report->SetUnits(TRbUnit::Native);
    TRbPage& page = report->Page();
    page.SetPaperSize(TRbPaperSize::Custom);
    page.SetLength(TRbPage::WidthIx, 2000);
    page.SetLength(TRbPage::LengthIx, 1000);
    for (int ix : {TRbPage::TopMarginIx, TRbPage::BottomMarginIx, TRbPage::LeftMarginIx, TRbPage::RightMarginIx})
      page.SetLength(ix, 100);
    TRbPrinterSettings stored;
    stored.UseStandardprinter = true;
    printer = std::make_unique<TRbPrinter>(report, &stored);
    printer->OutputTarget = 1;
    report->SetReportPrinter(printer.get());
  }
  void TearDown() override {
    form.reset();
    printer.reset();
  }

  template <class B = TRbBand>
  B* AddBand(const std::string& name, double height, std::function<void(B&)> setup = {}) {
    auto* band = new B(form.get());
    band->SetName(name);
    if (setup) setup(*band);
    band->SetParent(report);
    band->Size().SetHeight(height);
    Hook(*band, name);
    return band;
  }
  TRbBand* Band(TRbBandType type, const std::string& name, double height) {
    return AddBand<TRbBand>(name, height, [type](TRbBand& b) { b.SetBandType(type); });
  }
  TRbChildBand* Child(TRbCustomBand* parent, const std::string& name, double height) {
    parent->SetHasChild(true);
    auto* child = static_cast<TRbChildBand*>(parent->FindChildBand());
    child->SetName(name);
    child->Size().SetHeight(height);
    Hook(*child, name);
    return child;
  }
  // The marker control of a band (its first child) or a further control on it.
  TraceControl* Control(TRbCustomBand* band, const std::string& label) {
    auto* control = new TraceControl(form.get(), trace, label);
    control->SetParent(band);
    control->WithPositions = &logPositions;
    control->Size().Set(TRbPrintableSize::WidthIx, 100);
    control->Size().Set(TRbPrintableSize::HeightIx, 10);
    return control;
  }
  void Hook(TRbCustomBand& band, const std::string& name) {
    band.BeforePrint = [this, name](TRbCustomBand&, bool& print) {
      if (logEvents) trace.push_back("+" + name);
      if (refuse == name) print = false;
    };
    band.AfterPrint = [this, name](TRbCustomBand&, bool printed) {
      if (logEvents || !printed) trace.push_back("-" + name + (printed ? "" : "(false)"));
      if (afterPrint) afterPrint(name);
    };
    markers.push_back(Control(&band, name));
  }

  // An open in-memory table "Data" with the integer fields Outer, Inner and Value.
  void MakeData(const std::vector<std::vector<int>>& rows) {
    table = std::make_unique<TDataSet>("Data");
    table->AddField("Outer", ftInteger);
    table->AddField("Inner", ftInteger);
    table->AddField("Value", ftInteger);
    table->CreateDataSet();
    for (const auto& row : rows) table->AppendRecord({row[0], row[1], row[2]});
    data = std::make_unique<TRbDbDataSet>(*table);
    report->SetDataSet(data.get());
  }
  std::string Field(const char* name) const { return table->FieldByName(name).AsString(); }

  int Pages() const { return static_cast<int>(recorder->Sheets().size()); }

  // The report's printer object; it outlives the report and its printers.
  std::unique_ptr<TRecordingPrintDevice> recordingDevice;
  TRecordingPrintDevice* recorder = nullptr;
  std::unique_ptr<TComponent> form;
  TBandReport* report = nullptr;
  std::unique_ptr<TRbPrinter> printer;
  std::unique_ptr<TDataSet> table;
  std::unique_ptr<TRbDbDataSet> data;
  std::vector<std::string> trace;
  std::vector<TraceControl*> markers;
  bool logEvents = false;
  bool logPositions = true;
  std::string refuse;  // the band whose BeforePrint answers false
  std::function<void(const std::string&)> afterPrint;
};

}  // namespace rbtest
