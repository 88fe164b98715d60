// PDF export of 100 sample pages through the PDF filter and document writer (fonts measured
// once per export, as the writer does), next to painting the same pages, recorded as
// metafiles by the report printer, onto Qt's QPdfWriter. And the same for a real report of 100
// A4 pages (a page header with a title on a filled box, 5,100 records of six database texts,
// a rule in the page footer): its export run into the PDF filter next to painting its
// prepared pages onto QPdfWriter.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <memory>
#include <string>
#include <vector>

#include "DataSet.h"
#include "Field.h"
#include "Metafile.h"
#include "QtCanvas.h"
#include "layout/RbBand.h"
#include "layout/RbBandReport.h"
#include "controls/RbDBText.h"
#include "data/RbDbDataSet.h"
#include "controls/RbLabel.h"
#include "pdf/RbPDFDocumentFilter.h"
#include "output/RbPrinter.h"
#include "controls/RbShape.h"
#include "RbpSample.h"

namespace {

// Compares ways of producing a PDF for two workloads. For the sample pages, one benchmark sends
// texts and shapes straight to the PDF filter and the other replays cached metafiles through
// QPainter onto a QPdfWriter. For the data-driven report, a single lazily built fixture serves
// both benchmarks: one exports the report into a filter in each iteration, the other prepares it
// once and then times only fetching and painting its pages. Each benchmark reports the size of the
// finished PDF as a counter.
constexpr int kPages = 100;

// Creates the application object only if none exists yet, and once per process. The static argc
// and argv have to outlive it, since Qt keeps referring to them.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench_report";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
  (void)app;
}

TFont Font(int size, TFontStyles style, TColor color) {
  TFont f;
  f.Name = "Arial";
  f.SetSize(size);
  f.Style = style;
  f.Color = color;
  return f;
}

// Position and size are in points. LineColor keeps the record's default, so a caller that wants
// another colour sets it on the returned record, as the marker in PutSamplePage does.
TPDFItemRec Shape(int code, double x, double y, double w, double h, bool fill, TColor fillColor, double lineWidth = 0.75) {
  TPDFItemRec item;
  item.Kind = pikShape;
  item.ShapeCode = code;
  item.X = x;
  item.Y = y;
  item.Width = w;
  item.Height = h;
  item.Fill = fill;
  item.FillColor = fillColor;
  item.LineWidth = lineWidth;
  return item;
}

// The content of the report printer's sample page (tools/rbp_tool), as a report run hands it
// to the filter: texts in tenths of a millimetre, shapes in points.
void PutSamplePage(TRbPDFDocumentFilter& filter, int page) {
  // An inch is 254 tenths of a millimetre or 72 points, so the margin of 150 becomes about 42.5
  // points. Shapes need this factor; text positions are passed unscaled.
  constexpr double kPt = 72.0 / 254.0;
  const double width = 2100, length = 2970, margin = 150;
  filter.WriteItem(Shape(pscRectangle, margin * kPt, margin * kPt, (width - 2 * margin) * kPt,
                         (length - 2 * margin) * kPt, false, clWhite));
  filter.PutText(Font(18, fsBold, clNavy), clBlack, margin + 50, margin + 50, taLeftJustify, "Shear test report");
  filter.PutText(Font(10, 0, clBlack), clBlack, margin + 50, margin + 180, taLeftJustify,
                 "Page " + std::to_string(page) + " of " + std::to_string(kPages));
  const double tableTop = margin + 300, rowHeight = 70;
  filter.WriteItem(Shape(pscRectangle, (margin + 50) * kPt, tableTop * kPt, (width - 2 * margin - 100) * kPt,
                         rowHeight * kPt, true, clSilver));
  const char* headings[] = {"Normal stress", "Shear stress", "Density"};
  for (int col = 0; col < 3; ++col)
    filter.PutText(Font(10, 0, clBlack), clBlack, margin + 80 + col * 550, tableTop + 15, taLeftJustify, headings[col]);
  // Row 0 is the filled heading box at 450, so data rows start at 520 and the tenth at 1150. Each
  // rule lies on the top edge of its row, with the texts 15 below it.
  for (int row = 1; row <= 10; ++row) {
    const double y = tableTop + row * rowHeight;
    filter.WriteItem(Shape(pscHorzLine, (margin + 50) * kPt, y * kPt, (width - 2 * margin - 100) * kPt, 0, false, clWhite));
    // The values depend on row and page, so pages differ: row 3 of page 2 gives 3002 Pa, 2041 Pa
    // (2041.2 truncated) and 711 kg/m3.
    const double sigma = 1000.0 * row + page;
    filter.PutText(Font(10, 0, clBlack), clBlack, margin + 80, y + 15, taLeftJustify,
                   std::to_string(static_cast<int>(sigma)) + " Pa");
    filter.PutText(Font(10, 0, clBlack), clBlack, margin + 630, y + 15, taLeftJustify,
                   std::to_string(static_cast<int>(sigma * 0.6 + 120 * page)) + " Pa");
    filter.PutText(Font(10, 0, clBlack), clBlack, margin + 1180, y + 15, taLeftJustify,
                   std::to_string(700 + 3 * row + page) + " kg/m3");
  }
  // The marker steps right by 300 and starts again every five pages: 250 on page 1, 1450 on page
  // 5, 250 on page 6. Even at 1450 its width of 400 ends at 1850, inside the frame's right edge at
  // 1950.
  const double markerLeft = margin + 100 + (page - 1) % 5 * 300;
  TPDFItemRec marker = Shape(pscEllipse, markerLeft * kPt, (length - margin - 600) * kPt, 400 * kPt, 400 * kPt, true,
                             page % 2 ? clYellow : clAqua, 3 * 0.75);
  marker.LineColor = clMaroon;
  filter.WriteItem(marker);
  // The same ellipse goes out a second time as an outline only, over the filled one.
  marker.Fill = false;
  filter.WriteItem(marker);
}

