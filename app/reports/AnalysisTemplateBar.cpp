/*
 * Carries an analysis template between the template store and the controls of the Analysis page.
 * PutIntoControls loads a template by name and writes it to the controls, and StoreControls reads
 * the controls back and saves them. Both use the same list of number fields, so a setting added to
 * one direction needs its counterpart in the other.
 */
#include "AnalysisTemplateBar.h"

#include "AnalysisReportWidgetPage.h"
#include "widgets/ControlLists.h"
#include "widgets/MainFormWidgets.h"
#include "TemplateControls.h"

namespace {

// The names are matched to the members of TemplateNumberEdits by position alone, so a swapped pair
// would compile and exchange two values.
constexpr TemplateNumberEdits kNumberEdits{"nedt_PFMinSlope1", "nedt_PFMaxSlope1", "nedt_PFMinInt1", "nedt_PFMaxInt1",
                                           "nedt_ArchFF1",     "nedt_ZuriIndex1",  "nedt_BinDim1",   "nedt_BinHt1"};

}  // namespace

TAnalysisTemplateBar::TAnalysisTemplateBar(const MainFormWidgets& widgets, TDbConnection& connection,
                                           TemplateSaveDialogs& dialogs, Log log)
    : TReportTemplateBar(kAnalysisReportType, {"cbx_AnalysisRep", "NewRep_bitem", "DelRep_bitem", "SaveOneRep_bitem"},
                         widgets, connection, dialogs, std::move(log)) {}

bool TAnalysisTemplateBar::PutIntoControls(const std::string& name) {
  const std::optional<AnalysisTemplate> stored = Store().LoadAnalysisTemplate(name);
  // An unknown name leaves before the first control is touched, so the page keeps its settings.
  if (!stored) return false;
  const AnalysisTemplate& t = *stored;
  const MainFormWidgets& w = Widgets();
  SetPair(w, "rbtn_btnpts0", "rbtn_overpts0", t.BetweenPointsWall);
  SetPair(w, "rbtn_btnpts1", "rbtn_overpts1", t.BetweenPointsFlow);
  SetPair(w, "rbtn_Conical1", "rbtn_Plane1", t.Conical);
  for (std::size_t i = 0; i < t.DisplayBoxes.size(); ++i) SetBox(w, kDisplayBoxes[i], t.DisplayBoxes[i]);
  SetItem(w, "cbx_Zuri_Y", t.ArchingDiameterAxis ? 1 : 0);
  SetItem(w, "cbx_WallFrict", t.WallDepthAxis ? 1 : 0);
  SetPair(w, "rbtn_Core", "rbtn_Mass", t.Core);
  // One index serves both locus rows, so the two name lists and the two template arrays each need
  // nine entries in the same order.
  for (std::size_t i = 0; i < 9; ++i) {
    SetBox(w, kLocusBoxes[i], t.LocusBoxes[i]);
    SetBox(w, kWallLocusBoxes[i], t.WallLocusBoxes[i]);
  }
  SetBox(w, "yaxis2_ckbx", t.SecondYAxis);
  SetBox(w, "ckbx_StandInd1", t.StandardIndices);
  SetBox(w, "ckbx_HopFile", t.HopperFile);
  SetItem(w, "XaxisCb", t.XAxis);
  SetItem(w, "YaxisCb1", t.YAxis1);
  SetItem(w, "YaxisCb2", t.YAxis2);
  PutTemplateNumbers(w, kNumberEdits, t);
  return true;
}

TemplateSaveResult TAnalysisTemplateBar::StoreControls(const std::string& name) {
  // This reads boxes and choices only; the number fields of `t` are filled from their texts in the
  // next step.
  AnalysisTemplate t = ReadAnalysisTemplateControls(Widgets());
  std::string error;
  // A field that holds no number stops the save with a message naming it; nothing is stored.
  if (!ReadAnalysisTemplateFields(ReadTemplateNumberTexts(Widgets(), kNumberEdits), &StressToBase, &DimensionToBase, t, error)) {
    Dialogs().ShowError(error);
    return TemplateSaveResult::Invalid;
  }
  return Store().SaveAnalysisTemplate(name, t, Dialogs());
}
