#include "CompareReport.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <span>

#include "Comparison.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "Field.h"
#include "PlotComponent.h"
#include "ProgramState.h"
#include "ProgressBox.h"
#include "layout/RbBand.h"
#include "controls/RbDBText.h"
#include "output/RbPrinter.h"
#include "SymbolPictures.h"
#include "Units.h"

namespace {
std::unique_ptr<TCompare_Rep>& CompareFormVariable() {
  static std::unique_ptr<TCompare_Rep> form;
  return form;
}

bool Bit(int mask, int bit) { return (static_cast<unsigned>(mask) >> bit) & 1u; }

// The flags of the two comparison masks.
struct CompareFlags {
  CompareFlags(int mask1, int mask2, bool passFail, bool zuriIndex)
      : FLG(Bit(mask1, 2)), FLR(Bit(mask1, 3)), FLD(Bit(mask1, 4)), FRG(Bit(mask1, 5)), FRR(Bit(mask1, 6)),
        FRD(Bit(mask1, 7)), DG(Bit(mask1, 8)), DR(Bit(mask1, 9)), DD(Bit(mask1, 10)), HR(Bit(mask1, 11)),
        Arch(Bit(mask2, 0)), Rat(Bit(mask2, 1)), PassFail(passFail), ZuriIndex(zuriIndex),
        Any(FLR || FRR || DR || HR) {}
  bool FLG, FLR, FLD, FRG, FRR, FRD, DG, DR, DD, HR, Arch, Rat, PassFail, ZuriIndex, Any;
};

const char* const kTestTypeNames[] = {"Vuzi Function", "Time Consolidated Vuzi Function", "Wall Friction",
                                      "Bulk Density Curve"};

// The texts of each sheet column: a control name, or "Band|Caption" for a fixed caption.
const std::vector<std::vector<const char*>>& CompareSheetColumns() {
  static const std::vector<std::vector<const char*>> columns{
      {"AppName", "DataHeader|Data Sets", "DataTitles|#", "datanum1", "Calc_Settings|Calculation Settings",
       "LociHeader|Loci Data", "LociTitles|Data Set", "LociTitles|#", "datanum2", "CurveHeader|Vuzi Function Results",
       "CurveTitles|Data Set", "CurveTitles|#", "datanum3", "HopTitles|Data Set", "HopTitles|#", "datanum4",
       "StressHeader|Stress Data", "StressTitles|Data Set", "StressTitles|#", "datanum5",
       "DensHeader|Density Curve Results", "DensTitles|Data Set", "DensTitles|#", "datanum6"},
      {"lbl_straight", "lbl_angle_stress", "lbl_hop_shape", "lbl_archff", "lbl_min_slope", "lbl_max_slope",
       "DataTitles|Product Name", "prodname", "LociTitles|Locus", "lbl_locusno", "locus", "CurveTitles|Slope", "slope",
       "lbl_critarch", "lbl_archstress", "s_unit8", "archstress", "StressTitles|Stress", "s_unit10", "SigmaE2",
       "DensTitles|Compressibility", "DensTitles|Index", "Comp_Index"},
      {"straight_line", "angle_stress", "hop_shape", "arch_ff", "min_slope", "max_slope", "lbl_SigmaE", "s_unit4",
       "SigmaE", "CurveTitles|Intercept", "s_unit7", "FC_intercept", "lbl_archdens", "dn_unit2", "archdens",
       "lbl_Density2", "dn_unit4", "density2", "DensTitles|Ratio", "Comp_Ratio"},
      {"s_unit1", "DataTitles|Batch Number", "batchnum", "lbl_Sigma1", "s_unit5", "Sigma1", "lbl_flowindex",
       "deg_unit1", "zuri_index", "lbl_DeltaJ2", "deg_unit2", "archangle", "lbl_PhiW1", "deg_unit5", "deltaJ2",
       "DensTitles|Compressibility calculated using densities at"},
      {"RbLabel58", "lbl_SigmaC", "s_unit6", "SigmaC", "lbl_archdim", "d_unit1", "archdim"},
      {"lbl_bindim", "lbl_binht", "lbl_min_int", "lbl_max_int", "DataTitles|Sample #", "sampnum", "lbl_Density1",
       "dn_unit1", "density", "lbl_critrat", "lbl_ratstress", "s_unit9", "ratstress", "grp_max_stress"},
      {"bin_dim", "bin_ht", "min_int", "max_int", "DataTitles|Test Type", "TestType", "lbl_DeltaJ1", "deg_unit4",
       "deltaJ", "lbl_ratdens", "dn_unit3", "ratdens", "s_unit11"},
      {"d_unit3", "d_unit4", "s_unit2", "s_unit3", "lbl_DeltaJ3", "deg_unit3", "ratangle"},
      {"CompName", "lbl_ratdim", "d_unit2", "ratdim"},
  };
  return columns;
}

const std::vector<ReportWordLabel> kCompareWordLabels = {
    {"img_SigmaE", "lbl_SigmaE", "Consolidation Endpoint"},
    {"img_Sigma1", "lbl_Sigma1", "Major Principal Consolidating Stress"},
    {"img_DeltaJ2", "lbl_DeltaJ2", "Effective Angle of Internal Friction"},
    {"img_PhiW1", "lbl_PhiW1", "Effective Angle of Wall Friction"},
    {"img_SigmaC", "lbl_SigmaC", "Unconfined Failure Strength"},
    {"img_DeltaJ1", "lbl_DeltaJ1", "Effective Angle of Internal Friction"},
    {"img_DeltaJ3", "lbl_DeltaJ3", "Effective Angle of Internal Friction"},
};

class CompareBuild {
public:
  CompareBuild(TCompare_Rep& form, TData_Module& dm, const CompareReportRequest& request)
      : f(form), dm(dm), r(request) {}
  bool Run();

private:
  bool Reopen(TDataSet& query);
  void SetVisibility(const CompareFlags& o);
  void SetUnits();
  void FillSettings();
  void Enable(std::initializer_list<const char*> bands, bool enabled) {
    for (const char* band : bands) f.Band(band)->SetEnabled(enabled);
  }
  void Decimals(std::initializer_list<const char*> names, int decimals) {
    for (const char* name : names) SetDBTextDecimals(*f.DBText(name), decimals);
  }
  void Captions(std::initializer_list<const char*> names, const std::string& caption) {
    for (const char* name : names) f.SetCaption(name, caption);
  }

