/*
 * Moves a comparison template between the page's controls and the template store. Loading fetches
 * the record by name and sets the controls; saving checks the number texts first, then joins them
 * with the options read from the buttons and boxes. Both directions use the same two name tables,
 * so a control is written and read at the same position.
 */
#include "ComparisonTemplateBar.h"

#include "widgets/MainFormWidgets.h"
#include "TemplateControls.h"

namespace {

// The ten display boxes of the Comparison page in the order of the template's bits.
constexpr const char* kComparisonDisplayBoxes[10] = {"ckbx_FLGC", "ckbx_FLRC", "ckbx_FLDC", "ckbx_FRGC", "ckbx_FRRC",
                                                     "ckbx_FRDC", "ckbx_DGC",  "ckbx_DRC",  "ckbx_DDC",  "ckbx_HRC"};

// The names are matched to the number fields by position, so their order matters.
constexpr TemplateNumberEdits kComparisonNumberEdits{"nedt_PFMinSlope2", "nedt_PFMaxSlope2", "nedt_PFMinInt2", "nedt_PFMaxInt2",
                                           "nedt_ArchFF2",     "nedt_ZuriIndex2",  "nedt_BinDim2",   "nedt_BinHt2"};

}  // namespace

ComparisonTemplate ReadComparisonTemplateControls(const MainFormWidgets& w) {
  ComparisonTemplate t;
  t.BetweenPoints = IsChecked(w, "rbtn_btnpts2");
  t.Conical = IsChecked(w, "rbtn_Conical2");
  // The index ties a box to its template entry: i = 3 is ckbx_FRGC. DisplayBoxes must not hold
  // more entries than the ten names.
  for (std::size_t i = 0; i < t.DisplayBoxes.size(); ++i) t.DisplayBoxes[i] = IsOn(w, kComparisonDisplayBoxes[i]);
  // An item other than 1 gives false, which loading writes back as item 0.
  t.ArchingDiameterAxis = ItemOf(w, "cbx_CZuri_Y") == 1;
  t.Arch = IsChecked(w, "ckbx_Arch2");
  t.Rathole = IsChecked(w, "ckbx_Rathole2");
  t.StandardIndices = IsChecked(w, "ckbx_StandInd2");
  return t;
}

TComparisonTemplateBar::TComparisonTemplateBar(const MainFormWidgets& widgets, TDbConnection& connection,
                                               TemplateSaveDialogs& dialogs, Log log)
    : TReportTemplateBar(kComparisonReportType, {"cbx_CompRep", "NewCompRep_bitem", "DelCompRep_bitem", "SaveCompRep_bitem"},
                         widgets, connection, dialogs, std::move(log)) {}

bool TComparisonTemplateBar::PutIntoControls(const std::string& name) {
  const std::optional<ComparisonTemplate> stored = Store().LoadComparisonTemplate(name);
  // An unknown name leaves the controls untouched.
  if (!stored) return false;
  const ComparisonTemplate& t = *stored;
  const MainFormWidgets& w = Widgets();
  SetPair(w, "rbtn_btnpts2", "rbtn_overpts2", t.BetweenPoints);
  SetPair(w, "rbtn_Conical2", "rbtn_Plane2", t.Conical);
  for (std::size_t i = 0; i < t.DisplayBoxes.size(); ++i) SetBox(w, kComparisonDisplayBoxes[i], t.DisplayBoxes[i]);
  SetItem(w, "cbx_CZuri_Y", t.ArchingDiameterAxis ? 1 : 0);
  SetBox(w, "ckbx_Arch2", t.Arch);
  SetBox(w, "ckbx_Rathole2", t.Rathole);
  SetBox(w, "ckbx_StandInd2", t.StandardIndices);
  PutTemplateNumbers(w, kComparisonNumberEdits, t);
  return true;
}

TemplateSaveResult TComparisonTemplateBar::StoreControls(const std::string& name) {
  const MainFormWidgets& w = Widgets();
  // The comparison's number fields are the analysis template's eight: read and checked alike.
  const AnalysisTemplateFields fields = ReadTemplateNumberTexts(w, kComparisonNumberEdits);
  AnalysisTemplate numbers;
  std::string error;
  // The texts are converted to base units here; one bad number shows its error and nothing is
  // stored.
  if (!ReadAnalysisTemplateFields(fields, &StressToBase, &DimensionToBase, numbers, error)) {
    Dialogs().ShowError(error);
    return TemplateSaveResult::Invalid;
  }
  // The control reader does not fill the number fields, so without the copies below the checked
  // values would be lost.
  ComparisonTemplate t = ReadComparisonTemplateControls(w);
  t.SlopeMinimum = numbers.SlopeMinimum;
  t.SlopeMaximum = numbers.SlopeMaximum;
  t.InterceptMinimum = numbers.InterceptMinimum;
  t.InterceptMaximum = numbers.InterceptMaximum;
  t.ArchZuriFactor = numbers.ArchZuriFactor;
  t.ZuriIndexStress = numbers.ZuriIndexStress;
  t.BinDiameter = numbers.BinDiameter;
  t.BinHeight = numbers.BinHeight;
  return Store().SaveComparisonTemplate(name, t, Dialogs());
}
