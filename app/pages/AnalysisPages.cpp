#include "AnalysisPages.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <utility>

#include "AccessibleRadioButton.h"
#include "AnalysisDriver.h"
#include "AnalysisEngine.h"
#include "AnalysisStore.h"
#include "AnalysisWidgetView.h"
#include "CalculateButtons.h"
#include "ComboBox.h"
#include "Comparison.h"
#include "ComparisonList.h"
#include "ComparisonStore.h"
#include "widgets/ControlInventory.h"
#include "DataModule.h"
#include "DkToolWindow.h"
#include "Exceptions.h"
#include "HopperDesign.h"
#include "widgets/MainFormWidgets.h"
#include "PlotComponent.h"
#include "widgets/PlotDesigns.h"
#include "PlotXYChannel.h"
#include "NumEdit.h"
#include "ProgramState.h"
#include "ResultGraphHandlers.h"
#include "Units.h"
#include "ResultGrids.h"
#include "ResultPages.h"
#include "ResultPagesWidgetView.h"
#include "Statistics.h"
#include "StringGrid.h"

namespace {

// The tool window a pane box shows: box i of the list shows the window of Tag i + 3; the
// hopper boxes show the mass flow windows.
TDkToolWindow* WindowOfBox(const MainFormWidgets& widgets, const std::string& box) {
  for (int i = 0; i < 27; ++i) {
    if (box != kPaneBoxes[i]) continue;
    for (const ControlEntry* entry : EntriesOfClass("TDkToolWindow"))
      if (entry->Tag == i + 3) return widgets.As<TDkToolWindow>(entry->Name);
  }
  return nullptr;
}

}  // namespace

void TPaneOffers::EnablePaneBoxes(bool enable, const std::string& box) {
  if (enable)
    offered_.insert(box);
  else
    offered_.erase(box);
  if (TDkToolWindow* window = WindowOfBox(widgets_, box)) window->setVisible(enable);
}

TAnalysisPages::TAnalysisPages(const MainFormWidgets& widgets, TData_Module& dataModule,
                               std::function<void(const std::string&)> log, IPaneRules* panes)
    : widgets_(widgets), dataModule_(dataModule) {
  view_ = std::make_unique<TResultPagesWidgetView>(widgets);
  analysisView_ = std::make_unique<TAnalysisWidgetView>(widgets, std::move(log));
  reader_ = std::make_unique<TAnalysisPageWidgetReader>(widgets);
  if (!panes) {
    ownPanes_ = std::make_unique<TPaneOffers>(widgets);
    panes = ownPanes_.get();
  }
  panes_ = panes;
  pages_ = std::make_unique<ResultPages>(*view_, *panes_, *this, &dataModule);
  store_ = std::make_unique<AnalysisStore>(dataModule.SX_Connect);
  comparison_ = std::make_unique<ComparisonStore>(dataModule.SX_Connect);
  messages_ = std::make_unique<AnalysisMessages>(AnalysisErrorText, AnalysisWarningText);
  units_ = std::make_unique<ProgramDisplayUnits>();
  AnalysisOutputs outputs;
  outputs.StressDataPlot = view_->Plot("StressData_Plot");
  outputs.ZuriCurvePlot = view_->Plot("ZuriCurve_Plot");
  outputs.DensityPlot = view_->Plot("Density_Plot");
  outputs.FrictAnglePlot = view_->Plot("FrictAngle_Plot");
  outputs.RatholePlot = view_->Plot("Rathole_Plot");
  outputs.HopperAnglePlot = view_->Plot("HopAngle_Plot");
  outputs.Boxes = analysisView_.get();
  outputs.View = analysisView_.get();
  outputs.WallBoxes = analysisView_.get();
  engine_ = std::make_unique<AnalysisEngine>(*store_, *messages_, *units_, outputs);
  grids_ = std::make_unique<ResultGrids>(dataModule.SX_Connect, *view_, *units_);
  grids_->SetSlotStored([this](int slot) { return !SlotNotStored(slot); });
  PrepareControls();
}

TAnalysisPages::~TAnalysisPages() = default;

