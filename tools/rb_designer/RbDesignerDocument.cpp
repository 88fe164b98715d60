/*
 * Sets up a small table of density samples and a band report over it, and moves that report to and
 * from a component stream. The constructor fills the table and wraps it in the dataset adapter;
 * BuildFixture or Load then supplies the report, and both finish in Bind, which ties the report to
 * the adapter. Save dereferences the report pointer, so one of those two has to have succeeded
 * first. RbPrintableAt stands apart and finds the control under a point.
 */
#include "RbDesignerDocument.h"

#include "Exceptions.h"

#include "layout/RbBand.h"
#include "layout/RbBandReport.h"
#include "controls/RbDBText.h"
#include "data/RbDataSetComponents.h"
#include "data/RbDbDataSet.h"
#include "controls/RbExpr.h"
#include "controls/RbLabel.h"
#include "controls/RbSysData.h"
#include "Reader.h"
#include "Streams.h"
#include "Writer.h"

namespace {
TRbBand* AddBand(TBandReport& report, TRbBandType type, const std::string& name, double height) {
  TRbBand* band = report.AddNewBand(type);
  band->SetName(name);
  band->Size().SetHeight(height);
  return band;
}

// Positions are in the report's current unit, tenths of a millimetre while BuildFixture runs: top
// 10 and height 45 end at 55, inside the 60 of the detail band.
template <class C>
C* Place(TComponent& owner, TRbControl* band, const std::string& name, double left, double width) {
  auto* control = new C(&owner);
  control->SetName(name);
  control->SetParent(band);
  control->SetAutoSize(false);
  control->Size().Set(TRbPrintableSize::LeftIx, left);
  control->Size().Set(TRbPrintableSize::TopIx, 10);
  control->Size().Set(TRbPrintableSize::WidthIx, width);
  control->Size().Set(TRbPrintableSize::HeightIx, 45);
  return control;
}

// Walks the whole control tree, since the texts sit inside bands and not directly under the
// report.
void BindTexts(TRbControl& control, IRbDataSet* data) {
  if (auto* text = dynamic_cast<TRbDBText*>(&control)) text->SetDataSet(data);
  for (TRbControl* child : control.Children()) BindTexts(*child, data);
}
}  // namespace

TRbDesignerDocument::TRbDesignerDocument() : form_(std::make_unique<TComponent>()) {
  form_->SetName("DesignerForm");
  samples_ = new TTable(form_.get());
  samples_->SetName("Samples");
  TDataSet& table = samples_->Table;
  table.Name = "Samples";
  table.AddField("Product", ftString, 30);
  table.AddField("Sample", ftInteger);
  table.AddField("Density", ftInteger);
  table.AddField("Moisture", ftFloat);
  table.CreateDataSet();
  const struct {
    const char* product;
    int sample, density;
    double moisture;
  } rows[] = {{"Lactose", 1, 640, 0.25}, {"Lactose", 2, 647, 0.375}, {"Maize starch", 3, 560, 0.5},
              {"Maize starch", 4, 553, 0.625}, {"Talc", 5, 820, 0.25}, {"Talc", 6, 834, 0.375}};
  // The values of a record follow the order of the AddField calls above.
  for (const auto& r : rows) table.AppendRecord({r.product, r.sample, r.density, r.moisture});
  data_ = std::make_unique<TRbDbDataSet>(table);
}

TRbDesignerDocument::~TRbDesignerDocument() {
  // The report's controls hold the dataset adapter: they go first.
  delete report_;
}

