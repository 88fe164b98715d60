/*
 * Keeps the bands of a report in printing order and lays them out on the page panel for the design
 * view. A band enters through RegisterBand, which rebuilds the order and then the layout; a change
 * of the page reaches the same layout through callbacks the constructor sets. Both steps return at
 * once while the report is loading, so Loaded runs them when the stream has been read. TBandReport
 * puts a dataset-driven controller in the base's place and hands it the main bands at every
 * reordering and again before a run.
 */
#include "RbBandReport.h"

#include <QLocale>
#include <algorithm>
#include <cstdlib>

#include "Canvas.h"
#include "MathUtils.h"
#include "Metafile.h"
#include "RbControllerBand.h"
#include "data/RbDataSetComponents.h"
#include "controls/RbDBImage.h"
#include "controls/RbDBText.h"
#include "xls/RbExcelFilter.h"
#include "controls/RbExpr.h"
#include "controls/RbLabel.h"
#include "pdf/RbPDFFilter.h"
#include "controls/RbSysData.h"
#include "RbDesignPaint.h"
#include "RbGroup.h"
#include "controls/RbImage.h"
#include "controls/RbPrintable.h"
#include "output/RbPrinter.h"
#include "controls/RbRichText.h"
#include "controls/RbShape.h"
#include "Screen.h"
#include "common/RbRounding.h"

namespace {
}  // namespace

// --- TBandReportBands

bool TBandReportBands::Has(TRbBandType type) const { return report_.FindBand(type) != nullptr; }

// Asking for the state that already holds changes nothing, so setting true twice does not add a
// second band.
void TBandReportBands::Set(TRbBandType type, bool value) {
  TRbCustomBand* band = report_.FindBand(type);
  if (value && !band)
    report_.AddNewBand(type);
  else if (!value && band)
    delete band;
}

// --- TCustomBandReport

const TClassInfo& TCustomBandReport::StaticClassInfo() {
  // Built on the first call and shared from then on. The names given for Options stand in the
  // order of the bits 1, 2 and 4 of TBandReportOption, so a new option must be added at the same
  // place in both.
  static const TClassInfo info =
      TClassBuilder<TCustomBandReport>("TCustomBandReport", &TRbControl::StaticClassInfo())
          .Object("Page", &TCustomBandReport::PageObject, nullptr)
          .Object("Frame", [](const TCustomBandReport& c) { return const_cast<TRbFrame*>(&c.Frame()); }, nullptr)
          .Object("Functions", &TCustomBandReport::FunctionsObject, nullptr)
          .String("ReportTitle", &TCustomBandReport::ReportTitle, &TCustomBandReport::ReportTitle)
          .String("BackImageControl", &TCustomBandReport::BackImageControl, &TCustomBandReport::BackImageControl)
          .Set("Options", {"FirstPageHeader", "LastPageFooter", "Compression"}, &TCustomBandReport::Options,
               &TCustomBandReport::Options)
          .Default(FirstPageHeader | LastPageFooter)
          .Object("PrinterSettings", [](const TCustomBandReport& r) {
            return const_cast<TBandReportPrinterSettings*>(&r.PrinterSettings);
          }, nullptr)
          .Boolean("ShowProgress", &TCustomBandReport::ShowProgress, &TCustomBandReport::ShowProgress).Default(1)
          .Boolean("SnapToGrid", &TCustomBandReport::SnapToGrid, &TCustomBandReport::SnapToGrid).Default(1)
          .Integer("PreviewWidth", &TCustomBandReport::StoredPreviewWidth, &TCustomBandReport::SetPreviewWidth)
          .Integer("PreviewHeight", &TCustomBandReport::StoredPreviewHeight, &TCustomBandReport::SetPreviewHeight)
          .Boolean("PrevShowThumbs", &TCustomBandReport::PrevShowThumbs, &TCustomBandReport::PrevShowThumbs).Default(1)
          .Boolean("PrevShowSearch", &TCustomBandReport::PrevShowSearch, &TCustomBandReport::PrevShowSearch).Default(1)
          .Enumeration("PrevInitialZoom", {"rbZoomToFit", "rbZoomToWidth", "rbZoomOther"},
                       &TCustomBandReport::PrevInitialZoom, &TCustomBandReport::PrevInitialZoom)
          .Build();
  return info;
}

