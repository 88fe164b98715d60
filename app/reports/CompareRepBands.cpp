// The comparison report form as a table: bands in print order, each with its controls (kind,
// name, caption or field, left, top, width in pixels of the 720-pixel band). Every result
// table starts with the data set's number ("Data Set" / "#").
#include "CompareReport.h"
#include "ReportBandItems.h"

namespace {
using namespace reportitems;

// Rows of the settings blocks.
constexpr int BandRow(int n) { return 22 + 17 * n; }
// Column titles and their unit labels in the table headers.
constexpr int kBandTitleTop = 22, kBandUnitTop = 54, kBandHeaderHeight = 74;
// The hopper table has the group captions above its column titles.
constexpr int kHopTitleTop = 20, kHopUnitTop = 52;

// The data set's number column of a result table header.
std::vector<RbItemSpec> DataSetColumn(std::vector<RbItemSpec> items, int titleTop = kBandTitleTop,
                                      int unitTop = kBandUnitTop) {
  // Both items are 45 pixels wide at the left edge, which is why the callers begin their own
  // columns at 50. The tops must not be less than the `split` later given to Heading, or the
  // column title would land in the group header and not repeat: the usual tables pass 22 with a
  // split of 22, the hopper table 20 with a split of 2. The items have no control name, so the
  // sheet columns in CompareReport.cpp find them by band and caption, as in "LociTitles|Data Set";
  // a changed caption has to be changed there too.
  items.insert(items.begin(), {Title("", "Data Set", 0, titleTop, 45), Unit("", 0, unitTop, 45, R, "#")});
  return items;
}
// A table's heading as two bands: the group header of the table's rows holds what stands above
// `split` (the section's title and its rule), and a repeated header (`titles`) the column
// titles below it, moved up by `split`: the titles print again at the top of each page the
// table's rows continue on.
std::vector<RbBandSpec> Heading(const char* header, const char* titles, const char* detail, int height, int split,
                                const std::vector<RbItemSpec>& items) {
  std::vector<RbItemSpec> above, below;
  // Each item is taken as a copy because its top may be rewritten while the list passed in is
  // const.
  for (RbItemSpec item : items) {
    // Only the top decides, and an item exactly at `split` goes below. An item that starts above
    // the split stays whole in the upper band, even if its height reaches past it.
    if (item.top < split) {
      above.push_back(item);
    } else {
      // Tops count from the band's own upper edge, so they have to be shifted when the item
      // changes bands. With a split of 22, a column title at 22 moves to 0 and a unit label at 54
      // moves to 32, which keeps the 32 pixels between them.
      item.top -= split;
      below.push_back(item);
    }
  }
  // The two heights add up to `height`, so the split leaves the printed heading as tall as before:
  // 74 with a split of 22 gives bands of 22 and 52 pixels. The hopper table has height 72 and
  // split 2; its items start at 2 or lower down, so its group header is an empty band of 2 pixels
  // and the repeated one takes 70. Both bands name `detail` as the band they belong to, so that
  // text must equal the name of the SubDetail band that follows.
  return {{header, RbBandKind::GroupHeader, detail, nullptr, split, true, false, above},
          {titles, RbBandKind::RepeatedHeader, detail, nullptr, height - split, false, false, below}};
}

// Flattens the parts into one list, needed because Heading yields two bands while the other bands
// are written out singly. The order of the parts is kept and becomes the print order, so a heading
// has to stand directly before its detail band. An empty part adds nothing.
std::vector<RbBandSpec> JoinBands(std::initializer_list<std::vector<RbBandSpec>> parts) {
  std::vector<RbBandSpec> all;
  for (const std::vector<RbBandSpec>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
}  // namespace

// Band and control names are the link to CompareReport.cpp, which switches bands on and off, sets
// captions and decimals and places sheet columns by name, so a renamed entry must be renamed there
// as well. Fld items name the query field they print, whereas most Val items get their text
// through SetCaption. Child bands hang in a chain: PassFailSettings on HopperSettings, that on
// Calc_Settings. The loci and stress tables both read Qry_CompLoci, and the curve and hopper
// tables both read Qry_CFLCurve, so a change to either query affects two tables.
const std::vector<RbBandSpec>& CompareReportBands() {
  // The list is built on the first call and shared by every form made afterwards. Some numbers in
  // it are tied to others. Calc_Settings is BandRow(2) + 4 = 22 + 34 + 4 = 60 pixels high for two
  // rows, and SetVisibility cuts it to 22 + 17 + 4 = 43 when the index stress row is hidden. A
  // symbol picture is given the right edge of its word label, such as 100 + 100 = 200 for SigmaE,
  // so the two must move together. The hopper table's last column ends at 630 + 90 = 720, the full
  // band width, so it has no room for another.
  static const std::vector<RbBandSpec> bands = JoinBands({{
      {"TitleBand1", RbBandKind::Title, nullptr, nullptr, 52, false, false,
       {{K::Caption, "AppName", "", 0, 2, 360, 22, L, false, 14},
        {K::Caption, "CompName", "Vantorq Engineering Labs, Inc.", 360, 2, 360, 22, R, false, 14},
        {K::Caption, "RbLabel58", "COMPARISON REPORT", 0, 28, 720, 22, M, false, 14}}},
    }, Heading("DataHeader", "DataTitles", "DataDetail", 42, 22,
       {Head("Data Sets"), Cap("#", 0, 22, 30), Cap("Product Name", 40, 22, 200), Cap("Batch Number", 250, 22, 150),
        Cap("Sample #", 410, 22, 100), Cap("Test Type", 520, 22, 200)}), {
      {"DataDetail", RbBandKind::SubDetail, nullptr, "Qry_CompInfo", 20, true, false,
       {Fld("datanum1", "DataNo", 0, 2, 30, L), Fld("prodname", "ProductName", 40, 2, 200, L),
        Fld("batchnum", "BatchNumber", 250, 2, 150, L), Fld("sampnum", "SampleNumber", 410, 2, 100, L),
        Val("TestType", 520, 2, 200)}},
      {"Calc_Settings", RbBandKind::GroupFooter, "DataDetail", nullptr, BandRow(2) + 4, true, false,
       {Head("Calculation Settings"), Cap("lbl_straight", "Vuzi Function:", 0, BandRow(0), 200),
        Val("straight_line", 200, BandRow(0), 300), Cap("lbl_angle_stress", "Vuzi Index Stress:", 0, BandRow(1), 200),
        Val("angle_stress", 200, BandRow(1), 100), ValUnit("s_unit1", 305, BandRow(1))}},
      {"HopperSettings", RbBandKind::Child, "Calc_Settings", nullptr, 40, false, false,
       {Cap("lbl_hop_shape", "Hopper Shape:", 0, 2, 200), Val("hop_shape", 200, 2, 150),
        Cap("lbl_archff", "Arching Vuzi Factor:", 0, 19, 200), Val("arch_ff", 200, 19, 100),
        Cap("lbl_bindim", "Bin Diameter:", 380, 2, 130), Val("bin_dim", 510, 2, 100), ValUnit("d_unit3", 615, 2),
        Cap("lbl_binht", "Bin Height:", 380, 19, 130), Val("bin_ht", 510, 19, 100), ValUnit("d_unit4", 615, 19)}},
      {"PassFailSettings", RbBandKind::Child, "HopperSettings", nullptr, 40, false, false,
       {Cap("lbl_min_slope", "Minimum Slope:", 0, 2, 200), Val("min_slope", 200, 2, 100),
        Cap("lbl_max_slope", "Maximum Slope:", 0, 19, 200), Val("max_slope", 200, 19, 100),
        Cap("lbl_min_int", "Minimum Intercept:", 380, 2, 130), Val("min_int", 510, 2, 100),
        ValUnit("s_unit2", 615, 2), Cap("lbl_max_int", "Maximum Intercept:", 380, 19, 130),
        Val("max_int", 510, 19, 100), ValUnit("s_unit3", 615, 19)}},
    }, Heading("LociHeader", "LociTitles", "LociDetail", kBandHeaderHeight, kBandTitleTop,
       DataSetColumn({Head("Loci Data"), Title("", "Locus", 50, kBandTitleTop, 45), Unit("lbl_locusno", 50, kBandUnitTop, 45, R, "#"),
                      Pic("img_SigmaE", "SigmaE", 200, kBandTitleTop), Word("lbl_SigmaE", 100, kBandTitleTop, 100),
                      Unit("s_unit4", 100, kBandUnitTop, 100), Pic("img_Sigma1", "Sigma1", 305, kBandTitleTop),
                      Word("lbl_Sigma1", 205, kBandTitleTop, 100), Unit("s_unit5", 205, kBandUnitTop, 100),
                      Pic("img_SigmaC", "SigmaC", 410, kBandTitleTop), Word("lbl_SigmaC", 310, kBandTitleTop, 100),
                      Unit("s_unit6", 310, kBandUnitTop, 100), Title("lbl_Density1", "Density", 415, kBandTitleTop, 100),
                      Unit("dn_unit1", 415, kBandUnitTop, 100), Pic("img_DeltaJ1", "Delta", 620, kBandTitleTop),
                      Word("lbl_DeltaJ1", 520, kBandTitleTop, 100), Unit("deg_unit4", 520, kBandUnitTop, 100, R, "(\u00B0)")})), {
      {"LociDetail", RbBandKind::SubDetail, nullptr, "Qry_CompLoci", 20, true, false,
       {Fld("datanum2", "DataNo", 0, 2, 45), Fld("locus", "LocusNo", 50, 2, 45), Fld("SigmaE", "DispSigmaE", 100, 2, 100),
        Fld("Sigma1", "DispSigma1", 205, 2, 100), Fld("SigmaC", "DispSigmaC", 310, 2, 100),
        Fld("density", "DispDensity", 415, 2, 100), Fld("deltaJ", "DeltaJ", 520, 2, 100)}},
    }, Heading("CurveHeader", "CurveTitles", "CurveDetail", kBandHeaderHeight, kBandTitleTop,
       DataSetColumn({Head("Vuzi Function Results"), Title("", "Slope", 50, kBandTitleTop, 100),
                      Title("", "Intercept", 155, kBandTitleTop, 100), Unit("s_unit7", 155, kBandUnitTop, 100),
                      Title("lbl_flowindex", "Vuzi Index", 260, kBandTitleTop, 100),
                      Unit("deg_unit1", 260, kBandUnitTop, 100)})), {
      {"CurveDetail", RbBandKind::SubDetail, nullptr, "Qry_CFLCurve", 20, true, false,
       {Fld("datanum3", "DataNo", 0, 2, 45), Fld("slope", "Slope", 50, 2, 100),
        Fld("FC_intercept", "DispIntercept", 155, 2, 100), Fld("zuri_index", "ZuriIndex", 260, 2, 100)}},
    }, Heading("HopHeader", "HopTitles", "HopDetail", kHopUnitTop + 20, 2,
       DataSetColumn({Cap("lbl_critarch", "Critical Arching Values", 50, 2, 330, M),
                      Title("lbl_archstress", "Stress", 50, kHopTitleTop, 80), Unit("s_unit8", 50, kHopUnitTop, 80),
                      Title("lbl_archdens", "Density", 135, kHopTitleTop, 80), Unit("dn_unit2", 135, kHopUnitTop, 80),
                      Pic("img_DeltaJ2", "Delta", 290, kHopTitleTop), Word("lbl_DeltaJ2", 220, kHopTitleTop, 70),
                      Unit("deg_unit2", 220, kHopUnitTop, 70, R, "(\u00B0)"),
                      Title("lbl_archdim", "Dimension", 295, kHopTitleTop, 85), Unit("d_unit1", 295, kHopUnitTop, 85),
                      Cap("lbl_critrat", "Critical Rathole Values", 385, 2, 335, M),
                      Title("lbl_ratstress", "Stress", 385, kHopTitleTop, 80), Unit("s_unit9", 385, kHopUnitTop, 80),
                      Title("lbl_ratdens", "Density", 470, kHopTitleTop, 80), Unit("dn_unit3", 470, kHopUnitTop, 80),
                      Pic("img_DeltaJ3", "Delta", 625, kHopTitleTop), Word("lbl_DeltaJ3", 555, kHopTitleTop, 70),
                      Unit("deg_unit3", 555, kHopUnitTop, 70, R, "(\u00B0)"),
                      Title("lbl_ratdim", "Diameter", 630, kHopTitleTop, 90), Unit("d_unit2", 630, kHopUnitTop, 90)},
                     kHopTitleTop, kHopUnitTop)), {
      {"HopDetail", RbBandKind::SubDetail, nullptr, "Qry_CFLCurve", 20, true, false,
       {Fld("datanum4", "DataNo", 0, 2, 45), Fld("archstress", "DispAStress", 50, 2, 80),
        Fld("archdens", "DispARhoB", 135, 2, 80), Fld("archangle", "ArchDeltaJ", 220, 2, 70),
        Fld("archdim", "DispADim", 295, 2, 85), Fld("ratstress", "DispRStress", 385, 2, 80),
        Fld("ratdens", "DispRRhoB", 470, 2, 80), Fld("ratangle", "RatholeDeltaJ", 555, 2, 70),
        Fld("ratdim", "DispRDim", 630, 2, 90)}},
    }, Heading("StressHeader", "StressTitles", "StressDetail", kBandHeaderHeight, kBandTitleTop,
       DataSetColumn({Head("Stress Data"), Title("", "Stress", 50, kBandTitleTop, 100), Unit("s_unit10", 50, kBandUnitTop, 100),
                      Title("lbl_Density2", "Density", 155, kBandTitleTop, 100), Unit("dn_unit4", 155, kBandUnitTop, 100),
                      Pic("img_PhiW1", "PhiW", 360, kBandTitleTop), Word("lbl_PhiW1", 260, kBandTitleTop, 100),
                      Unit("deg_unit5", 260, kBandUnitTop, 100, R, "(\u00B0)")})), {
      {"StressDetail", RbBandKind::SubDetail, nullptr, "Qry_CompLoci", 20, true, false,
       {Fld("datanum5", "DataNo", 0, 2, 45), Fld("SigmaE2", "DispSigmaE", 50, 2, 100),
        Fld("density2", "DispDensity", 155, 2, 100), Fld("deltaJ2", "DeltaJ", 260, 2, 100)}},
    }, Heading("DensHeader", "DensTitles", "DensDetail", kBandHeaderHeight, kBandTitleTop - 2,
       DataSetColumn({Head("Density Curve Results"), Cap("", "Compressibility", 50, kBandTitleTop - 2, 205, M),
                      Title("", "Index", 50, kBandTitleTop + 16, 100), Title("", "Ratio", 155, kBandTitleTop + 16, 100),
                      Cap("", "Compressibility calculated using densities at", 290, kBandTitleTop, 330),
                      Val("grp_max_stress", 290, kBandTitleTop + 17, 100), ValUnit("s_unit11", 395, kBandTitleTop + 17)})), {
      {"DensDetail", RbBandKind::SubDetail, nullptr, "Qry_CompDensity", 20, true, false,
       {Fld("datanum6", "DataNo", 0, 2, 45), Fld("Comp_Index", "CompIndex", 50, 2, 100),
        Fld("Comp_Ratio", "CompRatio", 155, 2, 100)}},
      {"SummaryBand1", RbBandKind::Summary, nullptr, nullptr, 4, true, false, {}},
      {"Legend1", RbBandKind::Child, "SummaryBand1", nullptr, 94, false, false,
       {Head("Legend"), {K::Picture, "", "SigmaE", 0, BandRow(0), 32, 17}, Cap("= Consolidation Endpoint", 40, BandRow(0), 400),
        {K::Picture, "", "Sigma1", 0, BandRow(1), 32, 17}, Cap("= Major Principal Consolidating Stress", 40, BandRow(1), 400),
        {K::Picture, "", "SigmaC", 0, BandRow(2), 32, 17}, Cap("= Unconfined Failure Strength", 40, BandRow(2), 400),
        {K::Picture, "", "Delta", 0, BandRow(3), 32, 17}, Cap("= Effective Angle of Internal Friction", 40, BandRow(3), 400)}},
      {"Legend2", RbBandKind::Child, "Legend1", nullptr, 44, false, false,
       {Head("Legend"), {K::Picture, "img_phiW", "PhiW", 0, BandRow(0), 32, 17},
        Cap("lbl_phiWDesc", "= Effective Angle of Wall Friction", 40, BandRow(0), 400)}},
      {"PageFooterBand1", RbBandKind::PageFooter, nullptr, nullptr, 24, true, false,
       {{K::SysData, "RbSysData2", "page", 0, 4, 80, 17, L}, Val("lbl_Pages", 80, 4, 100),
        {K::SysData, "RbSysData3", "date", 520, 4, 200, 17, R}}}}});
  // The reference stays valid until the program ends, and the caller gets no copy. What differs
  // from one report to the next, such as hidden columns, units or the field behind SigmaC, is set
  // on the controls of the form, so this list stays the same starting point for the next one.
  return bands;
}
