/*
 * Builds a small table and a grouped report over it, runs the report into a printer and writes out
 * what happened. The report's texts are closures that read the data set and the report at print
 * time, so each printed band shows the values current at that moment. All controls and the page
 * event write to one shared trace, which RunLayoutDemo prints after the run. Page pictures come
 * from the images the printer kept, and the design picture is rendered from the report itself.
 */
#include "LayoutDemo.h"

#include <QImage>
#include <cstdio>
#include <filesystem>

#include "Bitmap.h"
#include "Canvas.h"
#include "DataSet.h"
#include "Field.h"
#include "Metafile.h"
#include "layout/RbBandReport.h"
#include "data/RbDbDataSet.h"
#include "layout/RbDesignView.h"
#include "layout/RbGroup.h"
#include "output/RbPrinter.h"
#include "DemoText.h"

std::unique_ptr<TDataSet> MakeDemoTable() {
  auto table = std::make_unique<TDataSet>("Samples");
  table->AddField("Product", ftString, 30);
  table->AddField("Sample", ftInteger);
  table->AddField("Density", ftInteger);
  table->AddField("Moisture", ftFloat);  // mass fraction in percent
  table->CreateDataSet();
  const struct {
    const char* product;
    int count, density;
  } products[] = {{"Lactose", 9, 640}, {"Maize starch", 7, 560}, {"Talc", 8, 820}};
  // Sample numbers run on across the products, 1 to 24, while the density pattern restarts with
  // each product. Lactose gives 631, 638, 645, 652 and then 631 again; moisture cycles through
  // 0.375, 0.5, 0.625, 0.75 and 0.25.
  int sample = 1;
  for (const auto& p : products)
    for (int i = 0; i < p.count; ++i, ++sample)
      table->AppendRecord({p.product, sample, p.density + 7 * (i % 4) - 9, 0.25 + 0.125 * (sample % 5)});
  return table;
}

namespace {
// The band is constructed with `owner` and placed in the report through SetParent; the two roles
// are separate, and nothing here deletes the band.
TRbBand* AddBand(TBandReport& report, TComponent& owner, TRbBandType type, const std::string& name, double height) {
  auto* band = new TRbBand(&owner);
  band->SetName(name);
  band->SetParent(&report);
  band->SetBandType(type);
  band->Size().SetHeight(height);
  return band;
}

// The control spans 10 to 55 from the top of its band, which fits even the 60-high bands.
// Returning the control lets the caller set font size or bold in the same statement.
TDemoText* AddText(TRbCustomBand& band, TComponent& owner, std::vector<std::string>& trace, const std::string& label,
                   double left, std::function<std::string()> text, double width = 1000) {
  auto* control = new TDemoText(&owner, trace, label);
  control->SetParent(&band);
  control->Size().Set(TRbPrintableSize::LeftIx, left);
  control->Size().Set(TRbPrintableSize::TopIx, 10);
  control->Size().Set(TRbPrintableSize::WidthIx, width);
  control->Size().Set(TRbPrintableSize::HeightIx, 45);
  control->Text = std::move(text);
  return control;
}
}  // namespace

