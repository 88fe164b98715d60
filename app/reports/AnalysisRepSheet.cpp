// The spreadsheet layout of the analysis report: word labels for the symbol pictures, the
// notes as plain text, and every text on one of ten sheet columns.
#include <vector>

#include "AnalysisRepForm.h"
#include "DataModule.h"
#include "Field.h"
#include "layout/RbBand.h"
#include "controls/RbCustomLabel.h"

namespace {
// The texts of each sheet column: a control name, or "Band|Caption" for a fixed caption.
const std::vector<std::vector<const char*>>& SheetColumns() {
  // The position of an inner list is its sheet column, the first being column 1. Controls that
  // print on the same line belong in different lists, or they would start at the same place: a row
  // of LociDetail runs from locus in column 1 through SigmaE, Sigma1, SigmaC, gradient, angle,
  // cohesion and loci_density to deltaJ in column 9. A control added to the band table needs an
  // entry here if it is to have a sheet column, and a "Band|Caption" entry must repeat the caption
  // exactly.
  static const std::vector<std::vector<const char*>> columns{
      {"AppName", "ChildBand1|Sample Description", "ChildBand1|Product Name:", "ChildBand1|Batch number:",
       "ChildBand1|Sample Number:", "ChildBand1|Fill Density:", "ChildBand1|Fill Stress:", "ChildBand2|Test Method",
       "ChildBand2|Test Date:", "ChildBand2|Test Type:", "ChildBand2|Maximum Stress:", "lbl_cond_count",
       "ChildBand2|# of Stresses:", "lbl_cond_val", "lbl_cond_stress", "lbl_test_opts",
       "Calc_Settings|Calculation Settings", "lbl_angle_stress", "lbl_hop_shape", "lbl_archff", "lbl_dens_file",
       "lbl_hopper_file", "lbl_min_slope", "lbl_max_slope", "DataHeader|Data", "DataTitles|Step", "DataTitles|#",
       "line_num", "LociHeader|Loci Results", "LociHeader|Locus", "LociHeader|#", "LociChild|fill data", "locus",
       "TimeHeader|Locus", "TimeHeader|#", "locus2", "CurveHeader|Vuzi Function Results", "lbl_curvetype",
       "curvetype", "lbl_curvetype2", "curvetype2", "DensityHeader|Densities", "DensityHeader|Stress", "s_unit19",
       "stress1", "DisplaceHeader|Displacement Results", "DisplaceHeader|Locus", "DisplaceHeader|(#)", "locus3",
       "WAngleHeader|Wall Angles", "WAngleHeader|Locus", "WAngleHeader|(#)", "locus4"},
      {"product_name", "batch_number", "sample_number", "filldens", "fillstress1", "test_date", "TestType",
       "max_stress", "cond_count", "stress_count", "cond_val", "cond_stress", "TestOpts", "lbl_straight",
       "angle_stress", "hop_shape", "arch_ff", "dens_file", "hop_wall_file", "min_slope", "max_slope",
       "DataHeader|Product:", "lbl_cons", "lvl_unit", "cons_stpt", "lbl_SteadyState", "lbl_SigmaE1", "s_unit12",
       "SigmaE", "lbl_TimeCons", "lbl_SigmaCT", "s_unit16", "SigmaCT", "CurveHeader|Slope", "slope", "lbl_critarch",
       "lbl_archstress", "s_unit9", "archstress", "DensityHeader|Density", "dn_unit6", "density2",
       "DisplaceHeader|Displacement", "d_unit3", "displace1", "WAngleHeader|Displacement", "d_unit4", "displace2"},
      {"dn_unit1", "s_unit22", "s_unit23", "cond_unit", "s_unit1", "straight_line", "s_unit2", "prodname",
       "DataTitles|Stress Setpoint", "s_unit6", "stress_stpt", "lbl_Gradient1", "lbl_Sigma11", "s_unit13",
       "fillstress", "Sigma1", "lbl_CohesionT", "s_unit17", "CohesionT", "CurveHeader|Intercept", "s_unit18",
       "FC_intercept", "lbl_archdens", "dn_unit5", "archdens", "lbl_Gradient", "wall_gradient", "WAngleHeader|Stress",
       "s_unit21", "stress2"},
      {"RbLabel58", "DataHeader|Batch:", "DataTitles|Normal Stress", "s_unit7", "norm_stress", "SS_Gradient",
       "lbl_SigmaC1", "s_unit14", "SigmaC", "lbl_flowindex", "zuri_index", "lbl_DeltaJ2", "deg_unit2", "archangle",
       "lbl_Angle", "deg_unit8", "angle2", "lbl_PhiW1", "WAngleHeader|(\u00B0)", "wallangle"},
      {"ChildBand1|Notes:", "tmp_lbl", "ChildBand2|Test Time:", "ChildBand2|Lid:", "ChildBand2|Trough:",
       "ChildBand2|Axial Speed:", "lbl_TorsSpd", "lbl_bindim", "lbl_binht", "lbl_min_int", "lbl_max_int", "batchnum",
       "lbl_shear", "s_unit8", "shear_stress", "lbl_Angle1", "lbl_Gradient2", "gradient", "lbl_archdim", "d_unit1",
       "archdim", "DensityHeader|Compressibility Index =", "DensityHeader|Compressibility Ratio =", "lbl_Cohesion",
       "s_unit20", "wall_cohesion"},
      {"test_time", "lid", "trough", "axial_speed", "tors_speed", "bin_dim", "bin_ht", "min_int", "max_int",
       "DataHeader|Sample:", "DataTitles|Density", "dn_unit2", "density", "SS_Angle", "lbl_Angle2", "deg_unit6",
       "angle", "lbl_theta1", "deg_unit4", "hopangle", "compindex", "compratio", "lbl_theta2", "deg_unit",
       "hopangle2"},
      {"ChildBand2|mm/sec", "tsp_unit", "d_unit5", "d_unit6", "s_unit3", "s_unit4", "sampnum",
       "DataTitles|Temperature", "t_unit1", "temperature", "deg_unit5", "lbl_Cohesion2", "s_unit5", "cohesion",
       "lbl_critrat", "lbl_ratstress", "s_unit10", "ratstress"},
      {"CompName", "DataTitles|Humidity", "DataTitles|(%RH)", "humidity", "lbl_Cohesion1", "lbl_Density", "dn_unit4",
       "filldens1", "loci_density", "lbl_ratdens", "dn_unit3", "ratdens"},
      {"SS_Cohesion", "lbl_DeltaJ1", "deg_unit7", "deltaJ", "lbl_DeltaJ3", "deg_unit3", "ratangle"},
      {"s_unit11", "lbl_ratdim", "d_unit2", "ratdim"},
  };
  return columns;
}

// The word label of each picture and its words.
const std::vector<ReportWordLabel> kWordLabels = {
    {"img_SigmaE1", "lbl_SigmaE1", "Consolidation Endpoint"},
    {"img_Sigma11", "lbl_Sigma11", "Major Principal Consolidating Stress"},
    {"img_SigmaC1", "lbl_SigmaC1", "Unconfined Failure Strength"},
    {"img_DeltaJ1", "lbl_DeltaJ1", "Effective Angle of Internal Friction"},
    {"img_SigmaCT", "lbl_SigmaCT", "Unconfined Failure Strength"},
    {"img_DeltaJ2", "lbl_DeltaJ2", "Effective Angle of Internal Friction"},
    {"img_theta1", "lbl_theta1", "Hopper Half Angle"},
    {"img_DeltaJ3", "lbl_DeltaJ3", "Effective Angle of Internal Friction"},
    {"img_theta2", "lbl_theta2", "Hopper Half Angle"},
    {"img_PhiW1", "lbl_PhiW1", "Effective Angle of Wall Friction"},
};
}  // namespace

