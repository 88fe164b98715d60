/*
 * Provides the common base of the report forms: a band report with its page setup, its output
 * filters, a view on each data set given, and lookups that throw when a control is missing.
 * BeginRun notes whether the output is a spreadsheet and keeps the layout for that case; EndRun
 * puts it back. The page total is known only after a layout pass, so PreparePageTotal prepares the
 * report twice. The free functions place sheet columns, format values in display units and write
 * the spreadsheet.
 */
#include "ReportForm.h"

#include <QApplication>
#include <algorithm>
#include <QScreen>
#include <stdexcept>

#include "ConvUtils.h"
#include "DataModule.h"
#include "Field.h"
#include "FloatFormat.h"
#include "LocalePaper.h"
#include "PrintDevice.h"
#include "ProgramState.h"
#include "ProgressBox.h"
#include "DatasetHelpers.h"
#include "Dialogs.h"
#include "layout/RbBand.h"
#include "controls/RbDBText.h"
#include "data/RbDbDataSet.h"
#include "xls/RbExcelFilter.h"
#include "controls/RbLabel.h"
#include "pdf/RbPDFFilter.h"
#include "output/RbPaperTables.h"
#include "output/RbPrinter.h"
#include "common/RbResStrings.h"
#include "controls/RbSysData.h"
#include "xls/RbXLSFilter.h"
#include "Format.h"
#include "Units.h"

namespace {
// BeginRun compares this with the export filter's own name; if the two differ, the run is not
// treated as a spreadsheet and no layout is kept.
constexpr const char* kSpreadsheetFilterName = "Excel spreadsheet";
// A letter page (8.5 x 11 inches) at 96 dpi, and what the preview window adds around it.
constexpr QSize kLetterPage{816, 1056};
constexpr QSize kPreviewChrome{48, 96};
constexpr double kLetterShortMM = 215.9, kLetterLongMM = 279.4;  // a letter page
}  // namespace

// Adds the window's surround to the page, then cuts the sum to the screen. With 1920 x 1040
// available, portrait gives 864 x 1152, cut to 864 x 1040, and landscape gives 1104 x 912. The
// last step keeps both sides at 1 or more when the available size is empty.
QSize ReportPreviewSize(const QSize& available, bool landscape) {
  const QSize page = landscape ? kLetterPage.transposed() : kLetterPage;
  return (page + kPreviewChrome).boundedTo(available).expandedTo(QSize(1, 1));
}

ReportFormDataViews::~ReportFormDataViews() = default;

TReportForm::TReportForm(TComponent* owner, TData_Module& dm, const std::string& name, const ReportPageSetup& setup,
                         std::initializer_list<TDataSet*> dataSets)
    : TComponent(owner), dm_(dm) {
  SetName(name);
  DataRep = new TBandReport(this);
  DataRep->SetName(name == "Stats_Report" ? "StatsRep" : "DataRep");
  DataRep->Font.Name = "Arial";
  DataRep->Font.SetHeight(-13);
  DataRep->Options = setup.FirstPageHeader ? FirstPageHeader | LastPageFooter : LastPageFooter;
  DataRep->SetPrintIfEmpty(setup.PrintIfEmpty);
  // A print (or an export) shows its progress, with Cancel: a long report can be stopped before
  // it reaches the printer.
  DataRep->ShowProgress = true;
  DataRep->PreviewInitialState = 2;  // maximised
  // Without a screen the preview size is simply not set here.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize size = ReportPreviewSize(screen->availableGeometry().size(), setup.Landscape);
    DataRep->SetPreviewWidth(size.width());
    DataRep->SetPreviewHeight(size.height());
  }
  DataRep->PrevInitialZoom = rbZoomToWidth;
  DataRep->PrevShowThumbs = false;
  DataRep->PrevShowSearch = false;
  TRbPage& page = DataRep->Page();
  page.SetOrientation(setup.Landscape ? poLandscape : poPortrait);
  // Chosen before the lengths below, which are given in millimetres; the margin of 12.7 is half an
  // inch.
  page.SelectUnits(TRbUnit::MM);
  if (setup.Landscape) {
    // A letter page turned: the printer is given the paper and the orientation, so that it
    // turns the paper rather than a page already laid out across.
    page.SetPaperSize(TRbPaperSize::Letter);
  } else {
    page.SetPaperSize(TRbPaperSize::Custom);
    page.SetLength(TRbPage::WidthIx, kLetterShortMM);
    page.SetLength(TRbPage::LengthIx, kLetterLongMM);
  }
  for (int ix : {TRbPage::TopMarginIx, TRbPage::BottomMarginIx, TRbPage::LeftMarginIx, TRbPage::RightMarginIx})
    page.SetLength(ix, 12.7);
  page.SetLength(TRbPage::ColumnSpaceIx, 0);
  page.SetColumns(1);

  PDFFilter = new TRbPDFFilter(this);
  PDFFilter->SetName("RbPDFFilter1");
  PDFFilter->CompressionOn = setup.CompressPdf;
  ExcelFilter = new TRbExcelFilter(this);
  ExcelFilter->SetName("RbExcelFilter1");

  builder_ = std::make_unique<ReportFormBuilder>(*this, *DataRep);
  // The form owns the views, and the builder gets a bare pointer to each, registered under its
  // data set's name. The views must therefore live as long as the report uses them.
  for (TDataSet* ds : dataSets) {
    views.push_back(std::make_unique<TRbDbDataSet>(*ds));
    builder_->AddDataSet(ds->Name, views.back().get(), ds);
  }
}