// Records the pages on the first call and keeps the metafiles for the rest of the process, so
// callers only borrow them and later calls cost nothing.
const std::vector<std::unique_ptr<TMetafile>>& RecordedPages() {
  static const std::vector<std::unique_ptr<TMetafile>> pages = [] {
    EnsureApplication();
    TRbPrinter printer;
    RunSampleReport(printer, kPages);
    std::vector<std::unique_ptr<TMetafile>> out;
    for (int page = 1; page <= kPages; ++page) out.push_back(printer.PageImage(page));
    return out;
  }();
  return pages;
}

// Each iteration is a complete export: BeginExport, then StartPage, content and FinishPage for
// each page, then EndExport. The size is read after EndExport but before the filter, which gives
// access to the stream, goes out of scope.
void BM_PdfFilterExport(benchmark::State& state) {
  EnsureApplication();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    TRbPDFDocumentFilter filter("");
    filter.BeginExport(2100, 2970, Font(10, 0, clBlack));
    for (int page = 1; page <= kPages; ++page) {
      filter.StartPage();
      PutSamplePage(filter, page);
      filter.FinishPage();
    }
    filter.EndExport();
    bytes = filter.TargetStream()->Size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PdfFilterExport)->Unit(benchmark::kMillisecond);

void BM_QPdfWriterPaint(benchmark::State& state) {
  const auto& pages = RecordedPages();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
      // The inner block ends the painter and then the writer before the buffer is measured. Qt
      // writes the closing parts of the PDF when painting ends, so a size taken inside the block
      // would be too small. Page size, margins and resolution are set before the painter starts
      // because that already opens the first page, which is also why newPage is skipped for index
      // 0.
      QPdfWriter writer(&buffer);
      writer.setPageSize(QPageSize(QPageSize::A4));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      writer.setResolution(96);
      QPainter painter(&writer);
      for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) writer.newPage();
        TQtCanvas canvas(painter);
        pages[i]->Draw(canvas, TRect{0, 0, pages[i]->Width(), pages[i]->Height()});
      }
    }
    bytes = buffer.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_QPdfWriterPaint)->Unit(benchmark::kMillisecond);

// ---- a real report of 100 pages

constexpr int kRecords = 5100;
const char* const kFields[] = {"Sample", "Material", "Stress", "Density", "Ratio", "Taken"};

// Builds the table, the dataset adapter over it and the band report that reads through the
// adapter. Members are destroyed in reverse order, so form goes before data and table, and the
// adapter before the table it refers to; keep the declarations in this order.
struct FixtureReport {
  std::unique_ptr<TDataSet> table;
  std::unique_ptr<TRbDbDataSet> data;
  TComponent form;
  TBandReport* report = nullptr;

