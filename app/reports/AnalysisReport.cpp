/*
 * Builds the report of one data set on a form held in a single module variable, then previews it
 * or exports it as a spreadsheet. A build opens the sample row and its stress data, takes the test
 * type from that row, and lets the type and the option mask decide which bands and controls
 * appear. Captions, units and visibility are set first; the visible lines are then moved together,
 * and the pages are prepared last. Export runs the same build without preview or plots and reads
 * the finished form. The plots are picked later from the mask and plot list stored on the form.
 */
#include "AnalysisReport.h"

#include <algorithm>
#include <memory>

#include "AnalysisRepForm.h"
#include "ConvUtils.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "Dialogs.h"
#include "Field.h"
#include "FloatFormat.h"
#include "Format.h"
#include "PlotComponent.h"
#include "PrintDevice.h"
#include "ProgramState.h"
#include "ProgressBox.h"
#include "layout/RbBand.h"
#include "controls/RbDBText.h"
#include "output/RbPrinter.h"
#include "common/RbResStrings.h"
#include "controls/RbSysData.h"
#include "xls/RbXLSFilter.h"
#include "Units.h"

namespace {
// The form lives until the next build replaces it or the program releases it; it is not owned
// by the caller's component so that the module variable can never point at a freed form.
std::unique_ptr<TAnalysis_Rep>& FormVariable() {
  // Created on the first call and empty until a build fills it, so AnalysisReportForm can answer
  // null.
  static std::unique_ptr<TAnalysis_Rep> form;
  return form;
}

// The option flags of the first mask (the analysis page's "Display" boxes).
struct ReportFlags {
  // Each flag is one bit of the mask, and Mass has no bit of its own: it is the opposite of Core.
  // A mask of 0 therefore still gives Mass = true with the other flags false.
  explicit ReportFlags(int mask)
      : RG(Bit(mask, 3)), SG(Bit(mask, 5)), SR(Bit(mask, 6)), SD(Bit(mask, 7)), FLG(Bit(mask, 8)), FLR(Bit(mask, 9)),
        FLD(Bit(mask, 10)), FRG(Bit(mask, 11)), FRR(Bit(mask, 12)), FRD(Bit(mask, 13)), DG(Bit(mask, 14)),
        DR(Bit(mask, 15)), DD(Bit(mask, 16)), HG(Bit(mask, 17)), HR(Bit(mask, 18)), Core(Bit(mask, 22)), Mass(!Core) {}
  // The cast makes the shift work on an unsigned value, so a mask with its top bit set brings in
  // no sign bits. With mask 40, bit 3 gives 40 >> 3 = 5, odd, so true; bit 4 gives 2, even, so
  // false.
  static bool Bit(int mask, int bit) { return (static_cast<unsigned>(mask) >> bit) & 1u; }
  // Members are initialised in this order, not in the order of the constructor's list, so Core has
  // to stay ahead of Mass, which is computed from it.
  bool RG, SG, SR, SD, FLG, FLR, FLD, FRG, FRR, FRD, DG, DR, DD, HG, HR, Core, Mass;
};

// Lines of the two-column blocks, each its caption (a name or "Band|Caption") and the rest.
using BlockLine = std::vector<const char*>;

// StackLines dereferences the result at once, so each text in its tables has to match a control of
// the form.
TRbPrintable* LineControl(TAnalysis_Rep& f, const std::string& text) { return f.Text(text); }

// Switches the control to pixels for the one assignment and then puts its former unit back, so
// that code reading its size later still gets the unit it expects.
void SetPixelTop(TRbPrintable& control, int top) {
  const TRbUnit units = control.Size().ActiveUnits();
  control.Size().SelectUnits(TRbUnit::Pixels);
  control.Size().Set(TRbPrintableSize::TopIx, top);
  control.Size().SelectUnits(units);
}

// Puts the shown lines one below the other from `row` on, so that hidden lines leave no gap;
// a line counts as shown when its last control (the value) is. Returns the next free row.
int StackLines(TAnalysis_Rep& f, int row, const std::vector<BlockLine>& lines) {
  for (const BlockLine& line : lines) {
    // A hidden line keeps its old position and uses up no row.
    if (!LineControl(f, line.back())->Enabled()) continue;
    // Row 0 lies at pixel 22 and each further row 17 lower, so row 2 is at 56. Row -1 is allowed
    // and gives 5.
    for (const char* name : line) SetPixelTop(*LineControl(f, name), 22 + 17 * row);
    ++row;
  }
  // When no line is shown this is the `row` passed in, so callers can compare columns with
  // std::max.
  return row;
}


// Serves a single build and holds only references, so the form, the data module and the request
// must outlive it. Run reads the test type first; the fill steps depend on it.
class ReportBuild {
public:
  ReportBuild(TAnalysis_Rep& form, TData_Module& dm, const AnalysisReportRequest& request)
      : f(form), dm(dm), r(request) {}