// Lengths are in tenths of a millimetre: the paper is 148 by 210 mm with margins of 10 mm, which
// leaves 1280 units of width for the bands. The closures keep references to `data` and `trace`, so
// both must outlive the report.
TBandReport* BuildDemoReport(TComponent& owner, IRbDataSet& data, std::vector<std::string>& trace) {
  auto* report = new TBandReport(&owner);
  report->SetName("DensityReport");
  report->SetUnits(TRbUnit::Native);
  TRbPage& page = report->Page();
  page.SetPaperSize(TRbPaperSize::Custom);
  page.SetLength(TRbPage::WidthIx, 1480);
  page.SetLength(TRbPage::LengthIx, 2100);
  for (int ix : {TRbPage::TopMarginIx, TRbPage::BottomMarginIx, TRbPage::LeftMarginIx, TRbPage::RightMarginIx})
    page.SetLength(ix, 100);
  report->Frame().SetDrawTop(true);
  report->Frame().SetDrawBottom(true);
  report->SetDataSet(&data);
  report->ReportTitle = "Density by product";

  // Returns a closure that looks the field up on each print, so it follows the current row; an
  // unknown field prints as empty text. It keeps only the pointer to the name, so pass string
  // literals.
  auto field = [&data](const char* name) {
    return [&data, name] {
      IRbField* f = data.FindField(name);
      return f ? f->AsString() : std::string();
    };
  };
  TRbBand* header = AddBand(*report, owner, rbPageHeader, "PageHeader", 80);
  AddText(*header, owner, trace, "PageHeader", 0, [] { return std::string("Shear tests of bulk solids"); });
  header->Frame().SetDrawBottom(true);
  header->Frame().SetWidth(-1);
  TRbBand* title = AddBand(*report, owner, rbTitle, "Title", 150);
  AddText(*title, owner, trace, "Title", 0, [report] { return report->ReportTitle; })->FontSize = 16;
  TRbBand* columns = AddBand(*report, owner, rbColumnHeader, "ColumnHeader", 70);
  columns->SetColor(0xE0E0E0);
  AddText(*columns, owner, trace, "ColumnHeader", 100, [] { return std::string("Sample"); }, 400);
  AddText(*columns, owner, trace, "", 600, [] { return std::string("Density kg/m3"); }, 500);
  auto* group = new TRbGroup(&owner);
  group->SetName("ProductGroup");
  group->SetParent(report);
  group->Size().SetHeight(90);
  // The prefix is the table's name from MakeDemoTable, and the rows must arrive sorted by product,
  // or one product would be split into several groups.
  group->Expression = "Samples.Product";
  group->ReprintOnNewPage = true;
  AddText(*group, owner, trace, "GroupHeader", 0, [f = field("Product")] { return "Product: " + f(); })->Bold = true;
  TRbBand* detail = AddBand(*report, owner, rbDetail, "Detail", 60);
  AddText(*detail, owner, trace, "Detail", 100, field("Sample"), 400);
  AddText(*detail, owner, trace, "", 600, field("Density"), 500);
  // The band is created with the detail type; its role as group footer comes from the
  // SetFooterBand call.
  TRbBand* groupFooter = AddBand(*report, owner, rbDetail, "GroupFooter", 70);
  group->SetFooterBand(groupFooter);
  groupFooter->Frame().SetDrawTop(true);
  groupFooter->Frame().SetWidth(-1);
  AddText(*groupFooter, owner, trace, "GroupFooter", 0, [f = field("Product")] { return "End of " + f(); });
  TRbBand* summary = AddBand(*report, owner, rbSummary, "Summary", 100);
  // The count is read when the summary band prints, not while the report is being built.
  AddText(*summary, owner, trace, "Summary", 0, [report] {
    return std::to_string(report->DetailNumber()) + " samples";
  })->Bold = true;
  TRbBand* footer = AddBand(*report, owner, rbPageFooter, "PageFooter", 60);
  AddText(*footer, owner, trace, "PageFooter", 0, [report] { return "Page " + std::to_string(report->PageNo()); });
  report->OnStartPage = [&trace](TCustomBandReport& r) { trace.push_back("page " + std::to_string(r.PageNo())); };
  return report;
}

int RunLayoutDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string pagesDir, designFile;
  // An option that comes last without its value fails the size test and ends in the usage text, as
  // an unknown argument does.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--pages" && i + 1 < args.size())
      pagesDir = args[++i];
    else if (args[i] == "--design" && i + 1 < args.size())
      designFile = args[++i];
    else {
      err << "usage: rb_layout_demo [--pages DIR] [--design out.png]\n";
      return 2;
    }
  }
  std::unique_ptr<TDataSet> table = MakeDemoTable();
  TRbDbDataSet data(*table);
  std::vector<std::string> trace;
  // Declared after the table, the data and the trace, which are therefore destroyed later than the
  // owner whose report refers to them.
  TComponent owner;
  TBandReport* report = BuildDemoReport(owner, data, trace);
  TRbPrinter printer(report);
  // The printer must be set before the run, since the text controls ask the report for it when
  // they draw; the page total and images are read from it afterwards.
  report->SetReportPrinter(&printer);
  report->RunReport();
  for (const std::string& line : trace) out << line << '\n';
  out << printer.PageTotal() << " pages\n";

  if (!pagesDir.empty()) {
    std::filesystem::create_directories(pagesDir);
    for (int page = 1; page <= printer.PageTotal(); ++page) {
      std::unique_ptr<TMetafile> image = printer.PageImage(page);
      // A page without an image is skipped but keeps its number, so page-3.png is page 3 even when
      // page 2 is missing.
      if (!image) continue;
      TBitmap bitmap(image->Width(), image->Height());
      image->Draw(bitmap.Canvas(), TRect{0, 0, image->Width(), image->Height()});
      const std::string name = pagesDir + "/page-" + std::to_string(page) + ".png";
      if (!bitmap.Image().save(QString::fromStdString(name), "PNG")) {
        err << "cannot write " << name << '\n';
        return 1;
      }
    }
  }
  if (!designFile.empty()) {
    // The switch to millimetres comes after the run and the page pictures, so it affects only the
    // design view.
    report->SetUnits(TRbUnit::MM);
    if (!RbRenderDesignView(*report).save(QString::fromStdString(designFile), "PNG")) {
      err << "cannot write " << designFile << '\n';
      return 1;
    }
  }
  return 0;
}