void RegisterReportClasses() {
  // A static local is initialised once, so the registration runs on the first call and later
  // reports pass straight through.
  static const bool registered = [] {
    // The report's own classes and the datasets a form holds, in the order a form stream
    // expects them, then the other printable controls.
    for (const TClassInfo* info :
         {&TBandReport::StaticClassInfo(), &TRbBand::StaticClassInfo(), &TRbGroup::StaticClassInfo(),
          &TRbSubDetail::StaticClassInfo(), &TRbExpr::StaticClassInfo(), &TRbShape::StaticClassInfo(),
          &TTable::StaticClassInfo(), &TQuery::StaticClassInfo(), &TRbChildBand::StaticClassInfo(),
          &TRbPrintable::StaticClassInfo(), &TRbLabel::StaticClassInfo(), &TRbMemo::StaticClassInfo(),
          &TRbDBText::StaticClassInfo(), &TRbSysData::StaticClassInfo(), &TRbHRule::StaticClassInfo(),
          &TRbPDFShape::StaticClassInfo(), &TRbImage::StaticClassInfo(), &TRbDBImage::StaticClassInfo(),
          &TRbGrDBImage::StaticClassInfo(), &TRbDBRichText::StaticClassInfo(),
          // The filter components a form holds beside its report, so that the form reads back.
          &TRbPDFFilter::StaticClassInfo(), &TRbExcelFilter::StaticClassInfo()})
      RegisterClass(*info);
    return true;
  }();
  (void)registered;
}

TCustomBandReport::TCustomBandReport(TComponent* owner) : TRbBasePanel(owner) {
  RegisterReportClasses();
  // A plain controller to start with, so that mainController_ is set from here on; TBandReport's
  // constructor replaces it.
  mainController_ = std::make_unique<TRbCustomController>(this, this);
  functions_.DefineEntry("PAGENUMBER", "0");
  functions_.DefineEntry("COLUMNNUMBER", "0");
  functions_.DefineEntry("REPORTTITLE", "''");
  // The report font stays at the control's default for a Japanese locale.
  if (QLocale().language() != QLocale::Japanese) {
    Font.Name = "Arial";
    Font.SetSize(10);
  }
  page_.ReportFontSize = std::abs(Font.Size());
  SetColor(clWhite);
  // The page works on the report through these callbacks. They are set before ApplyToControl, so
  // that it finds them in place.
  page_.ResizeReport = [this](int width, int height) { SetBounds(Left(), Top(), width, height); };
  page_.LayoutBands = [this] { LayoutBands(); };
  page_.RepaintReport = [this] { Invalidate(); };
  page_.ReapplyReportUnits = [this] { SetUnits(Units()); };
  page_.ApplyToControl();
}

TCustomBandReport::~TCustomBandReport() {
  // Must come first: from here on LayoutBands does nothing and UnregisterBand no longer rebuilds
  // the order, so neither works on a report that is half gone.
  Destroying();
  // Bands and controls owned elsewhere outlive the report's lists; they forget the report.
  ForEachPrintable([](TRbPrintable& p) { p.AttachToReport(nullptr); });
  for (TRbCustomBand* band : bandList_) band->SetParentReport(nullptr);
  bandList_.clear();
}

// Page, bands, the printables on the bands and those placed directly on the page change together,
// so that all sizes read in one unit.
void TCustomBandReport::SetUnits(TRbUnit units) {
  page_.SelectUnits(units);
  for (TRbCustomBand* band : bandList_) {
    band->Size().SelectUnits(units);
    band->Invalidate();
    for (TRbControl* child : band->Children())
      if (auto* printable = dynamic_cast<TRbPrintable*>(child)) printable->Size().SelectUnits(units);
  }
  for (TRbControl* child : Children())
    if (auto* printable = dynamic_cast<TRbPrintable*>(child)) printable->Size().SelectUnits(units);
}

void TCustomBandReport::SetZoom(int zoom) {
  if (zoom < 1 || zoom > 300) return;
  TRbBasePanel::SetZoom(zoom);
  // The page takes the zoom before the bands are laid out, because LayoutBands reads the page's
  // margins and column space in pixels.
  page_.Zoom = zoom;
  page_.ApplyZoom();
  LayoutBands();
}

