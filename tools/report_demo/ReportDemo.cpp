/*
 * Runs the layout demo's report with extra controls and event tracing, then delivers it as a
 * trace, page pictures, spreadsheet, PDF or preview window. BuildDemoReport supplies the report,
 * AddReportControls finds its bands by name and adds to them, and TraceEvents hooks the bands that
 * exist by then. The pages come from a preview, a plain Prepare or a chain that prints a second
 * report into the same printer. Each export afterwards runs the report again through its filter.
 * The trace is shared by all reports and is printed before the exports add to it.
 */
#include "ReportDemo.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "Bitmap.h"
#include "Canvas.h"
#include "DataSet.h"
#include "DemoText.h"
#include "Field.h"
#include "LayoutDemo.h"
#include "Metafile.h"
#include "layout/RbBandReport.h"
#include "controls/RbDBText.h"
#include "data/RbDbDataSet.h"
#include "pdf/RbPDFDocumentFilter.h"
#include "controls/RbExpr.h"
#include "controls/RbLabel.h"
#include "controls/RbSysData.h"
#include "output/RbPrinter.h"
#include "layout/RbReportChain.h"
#include "preview/RbStandardPreview.h"
#include "xls/RbXLSFilter.h"

namespace {
// Band and report events into the trace.
void TraceEvents(TCustomBandReport& report, std::vector<std::string>& trace) {
  // The handlers are assigned, so they replace earlier ones. OnStartPage is left alone because the
  // build functions already set it to trace the page start.
  report.BeforePrint = [&trace](TCustomBandReport& r, bool&) { trace.push_back("report " + r.Name() + " BeforePrint"); };
  report.OnEndPage = [&trace](TCustomBandReport& r) { trace.push_back("end of page " + std::to_string(r.PageNo())); };
  // Only bands already in the list get handlers, so call this after the report is complete.
  for (TRbCustomBand* band : report.BandList()) {
    band->BeforePrint = [&trace](TRbCustomBand& b, bool&) { trace.push_back("+" + b.Name()); };
    band->AfterPrint = [&trace](TRbCustomBand& b, bool printed) {
      trace.push_back("-" + b.Name() + (printed ? "" : " (not printed)"));
    };
  }
}

// The mean density per product, the second report of the chain.
std::unique_ptr<TDataSet> MakeSummaryTable() {
  // The means are constants, not computed from the samples: 640, 560 and 820 are the base
  // densities around which MakeDemoTable spreads its rows. Change both places together.
  auto table = std::make_unique<TDataSet>("Products");
  table->AddField("Product", ftString, 30);
  table->AddField("Mean", ftInteger);
  table->CreateDataSet();
  for (const auto& [product, mean] : {std::pair{"Lactose", 640}, {"Maize starch", 560}, {"Talc", 820}})
    table->AppendRecord({product, mean});
  return table;
}

// Differs from the layout demo's helper in its fixed width of 600, chosen so that the columns at
// 100 and 700 meet without overlapping.
TDemoText* AddText(TRbCustomBand& band, TComponent& owner, std::vector<std::string>& trace, const std::string& label,
                   double left, std::function<std::string()> text) {
  auto* control = new TDemoText(&owner, trace, label);
  control->SetParent(&band);
  control->Size().Set(TRbPrintableSize::LeftIx, left);
  control->Size().Set(TRbPrintableSize::TopIx, 10);
  control->Size().Set(TRbPrintableSize::WidthIx, 600);
  control->Size().Set(TRbPrintableSize::HeightIx, 45);
  control->Text = std::move(text);
  return control;
}

// Paper and margins stay at the report's defaults. `data` and `trace` are captured by reference
// and must outlive the report.
TBandReport* BuildSummaryReport(TComponent& owner, IRbDataSet& data, std::vector<std::string>& trace) {
  auto* report = new TBandReport(&owner);
  report->SetName("SummaryReport");
  report->SetUnits(TRbUnit::Native);
  report->SetDataSet(&data);
  report->ReportTitle = "Mean density by product";
  // Creates a band in this report and returns it, so texts can be added in the same expression.
  auto band = [&](TRbBandType type, const std::string& name, double height) {
    auto* b = new TRbBand(&owner);
    b->SetName(name);
    b->SetParent(report);
    b->SetBandType(type);
    b->Size().SetHeight(height);
    return b;
  };
  AddText(*band(rbTitle, "SummaryTitle", 150), owner, trace, "Title", 0, [report] { return report->ReportTitle; })
      ->FontSize = 14;
  // The lookup happens at print time, so each detail band shows its own row; a field that is not
  // found gives empty text.
  auto field = [&data](const char* name) {
    return [&data, name] {
      IRbField* f = data.FindField(name);
      return f ? f->AsString() : std::string();
    };
  };
  TRbBand* detail = band(rbDetail, "SummaryDetail", 60);
  AddText(*detail, owner, trace, "Detail", 100, field("Product"));
  AddText(*detail, owner, trace, "", 700, [f = field("Mean")] { return f() + " kg/m3"; });
  TRbBand* footer = band(rbPageFooter, "SummaryFooter", 60);
  AddText(*footer, owner, trace, "PageFooter", 0, [report] { return "Page " + std::to_string(report->PageNo()); });
  report->OnStartPage = [&trace](TCustomBandReport& r) { trace.push_back("page " + std::to_string(r.PageNo())); };
  return report;
}

// Returns the first band of that name, or null. The names looked up here are those BuildDemoReport
// assigns, so a band renamed there must be renamed in AddReportControls too.
TRbCustomBand* FindBand(TCustomBandReport& report, const std::string& name) {
  for (TRbCustomBand* band : report.BandList())
    if (band->Name() == name) return band;
  return nullptr;
}

// C must be constructible from an owner and offer SetAutoSize. Automatic sizing is switched off so
// that the given width stands, which the right-aligned columns need to keep a common right edge.
template <class C>
C* Place(TComponent& owner, TRbCustomBand* band, const std::string& name, double left, double top, double width) {
  auto* control = new C(&owner);
  control->SetName(name);
  control->SetParent(band);
  control->Size().Set(TRbPrintableSize::LeftIx, left);
  control->Size().Set(TRbPrintableSize::TopIx, top);
  control->Size().Set(TRbPrintableSize::WidthIx, width);
  control->Size().Set(TRbPrintableSize::HeightIx, 45);
  control->SetAutoSize(false);
  return control;
}

// The report's own text controls beside the traced ones: a masked DB text column, expressions
// with group and report totals, the report title from the system data and an explaining memo.
void AddReportControls(TBandReport& report, TComponent& owner, IRbDataSet& data) {
  // The moisture heading, the detail value and the group mean share left 1050 and width 230, so
  // they end together at 1280, the full width between the margins.
  auto* moistureHeader = Place<TRbLabel>(owner, FindBand(report, "ColumnHeader"), "MoistureHeader", 1050, 10, 230);
  moistureHeader->SetCaption("Moisture %");
  moistureHeader->SetAlignment(taRightJustify);
  moistureHeader->SetTransparent(true);  // on the header band's grey
  auto* moisture = Place<TRbDBText>(owner, FindBand(report, "Detail"), "Moisture", 1050, 10, 230);
  moisture->SetDataSet(&data);
  moisture->SetDataField("Moisture");
  moisture->Mask = "0.00";
  moisture->SetAlignment(taRightJustify);

  TRbCustomBand* groupFooter = FindBand(report, "GroupFooter");
  auto* groupMean = Place<TRbExpr>(owner, groupFooter, "GroupMean", 600, 10, 430);
  groupMean->SetExpression("AVERAGE(Samples.Density)");
  groupMean->SetMask("mean 0.0");
  // Clears the accumulated values once the footer has printed, so the next product starts afresh.
  // Lactose averages 5763 / 9, about 640.3, and Talc 821.5; without the reset the later means
  // would include the earlier products.
  groupMean->ResetAfterPrint = true;
  auto* groupMoisture = Place<TRbExpr>(owner, groupFooter, "GroupMoisture", 1050, 10, 230);
  groupMoisture->SetExpression("AVERAGE(Samples.Moisture)");
  groupMoisture->SetMask("0.00");
  groupMoisture->SetAlignment(taRightJustify);
  groupMoisture->ResetAfterPrint = true;

  TRbCustomBand* summary = FindBand(report, "Summary");
  // This one is not reset, so it averages all 24 samples: 16255 / 24, about 677.3.
  auto* total = Place<TRbExpr>(owner, summary, "TotalMean", 600, 10, 680);
  total->SetExpression("AVERAGE(Samples.Density)");
  total->SetMask("overall mean 0.0 kg/m3");
  // Starts at 60, just below the total, which ends at 55. Stretching lets the memo grow beyond its
  // 45 units when its lines need more room.
  auto* memo = Place<TRbMemo>(owner, summary, "Notes", 0, 60, 1280);
  memo->SetLines({"Loose bulk densities in kg/m3, moisture as mass fraction in percent.",
                  "Each product was sampled from one lot."});
  memo->SetAutoStretch(true);

  auto* title = Place<TRbSysData>(owner, FindBand(report, "PageFooter"), "FooterTitle", 680, 10, 600);
  title->SetData(rbsReportTitle);
  title->SetAlignment(taRightJustify);
}

// Watches the preview window the report opens: once the run has ended it notes the page total
// and, with a file name, writes the window as a picture and closes it.
class PreviewWatcher {
public:
  // The timer fires only while an event loop runs, which here is the one inside Preview. The
  // handler captures `this`, but the timer is a member, so the connection ends with the watcher.
  explicit PreviewWatcher(std::string shotFile) : shotFile_(std::move(shotFile)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Check(); });
    timer_.start(50);
  }
  int Pages() const { return pages_; }
  bool ShotFailed() const { return shotFailed_; }

