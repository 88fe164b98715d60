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

QSize AnalysisPreviewSize(const QSize& available) { return ReportPreviewSize(available, false); }

TAnalysis_Rep::TAnalysis_Rep(TComponent* owner, TData_Module& dm) : TAnalysis_Rep(owner, dm, nullptr) {}

TAnalysis_Rep::TAnalysis_Rep(TComponent* owner, TData_Module& dm, TStream& stream)
    : TAnalysis_Rep(owner, dm, &stream) {}

TAnalysis_Rep::TAnalysis_Rep(TComponent* owner, TData_Module& dm, TStream* stream)
    : TReportForm(owner, dm, "Analysis_Rep", ReportPageSetup{},
                  {&dm.Qry_SampInfo, &dm.Qry_ReportData, &dm.Qry_ALoci, &dm.Qry_AFLCurve, &dm.Qry_ADensity,
                   &dm.Qry_AWAngle, &dm.Qry_DispDisplace}) {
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

void TAnalysis_Rep::WireEvents() {
  DataRep->BeforePrint = [this](TCustomBandReport&, bool&) { DataRepBeforePrint(); };
  DataRep->AfterPrint = [this](TCustomBandReport&) { DataRepAfterPrint(); };

  // The rows of the data and result tables print the field's display text; the locus numbers
  // print as they are.
  PrintDisplayTexts({"DataDetail", "LociDetail", "TimeDetail", "CurveDetail", "HopDetail", "DensityDetail",
                     "DisplaceDetail", "WAngleDetail"},
                    {"LocusNo"});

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
  mainRecordDone_ = false;
  if (BeginRun()) UseTextHeadings();
  dm_.Qry_SampInfo.First();
  dm_.Qry_ReportData.First();
}

void TAnalysis_Rep::DataRepAfterPrint() {
  if (PrintPlots && !RunExporting) PrintChosenPlots();
  EndRun();
}