void TCustomBandReport::SetBounds(int left, int top, int width, int height) {
  const bool resized = width != Width() || height != Height();
  TRbBasePanel::SetBounds(left, top, width, height);
  // Only a real change of size is passed on. The page's ResizeReport callback comes back here, and
  // a call with the size already set ends the exchange.
  if (resized && !IsLoading()) page_.ReportResized(width, height);
}

TRbCustomBand* TCustomBandReport::FindBand(TRbBandType type) const {
  for (TRbCustomBand* band : bandList_)
    if (band->BandType() == type) return band;
  return nullptr;
}

// A band registered twice keeps its one entry.
void TCustomBandReport::RegisterBand(TRbCustomBand* band) {
  if (std::find(bandList_.begin(), bandList_.end(), band) != bandList_.end()) return;
  bandList_.push_back(band);
  RebuildBandOrder();
  LayoutBands();
}

// Safe to call for a band that is not in the list. The order is rebuilt because a removed band may
// have been a main band the controller holds.
void TCustomBandReport::UnregisterBand(TRbCustomBand* band) {
  auto it = std::find(bandList_.begin(), bandList_.end(), band);
  if (it == bandList_.end()) return;
  bandList_.erase(it);
  if (!IsDestroying()) RebuildBandOrder();
}

void TCustomBandReport::AppendBandChain(TRbCustomBand* band) {
  // A child band follows its parent, the child's child follows the child, and so on.
  int steps = 0;
  while (band && !band->IsDestroying() && steps++ <= static_cast<int>(bandList_.size())) {
    // A band already placed ends the walk. This stops a chain that loops, and it lets
    // RebuildBandOrder offer the same band several times without a duplicate.
    if (std::find(newOrder_.begin(), newOrder_.end(), band) != newOrder_.end()) return;
    newOrder_.push_back(band);
    band = band->FindChildBand();
  }
}

// Sorts the bands as page header, title, column header, the controller's bands and page footer,
// each followed by its chain of child bands. Bands registered as page footer, title, the title's
// child and page header end up as page header, title, child and page footer.
void TCustomBandReport::RebuildBandOrder() {
  if (IsLoading()) return;
  // The controller needs its main bands before BuildLists, and its lists before AppendBands below.
  AssignMainBands();
  mainController_->BuildLists();
  newOrder_.clear();
  const std::vector<TRbCustomBand*> current = bandList_;
  auto appendType = [&](TRbBandType type) {
    for (TRbCustomBand* band : current)
      if (band->BandType() == type) AppendBandChain(band);
  };
  appendType(rbPageHeader);
  if (FindBand(rbTitle)) appendType(rbTitle);
  appendType(rbColumnHeader);
  mainController_->AppendBands();
  appendType(rbPageFooter);
  // Picks up the bands no step above placed, such as a child band without a parent, so that they
  // do not drop out of the list.
  for (TRbCustomBand* band : current) AppendBandChain(band);
  bandList_ = newOrder_;
  newOrder_.clear();
}

void TCustomBandReport::LayoutBands() {
  // Resizing a band can lead back here, as can the page's callback; layingOut_ keeps such a call
  // from starting a second layout inside the first.
  if (IsLoading() || IsDestroying() || layingOut_) return;
  layingOut_ = true;
  // The layout is reckoned in pixels whatever unit is active; the matching RestoreUnits below must
  // be reached on every path.
  page_.UsePixelsTemporarily();
  const int left = RbRound(page_.LeftMargin());
  const int full = Width() - RbRound(page_.LeftMargin() + page_.RightMargin());
  // A panel 794 wide with margins of 38 leaves 718; two columns with a space of 10 between them
  // are (718 - 10) / 2 = 354 wide each.
  const int column = (full - (page_.Columns() - 1) * RbRound(page_.ColumnSpace())) / page_.Columns();
  int top = RbRound(page_.TopMargin());
  for (TRbCustomBand* band : bandList_) {
    TRbBandType type = band->BandType();
    int steps = 0;
    // A child band takes its width from the first ancestor that is not a child band itself, so a
    // child of a full-width band is full width too. One without a parent is treated as a detail
    // band.
    for (const TRbCustomBand* b = band; type == rbChild && b && steps++ < 1000;) {
      auto* child = dynamic_cast<const TRbChildBand*>(b);
      b = child ? child->ParentBand() : nullptr;
      type = b ? b->BandType() : rbDetail;
    }
    // Marks the changes of bounds that follow as made by the layout itself.
    band->LayoutUpdating = true;
    band->SetBounds(left, top, band->Width(), band->Height());
    band->Size().UsePixelsTemporarily();
    band->Size().SetWidth(RbBandTypeIsFullWidth(type) ? full : column);
    band->Size().RestoreUnits();
    band->LayoutUpdating = false;
    top += band->Height();
  }
  page_.RestoreUnits();
  layingOut_ = false;
}