// The state the pages start in: the graph choices on their first item, fits over all points,
// a conical mass flow hopper, the inputs' defaults in the edits, no warning.
void TAnalysisPages::PrepareControls() {
  for (const char* name : {"cbx_Zuri_Y", "cbx_CZuri_Y"})
    if (auto* combo = widgets_.As<TComboBox>(name)) {
      for (const char* text : kZuriChoiceTexts) combo->AddItem(text);
      combo->SetItemIndex(0);
    }
  if (auto* combo = widgets_.As<TComboBox>("cbx_WallFrict")) {
    for (const char* text : kWallFrictChoiceTexts) combo->AddItem(text);
    combo->SetItemIndex(0);
  }
  // The raw data axis choosers list the measured columns of the raw data grid (from the time on).
  for (const char* name : {"XaxisCb", "YaxisCb1", "YaxisCb2"})
    if (auto* combo = widgets_.As<TComboBox>(name)) {
      for (int section = 3; section <= 9; ++section)
        combo->AddItem(view_->Caption("hdr_RawData_Section" + std::to_string(section)));
      combo->SetItemIndex(0);
    }
  for (const char* name : {"rbtn_overpts0", "rbtn_overpts1", "rbtn_overpts2", "rbtn_overpts3", "rbtn_Conical1",
                           "rbtn_Conical2", "rbtn_Conical3", "rbtn_Mass"})
    view_->SetChecked(name, true);
  // The paired buttons sit alone in their containers: their partner is kept by rbtn_Click. A
  // screen reader still hears them as radio buttons.
  InstallAccessibleRadioButtons();
  for (int tag = 1; tag <= 14; ++tag)
    widgets_.With<QRadioButton>(RadioOfTag(tag), [](QRadioButton& button) { button.setAutoExclusive(false); });
  for (int tag = 1; tag <= 9; ++tag) analysisView_->SetLocusBox(tag, false, false);
  // The edits' masks in the base units (the measurement-unit selection gives them their
  // display units' masks).
  for (const char* n : {"1", "2", "3"}) {
    const std::string k = n;
    const std::pair<std::string, const char*> masks[] = {
        {"nedt_ArchFF" + k, "9.99;1; "},         {"nedt_BinDim" + k, "999999.9;1; "},
        {"nedt_BinHt" + k, "999999.9;1; "},      {"nedt_ZuriIndex" + k, "9999.999;1; "},
        {"nedt_PFMaxSlope" + k, "99.999;1; "},   {"nedt_PFMinSlope" + k, "99.999;1; "},
        {"nedt_PFMaxInt" + k, "9999.999;1; "},   {"nedt_PFMinInt" + k, "9999.999;1; "}};
    for (const auto& [edit, mask] : masks)
      widgets_.With<TNumEdit>(edit, [mask](TNumEdit& box) { box.SetMask(mask); });
  }
  widgets_.With<TNumEdit>("nedt_WAngle", [](TNumEdit& box) { box.SetMask("9999.999;1; "); });
  const AnalysisPageInputs defaults;
  reader_->ShowInputs(defaults, 0);
  reader_->ShowInputs(defaults, 1);
  reader_->ShowStatisticsInputs(StatisticsPageInputs{});
  analysisView_->HideWarning();
  // Mass flow is the first choice: the core flow sheets start without their tabs.
  view_->ShowControl("tbsht_C1Graph", false);
  view_->ShowControl("tbsht_C1ResDat", false);
  // The option boxes start unticked; the settings tick them and run their handlers again.
  pages_->ckbx_HopperClick("ckbx_Arch2");
  pages_->ckbx_HopperClick("ckbx_Rathole2");
  pages_->ckbx_ShowPFClick();
  pages_->ckbx_ShowFIndClick();
  pages_->ckbx_ShowArchFFClick();
  pages_->ckbx_ShowDensFileClick();
  // One fixed row per comparison slot, "#1" .. "#8": the operator selects the row of the slot
  // to fill, so every slot is reachable before the ones above it are filled.
  if (auto* list = widgets_.As<QListWidget>("lvw_plotlist")) {
    const QSignalBlocker quiet(list);
    list->clear();
    for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot) {
      auto* row = new QListWidgetItem(QString("#%1").arg(slot), list);
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      row->setCheckState(Qt::Unchecked);
    }
  }
}