  bool Run();

private:
  void FillTestMethod();
  void FillTestOptions();
  void SetBaseUnits();
  void FillCalcSettings();
  void SetVisibility(const ReportFlags& o);
  void FillSettingsValues(const ReportFlags& o);
  void SetResultUnits();
  void CloseGaps();
  std::string SampleText(int sampleID);
  void Decimals(std::initializer_list<const char*> names, int decimals) {
    for (const char* name : names) SetDBTextDecimals(*f.DBText(name), decimals);
  }
  void Captions(std::initializer_list<const char*> names, const std::string& caption) {
    for (const char* name : names) f.SetCaption(name, caption);
  }
  void Enable(std::initializer_list<const char*> bands, bool enabled) {
    for (const char* band : bands) f.Band(band)->SetEnabled(enabled);
  }
  // A field that is absent or null counts as 0, so a sample row without a test type is reported as
  // type 0 and one without options as having no option bits set.
  int Int(const char* field) {
    TField* fd = dm.Qry_SampInfo.FindField(field);
    return fd && !fd->IsNull() ? static_cast<int>(fd->AsInteger()) : 0;
  }

  TAnalysis_Rep& f;
  TData_Module& dm;
  const AnalysisReportRequest& r;
  // The test type: 0 and 1 (time consolidated) share most of the report and are tested together as
  // tt < 2, 2 is wall friction and 3 the bulk density curve.
  int tt = 0;
};

// Answers false as soon as the sample row or the stress data is missing, before any page is
// prepared. By then the title and the paper have already been set on the form.
bool ReportBuild::Run() {
  f.SetCaption("AppName", r.Title);
  f.UsePrinterPaper();

  // The queries reopen without the settling pause of RequeryWithParams (seven of them would
  // add most of a second); failures are reported the same way.
  if (!dm.ReopenQuiet(dm.Qry_SampInfo, {r.SampleID}) || dm.Qry_SampInfo.IsEmpty()) return false;
  dm.Qry_SampInfo.First();
  if (!dm.ReopenQuiet(dm.Qry_ReportData, {r.SampleID}) || dm.Qry_ReportData.IsEmpty()) return false;
  dm.Qry_ReportData.First();

  // Int reads the current row of Qry_SampInfo, so this has to follow the successful reopen and
  // First above.
  tt = Int("TestType");
  FillTestMethod();
  FillTestOptions();
  SetBaseUnits();
  // Without results only the stress table is switched on here, and the result bands, their units
  // and the plot list are left as the new form has them.
  if (!r.WithResults) {
    Enable({"DataHeader", "DataTitles", "DataDetail", "DataFooter"}, true);
  } else {
    f.PrintPlots = r.PrintPlots;
    // Fills every plot slot of the form: a request with fewer plots leaves null in the rest, which
    // PrintChosenPlots skips, and surplus ones are ignored.
    for (std::size_t i = 0; i < f.Plots.size(); ++i) f.Plots[i] = i < r.Plots.size() ? r.Plots[i] : nullptr;
    // The answers are not tested, so a result query without rows does not stop the build as the
    // two queries above do.
    for (TDataSet* ds : std::initializer_list<TDataSet*>{&dm.Qry_ALoci, &dm.Qry_AFLCurve, &dm.Qry_ADensity,
                                                         &dm.Qry_AWAngle, &dm.Qry_DispDisplace})
      dm.ReopenQuiet(*ds, {r.SampleID});
    FillCalcSettings();
    f.ResultOpts1 = r.ResultOpts1;
    const ReportFlags o(r.ResultOpts1);
    // Has to run before CloseGaps, which reads the enabled state set here and in
    // FillSettingsValues.
    SetVisibility(o);
    FillSettingsValues(o);
    SetResultUnits();
  }

  // Comes after every step that shows or hides a control; a line hidden later would leave a gap,
  // and one shown later could overlap another.
  CloseGaps();

  f.PreparePageTotal(true);
  HideSplashScreen();
  // With Preview off the prepared form simply stays in the module variable, where the export picks
  // it up.
  if (r.Preview) f.DataRep->Preview();
  return true;
}

// Sets the captions and lines of test type 0 first and then changes only what the other types
// need, so a type without a case of its own prints like type 0.
void ReportBuild::FillTestMethod() {
  f.SetCaption("TestType", "Vuzi Function");
  f.SetCaption("lbl_cond_count", "# of Consolidation levels:");
  f.SetCaption("lbl_cons", "Consolidation Setpoint");
  f.Show({"lbl_model", "model", "lbl_data_rate", "data_rate", "data_unit"}, false);
  f.Show({"lbl_cond_val", "cond_val", "cond_unit", "lbl_cond_stress", "cond_stress", "s_unit1"}, false);
  f.Show({"lbl_cons", "lvl_unit", "cons_stpt", "lbl_shear", "s_unit8", "shear_stress", "lbl_cond_count",
          "cond_count", "lbl_test_opts", "TestOpts", "lbl_TorsSpd", "tors_speed", "tsp_unit", "notes"},
         true);
  f.Show({"tmp_lbl"}, false);
  // Turns the condition lines back on for the types that have a condition. The value is a hold
  // time for type 1 and a displacement increment for type 2, so the captions come from the caller.
  auto conditionLines = [this](const char* valueCaption, const char* stressCaption) {
    f.Show({"lbl_cond_val", "cond_val", "cond_unit", "lbl_cond_stress", "cond_stress", "s_unit1"}, true);
    f.SetCaption("lbl_cond_val", valueCaption);
    f.SetCaption("lbl_cond_stress", stressCaption);
  };
  switch (tt) {
    case 1:
      f.SetCaption("TestType", "Time Consolidated Vuzi Function");
      conditionLines("Hold Time:", "Time Consolidation Point:");
      break;
    case 2:
      f.SetCaption("TestType", "Wall Friction");
      f.SetCaption("lbl_cond_count", "# of Displacement levels:");
      f.SetCaption("lbl_cons", "Displacement");
      conditionLines("Displacement Increment:", "Stress during Displacement:");
      break;
    case 3:
      f.SetCaption("TestType", "Bulk Density Curve");
      // A density curve has no levels, shear stress or test options to print. CloseGaps later
      // moves the remaining lines up.
      f.Show({"lbl_cons", "lvl_unit", "cons_stpt", "lbl_shear", "s_unit8", "shear_stress", "lbl_cond_count",
              "cond_count", "lbl_test_opts", "TestOpts", "lbl_TorsSpd", "tors_speed", "tsp_unit"},
             false);
      break;
    default: break;
  }
  // The stored condition stress (base units) shown in the display stress unit.
  TField* stress = dm.Qry_SampInfo.FindField("ConditionStress");
  // A missing or null stress gives an empty caption rather than a zero.
  f.SetCaption("cond_stress", stress && !stress->IsNull() ? ShownIn(utNormalStress, stress->AsFloat()) : "");
}

// Turns the two option masks into one text line per option, each ended by a carriage return. Type
// 3 would get the displacement wording, but FillTestMethod has hidden TestOpts for it.
void ReportBuild::FillTestOptions() {
  const int set = Int("OptionsSet"), set2 = Int("OptionsSet2");
  std::string text;
  // Both low bits must be set for even spacing; one alone counts as the other spacing. For type 0
  // with OptionsSet = 39 (32 + 4 + 3) the text is even spacing and tangent load; 39 & 12 is only
  // 4, so the repeat line is left out.
  if ((set & 3) == 3)
    text += tt < 2 ? "Even Spacing of Consolidation Levels\r" : "Even Spacing of Displacement Levels\r";
  else
    text += tt < 2 ? "Geometric Spacing of Consolidation Levels\r" : "Doubling Progression of Displacement Levels\r";
  if ((set & 12) == 12) text += "Repeat Stress Measurements\r";
  if (set & 32) text += "Measurement at the Tangent Load\r";
  if (set & 64) text += "Use Separate samples for each Consolidation Level\r";
  if (set2 & 1) text += "Skip the repeat Consolidation Stress\r";
  f.SetCaption("TestOpts", text);
}

// Sets the decimals and unit labels needed with and without results, which is why Run calls it
// before it branches. SetResultUnits covers the result bands.
void ReportBuild::SetBaseUnits() {
  // For wall friction the condition and the level are distances; for the other types they are a
  // time and a normal stress. Decimals and label must choose by the same test, or the number would
  // carry the wrong unit.
  SetDBTextDecimals(*f.DBText("cond_val"), UnitDecimals(tt == 2 ? utDistance : utStepTime));
  f.SetCaption("cond_unit", UnitCaption(tt == 2 ? utDistance : utStepTime));
  SetDBTextDecimals(*f.DBText("cons_stpt"), UnitDecimals(tt == 2 ? utDistance : utNormalStress));
  f.SetCaption("lvl_unit", UnitInParens(tt == 2 ? utDistance : utNormalStress));
  Decimals({"fillstress1", "max_stress", "stress_stpt", "norm_stress", "shear_stress"}, UnitDecimals(utNormalStress));
  Captions({"s_unit22", "s_unit23", "s_unit1"}, UnitCaption(utNormalStress));
  Captions({"s_unit6", "s_unit7", "s_unit8"}, UnitInParens(utNormalStress));
  Decimals({"filldens", "density"}, UnitDecimals(utDensity));
  f.SetCaption("dn_unit1", UnitCaption(utDensity));
  f.SetCaption("dn_unit2", UnitInParens(utDensity));
  Decimals({"temperature"}, UnitDecimals(utTemperature));
  f.SetCaption("t_unit1", UnitInParens(utTemperature));
}

void ReportBuild::FillCalcSettings() {
  f.SetCaption("lbl_straight", tt == 2 ? "Wall Friction Loci:" : "Vuzi Function:");
  f.Band("Calc_Settings")->SetEnabled(tt != 3);
  // Element 0 of the flags belongs to wall friction and element 1 to types 0 and 1. Type 3 matches
  // neither, but its band is switched off just above.
  const bool between = (tt == 2 && BetweenPointsFlags[0]) || (tt < 2 && BetweenPointsFlags[1]);
  f.SetCaption("straight_line", between ? "Straight line between points" : "Straight line over all points");
  // The time curve's arching dimension takes the same shape as the instantaneous one: the
  // report says so where a data set has both.
  const std::string shape = ConicalFlags[0] ? "Conical" : "Planar";
  f.SetCaption("hop_shape", tt == 1 ? shape + " (both curves)" : shape);
}

// Sets each band and control from the test type and the flags, off as well as on. For type 0 with
// the mask 262208 (bits 6 and 18) SR, HR and Mass are set: the loci and hopper bands appear, the
// latter with the arching dimension and hopper angle, while the time, curve and rathole items stay
// hidden.
void ReportBuild::SetVisibility(const ReportFlags& o) {
  const bool lowTT = tt < 2;
  Enable({"DataHeader", "DataTitles", "DataDetail", "DataFooter"}, tt < 3 && o.SD);
  Enable({"PassFailSettings"}, lowTT && r.ShowPassFail && o.FLG);
  Enable({"HopperSettings"}, (lowTT && (o.HG || o.HR)) || (tt == 2 && o.HR));
  // Mass and Core exclude each other, so for types 0 and 1 either the hopper shape or the bin
  // dimensions are shown, never both. Wall friction shows the shape in either case.
  f.Show({"lbl_hop_shape", "hop_shape", "lbl_archff", "arch_ff"}, (o.Mass && lowTT) || tt == 2);
  f.Show({"lbl_bindim", "bin_dim", "d_unit5", "lbl_binht", "bin_ht", "d_unit6"}, o.Core && lowTT);
  f.Show({"lbl_angle_stress", "angle_stress", "s_unit2"}, r.ShowZuriIndex);
  Enable({"LociHeader", "LociChild", "LociDetail"}, lowTT && (o.SR || o.FLD || o.FRD || o.DD));
  f.Show({"lbl_SteadyState", "lbl_Gradient1", "SS_Gradient", "lbl_Angle1", "SS_Angle", "deg_unit5", "lbl_Cohesion1",
          "SS_Cohesion", "s_unit11", "lbl_Gradient2", "gradient", "lbl_Angle2", "deg_unit6", "angle", "lbl_Cohesion2",
          "s_unit5", "cohesion", "lbl_CohesionT", "s_unit17", "CohesionT"},
         o.SR);
  f.Show({"img_DeltaJ1", "deg_unit7", "deltaJ"}, o.FRD);
  f.Show({"lbl_Density", "dn_unit4", "loci_density", "filldens1"}, o.DD);
  // The time bands need type 1 and one of the two flags. The curve type labels follow the same
  // condition, since they only serve to tell two curves apart.
  const bool time = tt == 1 && (o.SR || o.FLD);
  Enable({"TimeHeader", "TimeDetail"}, time);
  f.Show({"lbl_curvetype", "curvetype", "lbl_curvetype2", "curvetype2"}, time);
  Enable({"CurveHeader", "CurveDetail"}, lowTT && o.FLR);
  f.Show({"lbl_flowindex", "zuri_index"}, r.ShowZuriIndex);
  Enable({"HopHeader", "HopDetail"}, lowTT && (o.FLR || o.FRR || o.DR || o.HR));
  f.Show({"lbl_critarch"}, o.Mass);
  f.Show({"lbl_critrat"}, o.Core);
  f.Show({"lbl_archstress", "s_unit9", "archstress"}, o.Mass && o.FLR);
  f.Show({"img_DeltaJ2", "deg_unit2", "archangle"}, o.Mass && o.FRR);
  f.Show({"lbl_archdens", "dn_unit5", "archdens"}, o.Mass && o.DR);
  f.Show({"lbl_archdim", "d_unit1", "archdim", "img_theta1", "deg_unit4", "hopangle"}, o.Mass && o.HR);
  f.Show({"lbl_ratstress", "s_unit10", "ratstress"}, o.Core && o.FLR);
  f.Show({"img_DeltaJ3", "deg_unit3", "ratangle"}, o.Core && o.FRR);
  f.Show({"lbl_ratdens", "dn_unit3", "ratdens"}, o.Core && o.DR);
  f.Show({"lbl_ratdim", "d_unit2", "ratdim"}, o.Core && o.HR);
  // The legend lists the symbols the report prints: the stresses over the loci, δ over an
  // effective angle column, θ over the hopper half angles.
  const bool loci = lowTT && (o.SR || o.FLD || o.FRD || o.DD);
  const bool delta = lowTT && (o.FRD || ((o.Mass || o.Core) && o.FRR));
  const bool theta = lowTT && o.Mass && o.HR;
  f.Show({"img_legSigmaE", "lbl_legSigmaE", "img_legSigma1", "lbl_legSigma1", "img_legSigmaC", "lbl_legSigmaC"}, loci);
  f.Show({"img_legDelta", "lbl_legDelta"}, delta);
  f.Show({"img_legTheta", "lbl_legTheta"}, theta);
  // The band goes when none of its three groups is shown, so no empty legend is printed.
  Enable({"Legend1"}, loci || delta || theta);
  Enable({"Legend2"}, tt > 1);
  f.Show({"lbl_legend"}, tt == 2 && (o.FRD || o.HR));
  f.Show({"img_phiW", "lbl_phiWDesc"}, tt == 2 && o.FRD);
  f.Show({"img_theta", "lbl_thetaDesc"}, tt == 2 && o.HR);
  Enable({"DensityHeader", "DensityDetail"}, tt > 1 && o.DD);
  Enable({"DisplaceHeader", "DisplaceDetail"}, tt == 2 && (o.SR || o.HR));
  f.Show({"lbl_Gradient", "wall_gradient", "lbl_Angle", "deg_unit8", "angle2", "lbl_Cohesion", "s_unit20",
          "wall_cohesion"},
         tt == 2 && o.SR);
  f.Show({"img_theta2", "deg_unit", "hopangle2"}, tt == 2 && o.HR);
  Enable({"WAngleHeader", "WAngleDetail"}, tt == 2 && o.FRD);
}

// Gives a data set's name as product, batch and sample number joined by slashes, such as
// "Lime/B7/3", or an empty text when the ID is not in the table. Locate moves the current row of
// the shared Tbl_SampInfo, so callers must not rely on its position afterwards.
std::string ReportBuild::SampleText(int sampleID) {
  TDataSet& table = dm.Tbl_SampInfo;
  if (!table.Active()) table.Open();
  if (!table.Locate("SampleID", {sampleID})) return {};
  return table.FieldByName("ProductName").AsString() + "/" + table.FieldByName("BatchNumber").AsString() + "/" +
         table.FieldByName("SampleNumber").AsString();
}

// Prints the program's current settings, element 0 of each array, and not values from the sample
// row. The analysis therefore has to run before the build, as both report commands do.
void ReportBuild::FillSettingsValues(const ReportFlags& o) {
  f.SetCaption("arch_ff", ReportFixed(ArchZuriFactors[0], 2));
  f.SetCaption("min_slope", ReportFixed(PFMinSlopes[0], 2));
  f.SetCaption("max_slope", ReportFixed(PFMaxSlopes[0], 2));
  f.SetCaption("bin_dim", ShownIn(utDimension, BinDiameters[0]));
  f.SetCaption("bin_ht", ShownIn(utDimension, BinHeights[0]));
  f.SetCaption("angle_stress", ShownIn(utSetupStress, ZuriIndexStresses[0]));
  f.SetCaption("min_int", ShownIn(utSetupStress, PFMinIntercepts[0]));
  f.SetCaption("max_int", ShownIn(utSetupStress, PFMaxIntercepts[0]));
  // ReportFixed is given decimals but no unit type, so the value must already be in the unit
  // shown.
  f.SetCaption("fillstress", ReportFixed(FillStressShown, UnitDecimals(utNormalStress)));
  f.SetCaption("filldens1", ReportFixed(FillDensityShown, UnitDecimals(utDensity)));
  f.SetCaption("compindex", ReportFixed(DensityCompIndex, 2));
  f.SetCaption("compratio", ReportFixed(DensityCompRatio, 2));

  const std::string densityFile = r.ShowDensityFile ? SampleText(DensityFileID) : std::string();
  f.SetCaption("dens_file", densityFile);
  // A file line needs its option and a name that was found, so an unknown ID hides the line
  // instead of leaving a caption without a value.
  f.Show({"lbl_dens_file", "dens_file"}, r.ShowDensityFile && tt < 2 && !densityFile.empty());
  // With core flow there is no lookup, and the empty text hides the line below.
  const std::string wallFile = o.Mass ? SampleText(HopperFileID) : std::string();
  // The separate data set of the hopper design: a wall friction set's is a flow function, as the
  // page names it.
  f.SetCaption("lbl_hopper_file", tt == 2 ? "Vuzi Function File:" : "Hopper Wall File:");
  f.SetCaption("hop_wall_file", wallFile);
  f.Show({"lbl_hopper_file", "hop_wall_file"}, o.Mass && !wallFile.empty());
}

void ReportBuild::SetResultUnits() {
  // The hopper dimensions as the page shows them: in the dimension entry's unit and decimals.
  Decimals({"archdim", "ratdim"}, UnitDecimals(utDimension));
  Decimals({"displace1", "displace2"}, UnitDecimals(utDistance));
  Captions({"d_unit1", "d_unit2", "d_unit3", "d_unit4"}, UnitInParens(utDistance));
  Captions({"d_unit5", "d_unit6"}, UnitCaption(utDistance));
  // A new stress column needs its name in this list and its unit label in the caption list that
  // follows, or its number and heading will not follow the chosen unit.
  Decimals({"SS_Cohesion", "SigmaE", "Sigma1", "SigmaC", "cohesion", "SigmaCT", "CohesionT", "FC_intercept",
            "archstress", "ratstress", "stress1", "wall_cohesion", "stress2"},
           UnitDecimals(utNormalStress));
  Captions({"s_unit11", "s_unit12", "s_unit13", "s_unit14", "s_unit5", "s_unit16", "s_unit17", "s_unit18", "s_unit9",
            "s_unit10", "s_unit19", "s_unit20", "s_unit21"},
           UnitInParens(utNormalStress));
  Captions({"s_unit2", "s_unit3", "s_unit4"}, UnitCaption(utNormalStress));
  Decimals({"loci_density", "archdens", "ratdens", "density2"}, UnitDecimals(utDensity));
  Captions({"dn_unit4", "dn_unit5", "dn_unit3", "dn_unit6"}, UnitInParens(utDensity));
  // Ratios and angles get only their decimals here; no unit label is set for them.
  Decimals({"wall_gradient", "gradient", "slope", "SS_Gradient", "zuri_index"}, UnitDecimals(utRatio));
  Decimals({"angle2", "hopangle2", "wallangle", "angle", "deltaJ", "archangle", "ratangle", "hopangle", "SS_Angle"},
           UnitDecimals(utAngle));
}


// Moves the shown lines together and fits the band heights to them. It only reads the enabled
// state, so it depends on all the visibility steps before it.
void ReportBuild::CloseGaps() {
  // The test method: left and right columns.
  const int left = StackLines(
      f, 0,
      {{"ChildBand2|Test Date:", "test_date"}, {"ChildBand2|Test Type:", "TestType"},
       {"ChildBand2|Maximum Stress:", "s_unit23", "max_stress"}, {"lbl_cond_count", "cond_count"},
       {"ChildBand2|# of Stresses:", "stress_count"}, {"lbl_cond_val", "cond_unit", "cond_val"},
       {"lbl_cond_stress", "s_unit1", "cond_stress"}, {"lbl_test_opts", "TestOpts"}});
  // Both columns start at row 0, so their lines stand level. With six lines on the left and five
  // on the right the band becomes 22 + 17 * 6 + 4 = 128 pixels high.
  const int right = StackLines(f, 0,
                               {{"ChildBand2|Test Time:", "test_time"}, {"ChildBand2|Lid:", "lid"},
                                {"ChildBand2|Trough:", "trough"}, {"ChildBand2|Axial Speed:", "ChildBand2|mm/sec", "axial_speed"},
                                {"lbl_TorsSpd", "tsp_unit", "tors_speed"}});
  // The options label grows by its own lines; the band keeps room for the taller column.
  SetBandPixelHeight(*f.Band("ChildBand2"), 22 + 17 * std::max(left, right) + 4);

  // The hopper settings: the short lines side by side, the file lines below both.
  const int shortLeft = StackLines(f, -1, {{"lbl_hop_shape", "hop_shape"}, {"lbl_archff", "arch_ff"}});
  const int shortRight =
      StackLines(f, -1, {{"lbl_bindim", "d_unit5", "bin_dim"}, {"lbl_binht", "d_unit6", "bin_ht"}});
  // Starts below the longer column. With two short lines on the left the next free row is 1, so
  // the file lines stand at pixels 39 and 56.
  const int end = StackLines(f, std::max(shortLeft, shortRight),
                             {{"lbl_dens_file", "dens_file"}, {"lbl_hopper_file", "hop_wall_file"}});
  // In that case `end` is 3 and the height 22 + 51 + 2 = 75 pixels.
  SetBandPixelHeight(*f.Band("HopperSettings"), 22 + 17 * end + 2);
  // Only shrinks the band, to 43 pixels; with the angle stress shown it keeps the height it has on
  // the form.
  if (!f.Control("angle_stress")->Enabled()) SetBandPixelHeight(*f.Band("Calc_Settings"), 22 + 17 + 4);
  // The legend's shown lines one below the other.
  int legend = 0;
  for (const char* symbol : {"SigmaE", "Sigma1", "SigmaC", "Delta", "Theta"}) {
    TRbPrintable* picture = f.Control(std::string("img_leg") + symbol);
    TRbPrintable* caption = f.Control(std::string("lbl_leg") + symbol);
    // The caption decides for its picture too, so SetVisibility must always switch the two
    // together.
    if (!picture || !caption || !caption->Enabled()) continue;
    SetPixelTop(*picture, 22 + 17 * legend);
    SetPixelTop(*caption, 22 + 17 * legend);
    ++legend;
  }
  // With the three stresses and theta shown, `legend` is 4 and the band 22 + 68 + 3 = 93 pixels
  // high.
  SetBandPixelHeight(*f.Band("Legend1"), 22 + 17 * legend + 3);
}

}  // namespace

