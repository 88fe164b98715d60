/*
 * Keeps a combo box of stored templates in step with the database and moves template values
 * between the store and the page's controls. Select rebuilds the list and sets the current item,
 * while Apply loads the named template, fills the controls and records the name; the two are
 * separate, so code that selects must call Apply itself if the controls should follow. Save reads
 * the controls back in base units, and PutIntoControls does the reverse conversion for display.
 * CurrentIndex tells a listed template from a typed name, and Save and Delete both depend on that
 * to leave item 0 alone.
 */
#include "AnalysisTemplateBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

#include "AnalysisReportWidgetPage.h"
#include "ControlLists.h"
#include "MainFormWidgets.h"
#include "Units.h"

namespace {

// These two pass false to convert from display to base units, the opposite of the lambdas in
// PutIntoControls. Save hands them over as plain function pointers.
double StressToBase(double v) { return ConvertUnitValue(UnitTypes[utSetupStress], false, static_cast<float>(v)); }
double DimensionToBase(double v) { return ConvertUnitValue(UnitTypes[utDimension], false, static_cast<float>(v)); }

// A box set as the template says, followed by its own click handler.
void SetBox(const MainFormWidgets& w, const char* name, bool checked) {
  if (auto* b = w.As<QAbstractButton>(name)) {
    b->setChecked(checked);
    // setChecked does not emit clicked, so handlers tied to a click would not run without this.
    emit b->clicked(checked);
  }
}
// One of a pair of radio buttons: the one that is on is checked and its handler runs (its
// partner follows there).
void SetPair(const MainFormWidgets& w, const char* on, const char* off, bool first) {
  SetBox(w, first ? on : off, true);
}
void SetItem(const MainFormWidgets& w, const char* name, int item) {
  // An item past the end leaves the selection as it was; -1 passes the test and clears it.
  if (auto* c = w.As<QComboBox>(name); c && item < c->count()) c->setCurrentIndex(item);
}
void SetNumber(const MainFormWidgets& w, const char* name, double value, int decimals) {
  // Fixed notation with the given places, so 1.256 with 2 becomes 1.26. A negative count is raised
  // to 0 because QString::number does not read it as a number of places.
  if (auto* e = w.As<QLineEdit>(name)) e->setText(QString::number(value, 'f', std::max(0, decimals)));
}

}  // namespace

TAnalysisTemplateBar::TAnalysisTemplateBar(const MainFormWidgets& widgets, TDbConnection& connection,
                                           TemplateSaveDialogs& dialogs, std::function<void(const std::string&)> log)
    : widgets_(widgets), store_(std::make_unique<ReportTemplateStore>(connection)), dialogs_(dialogs),
      log_(std::move(log)) {}

TAnalysisTemplateBar::~TAnalysisTemplateBar() = default;

void TAnalysisTemplateBar::Wire(QObject& context, Guard guard) {
  if (auto* combo = widgets_.As<QComboBox>("cbx_AnalysisRep")) {
    // The name of a new template is typed into the box.
    combo->setEditable(true);
    // Without this, pressing Enter would add the typed text as an item that the store does not
    // hold.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // activated fires for a choice by the user, not for setCurrentIndex, so filling the list in
    // Select does not apply a template.
    QObject::connect(combo, &QComboBox::activated, &context, [this, guard](int) { guard([this] { Apply(); }); });
  }
  const std::pair<const char*, std::function<void()>> items[] = {
      {"NewRep_bitem", [this] { New(); }}, {"DelRep_bitem", [this] { Delete(); }}, {"SaveOneRep_bitem", [this] { Save(); }}};
  // The lambda copies the handler, since the items array is gone once Wire returns.
  for (const auto& [name, handler] : items)
    if (QAction* action = widgets_.Action(name))
      QObject::connect(action, &QAction::triggered, &context, [guard, handler] { guard(handler); });
}

std::string TAnalysisTemplateBar::CurrentName() const {
  auto* combo = widgets_.As<QComboBox>("cbx_AnalysisRep");
  return combo ? combo->currentText().toStdString() : std::string();
}

// Returns -1 for a missing box, no selection or edited text. With item 0 current and "Test A"
// typed over it, the combo still reports 0 but the texts differ, so the result is -1 and Save may
// go on.
int TAnalysisTemplateBar::CurrentIndex() const {
  auto* combo = widgets_.As<QComboBox>("cbx_AnalysisRep");
  if (!combo) return -1;
  // A name typed over the blank template is a new name, not item 0.
  const int index = combo->currentIndex();
  return index >= 0 && combo->itemText(index) == combo->currentText() ? index : -1;
}

void TAnalysisTemplateBar::Select(const std::string& name) {
  auto* combo = widgets_.As<QComboBox>("cbx_AnalysisRep");
  if (!combo) return;
  combo->clear();
  for (const std::string& n : store_->TemplateNames(kAnalysisReportType)) combo->addItem(QString::fromStdString(n));
  const int index = combo->findText(QString::fromStdString(name));
  // A name that is not found falls back to item 0, and an empty list to no selection.
  combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
}

void TAnalysisTemplateBar::Fill() { Select(TemplateName); }