void TAnalysisPages::Wire(QObject& context, Guard guard) {
  auto onClick = [&](const std::string& name, std::function<void()> handler) {
    widgets_.With<QAbstractButton>(name, [context = &context, guard, handler](QAbstractButton& button) {
      QObject::connect(&button, &QAbstractButton::clicked, context, [guard, handler] { guard(handler); });
    });
  };
  for (int tag = 1; tag <= 14; ++tag) onClick(RadioOfTag(tag), [this, tag] { pages_->rbtn_Click(tag); });
  for (const char* box : {"ckbx_Arch2", "ckbx_Rathole2"})
    onClick(box, [this, box] { pages_->ckbx_HopperClick(box); });
  onClick("yaxis2_ckbx", [this] { pages_->yaxis2_ckbxClick(); });
  onClick("ckbx_ShowCust", [this] { pages_->ckbx_ShowCustClick(); });
  onClick("ckbx_ShowPF", [this] { pages_->ckbx_ShowPFClick(); });
  onClick("ckbx_ShowFInd", [this] { pages_->ckbx_ShowFIndClick(); });
  onClick("ckbx_ShowArchFF", [this] { pages_->ckbx_ShowArchFFClick(); });
  onClick("ckbx_ShowDensFile", [this] { pages_->ckbx_ShowDensFileClick(); });
  for (int tag = 1; tag <= 9; ++tag) {
    onClick(tag == 9 ? "ckbx_SS" : "ckbx_L" + std::to_string(tag), [this, tag] {
      pages_->LocusClick(tag);
      LegendOfShownLoci();
    });
    onClick(tag == 9 ? "ckbx_MW" : "ckbx_F" + std::to_string(tag), [this, tag] { pages_->FrictClick(tag); });
  }
  for (int tag = 0; tag <= 5; ++tag)
    onClick("btn_Calculate" + std::to_string(tag), [this, tag] { CalculateClick(tag); });
  onClick("rbtn_Mass", [this] { rbtn_ZuriClick(); });
  onClick("rbtn_Core", [this] { rbtn_ZuriClick(); });
  onClick("ckbx_HopFile", [this] { ckbx_HopperFileClick(); });
  onClick("ckbx_StandInd1", [this] {
    engine_->StandardIndexTicked = view_->Checked("ckbx_StandInd1");
    engine_->StandIndClick();
  });
  if (auto* combo = widgets_.As<TComboBox>("cbx_Zuri_Y"))
    combo->OnChange = [this, guard] {
      guard([this] {
        engine_->ZuriYChoice = view_->ItemIndex("cbx_Zuri_Y");
        ShowStandardIndexBox("ckbx_StandInd1", engine_->ZuriYChoice);
        engine_->ZuriYChange();
        pages_->ckbx_ShowPFClick();
        pages_->ckbx_ShowArchFFClick();
      });
    };
  onClick("ckbx_StandInd2", [this] { DrawComparisonZuriGraph(); });
  if (auto* combo = widgets_.As<TComboBox>("cbx_CZuri_Y"))
    combo->OnChange = [this, guard] { guard([this] { DrawComparisonZuriGraph(); }); };
  if (QAction* clear = widgets_.Action("clearcomp_bitem")) {
    clear->setToolTip(QStringLiteral("Clear the highlighted Data Set"));
    QObject::connect(clear, &QAction::triggered, &context,
                     [this, guard] { guard([this] { ClearSelectedComparisonSlot(); }); });
  }
  if (auto* list = widgets_.As<QListWidget>("lvw_plotlist"))
    QObject::connect(list, &QListWidget::itemChanged, &context, [this, guard, list](QListWidgetItem* item) {
      guard([this, list, item] { PlotListChanged(list->row(item)); });
    });
  if (auto* combo = widgets_.As<TComboBox>("cbx_WallFrict"))
    combo->OnChange = [this, guard] {
      guard([this] {
        engine_->WallFrictAxis = static_cast<WallAngleAxis>(std::max(0, view_->ItemIndex("cbx_WallFrict")));
        engine_->WallFrictChange();
      });
    };
}

// The numbers of a page's edits shown in their format (a typed "3" as "3.0"), as an analysis
// shows them: what the Calculate used is what the edits show.
void TAnalysisPages::FormatInputs(int page) {
  const std::string n = std::to_string(page);
  for (const char* edit : {"nedt_ArchFF", "nedt_BinDim", "nedt_BinHt", "nedt_ZuriIndex", "nedt_PFMaxSlope",
                           "nedt_PFMaxInt", "nedt_PFMinSlope", "nedt_PFMinInt"})
    if (auto* box = widgets_.As<TNumEdit>(edit + n))
      if (const std::optional<double> value = box->Value()) box->SetText(box->FormatValue(*value));
}