private:
  void Check() {
    // Each tick looks through the application's top-level windows; a preview that is hidden, has
    // no printer yet or is in another state than 2 is passed over until a later tick.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* window = dynamic_cast<TRbStandardPreview*>(widget);
      if (!window || !window->isVisible() || !window->PreviewedPrinter() || window->PreviewedPrinter()->State() != 2)
        continue;
      pages_ = window->PreviewedPrinter()->PageTotal();
      // Without a picture to take, the timer keeps running and refreshes the page total until the
      // user closes the window.
      if (shotFile_.empty()) return;
      // Stopped before the delay, or further ticks within the 300 ms would schedule more pictures.
      timer_.stop();
      // Let the last page and the thumbnails paint before the picture is taken.
      QTimer::singleShot(300, window, [this, window] {
        // The window is the context object of this call, so the call is dropped if the window is
        // destroyed first. Closing the window afterwards is what lets Preview return without a
        // user.
        shotFailed_ = !window->grab().save(QString::fromStdString(shotFile_), "PNG");
        window->close();
      });
      return;
    }
  }

  std::string shotFile_;
  QTimer timer_;
  int pages_ = 0;
  bool shotFailed_ = false;
};

// Stops at the first picture that cannot be saved and returns false; pictures already written stay
// on disk.
bool WritePages(TRbPrinter& printer, const std::string& dir, std::ostream& err) {
  std::filesystem::create_directories(dir);
  for (int page = 1; page <= printer.PageTotal(); ++page) {
    std::unique_ptr<TMetafile> image = printer.PageImage(page);
    // Page numbers in the file names do not shift when a page has no image.
    if (!image) continue;
    TBitmap bitmap(image->Width(), image->Height());
    image->Draw(bitmap.Canvas(), TRect{0, 0, image->Width(), image->Height()});
    const std::string name = dir + "/page-" + std::to_string(page) + ".png";
    if (!bitmap.Image().save(QString::fromStdString(name), "PNG")) {
      err << "cannot write " << name << '\n';
      return false;
    }
  }
  return true;
}
}  // namespace