  TCompare_Rep& f;
  TData_Module& dm;
  const CompareReportRequest& r;
  int mt = 0;            // the highest test type of the slots
  bool anyZuri = false;  // a slot holds a flow-function test
};

bool CompareBuild::Reopen(TDataSet& query) {
  std::vector<Variant> ids;
  for (int slot = 1; slot <= 8; ++slot)
    ids.emplace_back(static_cast<std::size_t>(slot) < SlotSampleIDs.size() ? SlotSampleIDs[slot] : 0);
  const bool open = RequeryWithParams(query, std::span<const Variant>(ids.data(), ids.size()));
  if (open && !query.IsEmpty()) query.First();
  return open && !query.IsEmpty();
}

bool CompareBuild::Run() {
  f.SetCaption("AppName", r.Title);
  f.UsePrinterPaper();
  for (int slot = 1; slot <= 8 && static_cast<std::size_t>(slot) < SlotSampleIDs.size(); ++slot) {
    const int type = SlotTestTypes.at(static_cast<std::size_t>(slot));
    if (SlotSampleIDs[static_cast<std::size_t>(slot)] == 0) continue;
    mt = std::max(mt, type);
    anyZuri = anyZuri || type < 2;
  }
  f.PrintPlots = r.PrintPlots;
  for (std::size_t i = 0; i < f.Plots.size(); ++i) f.Plots[i] = i < r.Plots.size() ? r.Plots[i] : nullptr;

  if (!Reopen(dm.Qry_CompLoci)) return false;
  if (!Reopen(dm.Qry_CFLCurve) && mt < 2) return false;
  if (!Reopen(dm.Qry_CompInfo)) return false;
  // The densities as the comparison analysis left them (its compressibility at the group's
  // stress); an empty result prints the table's header alone.
  Reopen(dm.Qry_CompDensity);

  f.SetCaption("straight_line",
               BetweenPointsFlags[2] ? "Straight line between points" : "Straight line over all points");
  f.SetCaption("hop_shape", ConicalFlags[1] ? "Conical" : "Planar");
  f.SetCaption("arch_ff", ReportFixed(ArchZuriFactors[1], 2));
  f.SetCaption("min_slope", ReportFixed(PFMinSlopes[1], 2));
  f.SetCaption("max_slope", ReportFixed(PFMaxSlopes[1], 2));

  const CompareFlags o(r.ResultOpts1, r.ResultOpts2, r.ShowPassFail, r.ShowZuriIndex);
  f.FLG = o.FLG;
  f.FRG = o.FRG;
  f.DG = o.DG;
  SetVisibility(o);
  SetUnits();
  FillSettings();

  f.PreparePageTotal(true);
  HideSplashScreen();
  if (r.Preview) f.DataRep->Preview();
  return true;
}

void CompareBuild::SetVisibility(const CompareFlags& o) {
  const bool low = mt < 2;
  Enable({"Calc_Settings", "Legend1"}, low);
  Enable({"Legend2"}, mt == 2);
  Enable({"LociHeader", "LociTitles", "LociDetail"}, low && (o.FLD || o.FRD || o.DD));
  f.Show({"lbl_Density1", "dn_unit1", "density"}, low && o.DD);
  f.Show({"img_DeltaJ1", "deg_unit4", "deltaJ"}, low && o.FRD);
  Enable({"CurveHeader", "CurveTitles", "CurveDetail"}, low && o.FLR);
  Enable({"StressHeader", "StressTitles", "StressDetail"}, mt > 1 && (o.FRD || o.DD));
  f.Show({"lbl_Density2", "dn_unit4", "density2"}, mt > 1 && o.DD);
  f.Show({"img_PhiW1", "deg_unit5", "deltaJ2"}, mt == 2 && o.FRD);
  Enable({"DensHeader", "DensTitles", "DensDetail"}, mt > 1 && o.DR && !anyZuri);
  Enable({"PassFailSettings"}, low && o.PassFail && o.FLG);
  Enable({"HopperSettings", "HopHeader", "HopTitles", "HopDetail"}, low && (o.Arch || o.Rat) && o.Any);
  const bool arch = low && o.Arch && o.Any, rat = low && o.Rat && o.Any;
  f.Show({"lbl_hop_shape", "hop_shape", "lbl_archff", "arch_ff", "lbl_critarch"}, arch);
  f.Show({"lbl_archstress", "s_unit8", "archstress"}, low && o.Arch && o.FLR);
  f.Show({"img_DeltaJ2", "deg_unit2", "archangle"}, low && o.Arch && o.FRR);
  f.Show({"lbl_archdens", "dn_unit2", "archdens"}, low && o.Arch && o.DR);
  f.Show({"lbl_archdim", "d_unit1", "archdim"}, low && o.Arch && o.HR);
  f.Show({"lbl_bindim", "bin_dim", "d_unit3", "lbl_binht", "bin_ht", "d_unit4", "lbl_critrat"}, rat);
  f.Show({"lbl_ratstress", "s_unit9", "ratstress"}, low && o.Rat && o.FLR);
  f.Show({"img_DeltaJ3", "deg_unit3", "ratangle"}, low && o.Rat && o.FRR);
  f.Show({"lbl_ratdens", "dn_unit3", "ratdens"}, low && o.Rat && o.DR);
  f.Show({"lbl_ratdim", "d_unit2", "ratdim"}, low && o.Rat && o.HR);
  f.Show({"lbl_angle_stress", "angle_stress", "s_unit1", "lbl_flowindex", "deg_unit1", "zuri_index"},
         low && o.ZuriIndex);
  // Without the flow-index line the settings leave no gap before the next block.
  if (!(low && o.ZuriIndex)) SetBandPixelHeight(*f.Band("Calc_Settings"), 22 + 17 + 4);
}

void CompareBuild::SetUnits() {
  // The hopper dimensions as the page shows them: in the dimension entry's unit and decimals.
  Decimals({"archdim", "ratdim"}, UnitDecimals(utDimension));
  Captions({"d_unit1", "d_unit2"}, UnitInParens(utDistance));
  Captions({"d_unit3", "d_unit4"}, UnitCaption(utDistance));
  Decimals({"SigmaE", "Sigma1", "SigmaC", "FC_intercept", "archstress", "ratstress", "SigmaE2"},
           UnitDecimals(utNormalStress));
  Captions({"s_unit4", "s_unit5", "s_unit6", "s_unit7", "s_unit8", "s_unit9", "s_unit10"},
           UnitInParens(utNormalStress));
  Captions({"s_unit1", "s_unit2", "s_unit3", "s_unit11"}, UnitCaption(utNormalStress));
  Decimals({"density", "archdens", "ratdens", "density2"}, UnitDecimals(utDensity));
  Captions({"dn_unit1", "dn_unit2", "dn_unit3", "dn_unit4"}, UnitInParens(utDensity));
  Decimals({"slope"}, 2);
  // The flow index is a ratio, printed as the analysis report and the pages print it: no unit
  // under its title (an empty label would print its name).
  Decimals({"zuri_index"}, UnitDecimals(utRatio));
  f.SetCaption("deg_unit1", "");
  Decimals({"deltaJ", "archangle", "ratangle", "deltaJ2"}, 1);
}

void CompareBuild::FillSettings() {
  f.SetCaption("bin_dim", ShownIn(utDimension, BinDiameters[1]));
  f.SetCaption("bin_ht", ShownIn(utDimension, BinHeights[1]));
  f.SetCaption("angle_stress", ShownIn(utSetupStress, ZuriIndexStresses[1]));
  f.SetCaption("min_int", ShownIn(utSetupStress, PFMinIntercepts[1]));
  f.SetCaption("max_int", ShownIn(utSetupStress, PFMaxIntercepts[1]));
  f.SetCaption("grp_max_stress", ShownIn(utNormalStress, GroupMaxStress));
}
}  // namespace

