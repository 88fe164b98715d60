/*
 * Carries a statistics template between the store and the page's controls. Applying one loads it,
 * remembers it in applied_, makes its name StatTemplateName and then sets the controls. Saving
 * goes the other way: it starts from applied_, reads over it the controls that exist, and stores
 * the result with the data sets listed under StatTemplateName. The kInputs table drives the number
 * edits in both directions.
 */
#include "StatisticsTemplateBar.h"

#include <QLineEdit>

#include "widgets/ControlLists.h"
#include "widgets/MainFormWidgets.h"
#include "ProgramState.h"
#include "TemplateControls.h"
#include "NumberHelpers.h"
#include "Units.h"

namespace {

// The statistics inputs a template keeps, with their edits and units.
struct InputField {
  const char* Edit;
  const char* Label;
  double StatisticsTemplate::*Value;
  // Both conversions are null for a plain number, which is then stored as typed and shown with two
  // decimals.
  double (*ToBase)(double);
  double (*Shown)(double);
  // Picks whose DisplayPlaces the edit is shown with, utDimension or utSetupStress; it has no
  // effect when Shown is null.
  bool Dimension;
};
constexpr InputField kInputs[] = {
    {"nedt_ArchFF3", "Arching Vuzi Factor", &StatisticsTemplate::ArchZuriFactor, nullptr, nullptr, false},
    {"nedt_BinDim3", "Bin Diameter", &StatisticsTemplate::BinDiameter, &DimensionToBase, &DimensionShown, true},
    {"nedt_BinHt3", "Bin Height", &StatisticsTemplate::BinHeight, &DimensionToBase, &DimensionShown, true},
    {"nedt_ZuriIndex3", "Vuzi Index Stress", &StatisticsTemplate::ZuriIndexStress, &StressToBase, &StressShown, false},
    {"nedt_WAngle", "Wall Angle Stress", &StatisticsTemplate::WallAngleStress, &StressToBase, &StressShown, false},
};

const std::vector<std::string>& StatisticsResultBoxes() { return MainFormControlList("FResultBoxes").Members; }

}  // namespace

StatisticsTemplate ReadStatisticsTemplateControls(const MainFormWidgets& w, StatisticsTemplate t) {
  const auto read = [&w](const char* name, bool& option, bool enabledOnly) {
    if (w.Widget(name)) option = enabledOnly ? IsOn(w, name) : IsChecked(w, name);
  };
  read("rbtn_btnpts3", t.BetweenPoints, false);
  read("rbtn_Conical3", t.Conical, false);
  const std::vector<std::string>& boxes = StatisticsResultBoxes();
  // Box i stands for Results[i], so the order of FResultBoxes is part of what a stored template
  // means. The shorter of the two lists ends the loop.
  for (std::size_t i = 0; i < boxes.size() && i < t.Results.size(); ++i) read(boxes[i].c_str(), t.Results[i], true);
  return t;
}

TStatisticsTemplateBar::TStatisticsTemplateBar(const MainFormWidgets& widgets, TDbConnection& connection,
                                               TemplateSaveDialogs& dialogs, Log log)
    : TReportTemplateBar(kStatisticsReportType, {"cbx_StatRep", "NewStatRep_bitem", "DelStatRep_bitem", "SaveStatRep_bitem"},
                         widgets, connection, dialogs, std::move(log)) {}

bool TStatisticsTemplateBar::PutIntoControls(const std::string& name) {
  std::vector<int> sampleIds;
  const std::optional<StatisticsTemplate> stored = Store().LoadStatisticsTemplate(name, sampleIds);
  // Leaving before anything is assigned keeps applied_, StatTemplateName and the controls on the
  // previous template when the name is not stored.
  if (!stored) return false;
  const StatisticsTemplate& t = *stored;
  applied_ = t;
  StatTemplateName = name;
  const MainFormWidgets& w = Widgets();
  SetPair(w, "rbtn_btnpts3", "rbtn_overpts3", t.BetweenPoints);
  SetPair(w, "rbtn_Conical3", "rbtn_Plane3", t.Conical);
  const std::vector<std::string>& boxes = StatisticsResultBoxes();
  for (std::size_t i = 0; i < boxes.size() && i < t.Results.size(); ++i) SetBox(w, boxes[i].c_str(), t.Results[i]);
  for (const InputField& f : kInputs) {
    const double value = t.*f.Value;
    const int places = f.Shown ? UnitTypes[f.Dimension ? utDimension : utSetupStress].DisplayPlaces : 2;
    SetNumber(w, f.Edit, f.Shown ? f.Shown(value) : value, places);
  }
  // Comes after StatTemplateName is set, since the handler shows the list stored under that name.
  if (OnListChanged) OnListChanged();
  return true;
}

TemplateSaveResult TStatisticsTemplateBar::StoreControls(const std::string& name) {
  const MainFormWidgets& w = Widgets();
  StatisticsTemplate t = ReadStatisticsTemplateControls(w, applied_.value_or(StatisticsTemplate{}));
  // An input the page shows is read from its edit; one it does not show keeps the applied value.
  for (const InputField& f : kInputs) {
    if (!w.As<QLineEdit>(f.Edit)) continue;
    const std::string text = TextOf(w, f.Edit);
    // A text that does not parse ends the save here; t is a local copy, so neither the store nor
    // applied_ has changed.
    try {
      const double value = TolerantStrToFloat(text);
      t.*f.Value = f.ToBase ? f.ToBase(value) : value;
    } catch (const std::exception&) {
      Dialogs().ShowError(std::string(f.Label) + ": '" + text + "' is not a number.");
      return TemplateSaveResult::Invalid;
    }
  }
  try {
    // Called only for the exception it throws on a factor that cannot be stored; the result is
    // dropped.
    StoredZuriFactor(t.ArchZuriFactor);
  } catch (const std::exception&) {
    Dialogs().ShowError("Arching Vuzi Factor: " + TextOf(w, "nedt_ArchFF3") + " is out of range.");
    return TemplateSaveResult::Invalid;
  }
  // The page's list: the data sets stored under the name whose list it shows.
  std::vector<int> sampleIds;
  // When saving under a new name, StatTemplateName still names the template shown before, so the
  // new one takes over that template's list. Save then applies the new name, which makes it
  // StatTemplateName.
  for (const ReportDataSet& d : Store().ReportDataSets(StatTemplateName)) sampleIds.push_back(d.SampleID);
  return Store().SaveStatisticsTemplate(name, t, sampleIds, Dialogs());
}