void TAnalysisPages::CalculateClick(int tag) {
  FormatInputs(tag >= 4 ? 2 : 1);
  if (tag >= 4) {
    // The Comparison page's buttons: the slots analysed with the page's inputs, then every
    // grid and the flow function graph show what they now hold.
    ::CalculateClick(tag, *reader_, *engine_, *comparison_, *analysisView_, ComparisonPlotSet());
    RefreshComparisonResults();
    return;
  }
  ::CalculateClick(tag, *reader_, *engine_, *comparison_, *analysisView_);
  if (SlotSampleIDs[0] != 0) {
    grids_->FillAnalysisGrids(SlotSampleIDs[0]);
    ShowLabels();
  }
}

void TAnalysisPages::RefreshComparisonResults() {
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot)
    if (const int sampleId = SlotSampleIDs.at(static_cast<std::size_t>(slot)); sampleId > 0)
      grids_->FillComparisonGrids(slot, sampleId);
  ShowGroupMaxStress();
  DrawComparisonZuriGraph();
}

void TAnalysisPages::TemplateApplied() {
  if (SlotSampleIDs.at(0) > 0) OpenDataSet(SlotSampleIDs.at(0), RawDataPresent);
}

void TAnalysisPages::HopperFileChosen() {
  if (SlotSampleIDs.at(0) > 0) AnalyzeShownDataSet();
}

bool TAnalysisPages::AnalyzeShownDataSet() {
  const int sampleId = SlotSampleIDs.at(0);
  const std::optional<SampleInfoRow> info = store_->FindSampleInfo(sampleId);
  if (!info) {
    analysisView_->ShowErrorMessage("Could not find Sample Information.");
    return false;
  }
  AnalysisPageInputs inputs;
  try {
    inputs = reader_->AnalysisPage();
  } catch (const EConvertError& e) {
    analysisView_->ShowErrorMessage(e.Message());
    return false;
  }
  Analyze(sampleId, *info, inputs);
  return true;
}

void TAnalysisPages::ReadAnalysisChoices() {
  engine_->ZuriYChoice = std::max(0, view_->ItemIndex("cbx_Zuri_Y"));
  engine_->WallFrictAxis = static_cast<WallAngleAxis>(std::max(0, view_->ItemIndex("cbx_WallFrict")));
  engine_->StandardIndexTicked = view_->Checked("ckbx_StandInd1");
  engine_->Files.UseDensityFile = view_->Checked("ckbx_ShowDensFile");
}

void TAnalysisPages::Analyze(int sampleId, const SampleInfoRow& info, const AnalysisPageInputs& inputs,
                             NotStored notStored, ResultWrites* record) {
  ReadAnalysisChoices();
  AnalyzeDataSet(*engine_, *analysisView_, inputs, HopperFileCaption(info), notStored, record);
  ShowResults(sampleId, info);
}

ResultWrites::Replayed TAnalysisPages::StoreKeptResults(ResultWrites& kept, bool wait) {
  const ResultWrites::Replayed replayed = ::StoreKeptResults(*engine_, *analysisView_, kept, !wait);
  if (replayed == ResultWrites::Replayed::Stored) {
    const int sampleId = SlotSampleIDs.at(0);
    if (const std::optional<SampleInfoRow> info = store_->FindSampleInfo(sampleId)) ShowResults(sampleId, *info);
  }
  return replayed;
}

void TAnalysisPages::ShowResults(int sampleId, const SampleInfoRow& info) {
  grids_->FillAnalysisGrids(sampleId);
  ShowLabels();
  LegendOfShownLoci();
  LegendOfTimeLines(info.TestType == 1);
}

void TAnalysisPages::ComparisonTemplateApplied() {
  bool filled = false;
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot)
    filled = filled || SlotSampleIDs.at(static_cast<std::size_t>(slot)) > 0;
  if (!filled) return;
  try {
    AnalyzeComparisonSlots();
  } catch (const EConvertError& e) {
    analysisView_->ShowErrorMessage(e.Message());
    return;
  }
  RefreshComparisonResults();
}

void TAnalysisPages::ConfigureResultPagesBeforeOpen(int testType) {
  pages_->ConfigureResultPages(testType);
  configuredBeforeOpen_ = testType;
  configuredWithRawData_ = RawDataPresent;
}