TCompare_Rep::TCompare_Rep(TComponent* owner, TData_Module& dm)
    : TReportForm(owner, dm, "Compare_Rep",
                  ReportPageSetup{.Landscape = false, .FirstPageHeader = true, .PrintIfEmpty = true, .CompressPdf = false},
                  {&dm.Qry_CompInfo, &dm.Qry_CompLoci, &dm.Qry_CFLCurve, &dm.Qry_CompDensity}) {
  builder_->Pictures = &DrawSymbolPicture;
  builder_->Build(CompareReportBands());
  DataRep->SetUnits(TRbUnit::Inches);
  // A long test type name takes a second line rather than being cut at the page's edge, and
  // long names of a data set (30 characters) take more lines rather than being cut.
  for (const char* name : {"TestType", "prodname", "batchnum", "sampnum"}) {
    Label(name)->SetWordWrap(true);
    Label(name)->SetAutoStretch(true);
  }
  DataRep->BeforePrint = [this](TCustomBandReport&, bool&) { DataRepBeforePrint(); };
  DataRep->AfterPrint = [this](TCustomBandReport&) { DataRepAfterPrint(); };
  // Rows print their fields' display texts; the data-set and locus numbers as they are.
  PrintDisplayTexts({"DataDetail", "LociDetail", "CurveDetail", "HopDetail", "StressDetail", "DensDetail"},
                    {"LocusNo", "DataNo"});
  // The slot's test type and the locus number of the loci row at hand.
  auto slotRow = [this] {
    TField* dataNo = dm_.Qry_CompLoci.FindField("DataNo");
    TField* locusNo = dm_.Qry_CompLoci.FindField("LocusNo");
    const std::int64_t slot = dataNo ? dataNo->AsInteger() : 0;
    const int type = slot > 0 && slot < static_cast<std::int64_t>(SlotTestTypes.size())
                         ? SlotTestTypes[static_cast<std::size_t>(slot)]
                         : -1;
    return std::pair<int, std::int64_t>{type, locusNo ? locusNo->AsInteger() : 0};
  };
  // The loci of the flow functions and the wall points of a wall friction slot; a time
  // consolidated slot's loci print the time consolidated unconfined strength, as its flow
  // function on the Comparison page shows it. A wall friction slot's density steps belong to
  // the stress data only.
  Band("LociDetail")->BeforePrint = [this, slotRow](TRbCustomBand&, bool& print) {
    const auto [type, locus] = slotRow();
    print = locus <= kWallSlotDensityLocusOffset;
    if (auto* strength = dynamic_cast<TRbDBText*>(Control("SigmaC")))
      strength->SetDataField(type == 1 ? "DispSigmaCT" : "DispSigmaC");
  };
  // The stress data of a wall friction slot: its wall points with their wall angles (they
  // have no density), its fill point and density steps with their densities (they have no
  // angle); a bulk density slot's points have densities only; a flow function slot's no wall angle.
  auto shownWhen = [](TRbControl* control, std::function<bool()> shown) {
    auto* text = dynamic_cast<TRbDBText*>(control);
    if (!text) return;
    text->OnPrint = [print = text->OnPrint, shown](TRbCustomLabel& sender, std::string& value) {
      if (!shown()) {
        value.clear();
        return;
      }
      if (print) print(sender, value);
    };
  };
  auto wallPoint = [slotRow] {
    const auto [type, locus] = slotRow();
    return type == 2 && locus > 0 && locus <= kWallSlotDensityLocusOffset;
  };
  // The stress of a row is the normal stress its density or wall angle belongs to: the
  // consolidation endpoint of a flow function's locus, a step's normal stress. A flow
  // function's fill row carries its fill stress as its major principal stress (its endpoint is
  // none), so that is printed there.
  Band("StressDetail")->BeforePrint = [this, slotRow](TRbCustomBand&, bool&) {
    const auto [type, locus] = slotRow();
    if (auto* stress = dynamic_cast<TRbDBText*>(Control("SigmaE2")))
      stress->SetDataField(type >= 0 && type < 2 && locus == 0 ? "DispSigma1" : "DispSigmaE");
  };
  shownWhen(Control("density2"), [wallPoint] { return !wallPoint(); });
  // The column is the wall's angle: a flow function slot's rows have none (their internal
  // friction angle stands in the loci table), so its cells stay empty.
  shownWhen(Control("deltaJ2"), [wallPoint] { return wallPoint(); });
  Band("DataDetail")->BeforePrint = [this](TRbCustomBand&, bool&) {
    TField* type = dm_.Qry_CompInfo.FindField("TestType");
    const std::int64_t t = type ? type->AsInteger() : -1;
    if (t >= 0 && t <= 3) SetCaption("TestType", kTestTypeNames[t]);
  };
}