// Column 1 starts at 0, column 3 at 250 and column 10 at 1125, so the sheet is laid out wider than
// the 720-pixel band of the printed page. The step must stay equal to the one UseTextHeadings
// passes to PlaceSheetColumns, or texts placed by the two ways would not line up.
void LayOutReportColumns(int column, const std::vector<TRbCustomLabel*>& controls) {
  PlaceInSheetColumn(column, 125, controls);
}

// Called from DataRepBeforePrint when BeginRun() returns true, before any band prints. Each step
// sets a fixed state and none toggles or adds to an earlier one, which is why a second run changes
// nothing.
void TAnalysis_Rep::UseTextHeadings() {
  TField* notes = dm_.Qry_SampInfo.FindField("Notes");
  // Without a Notes field the label gets an empty text instead of keeping that of an earlier run.
  SetCaption("tmp_lbl", notes ? notes->AsString() : std::string());
  // The band table gives tmp_lbl the same left, top and width as the notes control and leaves it
  // disabled, so it is switched on here and notes is switched off below; with both on, they would
  // print over each other.
  Show({"tmp_lbl"}, true);
  // The notes reach the sheet whole: every line of them, wrapped at the label's width, grows
  // the band instead of being cut at the label's one-line height.
  Label("tmp_lbl")->SetWordWrap(true);
  Label("tmp_lbl")->SetAutoStretch(true);
  // The operator's notes as written: a line that reads as a number stays that text.
  Label("tmp_lbl")->HoldsTextValue = true;
  Show({"notes"}, false);
  // SheetColumns() lists the word labels and none of the header pictures, so the columns get their
  // titles in the sheet from this step.
  UseWordLabels(kWordLabels);
  PlaceSheetColumns(*this, 125, SheetColumns());
  // No control of these four bands has an entry in SheetColumns(). The sample's identity still
  // reaches the sheet through ChildBand1 and DataHeader, and the symbols that the legends explain
  // are spelled out by the word labels.
  for (const char* band : {"PageHeaderBand1", "Legend1", "Legend2", "PageFooterBand1"}) Band(band)->SetEnabled(false);
}