bool TAnalysisPages::OpenDataSet(int sampleId, bool rawDataPresent, NotStored notStored, ResultWrites* record) {
  const int configured = std::exchange(configuredBeforeOpen_, -1);
  const std::optional<SampleInfoRow> info = store_->FindSampleInfo(sampleId);
  if (!info) {
    analysisView_->ShowErrorMessage("Could not find Sample Information.");
    return false;
  }
  AnalysisPageInputs inputs;
  try {
    inputs = reader_->AnalysisPage();
  } catch (const EConvertError& e) {
    analysisView_->ShowErrorMessage(e.Message());
    return false;
  }
  SlotSampleIDs.at(0) = sampleId;
  SlotTestTypes.at(0) = static_cast<std::uint8_t>(info->TestType);
  RawDataPresent = rawDataPresent;
  if (configured != info->TestType || configuredWithRawData_ != rawDataPresent)
    pages_->ConfigureResultPages(info->TestType);
  Analyze(sampleId, *info, inputs, notStored, record);
  return true;
}

void TAnalysisPages::ClearAnalysisView() {
  for (const char* name : {"StressData_Plot", "ZuriCurve_Plot", "Density_Plot", "FrictAngle_Plot", "Rathole_Plot",
                           "HopAngle_Plot"})
    if (AnalysisPlot* plot = view_->Plot(name)) plot->ClearAllData();
  grids_->FillAnalysisGrids(-1);  // no data set has this key: every grid empties
  // The rat-hole profile is filled from the analysis, not from a query: every row but its title
  // row is emptied here.
  if (auto* profile = widgets_.As<TStringGrid>("C1DataGrid"))
    for (int row = 1; row < profile->RowCount(); ++row)
      for (int column = 0; column < profile->ColCount(); ++column) profile->SetCells(column, row, "");
  // The figures of the result labels and the separate density and wall friction files belong to
  // the data set that goes.
  for (const char* label : {"lbl_SSGradient", "lbl_SSCohesion", "lbl_SSAngle", "lbl_FillStress", "lbl_FillDens",
                            "lbl_CompIndx", "lbl_CompRatio", "lbl_HopperFile", "lbl_DensFile"})
    view_->SetCaption(label, "");
  ClearAnalysisMessages(*messages_, *analysisView_);
}

// The stress plot's legend lists the loci, the consolidation points and the steady-state line
// that are drawn.
void TAnalysisPages::LegendOfShownLoci() {
  TxXYPlot* plot = view_->XYPlot("StressData_Plot");
  if (!plot) return;
  for (int f = 0; f < kStressLoci; ++f) {
    TxXYPlotChannel* locus = plot->Channel(kStressChannelsPerLocus * f + 1);
    locus->SetVisibleInLegend(locus->Visible() || plot->Channel(kStressChannelsPerLocus * f)->Visible());
  }
  for (int c : {kStressChannelsPerLocus * kStressLoci, kStressChannelsPerLocus * kStressLoci + 1})
    plot->Channel(c)->SetVisibleInLegend(plot->Channel(c)->Visible());
}

// The time lines of the result plots are listed in their legends for a time-consolidated data set,
// or wherever they carry points; an empty "Time ..." entry would suggest data the set lacks.
void TAnalysisPages::LegendOfTimeLines(bool timeData) {
  static const std::pair<const char*, int> kTimeLines[] = {
      {"ZuriCurve_Plot", 9}, {"Density_Plot", 1}, {"HopAngle_Plot", 1}, {"Rathole_Plot", 2}};
  for (const auto& [name, channel] : kTimeLines) {
    TxXYPlot* plot = view_->XYPlot(name);
    if (!plot || channel >= plot->ChannelCount()) continue;
    TxXYPlotChannel* line = plot->Channel(channel);
    line->SetVisibleInLegend(timeData || line->Count() > 0);
  }
}

void TAnalysisPages::ShowLabels() {
  const AnalysisLabels& labels = engine_->Labels();
  view_->SetCaption("lbl_SSGradient", labels.SSGradient);
  view_->SetCaption("lbl_SSCohesion", labels.SSCohesion);
  view_->SetCaption("lbl_SSAngle", labels.SSAngle);
  view_->SetCaption("lbl_FillStress", labels.FillStress);
  view_->SetCaption("lbl_FillDens", labels.FillDensity);
  if (const auto& density = engine_->DensityCurve()) {
    view_->SetCaption("lbl_CompIndx", density->CompIndexText);
    view_->SetCaption("lbl_CompRatio", density->CompRatioText);
  }
  // The rat-hole profile: rows 1..10 of the three-column grid.
  if (auto* grid = widgets_.As<TStringGrid>("C1DataGrid")) {
    grid->SetRowCount(11);
    for (int row = 1; row <= 10; ++row)
      for (int column = 0; column < grid->ColCount(); ++column) grid->SetCells(column, row, "");
    if (const auto& rathole = engine_->Rathole())
      for (const GridCell& cell : rathole->Grid)
        if (cell.Row >= 1 && cell.Row <= 10 && cell.Column < grid->ColCount()) grid->SetCells(cell.Column, cell.Row, cell.Text);
  }
  if (const auto& wall = engine_->WallLoci(); wall && !wall->MaxGradientText.empty()) {
    view_->SetCaption("lbl_SSGradient", wall->MaxGradientText);
    view_->SetCaption("lbl_SSCohesion", wall->MaxCohesionText);
    view_->SetCaption("lbl_SSAngle", wall->MaxAngleText);
  }
}