// The name must be free within the owner, which is the report itself when it has none. The search
// starts at 1, so a gap is filled first: with numbers 1 and 3 taken, the new band gets 2.
TRbBand* TCustomBandReport::AddNewBand(TRbBandType type) {
  TComponent* owner = Owner() ? Owner() : this;
  auto* band = new TRbBand(owner);
  band->SetParent(this);
  band->SetBandType(type);
  const std::string prefix = RbBandTypePrefix(type);
  for (int n = 1;; ++n)
    if (!owner->FindComponent(prefix + std::to_string(n))) {
      band->SetName(prefix + std::to_string(n));
      break;
    }
  return band;
}

// Makes up for the steps skipped while loading. The page is settled first, since the layout
// depends on its margins and columns.
void TCustomBandReport::Loaded() {
  TRbBasePanel::Loaded();
  page_.AfterLoading();
  RebuildBandOrder();
  LayoutBands();
}

// Several requests before the next paint cause one Invalidate; PaintDesign clears the flag.
void TCustomBandReport::RequestDesignRepaint() {
  if (repaintPending_) return;
  repaintPending_ = true;
  Invalidate();
}

void TCustomBandReport::PaintDesign(TCanvas& canvas) {
  // Cleared before painting, so that a request made while painting is not lost.
  repaintPending_ = false;
  TRbBasePanel::PaintDesign(canvas);
  FontSize = std::abs(Font.Size());
  if (page_.Ruler())
    RbPaintRulers(canvas, RbDesignScheme(), Units(), Width(), Height(), Screen->PixelsPerInch(), zoom_, FontSize,
                  true);
  // The measures are copied in pixels and the page's units restored before anything is drawn from
  // them.
  page_.UsePixelsTemporarily();
  const TRbDesignPage design{page_.Width(),       page_.PageLength(),  page_.TopMargin(),   page_.BottomMargin(),
                             page_.LeftMargin(),  page_.RightMargin(), page_.ColumnSpace(), page_.Columns()};
  page_.RestoreUnits();
  RbPaintMargins(canvas, RbDesignScheme(), design, Width(), Height());
  RbPaintPageFrame(canvas, frame_, design);
  if (page_.Columns() > 1) RbPaintColumnLines(canvas, RbDesignScheme(), design);
}

// --- TBandReport

const TClassInfo& TBandReport::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TBandReport>("TBandReport", &TCustomBandReport::StaticClassInfo())
          .Boolean("PrintIfEmpty", &TBandReport::PrintIfEmpty, &TBandReport::SetPrintIfEmpty).Default(1)
          .Factory([](TComponent* owner) { return new TBandReport(owner); })
          .Build();
  return info;
}

TBandReport::TBandReport(TComponent* owner) : TCustomBandReport(owner) {
  // Controller() casts mainController_ to TRbController without a check, so whatever replaces it
  // in this class must be of that type.
  mainController_ = std::make_unique<TRbController>(this, this);
}

int TBandReport::MainRecordCount() const {
  IRbDataSet* data = DataSet();
  if (!data || !data->Active()) return 1;
  try {
    return data->RecordCount();
  } catch (...) {
    return 1;
  }
}

// A missing band is passed on as null, which also clears a band the controller held before.
void TBandReport::AssignMainBands() {
  TRbController& controller = Controller();
  controller.SetHeader(FindBand(rbTitle));
  controller.SetDetail(FindBand(rbDetail));
  controller.SetFooter(FindBand(rbSummary));
  controller.DataSet = dataSet_;
}

// The bands and dataset are assigned anew, so changes made since the last reordering count.
// OnNeedData reaches the controller here, so a handler set at any time before the run takes
// effect.
void TBandReport::PrintBody() {
  AssignMainBands();
  Controller().OnNeedData = OnNeedData;
  Controller().RunLoop();
}