// Returns 0 on success, 1 when an output cannot be written and 2 for wrong arguments. The options
// are all read before any report is built.
int RunReportDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string pagesDir, xlsFile, pdfFile, shotFile;
  bool showTrace = false, chained = false, preview = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--pages" && i + 1 < args.size())
      pagesDir = args[++i];
    else if (args[i] == "--xls" && i + 1 < args.size())
      xlsFile = args[++i];
    else if (args[i] == "--pdf" && i + 1 < args.size())
      pdfFile = args[++i];
    else if (args[i] == "--trace")
      showTrace = true;
    else if (args[i] == "--chain")
      chained = true;
    else if (args[i] == "--preview")
      preview = true;
    else if (args[i] == "--shot" && i + 1 < args.size())
      shotFile = args[++i];
    else {
      err << "usage: report_demo [--pages DIR] [--xls FILE] [--pdf FILE] [--trace] [--chain] [--preview] [--shot FILE]\n";
      return 2;
    }
  }
  std::unique_ptr<TDataSet> table = MakeDemoTable();
  TRbDbDataSet data(*table);
  std::vector<std::string> trace;
  TComponent owner;
  TBandReport* report = BuildDemoReport(owner, data, trace);
  report->ShowProgress = false;
  // The controls go in before the trace handlers are set and before any run, so they take part in
  // whichever output is chosen.
  AddReportControls(*report, owner, data);
  TraceEvents(*report, trace);
  if (preview || !shotFile.empty()) {
    // The run goes into the standard preview window, which stays until it is closed.
    report->SetPreviewWidth(1000);
    report->SetPreviewHeight(760);
    // Created before Preview, which returns only once the window is closed; the watcher must
    // already be ticking by then.
    PreviewWatcher watcher(shotFile);
    report->Preview();
    if (showTrace)
      for (const std::string& line : trace) out << line << '\n';
    out << watcher.Pages() << " pages\n";
    if (watcher.ShotFailed()) {
      err << "cannot write " << shotFile << '\n';
      return 1;
    }
    // A preview ends the function here, so the page pictures, chain and exports below belong to
    // runs without one.
    return 0;
  }
  // Not owned: it points either to the chain's printer or to the one the report made in Prepare.
  TRbPrinter* printer = nullptr;

  // The chain's objects are declared outside the branch because their pages are still read below.
  // The owner follows the table and data set, so it is destroyed before the data its report refers
  // to.
  std::unique_ptr<TDataSet> summaryTable;
  std::unique_ptr<TRbDbDataSet> summaryData;
  TComponent summaryOwner;
  std::unique_ptr<TRbPrinter> chainPrinter;
  if (chained) {
    summaryTable = MakeSummaryTable();
    summaryData = std::make_unique<TRbDbDataSet>(*summaryTable);
    TBandReport* summary = BuildSummaryReport(summaryOwner, *summaryData, trace);
    TraceEvents(*summary, trace);
    chainPrinter = std::make_unique<TRbPrinter>(report, &report->PrinterSettings);
    TRbReportChain chain;
    // Both reports print into one printer in this order, so the page total and the pictures cover
    // the summary pages after the density pages.
    chain.Reports = {report, summary};
    chain.Run(*chainPrinter);
    printer = chainPrinter.get();
  } else {
    report->Prepare();
    printer = report->ReportPrinter();
  }
  if (showTrace)
    for (const std::string& line : trace) out << line << '\n';
  out << printer->PageTotal() << " pages\n";
  // A failure here ends the run before any export starts.
  if (!pagesDir.empty() && !WritePages(*printer, pagesDir, err)) return 1;
  if (!xlsFile.empty()) {
    // A run of its own through the spreadsheet filter, after the trace of the prepared run.
    try {
      TRbXLSFilter filter(xlsFile);
      report->ExportToFilter(filter);
    } catch (const std::exception& e) {
      err << "cannot write " << xlsFile << ": " << e.what() << '\n';
      return 1;
    }
  }
  if (!pdfFile.empty()) {
    try {
      // Another run of the density report alone; a chained summary is not part of either export.
      // The filter lives only inside the try block, and an exception from its creation or from the
      // run becomes exit code 1.
      TRbPDFDocumentFilter filter(pdfFile);
      report->ExportToFilter(filter);
    } catch (const std::exception& e) {
      err << "cannot write " << pdfFile << ": " << e.what() << '\n';
      return 1;
    }
  }
  return 0;
}