bool TAnalysisTemplateBar::Apply() {
  const std::string name = CurrentName();
  const std::optional<AnalysisTemplate> t = store_->LoadAnalysisTemplate(name);
  if (!t) {
    dialogs_.ShowError(kRecordNotFound);
    log_(kRecordNotFound);
    return false;
  }
  PutIntoControls(*t);
  // Recorded only after a successful load, so a name that is not stored leaves both the controls
  // and TemplateName unchanged.
  TemplateName = name;
  return true;
}

void TAnalysisTemplateBar::PutIntoControls(const AnalysisTemplate& t) {
  const MainFormWidgets& w = widgets_;
  SetPair(w, "rbtn_btnpts0", "rbtn_overpts0", t.BetweenPointsWall);
  SetPair(w, "rbtn_btnpts1", "rbtn_overpts1", t.BetweenPointsFlow);
  SetPair(w, "rbtn_Conical1", "rbtn_Plane1", t.Conical);
  // Boxes and names are matched by position: kDisplayBoxes must have the same order as
  // DisplayBoxes and be at least as long.
  for (std::size_t i = 0; i < t.DisplayBoxes.size(); ++i) SetBox(w, kDisplayBoxes[i], t.DisplayBoxes[i]);
  SetItem(w, "cbx_Zuri_Y", t.ArchingDiameterAxis ? 1 : 0);
  SetItem(w, "cbx_WallFrict", t.WallDepthAxis ? 1 : 0);
  SetPair(w, "rbtn_Core", "rbtn_Mass", t.Core);
  // One index serves both sets, so each of the four arrays needs nine entries in the same order.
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
  const UnitTypeRec& stress = UnitTypes[utSetupStress];
  const UnitTypeRec& dimension = UnitTypes[utDimension];
  // Templates hold base units; stresses and dimensions are converted to the display unit and shown
  // with that unit's number of places.
  const auto stressShown = [&stress](double v) { return ConvertUnitValue(stress, true, static_cast<float>(v)); };
  const auto dimensionShown = [&dimension](double v) {
    return ConvertUnitValue(dimension, true, static_cast<float>(v));
  };
  // Slopes, like the factor below, are shown unconverted with a fixed two places.
  SetNumber(w, "nedt_PFMinSlope1", t.SlopeMinimum, 2);
  SetNumber(w, "nedt_PFMaxSlope1", t.SlopeMaximum, 2);
  SetNumber(w, "nedt_PFMinInt1", stressShown(t.InterceptMinimum), stress.DisplayPlaces);
  SetNumber(w, "nedt_PFMaxInt1", stressShown(t.InterceptMaximum), stress.DisplayPlaces);
  SetNumber(w, "nedt_ArchFF1", t.ArchZuriFactor, 2);
  SetNumber(w, "nedt_BinDim1", dimensionShown(t.BinDiameter), dimension.DisplayPlaces);
  SetNumber(w, "nedt_BinHt1", dimensionShown(t.BinHeight), dimension.DisplayPlaces);
  SetNumber(w, "nedt_ZuriIndex1", stressShown(t.ZuriIndexStress), stress.DisplayPlaces);
}

TemplateSaveResult TAnalysisTemplateBar::Save() {
  // Only item 0 itself stops here; -1 goes on, as it may be a new name.
  if (CurrentIndex() == 0) return TemplateSaveResult::Ignored;
  const std::string name = CurrentName();
  if (!ValidTemplateName(name)) {
    dialogs_.ShowError(kTemplateNameRule);
    log_(kTemplateNameRule);
    return TemplateSaveResult::Invalid;
  }
  // The template is filled in two steps: first the choices from the controls, then the numeric
  // fields, converted to base units. Both must succeed before the store is touched.
  AnalysisTemplate t = ReadAnalysisTemplateControls(widgets_);
  std::string error;
  // A field that holds no number stops the save with a message naming it; nothing is stored.
  if (!ReadAnalysisTemplateFields(::ReadAnalysisTemplateFields(widgets_), &StressToBase, &DimensionToBase, t, error)) {
    dialogs_.ShowError(error);
    return TemplateSaveResult::Invalid;
  }
  const TemplateSaveResult result = store_->SaveAnalysisTemplate(name, t, dialogs_);
  if (result == TemplateSaveResult::Added) {
    // The list is read again and the new template applied back.
    Select(name);
    // Select only changes the current item, so the controls and TemplateName are brought in line
    // here.
    Apply();
  }
  return result;
}

void TAnalysisTemplateBar::New() {
  auto* combo = widgets_.As<QComboBox>("cbx_AnalysisRep");
  if (!combo) return;
  combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
  // With no templates listed there is no name to load, so the controls stay as they are.
  if (combo->count() > 0) Apply();
}

bool TAnalysisTemplateBar::Delete() {
  // Refuses both item 0 and a typed name that is not the current item (-1).
  if (CurrentIndex() <= 0) return false;
  const std::string name = CurrentName();
  // The store is asked again because the combo's list may be out of date. A name no longer there
  // deletes nothing and returns the page to item 0.
  const std::vector<std::string> names = store_->TemplateNames(kAnalysisReportType);
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    New();
    return false;
  }
  // On false the list, the selection and the controls are all left alone.
  if (!store_->DeleteTemplate(name, kAnalysisReportType, dialogs_)) return false;
  Select("");
  // If the last template is gone the index is -1 and nothing is applied.
  if (CurrentIndex() == 0) Apply();
  return true;
}