  FixtureReport() {
    EnsureApplication();
    table = std::make_unique<TDataSet>("Samples");
    table->AddField("Sample", ftInteger);
    table->AddField("Material", ftString);
    table->AddField("Stress", ftFloat);
    table->AddField("Density", ftFloat);
    table->AddField("Ratio", ftFloat);
    table->AddField("Taken", ftDate);
    table->CreateDataSet();
    // Values are positional and must follow the AddField order. The last record (i = 5099) is
    // 5100, "Limestone 16", 1276.25, 1499, 0.114 and date number 45354.
    for (int i = 0; i < kRecords; ++i)
      table->AppendRecord({i + 1, "Limestone " + std::to_string(i % 17), 1.5 + i * 0.25, 1200.0 + i % 300,
                           0.001 * (i % 997), 45000.0 + i % 365});
    data = std::make_unique<TRbDbDataSet>(*table);
    report = new TBandReport(&form);
    report->ShowProgress = false;
    report->SetUnits(TRbUnit::Native);
    report->Page().SetPaperSize(TRbPaperSize::Custom);  // A4 in tenths of a millimetre
    report->Page().SetLength(TRbPage::WidthIx, 2100);
    report->Page().SetLength(TRbPage::LengthIx, 2970);
    // Margins of 100 on each side leave 1900 of the 2100 width, which is the width given to the
    // header box and the footer rule.
    for (int ix : {TRbPage::TopMarginIx, TRbPage::BottomMarginIx, TRbPage::LeftMarginIx, TRbPage::RightMarginIx})
      report->Page().SetLength(ix, 100);
    report->SetDataSet(data.get());
    TRbBand* header = report->AddNewBand(rbPageHeader);
    header->Size().SetHeight(120);
    auto* box = new TRbShape(&form);
    box->SetParent(header);
    box->Brush.Color = clSilver;
    box->Size().Set(TRbPrintableSize::WidthIx, 1900);
    box->Size().Set(TRbPrintableSize::HeightIx, 100);
    auto* title = new TRbLabel(&form);
    title->SetParent(header);
    title->SetCaption("Shear test samples");
    title->Size().Set(TRbPrintableSize::LeftIx, 20);
    title->Size().Set(TRbPrintableSize::TopIx, 20);
    TRbBand* detail = report->AddNewBand(rbDetail);
    // This height sets the page count: 2970 less 200 for margins, 120 for the header and 60 for
    // the footer leaves 2590, room for 51 bands of 50, and 5100 records / 51 = 100 pages.
    detail->Size().SetHeight(50);
    // Parallel to kFields: masks[i] formats the field kFields[i], so both arrays must change
    // together.
    const char* const masks[] = {"0", "", "0.00", "0.0", "0.000", "yyyy-mm-dd"};
    for (int i = 0; i < 6; ++i) {
      auto* text = new TRbDBText(&form);
      text->SetName(std::string("Text") + kFields[i]);
      text->SetParent(detail);
      text->SetDataSet(data.get());
      text->SetDataField(kFields[i]);
      text->Mask = masks[i];
      text->Size().Set(TRbPrintableSize::LeftIx, 300.0 * i);
    }
    TRbBand* footer = report->AddNewBand(rbPageFooter);
    footer->Size().SetHeight(60);
    auto* rule = new TRbShape(&form);
    rule->SetParent(footer);
    rule->Shape = rbsHorLine;
    rule->Size().Set(TRbPrintableSize::WidthIx, 1900);
    rule->Size().Set(TRbPrintableSize::HeightIx, 20);
  }
};

FixtureReport& Fixture() {
  static FixtureReport fixture;
  return fixture;
}

// Argument 1: page contents deflated, as the program's report forms ask.
void BM_ReportExportToPdf(benchmark::State& state) {
  // The first call builds the fixture, ahead of the timed loop.
  TBandReport& report = *Fixture().report;
  std::int64_t bytes = 0;
  int pages = 0;
  for (auto _ : state) {
    TRbPDFDocumentFilter filter("");
    filter.CompressionOn = state.range(0) != 0;
    report.ExportToFilter(filter);
    // A filter without a target stream counts as 0 bytes.
    bytes = filter.TargetStream() ? filter.TargetStream()->Size() : 0;
    pages = static_cast<int>(filter.Document().Pages.size());
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ReportExportToPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReportPagesOnQPdfWriter(benchmark::State& state) {
  TBandReport& report = *Fixture().report;
  // Running the report happens once and untimed here, whereas BM_ReportExportToPdf pays for its
  // whole export call in each iteration. Keep this in mind when comparing the two times.
  report.Prepare();
  TRbPrinter& printer = *report.ReportPrinter();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
      QPdfWriter writer(&buffer);
      writer.setPageSize(QPageSize(QPageSize::A4));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      writer.setResolution(96);
      QPainter painter(&writer);
      for (int page = 1; page <= printer.PageTotal(); ++page) {
        if (page > 1) writer.newPage();
        const std::unique_ptr<TMetafile> image = printer.PageImage(page);
        TQtCanvas canvas(painter);
        image->Draw(canvas, TRect{0, 0, image->Width(), image->Height()});
      }
    }
    bytes = buffer.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["pages"] = printer.PageTotal();
}
BENCHMARK(BM_ReportPagesOnQPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