bool TAnalysisPages::CompareDataSet(int slot, int sampleId) {
  if (slot < kFirstComparisonSlot || slot > kLastComparisonSlot) return false;
  try {
    StoreComparisonPageInputs(reader_->ComparisonPage());
  } catch (const EConvertError& e) {
    analysisView_->ShowErrorMessage(e.Message());
    return false;
  }
  // A filled slot is ticked: its curves are shown (a Clear hid them) before they are drawn and
  // scaled.
  slotShown_[slot - 1] = ComparisonSlotTicked(ComparisonPlotSet(), slotShown_, slot, true, true);
  const ComparisonPlots plots = ComparisonPlotSet();
  ComparisonListRow row;
  const double groupStressBefore = GroupMaxStress;
  const std::vector<int> unstoredBefore = messages_->UnstoredSlots;
  if (!FillComparisonSlot(*comparison_, slot, sampleId, *messages_, *analysisView_, row, plots)) {
    slotShown_[slot - 1] = ComparisonSlotTicked(plots, slotShown_, slot, false, false);
    return false;
  }
  ShowGroupMaxStress();
  // The other density slots' densities at the group's stress follow a new group stress, so
  // every compressibility is compared at the one stress.
  if (GroupMaxStress != groupStressBefore)
    for (int other = kFirstComparisonSlot; other <= kLastComparisonSlot; ++other) {
      const auto i = static_cast<std::size_t>(other);
      if (other == slot || SlotSampleIDs.at(i) <= 0 || SlotTestTypes.at(i) < 2) continue;
      AnalyzeComparisonSlot(*comparison_, other, *messages_, *analysisView_, plots);
      grids_->FillComparisonGrids(other, SlotSampleIDs.at(i));
    }
  const std::string name = "#" + std::to_string(slot) + "  " + row.ProductName + " / " + row.BatchNumber + " / " +
                           row.SampleNumber + "  (" + row.TestTypeText + ")";
  if (auto* list = widgets_.As<QListWidget>("lvw_plotlist")) {
    const QSignalBlocker quiet(list);
    while (list->count() < slot) {
      auto* empty = new QListWidgetItem(list);
      empty->setFlags(empty->flags() | Qt::ItemIsUserCheckable);
      empty->setCheckState(Qt::Unchecked);
    }
    QListWidgetItem* item = list->item(slot - 1);
    item->setText(QString::fromStdString(name));
    item->setCheckState(Qt::Checked);
  }
  grids_->FillComparisonGrids(slot, sampleId);
  view_->ShowComparisonSlot(slot, name);
  pages_->ConfigureComparisonPages();
  RedrawIfNotStored(unstoredBefore);
  LegendOfFilledSlots(plots);
  return true;
}

void TAnalysisPages::AnalyzeComparisonSlots() {
  StoreComparisonPageInputs(reader_->ComparisonPage());
  const std::vector<int> unstoredBefore = messages_->UnstoredSlots;
  ::AnalyzeComparisonSlots(*comparison_, *messages_, *analysisView_, ComparisonPlotSet());
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot)
    if (const int sampleId = SlotSampleIDs.at(static_cast<std::size_t>(slot)); sampleId > 0)
      grids_->FillComparisonGrids(slot, sampleId);
  RedrawIfNotStored(unstoredBefore);
}

// The analysis draws the flow function graph as each slot is analysed, with the slots marked
// not stored before it; while a slot is or was marked, the graph is drawn again from the
// marks the analysis left.
void TAnalysisPages::RedrawIfNotStored(const std::vector<int>& unstoredBefore) {
  if (!unstoredBefore.empty() || !messages_->UnstoredSlots.empty()) DrawComparisonZuriGraph();
}