TReportForm::~TReportForm() = default;

TRbPrintable* TReportForm::Control(const std::string& name) const {
  auto* control = dynamic_cast<TRbPrintable*>(FindComponent(name));
  // The cast also yields null for a component that is not printable, so that case raises the same
  // error as an unknown name.
  if (!control) throw std::logic_error("The report " + Name() + " has no control " + name);
  return control;
}

TRbCustomLabel* TReportForm::Label(const std::string& name) const {
  auto* label = dynamic_cast<TRbCustomLabel*>(Control(name));
  if (!label) throw std::logic_error(name + " is not a text of the report " + Name());
  return label;
}

TRbDBText* TReportForm::DBText(const std::string& name) const {
  auto* text = dynamic_cast<TRbDBText*>(Control(name));
  if (!text) throw std::logic_error(name + " is not a database text of the report " + Name());
  return text;
}

TRbCustomBand* TReportForm::Band(const std::string& name) const {
  TRbCustomBand* band = builder_->Band(name);
  if (!band) throw std::logic_error("The report " + Name() + " has no band " + name);
  return band;
}

TRbCustomLabel* TReportForm::Caption(const std::string& band, const std::string& text) const {
  TRbCustomLabel* label = builder_->CaptionOf(band, text);
  if (!label) throw std::logic_error("The report " + Name() + "'s band " + band + " has no caption " + text);
  return label;
}

// Accepts a control name or "band|caption" for texts without a name. "Header|Density" searches
// band Header for the caption Density. The split is at the first bar, so a caption may contain
// further bars but a band name may not.
TRbCustomLabel* TReportForm::Text(const std::string& nameOrCaption) const {
  const std::size_t bar = nameOrCaption.find('|');
  return bar == std::string::npos ? Label(nameOrCaption)
                                  : Caption(nameOrCaption.substr(0, bar), nameOrCaption.substr(bar + 1));
}

void TReportForm::SetCaption(const std::string& name, const std::string& caption) { Label(name)->SetCaption(caption); }

void TReportForm::Show(std::initializer_list<const char*> names, bool shown) {
  for (const char* name : names) Control(name)->SetEnabled(shown);
}

void TReportForm::UsePrinterPaper() {
  const TPrintDevice* device = DataRep->PlatformPrinterInUse();
  if (device && !device->Printers().empty()) {
    DataRep->Page().SetPaperSize(TRbPaperSize::Default);
    return;
  }
  // No printer known (none installed, or a print service that has not answered yet): the page
  // takes the paper of the user's locale, where the report fits across it; else it keeps its own.
  const std::optional<QPageSize::PageSizeId> local = UserLocalePaperSize();
  if (!local) return;
  const QSizeF mm = QPageSize(*local).size(QPageSize::Millimeter);
  TRbPaperSize paper = TRbPaperSize::Custom;
  // Gives up when the locale's size matches no known paper, or when the page already has that
  // paper.
  if (!RbPaperSizeOfLengths(mm.width(), mm.height(), paper) || paper == DataRep->Page().PaperSize()) return;
  // The width is passed in tenths of a millimetre: A4 gives 2100 upright and 2970 turned, where
  // the long side runs across.
  const double across = (DataRep->Page().Orientation() == poLandscape ? mm.height() : mm.width()) * 10;
  if (DataRep->FitsAcross(across)) DataRep->Page().SetPaperSize(paper);
}