TCompare_Rep::~TCompare_Rep() = default;

void TCompare_Rep::DataRepBeforePrint() {
  if (BeginRun()) UseTextHeadings();
  for (TDataSet* query : {&dm_.Qry_CompInfo, &dm_.Qry_CompLoci, &dm_.Qry_CompDensity, &dm_.Qry_CFLCurve})
    if (query->Active()) query->First();
}

void TCompare_Rep::DataRepAfterPrint() {
  if (PrintPlots && !RunExporting) {
    const bool chosen[cpCount] = {FLG, FRG, DG};
    for (int i = 0; i < cpCount; ++i)
      if (chosen[i] && Plots[i]) Plots[i]->PrintPlot();
  }
  EndRun();
}

void TCompare_Rep::UseTextHeadings() {
  UseWordLabels(kCompareWordLabels);
  // The test type and the data set's names reach their cells whole, on one line.
  for (const char* name : {"TestType", "prodname", "batchnum", "sampnum"}) {
    TRbCustomLabel& text = *Label(name);
    text.SetWordWrap(false);
    text.Size().SelectUnits(TRbUnit::Pixels);
    text.Size().Set(TRbPrintableSize::WidthIx, 300);
    text.Size().SelectUnits(DataRep->Units());
  }
  PlaceSheetColumns(*this, 125, CompareSheetColumns());
  for (const char* band : {"Legend1", "Legend2", "PageFooterBand1"}) Band(band)->SetEnabled(false);
}

TCompare_Rep* CompareReportForm() { return CompareFormVariable().get(); }

void ReleaseCompareReportForm() { CompareFormVariable().reset(); }

bool PrintCompareReport(TComponent* /*owner*/, TData_Module& dm, const CompareReportRequest& request) {
  return BuildOnNewForm(CompareFormVariable(), dm, [&](TCompare_Rep& form) { return CompareBuild(form, dm, request).Run(); });
}

bool ExportCompareReport(TComponent* owner, TData_Module& dm, CompareReportRequest request,
                         const std::string& fileName) {
  request.Plots.clear();
  request.Preview = false;
  request.PrintPlots = false;
  if (!PrintCompareReport(owner, dm, request)) return false;
  TCompare_Rep& form = *CompareFormVariable();
  form.UseTextHeadings();
  ExportToSpreadsheet(form, fileName);
  return true;
}
