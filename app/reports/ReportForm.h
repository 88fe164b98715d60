#pragma once
// TReportForm: what the program's report forms share. Each owns its report (`DataRep`), the
// PDF and spreadsheet filter components that offer those formats in the preview's save
// dialog, the report's views of the data module's queries and the builder of its band table;
// it finds its controls by name, keeps the run flags of a run (exporting, spreadsheet export)
// and puts its layout back after a spreadsheet save from the preview, which stays open. Also
// the unit texts the reports print.
#include <QSize>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Component.h"
#include "ReportFormBuilder.h"
#include "ReportLayoutSnapshot.h"

class TData_Module;
class TDataSet;
class TRbDbDataSet;
class TRbDBText;
class TRbExcelFilter;
class TRbPDFFilter;
class TRbPrinter;

// The word label that stands in for a symbol picture in a spreadsheet, and its words.
struct ReportWordLabel {
  const char* picture;
  const char* label;
  const char* words;
};

// The report's views of the queries; a base of the form so that they outlive the bands and
// controls the form's component base frees.
struct ReportFormDataViews {
  std::vector<std::unique_ptr<TRbDbDataSet>> views;
  ~ReportFormDataViews();
};

struct ReportPageSetup {
  bool Landscape = false;        // letter landscape, else letter portrait
  bool FirstPageHeader = false;  // the page header also on page 1
  bool PrintIfEmpty = false;
  bool CompressPdf = true;
};

class TReportForm : private ReportFormDataViews, public TComponent {
public:
  TReportForm(TComponent* owner, TData_Module& dm, const std::string& name, const ReportPageSetup& setup,
              std::initializer_list<TDataSet*> dataSets);
  ~TReportForm() override;

  TBandReport* DataRep = nullptr;
  TRbPDFFilter* PDFFilter = nullptr;
  TRbExcelFilter* ExcelFilter = nullptr;

  TData_Module& DataModule() const { return dm_; }

  // Controls and bands by name; raise std::logic_error for a name the table does not have (a
  // programming error).
  TRbPrintable* Control(const std::string& name) const;
  TRbCustomLabel* Label(const std::string& name) const;
  TRbDBText* DBText(const std::string& name) const;
  TRbCustomBand* Band(const std::string& name) const;
  // An unnamed fixed caption of a band.
  TRbCustomLabel* Caption(const std::string& band, const std::string& text) const;
  // A control name, or "Band|Caption" for a fixed caption.
  TRbCustomLabel* Text(const std::string& nameOrCaption) const;
  void SetCaption(const std::string& name, const std::string& caption);
  void Show(std::initializer_list<const char*> names, bool shown);

  // The printer's default paper; without a printer it is unknown, and the pages (and a PDF
  // saved from them) would have no size: the form's own letter page stays then.
  void UsePrinterPaper();

  // The page total: a first run counts the pages, the second prints "of N" on each. With
  // `pageText` the page number's text becomes "Page ".
  void PreparePageTotal(bool pageText);
  // "of N" in the page footer; true when that changed its caption.
  bool ShowPageTotal(int pages);

  // Run flags: set before a run, cleared after it.
  bool RunExporting = false;
  bool RunSpreadsheet = false;

protected:
  // The start of a run: sets the run flags and answers whether the run writes a spreadsheet
  // (the form then switches to its spreadsheet layout; the layout before it is kept). A run of
  // the shown preview learns of a save from it, which ends no print job, through the printer's
  // export request.
  bool BeginRun();
  // For each picture that is shown: its word label is shown with its words, on one line wider
  // than the picture's column, so that they reach the sheet whole.
  void UseWordLabels(const std::vector<ReportWordLabel>& labels);
  // The end of a run: the layout kept before a spreadsheet run is put back, so that the preview
  // a save was made from goes on laying out and printing the pages it shows; the run flags are
  // cleared.
  void EndRun();
  // The database texts of the bands print their field's display text; a float with a mask
  // prints with the mask's decimals, so that every row of a column has the same decimals.
  // Fields named in `asStored` keep the engine's own text.
  void PrintDisplayTexts(std::initializer_list<const char*> bands, std::initializer_list<const char*> asStored);

  TData_Module& dm_;
  std::unique_ptr<ReportFormBuilder> builder_;

private:
  std::optional<TReportLayoutSnapshot> layoutBeforeSheet_;
};

// The size the preview window of a report takes when it is not maximised (a desktop without a
// window manager does not maximise it): a letter page's width at 96 dpi with room for the
// scroll bar and frame, and a letter page's height with the tool and status bars, each cut to
// the screen's available room; a landscape page the other way round.
QSize ReportPreviewSize(const QSize& available, bool landscape);

// Moves each text control to its sheet column: left edge at (column - 1) x step pixels,
// left-justified, no longer aligned to the band.
void PlaceInSheetColumn(int column, int step, const std::vector<TRbCustomLabel*>& controls);

// Places each column's texts (control names or "Band|Caption") with PlaceInSheetColumn.
void PlaceSheetColumns(const TReportForm& form, int step, const std::vector<std::vector<const char*>>& columns);

// Sets a band's height in pixels, keeping the units it shows.
void SetBandPixelHeight(TRbCustomBand& band, int pixels);

// The text's mask: "0" for 0 or fewer decimals, else "0." and that many zeros.
void SetDBTextDecimals(TRbDBText& text, int decimals);

// Unit texts of the reports, by UnitTypeRec entry.
std::string ReportFixed(double value, int decimals);
int UnitDecimals(int entry);
std::string UnitCaption(int entry);
std::string UnitInParens(int entry);
// A value stored in base units, converted to the display unit of the entry (not rounded) and
// written with the entry's decimals.
std::string ShownIn(int entry, double value);

// Runs the form's report into a spreadsheet file (the form in its spreadsheet layout). The
// filter is freed on every path, also when the run raises; characters the file cannot hold
// are reported in a warning box.
void ExportToSpreadsheet(TReportForm& form, const std::string& fileName);

// A report that finds nothing to print: the progress box is hidden and "There is no data to
// report." is shown and logged.
void ReportNoData();
inline constexpr const char* kNoDataToReport = "There is no data to report.";

// Keeps a second report from being built while the preview of the first pumps events (it
// would free the form under it): `Busy` answers true while a build runs. See BuildOnNewForm.
class ReportBuildGuard {
public:
  explicit ReportBuildGuard(bool& flag) : flag_(flag), busy_(flag) { flag_ = true; }
  ~ReportBuildGuard() {
    if (!busy_) flag_ = false;
  }
  bool Busy() const { return busy_; }

private:
  bool& flag_;
  bool busy_;
};

// Builds a report on a new form of its kind, held in `form` (the previous one released), unless
// a build of that kind is under way (false). A build that answers false found no data: that is
// reported (ReportNoData) and the answer is false.
template <class Form, class Build>
bool BuildOnNewForm(std::unique_ptr<Form>& form, TData_Module& dm, Build&& build) {
  static bool building = false;
  const ReportBuildGuard guard(building);
  if (guard.Busy()) return false;
  form.reset();
  form = std::make_unique<Form>(nullptr, dm);
  if (build(*form)) return true;
  ReportNoData();
  return false;
}