// The module variable keeps ownership: do not delete the form, and do not keep the pointer beyond
// the next build or release.
TAnalysis_Rep* AnalysisReportForm() { return FormVariable().get(); }

void ReleaseAnalysisReportForm() { FormVariable().reset(); }


// The answer is that of ReportBuild::Run. The owner is ignored, because the module variable owns
// the form.
bool PrintAnalysisReport(TComponent* /*owner*/, TData_Module& dm, const AnalysisReportRequest& request) {
  // The preview pumps events while it is shown; a second report asked for meanwhile would free
  // the form under it, so it is refused until the preview has closed.
  return BuildOnNewForm(FormVariable(), dm, [&](TAnalysis_Rep& form) { return ReportBuild(form, dm, request).Run(); });
}

// Takes the request by value, so preview and plots can be switched off without touching the
// caller's copy.
bool ExportAnalysisReport(TComponent* owner, TData_Module& dm, AnalysisReportRequest request,
                          const std::string& fileName) {
  request.Plots.clear();
  request.Preview = false;
  request.PrintPlots = false;
  if (!PrintAnalysisReport(owner, dm, request)) return false;
  // Read only after the build has answered true, when the variable holds the form just built.
  TAnalysis_Rep& form = *FormVariable();
  // Has to come before the export, which writes the form as it stands at that moment.
  form.UseTextHeadings();
  ExportToSpreadsheet(form, fileName);
  return true;
}

void TAnalysis_Rep::PrintChosenPlots() {
  const ReportFlags o(ResultOpts1);
  // The position here is the position in Plots, so the order must match the list the page hands
  // over. The hopper angle and rathole plots share the HG flag, and Mass or Core picks one of
  // them. Raw data also needs RawDataPresent.
  const bool chosen[apCount] = {o.RG && RawDataPresent, o.SG, o.FLG, o.FRG, o.DG, o.HG && o.Mass, o.HG && o.Core};
  for (int i = 0; i < apCount; ++i)
    if (chosen[i] && Plots[i]) Plots[i]->PrintPlot();
}