// Call it at the start of a run, before the layout is changed for a sheet: the snapshot taken here
// is what EndRun restores. The result tells whether this run writes a spreadsheet.
bool TReportForm::BeginRun() {
  RunExporting = false;
  RunSpreadsheet = false;
  if (DataRep->Exporting) {
    RunExporting = true;
    RunSpreadsheet = DataRep->ExportFilter && DataRep->ExportFilter->GetFilterName() == kSpreadsheetFilterName;
    // An existing snapshot is kept, because a second one could record a layout already changed for
    // the sheet.
    if (RunSpreadsheet && !layoutBeforeSheet_) layoutBeforeSheet_ = TReportLayoutSnapshot::Of(*this);
  } else if (TRbPrinter* shown = DataRep->ReportPrinter()) {
    // A save from the preview runs the report into a filter, which ends no print job: the
    // end of that run is taken from the printer's export request instead, also when the save
    // fails (the preview stays, and goes on showing and printing its own layout).
    if (shown->OnExportRequest)
      shown->OnExportRequest = [this, save = shown->OnExportRequest](TRbExportFilter& filter) {
        struct EndOfSave {
          TReportForm& form;
          ~EndOfSave() { form.EndRun(); }
        } end{*this};
        // This is the handler that was installed before, copied into the new one, so the export
        // itself still takes place.
        save(filter);
      };
  }
  return RunSpreadsheet;
}

void TReportForm::UseWordLabels(const std::vector<ReportWordLabel>& labels) {
  for (const ReportWordLabel& word : labels) {
    // A picture that is switched off keeps its word hidden as well, so the sheet shows words just
    // for the pictures in use.
    if (!Control(word.picture)->Enabled()) continue;
    Show({word.label}, true);
    TRbCustomLabel* label = Label(word.label);
    label->SetWordWrap(false);
    // The width of 300 is meant in pixels, so the unit is switched for this one write and then set
    // back to the report's.
    label->Size().SelectUnits(TRbUnit::Pixels);
    label->Size().Set(TRbPrintableSize::WidthIx, 300);
    label->Size().SelectUnits(DataRep->Units());
    SetCaption(word.label, word.words);
  }
}

// Calling it again does no harm: the snapshot is dropped once restored, and the flags are simply
// cleared.
void TReportForm::EndRun() {
  if (layoutBeforeSheet_) {
    layoutBeforeSheet_->Restore();
    layoutBeforeSheet_.reset();
  }
  RunExporting = false;
  RunSpreadsheet = false;
}

void TReportForm::PrintDisplayTexts(std::initializer_list<const char*> bands,
                                    std::initializer_list<const char*> asStored) {
  auto displayText = [](TRbCustomLabel& sender, std::string& value) {
    // The cast holds because the loop below attaches this handler to TRbDBText controls only. When
    // the data set or field cannot be found, the value is left as it came in.
    auto& text = static_cast<TRbDBText&>(sender);
    auto* data = dynamic_cast<TRbDbDataSet*>(text.DataSet());
    if (!data) return;
    TField* field = data->DataSet().FindField(text.DataField());
    if (!field) return;
    const std::string shown = field->DisplayText();
    // A word the data module gives in place of the number ("free flow", "no flow", dashes) is
    // printed as the page shows it; a number with the column's mask.
    const bool word = !shown.empty() && shown.find_first_of("0123456789") == std::string::npos;
    // With mask "0.00" a value of 12.3456 prints as 12.35, while "free flow" has no digit and
    // prints unchanged. A null field whose display text is empty prints as an empty text.
    if (field->DataType == ftFloat && !text.Mask.empty() && !word)
      value = field->IsNull() ? std::string() : FormatFloat(text.Mask, field->AsFloat());
    else
      value = shown;
  };
  const std::vector<std::string> kept(asStored.begin(), asStored.end());
  // Fields listed in asStored get no handler here and keep their own printing.
  for (const char* band : bands)
    for (TRbControl* child : Band(band)->Children())
      if (auto* text = dynamic_cast<TRbDBText*>(child))
        if (std::find(kept.begin(), kept.end(), text->DataField()) == kept.end()) text->OnPrint = displayText;
}

