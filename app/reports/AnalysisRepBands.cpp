// The analysis report form as a table: bands in print order, each with its controls (kind,
// name, caption or field, left, top, width in pixels of the 720-pixel band).
#include "AnalysisRepForm.h"

namespace {
using K = RbItemKind;
// These letters stand in the table rows for left, right and centred (M is taCenter). Cap, Val and
// the identity fields are left-justified unless told otherwise, while Fld and Unit default to R so
// that figures and their units end at the right edge of a column. A field holding words, such as
// product_name or lid, therefore passes L itself.
constexpr TAlignment L = taLeftJustify, R = taRightJustify, M = taCenter;

// A caption with a name, for texts that other code has to find, such as lbl_hop_shape or
// lbl_cond_count. Some of these start with an empty text, so the table only fixes their place.
RbItemSpec Cap(const char* name, const char* text, int left, int top, int width, TAlignment a = L) {
  // The height of 17 equals the step of Row(), so captions on neighbouring rows touch but do not
  // overlap: Row(0) is 22 and ends at 39, which is Row(1).
  return {K::Caption, name, text, left, top, width, 17, a};
}
// A caption without a name, for fixed wording. SheetColumns() in AnalysisRepSheet.cpp can only
// reach it as "Band|Caption", for example "ChildBand1|Batch number:", so a change of the wording
// here must be made there too, letter for letter.
RbItemSpec Cap(const char* text, int left, int top, int width, TAlignment a = L) { return Cap("", text, left, top, width, a); }
// A column title of two lines, word-wrapped, over the column.
RbItemSpec Title(const char* name, const char* text, int left, int top, int width) {
  // The height of 32 fills the gap between kTitleTop and kUnitTop exactly (22 + 32 = 54), so the
  // unit label starts where the title ends. Right-justified, the title ends at the same edge as
  // the figures that Fld prints below it. A taller title would run into the unit.
  return {K::Caption, name, text, left, top, width, 32, R};
}
// A block heading at the top left of its band, ending above the first content row at 22. The
// narrower width is for the "Data" heading, where 40 keeps it clear of the "Product:" caption that
// starts at 42 on the same line. The heading in Legend2 is written out in full because it needs a
// name and the disabled flag.
RbItemSpec Head(const char* text, int width = 300) { return {K::Heading, "", text, 0, 2, width}; }
// A text that is not tied to a field: code sets it by control name, as the BeforePrint handler of
// DataDetail does for line_num with the record number, and those of CurveDetail and HopDetail do
// for the curve type. Renaming one means changing the string in that handler as well.
RbItemSpec Val(const char* name, int left, int top, int width, TAlignment a = L) {
  // The text starts empty, so a value whose name is never set prints nothing.
  return {K::Value, name, "", left, top, width, 17, a};
}
// A text bound to a dataset field, with the control's name first and the field's name second. The
// field is looked up in the dataset named by the band, so bands whose dataset is nullptr hold no
// Fld. Controls are found by name across the whole form, so a field shown in several bands needs a
// different control name in each: LocusNo is printed by locus, locus2, locus3 and locus4.
RbItemSpec Fld(const char* name, const char* field, int left, int top, int width, TAlignment a = R) {
  // The field name travels in the slot that holds the wording for a caption and the symbol's name
  // for a picture; the kind decides how it is read.
  return {K::Field, name, field, left, top, width, 17, a};
}
// A text that widens to its whole length (room is left beside it) or wraps onto lines of its own.
RbItemSpec Widened(RbItemSpec spec) {
  // The width in the spec stays the planned one: product_name runs from 200 to 450, just short of
  // the right-hand block at 455. Only the fit changes, so this can be put around any spec the
  // other helpers return.
  spec.fit = RbTextFit::Widen;
  return spec;
}
// Used for TestOpts and hop_wall_file, which both sit on the lowest row of their band (141 to 158
// of 162, and 53 to 70 of 72). Further lines then grow downwards into free room; a control placed
// below either of them would be in the way of the wrapped text.
RbItemSpec Wrapped(RbItemSpec spec) {
  spec.fit = RbTextFit::Wrap;
  return spec;
}
// The sample's identity in the one-line headers: a smaller type, so that the longest names
// (30, 30 and 10 characters) fit beside each other.
RbItemSpec Ident(const char* name, const char* field, int left, int width, int size = 9) {
  // Top 2 and height 17 end at 19, which fits both bands that use this: the page header of 24 and
  // the data header of 22. In the page header the three fields run 62 to 284, 342 to 564 and 632
  // to 720, each ending before the next caption. The data header gives its first line partly to
  // the "Data" heading, so its first two fields shrink to 205 pixels and the type to size 8.
  RbItemSpec spec{K::Field, name, field, left, 2, width, 17, L, false, size};
  return Widened(spec);
}
// A value with a line along its bottom edge.
RbItemSpec Underlined(RbItemSpec spec) {
  // Only the three steady-state values of LociHeader use this. They end at 22 + 17 = 39, which
  // keeps the line three pixels above the column titles that start at 42 in that band.
  spec.underline = true;
  return spec;
}
// A unit label: bold under a column title, regular beside a value.
RbItemSpec Unit(const char* name, int left, int top, int width, TAlignment a = R, const char* text = "") {
  // Placed with the same left and width as the Title above it, so that title, unit and figures
  // share one right edge. Units that depend on the data or settings start empty and carry a name
  // such as s_unit7 or dn_unit2; fixed ones such as "#" and "(%RH)" bring their text and mostly
  // have no name.
  return {K::Caption, name, text, left, top, width, 17, a};
}
// The unit to the right of a single value, left-justified so that it follows the figure closely.
// The columns leave five pixels between them: a value of 100 at kVal ends at 300 and kUnit is 305,
// and a value of 60 at kValM ends at 635 with its unit at kValM + 65 = 640. The wider units stop
// at the band's edge: 625 + 95 and 640 + 80 are both 720.
RbItemSpec ValUnit(const char* name, int left, int top, int width = 70, const char* text = "") {
  return {K::Value, name, text, left, top, width, 17, L};
}
// A symbol picture used as a column title. It takes the right edge instead of the left one,
// because it has to end where the right-justified figures end: img_SigmaE1 gets 125, the edge of
// the SigmaE column (50 + 75), and so starts at 105. When a column is moved or widened, this edge
// has to be worked out again.
RbItemSpec Pic(const char* name, const char* symbol, int right, int top, int width = 20) {
  // The offset of 15 puts the picture at the foot of the 32-pixel title space (15 + 17 = 32),
  // directly above the unit label. The symbol's name goes in the text slot.
  return {K::Picture, name, symbol, right - width, top + 15, width, 17};
}
// The word label that stands in for a picture in the spreadsheet (disabled until then).
RbItemSpec Word(const char* name, int left, int top, int width) {
  // Each Pic in the headers has such a partner over the same column, paired by name in kWordLabels
  // (img_DeltaJ1 with lbl_DeltaJ1), which also supplies the words. The two blanks are only a
  // placeholder. Picture and label overlap, so just one of them may be enabled at a time.
  return {K::Caption, name, "  ", left, top, width, 17, R, true};
}

// Rows of the description, method and settings blocks.
constexpr int Row(int n) { return 22 + 17 * n; }
// Columns of the two-column blocks: caption, value, unit.
constexpr int kCap = 0, kVal = 200, kUnit = 305, kCap2 = 380, kVal2 = 510, kUnit2 = 625;
// The right-hand block of the description and method blocks leaves room for the longest names
// and test type on the left.
constexpr int kNotes = 455, kCapM = 455, kValM = 575;
// Column titles and their unit labels in the table headers.
constexpr int kTitleTop = 22, kUnitTop = 54, kHeaderHeight = 74;
}  // namespace

