// A report of 5,000 records with six DB texts each (about 90 A4 pages) run into the report
// printer's page list, next to QTextDocument printing the same table to a QPdfWriter.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <memory>
#include <string>

#include "DataSet.h"
#include "Field.h"
#include "layout/RbBand.h"
#include "layout/RbBandReport.h"
#include "controls/RbDBText.h"
#include "data/RbDbDataSet.h"
#include "output/RbPrinter.h"

namespace {

// Times laying out a table of 5,000 records and six columns, once with the report engine and once
// with Qt's rich text. Both benchmarks build the same table before timing starts. The report side
// runs bands into a printer object and stops at its page list, while the Qt side fills a text
// table and goes on to write a PDF into memory, so the two timed spans do not cover the same work.
constexpr int kRecords = 5000;
const char* const kFields[] = {"Sample", "Material", "Stress", "Density", "Ratio", "Taken"};

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench_report";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
  (void)app;
}

// Fields are added before CreateDataSet and records after it, each record's values in the order of
// the AddField calls.
std::unique_ptr<TDataSet> MakeTable() {
  auto table = std::make_unique<TDataSet>("Samples");
  table->AddField("Sample", ftInteger);
  table->AddField("Material", ftString);
  table->AddField("Stress", ftFloat);
  table->AddField("Density", ftFloat);
  table->AddField("Ratio", ftFloat);
  table->AddField("Taken", ftDate);
  table->CreateDataSet();
  for (int i = 0; i < kRecords; ++i)
    table->AppendRecord({i + 1, "Limestone " + std::to_string(i % 17), 1.5 + i * 0.25, 1200.0 + i % 300,
                         0.001 * (i % 997), 45000.0 + i % 365});
  return table;
}

void BM_ReportDbTextsToPageList(benchmark::State& state) {
  EnsureApplication();
  auto table = MakeTable();
  TRbDbDataSet data(*table);
  TComponent form;
  auto* report = new TBandReport(&form);
  report->SetUnits(TRbUnit::Native);
  report->Page().SetPaperSize(TRbPaperSize::Custom);  // A4 in tenths of a millimetre
  report->Page().SetLength(TRbPage::WidthIx, 2100);
  report->Page().SetLength(TRbPage::LengthIx, 2970);
  for (int ix : {TRbPage::TopMarginIx, TRbPage::BottomMarginIx, TRbPage::LeftMarginIx, TRbPage::RightMarginIx})
    report->Page().SetLength(ix, 100);
  report->SetDataSet(&data);
  TRbBand* detail = report->AddNewBand(rbDetail);
  // With margins of 100, a page has 2770 of usable height, room for 55 bands of 50, so 5,000
  // records need 91 pages.
  detail->Size().SetHeight(50);
  const char* const masks[] = {"0", "", "0.00", "0.0", "0.000", "yyyy-mm-dd"};
  for (int i = 0; i < 6; ++i) {
    auto* text = new TRbDBText(&form);
    text->SetName(std::string("Text") + kFields[i]);
    text->SetParent(detail);
    text->SetDataSet(&data);
    text->SetDataField(kFields[i]);
    text->Mask = masks[i];
    // Columns start 300 apart, from 0 to 1500, within the 1900 between the margins.
    text->Size().Set(TRbPrintableSize::LeftIx, 300.0 * i);
  }
  TRbPrinter printer(report);
  // The report is pointed at this printer before it runs, so the page total can be read from the
  // same object afterwards.
  report->SetReportPrinter(&printer);
  int pages = 0;
  for (auto _ : state) {
    report->RunReport();
    pages = printer.PageTotal();
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ReportDbTextsToPageList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QTextDocumentTableToPdf(benchmark::State& state) {
  EnsureApplication();
  auto table = MakeTable();
  for (auto _ : state) {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextTable* grid = cursor.insertTable(kRecords, 6);
    // Rewinds the table, which the previous iteration left at its end; row and record then advance
    // together in the loop header.
    table->First();
    for (int row = 0; row < kRecords && !table->Eof(); ++row, table->Next())
      for (int column = 0; column < 6; ++column) {
        QTextCursor cell = grid->cellAt(row, column).firstCursorPosition();
        // Takes the field's own display text; the masks of the report benchmark belong to its text
        // controls and play no part here.
        cell.insertText(QString::fromStdString(table->FieldByName(kFields[column]).DisplayText()));
      }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    document.print(&writer);
    // The size can be read while the writer still exists, because print uses a painter of its own
    // that has finished by the time it returns.
    benchmark::DoNotOptimize(buffer.size());
  }
}
BENCHMARK(BM_QTextDocumentTableToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