void TReportForm::PreparePageTotal(bool pageText) {
  // This first pass serves to count the pages; the second one lays them out again with the total
  // in lbl_Pages. Without a report printer the total is 0.
  DataRep->Prepare();
  if (pageText) static_cast<TRbSysData*>(Control("RbSysData2"))->SetText(RbResString(rsRbPrevPage) + " ");
  ShowPageTotal(DataRep->ReportPrinter() ? DataRep->ReportPrinter()->PageTotal() : 0);
  DataRep->Prepare();
  // Laid out afresh on another page (the preview's setup turned it), the report counts again.
  DataRep->OnPagesCounted = [this](TCustomBandReport&, int pages) { return ShowPageTotal(pages); };
}

bool TReportForm::ShowPageTotal(int pages) {
  const std::string caption = Format(RbResString(rsRbPrevOf) + " %d", {pages});
  // False means the caption already held this count, so a repeated layout with the same number of
  // pages reports no change.
  if (Label("lbl_Pages")->Caption() == caption) return false;
  SetCaption("lbl_Pages", caption);
  return true;
}

void PlaceInSheetColumn(int column, int step, const std::vector<TRbCustomLabel*>& controls) {
  for (TRbCustomLabel* control : controls) {
    control->SetAlignToBand(false);
    control->SetAlignment(taLeftJustify);
    control->Size().SelectUnits(TRbUnit::Pixels);
    // Columns count from 1: with a step of 80, column 3 starts at pixel 160.
    control->Size().Set(TRbPrintableSize::LeftIx, (column - 1) * step);
    if (TCustomBandReport* report = control->ParentReport()) control->Size().SelectUnits(report->Units());
  }
}

void PlaceSheetColumns(const TReportForm& form, int step, const std::vector<std::vector<const char*>>& columns) {
  int column = 0;
  for (const std::vector<const char*>& texts : columns) {
    // Counted before the texts are looked at, so an empty list leaves its column blank and the
    // following ones keep their places.
    ++column;
    std::vector<TRbCustomLabel*> controls;
    for (const char* text : texts) controls.push_back(form.Text(text));
    PlaceInSheetColumn(column, step, controls);
  }
}

void SetBandPixelHeight(TRbCustomBand& band, int pixels) {
  // The band's own unit is remembered and restored, so later sizes are still read in the unit the
  // caller was using.
  const TRbUnit units = band.Size().ActiveUnits();
  band.Size().SelectUnits(TRbUnit::Pixels);
  band.Size().SetHeight(pixels);
  band.Size().SelectUnits(units);
}

void SetDBTextDecimals(TRbDBText& text, int decimals) {
  // Three decimals give "0.000", zero or fewer give "0". The mask is thus not left empty, which
  // matters to PrintDisplayTexts: a float field without a mask prints its display text instead.
  text.Mask = decimals <= 0 ? "0" : "0." + std::string(static_cast<std::size_t>(decimals), '0');
}

std::string ReportFixed(double value, int decimals) { return FloatToStrF(value, ffFixed, 7, decimals); }
int UnitDecimals(int entry) { return UnitTypes[entry].DisplayPlaces; }
std::string UnitCaption(int entry) { return UnitTypes[entry].Caption; }
std::string UnitInParens(int entry) { return "(" + UnitCaption(entry) + ")"; }

// Converts from the entry's base unit to its display unit. The value passes through unchanged when
// both are the same or either is 0, which Convert is not asked to handle.
std::string ShownIn(int entry, double value) {
  const UnitTypeRec& rec = UnitTypes[entry];
  if (rec.BaseType != rec.DisplayType && rec.BaseType != 0 && rec.DisplayType != 0)
    value = Convert(value, rec.BaseType, rec.DisplayType);
  return ReportFixed(value, rec.DisplayPlaces);
}

void ExportToSpreadsheet(TReportForm& form, const std::string& fileName) {
  // A local object, so the filter is destroyed also when the export throws; the warning is then
  // not reached.
  TRbXLSFilter filter(fileName);
  form.DataRep->ExportToFilter(filter);
  if (const std::string warning = filter.Warning(); !warning.empty()) MessageDlg(warning, mtWarning, {mbOK});
}

void ReportNoData() {
  HideSplashScreen();
  // Logged before the message, so the entry is written even while the message box is still open.
  ProgramLog().LogLine(kNoDataToReport);
  ShowMessage(kNoDataToReport);
}