void TRbDesignerDocument::BuildFixture() {
  TComponent& owner = *form_;
  auto* report = new TBandReport(&owner);
  report_ = report;
  report->SetName("SamplesReport");
  report->SetUnits(TRbUnit::Native);
  report->Page().SetPaperSize(TRbPaperSize::A5);  // with the page's own margins
  report->ReportTitle = "Bulk density of samples";

  TRbBand* title = AddBand(*report, rbTitle, "Title", 120);
  auto* heading = Place<TRbLabel>(owner, title, "TitleLabel", 0, 1000);
  heading->SetCaption("Bulk density of samples");
  TFont font = heading->Font();
  font.SetSize(14);
  heading->SetFont(font);
  TRbBand* columns = AddBand(*report, rbColumnHeader, "ColumnHeader", 70);
  columns->Frame().SetDrawBottom(true);
  Place<TRbLabel>(owner, columns, "SampleHeader", 0, 200)->SetCaption("Sample");
  Place<TRbLabel>(owner, columns, "ProductHeader", 250, 450)->SetCaption("Product");
  Place<TRbLabel>(owner, columns, "DensityHeader", 750, 450)->SetCaption("Density kg/m3");
  TRbBand* detail = AddBand(*report, rbDetail, "Detail", 60);
  Place<TRbDBText>(owner, detail, "SampleText", 0, 200)->SetDataField("Sample");
  Place<TRbDBText>(owner, detail, "ProductText", 250, 450)->SetDataField("Product");
  Place<TRbDBText>(owner, detail, "DensityText", 750, 450)->SetDataField("Density");
  TRbBand* summary = AddBand(*report, rbSummary, "Summary", 80);
  summary->Frame().SetDrawTop(true);
  Place<TRbLabel>(owner, summary, "MeanLabel", 250, 450)->SetCaption("Mean density");
  auto* mean = Place<TRbExpr>(owner, summary, "MeanDensity", 750, 450);
  // Refers to the table by the name the constructor gave it. The six densities add up to 4054, so
  // the mean is about 675.67, and the mask shows one decimal.
  mean->SetExpression("AVERAGE(Samples.Density)");
  mean->SetMask("0.0");
  TRbBand* footer = AddBand(*report, rbPageFooter, "PageFooter", 60);
  auto* pageNumber = Place<TRbSysData>(owner, footer, "PageNumber", 0, 600);
  pageNumber->SetData(rbsPageNumber);
  // Built in tenths of a millimetre; shown and edited in millimetres, with rulers.
  report->SetUnits(TRbUnit::MM);
  Bind();
}

void TRbDesignerDocument::Load(const std::string& fileName) {
  TMemoryStream stream;
  stream.LoadFromFile(fileName);
  // The new report stays in a local until it has been read to the end; a failure deletes it and
  // leaves report_ as it was. With 5000 bytes in the file and a report ending at 4990, the message
  // tells of 10 bytes from offset 4990.
  auto* report = new TBandReport(form_.get());
  try {
    TReader(stream).ReadRootComponent(*report);
    // A design file ends where its report ends: bytes after it are damage, not a design.
    if (const std::int64_t end = stream.Position(); end < stream.Size())
      throw EReadError("The report design \"" + fileName + "\" has " + std::to_string(stream.Size() - end) +
                       " unexpected bytes after its report, from offset " + std::to_string(end) + ".");
  } catch (...) {
    delete report;
    throw;
  }
  report_ = report;
  Bind();
}

void TRbDesignerDocument::Save(const std::string& fileName) const {
  // The report goes to memory first, so an error while writing the components comes before the
  // file is touched.
  TMemoryStream stream;
  TWriter(stream).WriteRootComponent(*report_);
  stream.SaveToFile(fileName);
}

void TRbDesignerDocument::Bind() {
  report_->ShowProgress = false;
  report_->SetDataSet(data_.get());
  report_->DataSetList = {data_.get()};
  BindTexts(*report_, data_.get());
}

// Each child that is hit is searched deeper before it is taken itself, with the point shifted into
// its coordinates: (35, 12) becomes (5, 2) inside a child at (30, 10). Right and bottom edges are
// exclusive, so a child at 10 with width 20 covers 10 to 29. A hidden child is passed over with
// everything in it, and one that is no TRbPrintable lets the search go on to its siblings.
TRbPrintable* RbPrintableAt(TRbControl& root, int x, int y) {
  const std::vector<TRbControl*>& children = root.Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    TRbControl* child = *it;
    if (!child->Visible() || x < child->Left() || y < child->Top() || x >= child->Left() + child->Width() ||
        y >= child->Top() + child->Height())
      continue;
    if (TRbPrintable* inner = RbPrintableAt(*child, x - child->Left(), y - child->Top())) return inner;
    if (auto* printable = dynamic_cast<TRbPrintable*>(child)) return printable;
  }
  return nullptr;
}
