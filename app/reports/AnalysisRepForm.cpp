#include "AnalysisRepForm.h"

#include <QApplication>
#include <QScreen>
#include <stdexcept>

#include "DataModule.h"
#include "Field.h"
#include "FloatFormat.h"
#include "layout/RbBand.h"
#include "controls/RbDBText.h"
#include "data/RbDbDataSet.h"
#include "xls/RbExcelFilter.h"
#include "controls/RbLabel.h"
#include "pdf/RbPDFFilter.h"
#include "output/RbPrinter.h"
#include "preview/RbStandardPreview.h"
#include "Reader.h"
#include "SymbolPictures.h"

namespace {
constexpr const char* kSpreadsheetFilterName = "Excel spreadsheet";
// A letter page (8.5 x 11 inches) at 96 dpi, and what the preview window adds around it.
constexpr QSize kLetterPage{816, 1056};
constexpr QSize kPreviewChrome{48, 96};
}

QSize AnalysisPreviewSize(const QSize& available) {
  return (kLetterPage + kPreviewChrome).boundedTo(available).expandedTo(QSize(1, 1));
}

TAnalysis_Rep::TAnalysis_Rep(TComponent* owner, TData_Module& dm) : TAnalysis_Rep(owner, dm, nullptr) {}

TAnalysis_Rep::TAnalysis_Rep(TComponent* owner, TData_Module& dm, TStream& stream)
    : TAnalysis_Rep(owner, dm, &stream) {}

TAnalysis_Rep::TAnalysis_Rep(TComponent* owner, TData_Module& dm, TStream* stream) : TComponent(owner), dm_(dm) {
  SetName("Analysis_Rep");
  DataRep = new TBandReport(this);
  DataRep->SetName("DataRep");
  DataRep->Font.Name = "Arial";
  DataRep->Font.SetHeight(-13);
  DataRep->Options = LastPageFooter;  // no page header on page 1
  DataRep->SetPrintIfEmpty(false);
  DataRep->ShowProgress = false;
  DataRep->PreviewInitialState = 2;  // maximised
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize size = AnalysisPreviewSize(screen->availableGeometry().size());
    DataRep->SetPreviewWidth(size.width());
    DataRep->SetPreviewHeight(size.height());
  }
  DataRep->PrevInitialZoom = rbZoomToWidth;
  DataRep->PrevShowThumbs = false;
  DataRep->PrevShowSearch = false;
  TRbPage& page = DataRep->Page();
  page.SetOrientation(poPortrait);
  page.SetPaperSize(TRbPaperSize::Custom);
  page.SelectUnits(TRbUnit::MM);
  page.SetLength(TRbPage::WidthIx, 215.9);
  for (int ix : {TRbPage::TopMarginIx, TRbPage::BottomMarginIx, TRbPage::LeftMarginIx, TRbPage::RightMarginIx})
    page.SetLength(ix, 12.7);
  page.SetLength(TRbPage::ColumnSpaceIx, 0);
  page.SetColumns(1);

  PDFFilter = new TRbPDFFilter(this);
  PDFFilter->SetName("RbPDFFilter1");
  PDFFilter->CompressionOn = true;
  ExcelFilter = new TRbExcelFilter(this);
  ExcelFilter->SetName("RbExcelFilter1");

  builder_ = std::make_unique<ReportFormBuilder>(*this, *DataRep);
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&dm.Qry_SampInfo, &dm.Qry_ReportData, &dm.Qry_ALoci,
                                                       &dm.Qry_AFLCurve, &dm.Qry_ADensity, &dm.Qry_AWAngle,
                                                       &dm.Qry_DispDisplace}) {
    views.push_back(std::make_unique<TRbDbDataSet>(*ds));
    builder_->AddDataSet(ds->Name, views.back().get(), ds);
  }
  // One pass of the report's loop: the data table's own loop walks the stress data, so the
  // report itself must not step through the same query as well.
  DataRep->OnNeedData = [this](TComponent*, bool& more) { more = !mainRecordDone_ && (mainRecordDone_ = true); };
  if (stream) {
    TReader(*stream).ReadRootComponent(*this);
    builder_->Bind(AnalysisReportBands());
  } else {
    builder_->Pictures = &DrawSymbolPicture;
    builder_->Build(AnalysisReportBands());
    DataRep->SetUnits(TRbUnit::Inches);
    static_cast<TRbCustomLabel*>(Control("TestOpts"))->SetAutoStretch(true);
  }
  WireEvents();
}

TAnalysis_Rep::~TAnalysis_Rep() = default;
AnalysisRepDataViews::~AnalysisRepDataViews() = default;

TRbPrintable* TAnalysis_Rep::Control(const std::string& name) const {
  auto* control = dynamic_cast<TRbPrintable*>(FindComponent(name));
  if (!control) throw std::logic_error("The analysis report has no control " + name);
  return control;
}

TRbCustomLabel* TAnalysis_Rep::Label(const std::string& name) const {
  auto* label = dynamic_cast<TRbCustomLabel*>(Control(name));
  if (!label) throw std::logic_error(name + " is not a text of the analysis report");
  return label;
}