void TAnalysisPages::ClearComparisonSlot(int slot) {
  if (slot < kFirstComparisonSlot || slot > kLastComparisonSlot) return;
  const auto i = static_cast<std::size_t>(slot);
  const double groupStressBefore = GroupMaxStress;
  // The slot's curves are hidden first (the plots scale to what stays), then its rows, its
  // entries and its points go.
  slotShown_[i - 1] = ComparisonSlotTicked(ComparisonPlotSet(), slotShown_, slot, false, false);
  ClearComparisonSlotClick(*comparison_, slot, *analysisView_);
  const ComparisonPlots plots = ComparisonPlotSet();
  for (AnalysisPlot* plot : {plots.Frict, plots.Dens})
    if (plot) plot->ClearChannel(slot - 1);
  if (auto* list = widgets_.As<QListWidget>("lvw_plotlist"); list && slot <= list->count()) {
    const QSignalBlocker quiet(list);
    QListWidgetItem* item = list->item(slot - 1);
    item->setText(QString("#%1").arg(slot));
    item->setCheckState(Qt::Unchecked);
  }
  // The other density slots' densities follow the group's new stress.
  if (GroupMaxStress != groupStressBefore)
    for (int other = kFirstComparisonSlot; other <= kLastComparisonSlot; ++other) {
      const auto o = static_cast<std::size_t>(other);
      if (SlotSampleIDs.at(o) <= 0 || SlotTestTypes.at(o) < 2) continue;
      AnalyzeComparisonSlot(*comparison_, other, *messages_, *analysisView_, plots);
      grids_->FillComparisonGrids(other, SlotSampleIDs.at(o));
    }
  // The caption names the stress the densities shown were taken at.
  ShowGroupMaxStress();
  grids_->ClearComparisonRow(slot);
  view_->ShowComparisonSlot(slot, "");
  pages_->ConfigureComparisonPages();
  // The flow function graph keeps the filled slots' points only.
  DrawComparisonZuriGraph();
  LegendOfFilledSlots(plots);
}

void TAnalysisPages::ClearSelectedComparisonSlot() {
  auto* list = widgets_.As<QListWidget>("lvw_plotlist");
  const int row = list ? list->currentRow() : -1;
  if (row < 0 || row >= kLastComparisonSlot) return;
  ClearComparisonSlot(row + 1);
}

void TAnalysisPages::StoredDataSetsChanged(const std::vector<int>& rewritten) {
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot) {
    const int sampleId = SlotSampleIDs.at(static_cast<std::size_t>(slot));
    if (sampleId <= 0) continue;
    if (!comparison_->FindSampleInfo(sampleId)) {
      analysisView_->AddLogLine("Comparison data set #" + std::to_string(slot) + " (SampleID " +
                                std::to_string(sampleId) + ") is no longer in the database; its slot is emptied.");
      ClearComparisonSlot(slot);
    } else if (std::find(rewritten.begin(), rewritten.end(), sampleId) != rewritten.end()) {
      CompareDataSet(slot, sampleId);
    }
  }
}

void TAnalysisPages::AnalyzeStatistics(const std::array<bool, 19>& chosen, std::vector<std::uint8_t>& resultIds) {
  // The Statistics page's own inputs, as its edits and buttons show them; a field without a
  // valid number stops the run before anything is analysed.
  const StatisticsPageInputs page = reader_->StatisticsPage();
  StoreStatisticsPageInputs(page.Shared, static_cast<float>(page.WallAngleStress));
  StatisticsRun run(*comparison_, *units_, *messages_, *analysisView_);
  run.AnalyzeStatistics(chosen, resultIds);
}

// The comparison plots' legends list the data sets shown, not the eight slots.
void TAnalysisPages::LegendOfFilledSlots(const ComparisonPlots& plots) {
  for (int slot = 1; slot <= static_cast<int>(slotShown_.size()); ++slot) {
    const bool shown = slotShown_[static_cast<std::size_t>(slot - 1)];
    if (plots.Zuri) plots.Zuri->SetVisibleInLegend(ComparisonZuriPointsChannel(slot), shown);
    for (AnalysisPlot* plot : {plots.Frict, plots.Dens})
      if (plot) plot->SetVisibleInLegend(slot - 1, shown);
  }
}