// TAnalysis_Rep uses this table in both its constructors: to build the bands and controls from
// nothing, or to bind datasets and events to a form read from a stream. Band and control names are
// plain strings that WireEvents, UseTextHeadings and SheetColumns() repeat, so the compiler does
// not notice a rename made in one place only. Qry_AFLCurve feeds LociHeader as well as CurveDetail
// and HopDetail; as the header needs the steady state of curve type 0, the form moves the query
// there before that band prints.
const std::vector<RbBandSpec>& AnalysisReportBands() {
  // Each entry gives name, kind, linked band, dataset, height, two flags and the controls. A child
  // names the band it follows, and a header or footer names its detail, which may come later in
  // the list, as DataDetail does. Left and width must agree down a column: lbl_cons, lvl_unit and
  // cons_stpt are all at 55 with width 100, and fillstress in LociChild sits over Sigma1 at 130.
  // DataTitles subtracts kTitleTop because the 74 pixels are split into DataHeader (22) and itself
  // (52). LociHeader adds 20 throughout for its steady-state line, so its units end at 91 of 94.
  static const std::vector<RbBandSpec> bands{
      {"PageHeaderBand1", RbBandKind::PageHeader, nullptr, "Qry_SampInfo", 24, false, false,
       {Cap("Product:", 0, 2, 60), Ident("prodname2", "ProductName", 62, 222), Cap("Batch:", 290, 2, 50),
        Ident("batchnum2", "BatchNumber", 342, 222), Cap("Sample:", 570, 2, 60),
        Ident("sampnum2", "SampleNumber", 632, 88)}},
      {"TitleBand", RbBandKind::Title, nullptr, nullptr, 52, false, false,
       {{K::Caption, "AppName", "", 0, 2, 360, 22, L, false, 14},
        {K::Caption, "CompName", "Vantorq Engineering Labs, Inc.", 360, 2, 360, 22, R, false, 14},
        {K::Caption, "RbLabel58", "ANALYSIS REPORT", 0, 26, 720, 22, M, false, 14}}},
      {"ChildBand1", RbBandKind::Child, "TitleBand", "Qry_SampInfo", 112, true, false,
       {Head("Sample Description"), Cap("Product Name:", kCap, Row(0), 195),
        Widened(Fld("product_name", "ProductName", kVal, Row(0), 250, L)), Cap("Batch number:", kCap, Row(1), 195),
        Widened(Fld("batch_number", "BatchNumber", kVal, Row(1), 250, L)), Cap("Sample Number:", kCap, Row(2), 195),
        Widened(Fld("sample_number", "SampleNumber", kVal, Row(2), 250, L)), Cap("Fill Density:", kCap, Row(3), 195),
        Fld("filldens", "DispFillDensity", kVal, Row(3), 100), ValUnit("dn_unit1", kUnit, Row(3)),
        Cap("Fill Stress:", kCap, Row(4), 195), Fld("fillstress1", "DispFillStress", kVal, Row(4), 100),
        ValUnit("s_unit22", kUnit, Row(4)), Cap("Notes:", kNotes, Row(0), 60),
        {K::Notes, "notes", "Notes", kNotes, Row(1), 720 - kNotes, 77},
        {K::Value, "tmp_lbl", "", kNotes, Row(1), 720 - kNotes, 17, L, true}}},
      {"ChildBand2", RbBandKind::Child, "ChildBand1", "Qry_SampInfo", 162, true, false,
       {Head("Test Method"), Cap("Test Date:", kCap, Row(0), 195), Fld("test_date", "TestDate", kVal, Row(0), 100, L),
        Cap("Test Type:", kCap, Row(1), 195), Widened(Val("TestType", kVal, Row(1), 250)),
        Cap("Maximum Stress:", kCap, Row(2), 195), Fld("max_stress", "DispMaxStress", kVal, Row(2), 100),
        ValUnit("s_unit23", kUnit, Row(2)), Cap("lbl_cond_count", "", kCap, Row(3), 195),
        Fld("cond_count", "ConditionCount", kVal, Row(3), 100), Cap("# of Stresses:", kCap, Row(4), 195),
        Fld("stress_count", "StressCount", kVal, Row(4), 100), Cap("lbl_cond_val", "", kCap, Row(5), 195),
        Fld("cond_val", "DispCondVal", kVal, Row(5), 100), ValUnit("cond_unit", kUnit, Row(5)),
        Cap("lbl_cond_stress", "", kCap, Row(6), 195), Val("cond_stress", kVal, Row(6), 100, R),
        ValUnit("s_unit1", kUnit, Row(6)), Cap("lbl_test_opts", "Test Options:", kCap, Row(7), 195),
        Wrapped({K::Value, "TestOpts", "", kVal, Row(7), 520, 17, L}),
        Cap("Test Time:", kCapM, Row(0), 115), Fld("test_time", "TestTime", kValM, Row(0), 145, L),
        Cap("Lid:", kCapM, Row(1), 115), Fld("lid", "Lid", kValM, Row(1), 145, L), Cap("Trough:", kCapM, Row(2), 115),
        Fld("trough", "Trough", kValM, Row(2), 145, L), Cap("Axial Speed:", kCapM, Row(3), 115),
        Fld("axial_speed", "AxialSpeed", kValM, Row(3), 60), ValUnit("", kValM + 65, Row(3), 80, "mm/sec"),
        Cap("lbl_TorsSpd", "Torsional Speed:", kCapM, Row(4), 115),
        Fld("tors_speed", "TorsionalSpeed", kValM, Row(4), 60), ValUnit("tsp_unit", kValM + 65, Row(4), 80, "rev/hr"),
        Cap("lbl_model", "Model #:", kCapM, Row(5), 115), Fld("model", "ModelNumber", kValM, Row(5), 60),
        Cap("lbl_data_rate", "Data Rate:", kCapM, Row(6), 115), Fld("data_rate", "DataRate", kValM, Row(6), 60),
        ValUnit("data_unit", kValM + 65, Row(6), 80)}},
      {"Calc_Settings", RbBandKind::Child, "ChildBand2", nullptr, 58, true, true,
       {Head("Calculation Settings"), Cap("lbl_straight", "", kCap, Row(0), 195),
        Val("straight_line", kVal, Row(0), 300), Cap("lbl_angle_stress", "Vuzi Index Stress:", kCap, Row(1), 195),
        Val("angle_stress", kVal, Row(1), 100, R), ValUnit("s_unit2", kUnit, Row(1))}},
      {"HopperSettings", RbBandKind::Child, "Calc_Settings", nullptr, 72, false, true,
       {Cap("lbl_hop_shape", "Hopper Shape:", kCap, 2, 195), Val("hop_shape", kVal, 2, 100),
        Cap("lbl_archff", "Arching Vuzi Factor:", kCap, 19, 195), Val("arch_ff", kVal, 19, 100, R),
        Cap("lbl_dens_file", "Bulk Density File:", kCap, 36, 195), Val("dens_file", kVal, 36, 520),
        Cap("lbl_hopper_file", "Hopper Wall File:", kCap, 53, 195), Wrapped(Val("hop_wall_file", kVal, 53, 520)),
        Cap("lbl_bindim", "Bin Diameter:", kCap2, 2, 125), Val("bin_dim", kVal2, 2, 110, R),
        ValUnit("d_unit5", kUnit2, 2, 95), Cap("lbl_binht", "Bin Height:", kCap2, 19, 125),
        Val("bin_ht", kVal2, 19, 110, R), ValUnit("d_unit6", kUnit2, 19, 95)}},
      {"PassFailSettings", RbBandKind::Child, "HopperSettings", nullptr, 38, false, true,
       {Cap("lbl_min_slope", "Minimum Slope:", kCap, 2, 195), Val("min_slope", kVal, 2, 100, R),
        Cap("lbl_max_slope", "Maximum Slope:", kCap, 19, 195), Val("max_slope", kVal, 19, 100, R),
        Cap("lbl_min_int", "Minimum Intercept:", kCap2, 2, 125), Val("min_int", kVal2, 2, 110, R),
        ValUnit("s_unit3", kUnit2, 2, 95), Cap("lbl_max_int", "Maximum Intercept:", kCap2, 19, 125),
        Val("max_int", kVal2, 19, 110, R), ValUnit("s_unit4", kUnit2, 19, 95)}},
      {"DataHeader", RbBandKind::GroupHeader, "DataDetail", "Qry_SampInfo", kTitleTop, true, true,
       {Head("Data", 40), Cap("Product:", 42, 2, 60), Ident("prodname", "ProductName", 102, 205, 8),
        Cap("Batch:", 312, 2, 50), Ident("batchnum", "BatchNumber", 362, 205, 8), Cap("Sample:", 572, 2, 60),
        Ident("sampnum", "SampleNumber", 632, 88, 8)}},
      // The column titles of the stress data, again on each page the table continues on.
      {"DataTitles", RbBandKind::RepeatedHeader, "DataDetail", nullptr, kHeaderHeight - kTitleTop, false, true,
       {Title("", "Step", 0, 0, 45), Unit("", 0, kUnitTop - kTitleTop, 45, R, "#"), Title("lbl_cons", "", 55, 0, 100),
        Unit("lvl_unit", 55, kUnitTop - kTitleTop, 100), Title("", "Stress Setpoint", 165, 0, 90),
        Unit("s_unit6", 165, kUnitTop - kTitleTop, 90), Title("", "Normal Stress", 265, 0, 90),
        Unit("s_unit7", 265, kUnitTop - kTitleTop, 90), Title("lbl_shear", "Shear Stress", 365, 0, 90),
        Unit("s_unit8", 365, kUnitTop - kTitleTop, 90), Title("", "Density", 465, 0, 90),
        Unit("dn_unit2", 465, kUnitTop - kTitleTop, 90), Title("", "Temperature", 565, 0, 80),
        Unit("t_unit1", 565, kUnitTop - kTitleTop, 80), Title("", "Humidity", 650, 0, 70),
        Unit("", 650, kUnitTop - kTitleTop, 70, R, "(%RH)")}},
      {"DataDetail", RbBandKind::SubDetail, nullptr, "Qry_ReportData", 17, false, true,
       {Val("line_num", 0, 0, 45, R), Fld("cons_stpt", "DispCStpt", 55, 0, 100),
        Fld("stress_stpt", "DispSStpt", 165, 0, 90), Fld("norm_stress", "DispNStress", 265, 0, 90),
        Fld("shear_stress", "DispSStress", 365, 0, 90), Fld("density", "DispDensity", 465, 0, 90),
        Fld("temperature", "DispTemp", 565, 0, 80), Fld("humidity", "Humidity", 650, 0, 70)}},
      {"DataFooter", RbBandKind::GroupFooter, "DataDetail", nullptr, 4, true, true, {}},
      {"LociHeader", RbBandKind::GroupHeader, "LociDetail", "Qry_AFLCurve", kHeaderHeight + 20, true, true,
       {Head("Loci Results"), Cap("lbl_SteadyState", "Steady State:", 0, 22, 105),
        Cap("lbl_Gradient1", "Gradient", 105, 22, 65), Underlined(Fld("SS_Gradient", "SSGradient", 170, 22, 70)),
        Cap("lbl_Angle1", "Angle", 255, 22, 45), Underlined(Fld("SS_Angle", "SSAngle", 300, 22, 60)),
        ValUnit("deg_unit5", 362, 22, 20, "\u00B0"), Cap("lbl_Cohesion1", "Cohesion", 395, 22, 70),
        Underlined(Fld("SS_Cohesion", "SSCohesion", 465, 22, 80)), ValUnit("s_unit11", 550, 22, 80),
        Title("", "Locus", 0, kTitleTop + 20, 45), Unit("", 0, kUnitTop + 20, 45, R, "#"),
        Pic("img_SigmaE1", "SigmaE", 125, kTitleTop + 20), Word("lbl_SigmaE1", 50, kTitleTop + 20, 75),
        Unit("s_unit12", 50, kUnitTop + 20, 75),
        Pic("img_Sigma11", "Sigma1", 205, kTitleTop + 20), Word("lbl_Sigma11", 130, kTitleTop + 20, 75),
        Unit("s_unit13", 130, kUnitTop + 20, 75),
        Pic("img_SigmaC1", "SigmaC", 285, kTitleTop + 20), Word("lbl_SigmaC1", 210, kTitleTop + 20, 75),
        Unit("s_unit14", 210, kUnitTop + 20, 75),
        Title("lbl_Gradient2", "Gradient", 290, kTitleTop + 20, 70),
        Title("lbl_Angle2", "Angle", 365, kTitleTop + 20, 60), Unit("deg_unit6", 365, kUnitTop + 20, 60, R, "(\u00B0)"),
        Title("lbl_Cohesion2", "Cohesion", 430, kTitleTop + 20, 90), Unit("s_unit5", 430, kUnitTop + 20, 90),
        Title("lbl_Density", "Density", 525, kTitleTop + 20, 95), Unit("dn_unit4", 525, kUnitTop + 20, 95),
        Pic("img_DeltaJ1", "Delta", 720, kTitleTop + 20), Word("lbl_DeltaJ1", 625, kTitleTop + 20, 95),
        Unit("deg_unit7", 625, kUnitTop + 20, 95, R, "(\u00B0)")}},
      {"LociChild", RbBandKind::Child, "LociHeader", nullptr, 19, true, true,
       {Cap("", "fill data", 0, 1, 120), Val("fillstress", 130, 1, 75, R), Val("filldens1", 525, 1, 95, R)}},
      {"LociDetail", RbBandKind::SubDetail, nullptr, "Qry_ALoci", 17, false, true,
       {Fld("locus", "LocusNo", 0, 0, 45), Fld("SigmaE", "DispSigmaE", 50, 0, 75), Fld("Sigma1", "DispSigma1", 130, 0, 75),
        Fld("SigmaC", "DispSigmaC", 210, 0, 75), Fld("gradient", "Gradient", 290, 0, 70),
        Fld("angle", "Angle", 365, 0, 60), Fld("cohesion", "DispCohesion", 430, 0, 90),
        Fld("loci_density", "DispDensity", 525, 0, 95), Fld("deltaJ", "DeltaJ", 625, 0, 95)}},
      {"TimeHeader", RbBandKind::GroupHeader, "TimeDetail", nullptr, kHeaderHeight, true, true,
       {Cap("lbl_TimeCons", "Time Consolidated", 0, 2, 300, M), Title("", "Locus", 0, kTitleTop, 45),
        Unit("", 0, kUnitTop, 45, R, "#"), Pic("img_SigmaCT", "SigmaCT", 150, kTitleTop, 28),
        Word("lbl_SigmaCT", 55, kTitleTop, 95), Unit("s_unit16", 55, kUnitTop, 95),
        Title("lbl_CohesionT", "Cohesion", 160, kTitleTop, 95), Unit("s_unit17", 160, kUnitTop, 95)}},
      {"TimeDetail", RbBandKind::SubDetail, nullptr, "Qry_ALoci", 17, false, true,
       {Fld("locus2", "LocusNo", 0, 0, 45), Fld("SigmaCT", "DispSigmaCT", 55, 0, 95),
        Fld("CohesionT", "DispCohesionT", 160, 0, 95)}},
      {"CurveHeader", RbBandKind::GroupHeader, "CurveDetail", nullptr, kHeaderHeight, true, true,
       {Head("Vuzi Function Results"), Title("lbl_curvetype", "Curve Type", 0, kTitleTop, 90),
        Title("", "Slope", 100, kTitleTop, 90), Title("", "Intercept", 200, kTitleTop, 100),
        Unit("s_unit18", 200, kUnitTop, 100), Title("lbl_flowindex", "Vuzi Index", 310, kTitleTop, 100)}},
      {"CurveDetail", RbBandKind::SubDetail, nullptr, "Qry_AFLCurve", 17, false, true,
       {Val("curvetype", 0, 0, 90, R), Fld("slope", "Slope", 100, 0, 90), Fld("FC_intercept", "DispIntercept", 200, 0, 100),
        Fld("zuri_index", "ZuriIndex", 310, 0, 100)}},
      {"HopHeader", RbBandKind::GroupHeader, "HopDetail", nullptr, kHeaderHeight, true, true,
       {Title("lbl_curvetype2", "Curve Type", 0, kTitleTop, 60),
        Cap("lbl_critarch", "Critical Arching Values", 65, 2, 330, M),
        Title("lbl_archstress", "Stress", 65, kTitleTop, 65), Unit("s_unit9", 65, kUnitTop, 65),
        Title("lbl_archdens", "Density", 135, kTitleTop, 75), Unit("dn_unit5", 135, kUnitTop, 75),
        Pic("img_DeltaJ2", "Delta", 265, kTitleTop), Word("lbl_DeltaJ2", 215, kTitleTop, 50),
        Unit("deg_unit2", 215, kUnitTop, 50, R, "(\u00B0)"), Title("lbl_archdim", "Dimension", 270, kTitleTop, 75),
        Unit("d_unit1", 270, kUnitTop, 75), Pic("img_theta1", "Theta", 395, kTitleTop),
        Word("lbl_theta1", 350, kTitleTop, 45), Unit("deg_unit4", 350, kUnitTop, 45, R, "(\u00B0)"),
        Cap("lbl_critrat", "Critical Rathole Values", 400, 2, 320, M),
        Title("lbl_ratstress", "Stress", 400, kTitleTop, 70), Unit("s_unit10", 400, kUnitTop, 70),
        Title("lbl_ratdens", "Density", 475, kTitleTop, 85), Unit("dn_unit3", 475, kUnitTop, 85),
        Pic("img_DeltaJ3", "Delta", 625, kTitleTop), Word("lbl_DeltaJ3", 565, kTitleTop, 60),
        Unit("deg_unit3", 565, kUnitTop, 60, R, "(\u00B0)"), Title("lbl_ratdim", "Diameter", 630, kTitleTop, 90),
        Unit("d_unit2", 630, kUnitTop, 90)}},
      {"HopDetail", RbBandKind::SubDetail, nullptr, "Qry_AFLCurve", 17, false, true,
       {Val("curvetype2", 0, 0, 60, R), Fld("archstress", "DispAStress", 65, 0, 65),
        Fld("archdens", "DispARhoB", 135, 0, 75), Fld("archangle", "ArchDeltaJ", 215, 0, 50),
        Fld("archdim", "DispADim", 270, 0, 75), Fld("hopangle", "HopperAngle", 350, 0, 45),
        Fld("ratstress", "DispRStress", 400, 0, 70), Fld("ratdens", "DispRRhoB", 475, 0, 85),
        Fld("ratangle", "RatholeDeltaJ", 565, 0, 60), Fld("ratdim", "DispRDim", 630, 0, 90)}},
      {"DensityHeader", RbBandKind::GroupHeader, "DensityDetail", nullptr, kHeaderHeight, true, true,
       {Head("Densities"), Title("", "Stress", 0, kTitleTop, 100), Unit("s_unit19", 0, kUnitTop, 100),
        Title("", "Density", 110, kTitleTop, 100), Unit("dn_unit6", 110, kUnitTop, 100),
        Cap("Compressibility Index =", 300, kTitleTop, 180), Val("compindex", 480, kTitleTop, 80, R),
        Cap("Compressibility Ratio =", 300, kTitleTop + 17, 180), Val("compratio", 480, kTitleTop + 17, 80, R)}},
      {"DensityDetail", RbBandKind::SubDetail, nullptr, "Qry_ADensity", 17, false, true,
       {Fld("stress1", "DispNStress", 0, 0, 100), Fld("density2", "DispDensity", 110, 0, 100)}},
      {"DisplaceHeader", RbBandKind::GroupHeader, "DisplaceDetail", nullptr, kHeaderHeight, true, true,
       {Head("Displacement Results"), Title("", "Locus", 0, kTitleTop, 45), Unit("", 0, kUnitTop, 45, R, "(#)"),
        Title("", "Displacement", 55, kTitleTop, 100), Unit("d_unit3", 55, kUnitTop, 100),
        Title("lbl_Gradient", "Gradient", 165, kTitleTop, 80), Title("lbl_Angle", "Angle", 255, kTitleTop, 70),
        Unit("deg_unit8", 255, kUnitTop, 70, R, "(\u00B0)"), Title("lbl_Cohesion", "Cohesion", 335, kTitleTop, 90),
        Unit("s_unit20", 335, kUnitTop, 90), Pic("img_theta2", "Theta", 505, kTitleTop),
        Word("lbl_theta2", 435, kTitleTop, 70), Unit("deg_unit", 435, kUnitTop, 70, R, "(\u00B0)")}},
      {"DisplaceDetail", RbBandKind::SubDetail, nullptr, "Qry_DispDisplace", 17, false, true,
       {Fld("locus3", "LocusNo", 0, 0, 45), Fld("displace1", "DispDisplace", 55, 0, 100),
        Fld("wall_gradient", "Gradient", 165, 0, 80), Fld("angle2", "Angle", 255, 0, 70),
        Fld("wall_cohesion", "DispCohesion", 335, 0, 90), Fld("hopangle2", "HopperAngle", 435, 0, 70)}},
      {"WAngleHeader", RbBandKind::GroupHeader, "WAngleDetail", nullptr, kHeaderHeight, true, true,
       {Head("Wall Angles"), Title("", "Locus", 0, kTitleTop, 45), Unit("", 0, kUnitTop, 45, R, "(#)"),
        Title("", "Displacement", 55, kTitleTop, 100), Unit("d_unit4", 55, kUnitTop, 100),
        Title("", "Stress", 165, kTitleTop, 90), Unit("s_unit21", 165, kUnitTop, 90),
        Pic("img_PhiW1", "PhiW", 335, kTitleTop), Word("lbl_PhiW1", 265, kTitleTop, 70),
        Unit("", 265, kUnitTop, 70, R, "(\u00B0)")}},
      {"WAngleDetail", RbBandKind::SubDetail, nullptr, "Qry_AWAngle", 17, false, true,
       {Fld("locus4", "LocusNo", 0, 0, 45), Fld("displace2", "DispDisplace", 55, 0, 100),
        Fld("stress2", "DispNStress", 165, 0, 90), Fld("wallangle", "PhiW", 265, 0, 70)}},
      {"SummaryBand1", RbBandKind::Summary, nullptr, nullptr, 4, true, false, {}},
      {"Legend1", RbBandKind::Child, "SummaryBand1", nullptr, 110, false, true,
       {Head("Legend"), {K::Picture, "", "SigmaE", 0, Row(0), 32, 17}, Cap("= Consolidation Endpoint", 40, Row(0), 400),
        {K::Picture, "", "Sigma1", 0, Row(1), 32, 17}, Cap("= Major Principal Consolidating Stress", 40, Row(1), 400),
        {K::Picture, "", "SigmaC", 0, Row(2), 32, 17}, Cap("= Unconfined Failure Strength", 40, Row(2), 400),
        {K::Picture, "", "Delta", 0, Row(3), 32, 17}, Cap("= Effective Angle of Internal Friction", 40, Row(3), 400),
        {K::Picture, "", "Theta", 0, Row(4), 32, 17}, Cap("= Hopper Half Angle", 40, Row(4), 400)}},
      {"Legend2", RbBandKind::Child, "Legend1", nullptr, 60, false, true,
       {{K::Heading, "lbl_legend", "Legend", 0, 2, 300, 17, L, true},
        {K::Picture, "img_phiW", "PhiW", 0, Row(0), 32, 17, L, true},
        {K::Caption, "lbl_phiWDesc", "= Effective Angle of Wall Friction", 40, Row(0), 400, 17, L, true},
        {K::Picture, "img_theta", "Theta", 0, Row(1), 32, 17, L, true},
        {K::Caption, "lbl_thetaDesc", "= Hopper Half Angle", 40, Row(1), 400, 17, L, true}}},
      {"PageFooterBand1", RbBandKind::PageFooter, nullptr, nullptr, 24, true, false,
       {{K::SysData, "RbSysData2", "page", 0, 4, 80, 17, L}, Val("lbl_Pages", 80, 4, 100),
        {K::SysData, "RbSysData3", "date", 520, 4, 200, 17, R}}},
  };
  // The vector is built on the first call and lives until the program ends, so callers may keep
  // the reference. It is const and shared by all report forms: changes for one run, such as the
  // spreadsheet layout, are made on the form's controls and not here.
  return bands;
}