TRbDBText* TAnalysis_Rep::DBText(const std::string& name) const {
  auto* text = dynamic_cast<TRbDBText*>(Control(name));
  if (!text) throw std::logic_error(name + " is not a database text of the analysis report");
  return text;
}

TRbCustomBand* TAnalysis_Rep::Band(const std::string& name) const {
  TRbCustomBand* band = builder_->Band(name);
  if (!band) throw std::logic_error("The analysis report has no band " + name);
  return band;
}

TRbCustomLabel* TAnalysis_Rep::Caption(const std::string& band, const std::string& text) const {
  TRbCustomLabel* label = builder_->CaptionOf(band, text);
  if (!label) throw std::logic_error("The analysis report's band " + band + " has no caption " + text);
  return label;
}

void TAnalysis_Rep::SetCaption(const std::string& name, const std::string& caption) { Label(name)->SetCaption(caption); }

void TAnalysis_Rep::Show(std::initializer_list<const char*> names, bool shown) {
  for (const char* name : names) Control(name)->SetEnabled(shown);
}

void TAnalysis_Rep::WireEvents() {
  DataRep->BeforePrint = [this](TCustomBandReport&, bool&) { DataRepBeforePrint(); };
  DataRep->AfterPrint = [this](TCustomBandReport&) { DataRepAfterPrint(); };

  // The rows of the data and result tables print the field's display text, which the data
  // module formats with the quantity's decimals; the locus numbers print as they are.
  // A number whose quantity has decimals (the control's mask, set from the same unit entry)
  // prints with them, so that every row of a column has the same decimals.
  auto displayText = [](TRbCustomLabel& sender, std::string& value) {
    auto& text = static_cast<TRbDBText&>(sender);
    auto* data = dynamic_cast<TRbDbDataSet*>(text.DataSet());
    if (!data) return;
    TField* field = data->DataSet().FindField(text.DataField());
    if (!field) return;
    if (field->DataType == ftFloat && !text.Mask.empty())
      value = field->IsNull() ? std::string() : FormatFloat(text.Mask, field->AsFloat());
    else
      value = field->DisplayText();
  };
  for (const char* band : {"DataDetail", "LociDetail", "TimeDetail", "CurveDetail", "HopDetail", "DensityDetail",
                           "DisplaceDetail", "WAngleDetail"})
    for (TRbControl* child : Band(band)->Children())
      if (auto* text = dynamic_cast<TRbDBText*>(child))
        if (text->DataField() != "LocusNo") text->OnPrint = displayText;

  Band("DataDetail")->BeforePrint = [this](TRbCustomBand&, bool&) {
    SetCaption("line_num", std::to_string(dm_.Qry_ReportData.RecNo()));
  };
  Band("DataFooter")->AfterPrint = [this](TRbCustomBand&, bool) {
    if (Band("DataDetail")->Enabled()) DataRep->NewPage();
  };
  auto curveType = [this](const char* label) {
    return [this, label](TRbCustomBand&, bool&) {
      TField* type = dm_.Qry_AFLCurve.FindField("CurveType");
      SetCaption(label, type && type->AsInteger() != 0 ? "Time" : "Vuzi");
    };
  };
  // The steady state is the flow function's (curve type 0), wherever an earlier pass through
  // the curves left the query.
  Band("LociHeader")->BeforePrint = [this](TRbCustomBand&, bool&) {
    if (dm_.Qry_AFLCurve.Active() && !dm_.Qry_AFLCurve.Locate("CurveType", {Variant(0)})) dm_.Qry_AFLCurve.First();
  };
  Band("CurveDetail")->BeforePrint = curveType("curvetype");
  Band("HopDetail")->BeforePrint = curveType("curvetype2");
}

void TAnalysis_Rep::DataRepBeforePrint() {
  RunExporting = false;
  RunSpreadsheet = false;
  mainRecordDone_ = false;
  if (DataRep->Exporting) {
    RunExporting = true;
    if (DataRep->ExportFilter && DataRep->ExportFilter->GetFilterName() == kSpreadsheetFilterName) {
      RunSpreadsheet = true;
      UseTextHeadings();
    }
  } else if (TRbPrinter* shown = DataRep->ReportPrinter()) {
    // A save from the preview runs the report into a filter, which ends no print job: the
    // end of that run is taken from the printer's export request instead.
    if (shown->OnExportRequest)
      shown->OnExportRequest = [this, shown, save = shown->OnExportRequest](TRbExportFilter& filter) {
        save(filter);
        EndRun(shown);
      };
  }
  dm_.Qry_SampInfo.First();
  dm_.Qry_ReportData.First();
}

void TAnalysis_Rep::DataRepAfterPrint() {
  if (PrintPlots && !RunExporting) PrintChosenPlots();
  EndRun(DataRep->ReportPrinter());
}

void TAnalysis_Rep::EndRun(TRbPrinter* printer) {
  if (RunSpreadsheet && printer && printer->ShowingPreview()) {
    // The form now has the spreadsheet layout: the preview must not show or print it again.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* preview = dynamic_cast<TRbStandardPreview*>(widget); preview && preview->PreviewedPrinter() == printer)
        preview->close();
  }
  RunExporting = false;
  RunSpreadsheet = false;
}