ComparisonPlots TAnalysisPages::ComparisonPlotSet() {
  ComparisonPlots plots;
  plots.Zuri = view_->Plot("ZuriComp_Plot");
  plots.Frict = view_->Plot("FrictComp_Plot");
  plots.Dens = view_->Plot("DensComp_Plot");
  plots.Units = units_.get();
  plots.ZuriGraph.Choice = std::max(0, view_->ItemIndex("cbx_CZuri_Y"));
  plots.ZuriGraph.StandardIndexTicked = view_->Checked("ckbx_StandInd2");
  plots.ZuriGraph.SlotTicked = slotShown_;
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot)
    plots.ZuriGraph.SlotNotStored.at(static_cast<std::size_t>(slot - 1)) = SlotNotStored(slot);
  return plots;
}

bool TAnalysisPages::SlotNotStored(int slot) const {
  const std::vector<int>& unstored = messages_->UnstoredSlots;
  return std::find(unstored.begin(), unstored.end(), slot) != unstored.end();
}

// cbx_CZuri_YChange and ckbx_StandInd2: the comparison flow function graph drawn again, with
// the option lines of the choice.
void TAnalysisPages::DrawComparisonZuriGraph() {
  const ComparisonPlots plots = ComparisonPlotSet();
  ShowStandardIndexBox("ckbx_StandInd2", plots.ZuriGraph.Choice);
  if (plots.Zuri) ::DrawComparisonZuriGraph(*comparison_, *plots.Zuri, plots.ZuriGraph, *units_);
  grids_->RefillComparisonFlowGrids();
  pages_->ckbx_ShowPFClick();
  pages_->ckbx_ShowArchFFClick();
}

// The stress the compared densities are taken at, as stored (kPa), beside the compressibility.
void TAnalysisPages::ShowGroupMaxStress() {
  // Without a density slot no densities are compared: no stress to name.
  view_->SetCaption("lbl_GrpMaxStress", GroupMaxStress >= kNoGroupMaxStress
                                            ? std::string()
                                            : GroupMaxStressCaption(GroupMaxStress, UnitTypes[utShearStress].DisplayPlaces));
}

// The standard flow index lines belong to the unconfined failure strength graph: their box
// is offered only while the graph shows it (choice 0), not over a normalised quantity.
void TAnalysisPages::ShowStandardIndexBox(const char* box, int zuriChoice) {
  if (QWidget* w = widgets_.Widget(box)) w->setVisible(zuriChoice <= 0);
}

// A tick box of the comparison list: the slot's curves shown or hidden; a row without a data
// set stays unticked.
void TAnalysisPages::PlotListChanged(int row) {
  auto* list = widgets_.As<QListWidget>("lvw_plotlist");
  if (!list || row < 0 || row >= kLastComparisonSlot || row >= list->count()) return;
  const int slot = row + 1;
  const bool ticked = list->item(row)->checkState() == Qt::Checked;
  const bool shown = ComparisonSlotTicked(ComparisonPlotSet(), slotShown_, slot, ticked, SlotSampleIDs[slot] != 0);
  slotShown_[row] = shown;
  if (shown != ticked) {
    const QSignalBlocker quiet(list);
    list->item(row)->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
  }
}

void TAnalysisPages::rbtn_ZuriClick() {
  const bool mass = view_->Checked("rbtn_Mass");
  auto* pages = widgets_.As<QTabWidget>("pgctrl_HopperOne");
  const bool offered = !ownPanes_ || ownPanes_->Offered("ckbx_HG1");
  const HopperFlowLayout layout =
      HopperFlowLayoutFor(mass, pages ? pages->currentIndex() : 0, true, offered, true, true);
  view_->ShowControl("tbsht_M1Graph", layout.MassGraphTab);
  view_->ShowControl("tbsht_M1ResDat", layout.MassResultsTab);
  view_->ShowControl("tbsht_C1Graph", layout.CoreGraphTab);
  view_->ShowControl("tbsht_C1ResDat", layout.CoreResultsTab);
  view_->SetVisible("ckbx_HopFile", layout.WallFileBox);
  pages_->ShowFlowModeColumns(mass);
  if (pages && layout.ActivePage >= 0 && layout.ActivePage < pages->count()) pages->setCurrentIndex(layout.ActivePage);
}

void TAnalysisPages::ckbx_HopperFileClick() {
  const bool on = view_->Checked("ckbx_HopFile");
  engine_->Files.UseWallFile = on;
  view_->SetEnabled("btn_HopperFile", on);
  view_->SetEnabled("lbl_HopperFile", on);
}

void TAnalysisPages::cbx_TestMethodChange() {
  if (OnTestMethodChange) OnTestMethodChange();
}
