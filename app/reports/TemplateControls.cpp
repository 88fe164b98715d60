/*
 * Moves values between report templates and the window's controls, which are looked up by name and
 * expected type. Readers answer with a neutral value when the lookup fails. Setters first ask
 * whether the control is built; if not, they register the same call to run again once it is,
 * otherwise they write the value and, for boxes and lists, run the handler a user's action would
 * run. Numbers held in base units pass through the unit table on their way to the edits.
 */
#include "TemplateControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

#include "ComboBox.h"
#include "widgets/MainFormWidgets.h"
#include "NumEdit.h"
#include "Units.h"

bool IsChecked(const MainFormWidgets& w, const char* name) {
  const auto* b = w.As<QAbstractButton>(name);
  return b && b->isChecked();
}

bool IsOn(const MainFormWidgets& w, const char* name) {
  const auto* b = w.As<QAbstractButton>(name);
  return b && b->isChecked() && b->isEnabled();
}

int ItemOf(const MainFormWidgets& w, const char* name) {
  const auto* c = w.As<QComboBox>(name);
  return c ? c->currentIndex() : -1;
}

std::string TextOf(const MainFormWidgets& w, const char* name) {
  // A numeric edit's entry is its model's, not the line's display with the mask's blanks.
  if (const auto* number = w.As<TNumEdit>(name)) return number->Entry();
  const auto* e = w.As<QLineEdit>(name);
  return e ? e->text().toStdString() : std::string();
}

void SetBox(const MainFormWidgets& w, const char* name, bool checked) {
  // A control of a page not built yet takes the template's value when built.
  if (!w.IsBuilt(name)) {
    // The name is copied into a string because the caller's pointer need not last until the page
    // is built. The widgets are captured by reference, so they must still exist when the callback
    // runs.
    w.WhenBuilt(name, [&w, n = std::string(name), checked] { SetBox(w, n.c_str(), checked); });
    return;
  }
  if (auto* b = w.As<QAbstractButton>(name)) {
    b->setChecked(checked);
    // setChecked does not emit clicked, so the signal is sent by hand. It goes out even when the
    // box already had the wanted state, so the handler's dependent settings are brought in line as
    // well.
    emit b->clicked(checked);
  }
}

void SetPair(const MainFormWidgets& w, const char* on, const char* off, bool first) {
  SetBox(w, first ? on : off, true);
}

void SetItem(const MainFormWidgets& w, const char* name, int item) {
  if (!w.IsBuilt(name)) {
    w.WhenBuilt(name, [&w, n = std::string(name), item] { SetItem(w, n.c_str(), item); });
    return;
  }
  auto* c = w.As<QComboBox>(name);
  // With three items, 0 to 2 are selected and 3 leaves the list as it was, without a change
  // handler. A negative item passes this test, and -1 clears the selection.
  if (!c || item >= c->count()) return;
  c->setCurrentIndex(item);
  // Set from code, the window's drop-down lists fire nothing: their change handler runs here.
  if (auto* list = dynamic_cast<TComboBox*>(c); list && list->OnChange) list->OnChange();
}

void SetNumber(const MainFormWidgets& w, const char* name, double value, int decimals) {
  if (!w.IsBuilt(name)) {
    w.WhenBuilt(name, [&w, n = std::string(name), value, decimals] { SetNumber(w, n.c_str(), value, decimals); });
    return;
  }
  // A numeric edit takes the number through its own setter: what it shows is what it reads.
  if (auto* number = w.As<TNumEdit>(name)) return number->SetValue(value);
  // A negative count of places is taken as 0; 1.5 with two places is written as "1.50".
  if (auto* e = w.As<QLineEdit>(name)) e->setText(QString::number(value, 'f', std::max(0, decimals)));
}

// The flag gives the direction: false goes to the base unit, true to the display unit. The value
// is narrowed to float first, so about seven significant digits survive.
double StressToBase(double v) { return ConvertUnitValue(UnitTypes[utSetupStress], false, static_cast<float>(v)); }
double DimensionToBase(double v) { return ConvertUnitValue(UnitTypes[utDimension], false, static_cast<float>(v)); }
double StressShown(double v) { return ConvertUnitValue(UnitTypes[utSetupStress], true, static_cast<float>(v)); }
double DimensionShown(double v) { return ConvertUnitValue(UnitTypes[utDimension], true, static_cast<float>(v)); }

// Slopes and the factor at index 4 have no unit and get two decimals; indexes 2, 3 and 5 are
// converted as stresses, 6 and 7 as dimensions. The conversion happens before SetNumber can
// postpone the write, so a postponed number keeps the display unit in force at this call.
void PutTemplateNumbers(const MainFormWidgets& w, const TemplateNumberEdits& e, const std::array<double, 8>& v) {
  const int stressPlaces = UnitTypes[utSetupStress].DisplayPlaces;
  const int dimensionPlaces = UnitTypes[utDimension].DisplayPlaces;
  SetNumber(w, e.SlopeMinimum, v[0], 2);
  SetNumber(w, e.SlopeMaximum, v[1], 2);
  SetNumber(w, e.InterceptMinimum, StressShown(v[2]), stressPlaces);
  SetNumber(w, e.InterceptMaximum, StressShown(v[3]), stressPlaces);
  SetNumber(w, e.ArchZuriFactor, v[4], 2);
  SetNumber(w, e.ZuriIndexStress, StressShown(v[5]), stressPlaces);
  SetNumber(w, e.BinDiameter, DimensionShown(v[6]), dimensionPlaces);
  SetNumber(w, e.BinHeight, DimensionShown(v[7]), dimensionPlaces);
}

AnalysisTemplateFields ReadTemplateNumberTexts(const MainFormWidgets& w, const TemplateNumberEdits& e) {
  // The texts fill the fields by position, so this order must follow the order of the structure's
  // members. They stay in display units, unconverted.
  return {TextOf(w, e.SlopeMinimum),     TextOf(w, e.SlopeMaximum),    TextOf(w, e.InterceptMinimum),
          TextOf(w, e.InterceptMaximum), TextOf(w, e.ArchZuriFactor),  TextOf(w, e.ZuriIndexStress),
          TextOf(w, e.BinDiameter),      TextOf(w, e.BinHeight)};
}
