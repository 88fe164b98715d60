/*
 * Finds the main window's widgets by name and moves state between them and the analysis. Typed
 * numbers run from an edit through Number, which refuses an entry without a value, and ToBase into
 * an input struct in base units; ShowInputs takes the way back through ToDisplay. Tick boxes are
 * addressed by a tag that BoxName turns into a widget name. Error texts from ShowErrorMessage
 * depend on one shared pointer, held_: while AnalyzeForReport has it set they are collected,
 * otherwise they open a box at once.
 */
#include "AnalysisWidgetView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>

#include <functional>
#include <optional>
#include <string>

#include "Dialogs.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "widgets/MainFormWidgets.h"
#include "NumEdit.h"
#include "ProgramState.h"
#include "Units.h"

namespace {

// Tag 9 stands apart from the numbered boxes: with prefix "ckbx_L" and last "ckbx_SS", tag 3 gives
// "ckbx_L3" and tag 9 gives "ckbx_SS". The tag's range is not checked here; callers test the
// widget they look up.
std::string BoxName(const char* prefix, int tag, const char* last) {
  return tag == 9 ? std::string(last) : prefix + std::to_string(tag);
}

// Display value -> base unit of the entry (as typed while the unit table is not built).
double ToBase(int unitEntry, double value) {
  // Entry 0 marks a number without a unit, such as a slope or the arching factor, and passes it
  // through unchanged.
  if (unitEntry <= 0) return value;
  const UnitTypeRec& rec = UnitTypes[unitEntry];
  if (rec.BaseType == 0 || rec.DisplayType == 0) return value;
  // The value is narrowed to float for the conversion, so a converted number carries about seven
  // significant digits, while one returned early keeps its full double.
  return ConvertUnitValue(rec, false, static_cast<float>(value));
}

// The early returns must match those of ToBase: a value left unconverted in one direction must
// also be left so in the other, or reading back a shown number would change it.
double ToDisplay(int unitEntry, double value) {
  if (unitEntry <= 0) return value;
  const UnitTypeRec& rec = UnitTypes[unitEntry];
  if (rec.BaseType == 0 || rec.DisplayType == 0) return value;
  return ConvertUnitValue(rec, true, static_cast<float>(value));
}

}  // namespace

void TAnalysisWidgetView::AddLogLine(const std::string& line) {
  // Calling an empty std::function throws, so without a log the line is dropped.
  if (log_) log_(line);
}

void TAnalysisWidgetView::ShowErrorMessage(const std::string& text) {
  if (held_) {
    // The break goes in only between texts: "A" followed by "B" is held as "A\nB", with no line
    // break at either end.
    if (!held_->empty()) *held_ += "\n";
    *held_ += text;
    return;
  }
  MessageDlg(text, mtError, {mbOK});
}

void AnalyzeForReport(TAnalysisWidgetView& view, const std::function<void()>& analyze) {
  std::string held;
  // Clears the view's pointer on the way out, also for exceptions the catch below does not take.
  // It is declared after `held` and so destroyed before it, which keeps the view from pointing at
  // a dead string.
  struct Release {
    TAnalysisWidgetView& view;
    ~Release() { view.HoldErrorBoxes(nullptr); }
  } release{view};
  view.HoldErrorBoxes(&held);
  try {
    analyze();
  } catch (Exception& e) {
    view.HoldErrorBoxes(nullptr);
    // The comparison is with the whole held text: if the analysis error text was held together
    // with another message, both are appended.
    if (!held.empty() && held != AnalysisErrorText) e.SetMessage(e.Message() + "\n" + held);
    // Rethrows the caught object itself, so the extended message travels on with its original
    // exception type.
    throw;
  }
  // Holding must end before the next line, or ShowErrorMessage would add the text to `held` again
  // instead of showing it.
  view.HoldErrorBoxes(nullptr);
  if (!held.empty()) view.ShowErrorMessage(held);
}

void TAnalysisWidgetView::ShowWarning(const std::string& caption) {
  auto* label = widgets_.As<QLabel>("lbl_SampWarning");
  QWidget* icon = widgets_.Widget("img_SampWarn");
  if (label) {
    // However long, the warning wraps within the page's width; it never widens the window.
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setText(QString::fromStdString(caption));
  }
  // A widget shown lays out its panel and the panel's shown ancestors at once: the label and
  // its icon, side by side on one panel, come into view with one layout, the icon's, not one
  // each (the label is shown while its panel's layout waits).
  QLayout* panel = label && icon && label->parentWidget() == icon->parentWidget() && !label->isVisibleTo(label->parentWidget())
                       ? label->parentWidget()->layout()
                       : nullptr;
  // A layout that is already disabled is left alone, so that showing the warning does not enable
  // it behind the back of whoever disabled it.
  const bool waits = panel && panel->isEnabled();
  if (waits) panel->setEnabled(false);
  if (label) label->setVisible(true);
  // Enabled again before the icon is shown, because it is the icon's appearance that triggers the
  // layout placing both.
  if (waits) panel->setEnabled(true);
  if (icon) icon->setVisible(true);
}

void TAnalysisWidgetView::HideWarning() {
  if (auto* label = widgets_.As<QLabel>("lbl_SampWarning")) {
    label->clear();
    // Hiding the label, not just emptying it, lets the next ShowWarning take its single-layout
    // path, which requires a label not yet visible in its panel.
    label->setVisible(false);
  }
  if (QWidget* icon = widgets_.Widget("img_SampWarn")) icon->setVisible(false);
}

void TAnalysisWidgetView::SetLocusBox(int tag, bool checked, bool enabled) {
  if (auto* box = widgets_.As<QAbstractButton>(BoxName("ckbx_L", tag, "ckbx_SS"))) {
    // setChecked emits toggled when the state changes, even on a disabled box, but not clicked;
    // handlers connected to toggled therefore run from here too.
    box->setChecked(checked);
    box->setEnabled(enabled);
  }
}

void TAnalysisWidgetView::EnableSteadyStateBox() {
  // The same box as tag 9 of SetLocusBox, but its tick stays as it is.
  if (QWidget* box = widgets_.Widget("ckbx_SS")) box->setEnabled(true);
}

bool TAnalysisWidgetView::LocusBoxChecked(int tag) const {
  auto* box = widgets_.As<QAbstractButton>(BoxName("ckbx_L", tag, "ckbx_SS"));
  // A box that does not exist counts as not ticked.
  return box && box->isChecked();
}

void TAnalysisWidgetView::SetWallAngleBox(int tag, bool checked, bool enabled) {
  if (auto* box = widgets_.As<QAbstractButton>(BoxName("ckbx_F", tag, "ckbx_MW"))) {
    box->setChecked(checked);
    box->setEnabled(enabled);
  }
}

bool TAnalysisWidgetView::WallAngleBoxChecked(int tag) const {
  auto* box = widgets_.As<QAbstractButton>(BoxName("ckbx_F", tag, "ckbx_MW"));
  return box && box->isChecked();
}

// Does not look at held_, so this box opens even while AnalyzeForReport holds the others back.
void TAnalysisWidgetView::ShowError(const std::string& text) { MessageDlg(text, mtError, {mbOK}); }

bool TAnalysisWidgetView::ConfirmOverwrite(const std::string& text) {
  // Any answer other than OK counts as a refusal.
  return MessageDlg(text, mtConfirmation, mbOKCancel) == mrOk;
}

bool TAnalysisPageWidgetReader::Checked(const char* name) const {
  auto* button = widgets_.As<QAbstractButton>(name);
  return button && button->isChecked();
}

// Looks up the edit, takes its value and converts it to the base unit. A missing edit is treated
// like an empty one and throws. For field "Bin Height" with the entry "12a" and no value, the
// message reads: "Bin Height" holds no valid number: "12a".
double TAnalysisPageWidgetReader::Number(const char* edit, const char* field, int unitEntry) const {
  auto* box = widgets_.As<TNumEdit>(edit);
  const std::string text = box ? box->Entry() : std::string();
  const std::optional<double> value = box ? box->Value() : std::nullopt;
  if (!value)
    throw EConvertError("\"" + std::string(field) + "\" holds no valid number" +
                        (text.empty() ? std::string(": the field is empty.") : ": \"" + text + "\"."));
  return ToBase(unitEntry, *value);
}

// The edits are read in order and the first bad one throws, so the message names one field and the
// caller gets no partly filled struct. The limit slopes and intercepts may be zero or negative;
// only the three divisors are checked for that, after conversion.
AnalysisPageInputs TAnalysisPageWidgetReader::AnalysisPage() const {
  AnalysisPageInputs in;
  in.ArchZuriFactor = Number("nedt_ArchFF1", kFieldArchingFactor, 0);
  in.BinDiameter = Number("nedt_BinDim1", kFieldBinDiameter, utDimension);
  in.BinHeight = Number("nedt_BinHt1", kFieldBinHeight, utDimension);
  in.ZuriIndexStress = Number("nedt_ZuriIndex1", kFieldIndexStress, utSetupStress);
  in.PFMaxSlope = Number("nedt_PFMaxSlope1", "Upper Limit Slope", 0);
  in.PFMaxIntercept = Number("nedt_PFMaxInt1", "Upper Limit Intercept", utSetupStress);
  in.PFMinSlope = Number("nedt_PFMinSlope1", "Lower Limit Slope", 0);
  in.PFMinIntercept = Number("nedt_PFMinInt1", "Lower Limit Intercept", utSetupStress);
  // Sizes and the flow factor divide the hopper design: they must be above 0.
  for (auto [value, field] : {std::pair{in.ArchZuriFactor, kFieldArchingFactor}, {in.BinDiameter, kFieldBinDiameter},
                              {in.BinHeight, kFieldBinHeight}})
    if (value <= 0) throw EConvertError("\"" + std::string(field) + "\" must be greater than 0.");
  in.BetweenPointsWall = Checked("rbtn_btnpts0");
  in.BetweenPointsFlow = Checked("rbtn_btnpts1");
  in.Conical = Checked("rbtn_Conical1");
  return in;
}

// The upper and lower limits and BetweenPointsWall are not read for this page and keep the
// defaults of AnalysisPageInputs.
AnalysisPageInputs TAnalysisPageWidgetReader::ComparisonPage() const {
  AnalysisPageInputs in;
  in.ArchZuriFactor = Number("nedt_ArchFF2", kFieldArchingFactor, 0);
  in.BinDiameter = Number("nedt_BinDim2", kFieldBinDiameter, utDimension);
  in.BinHeight = Number("nedt_BinHt2", kFieldBinHeight, utDimension);
  in.ZuriIndexStress = Number("nedt_ZuriIndex2", kFieldIndexStress, utSetupStress);
  for (auto [value, field] : {std::pair{in.ArchZuriFactor, kFieldArchingFactor}, {in.BinDiameter, kFieldBinDiameter},
                              {in.BinHeight, kFieldBinHeight}})
    if (value <= 0) throw EConvertError("\"" + std::string(field) + "\" must be greater than 0.");
  in.BetweenPointsFlow = Checked("rbtn_btnpts2");
  in.Conical = Checked("rbtn_Conical2");
  return in;
}

StatisticsPageInputs TAnalysisPageWidgetReader::StatisticsPage() const {
  StatisticsPageInputs page;
  // A reference, so the shared fields are filled directly inside the struct that is returned.
  AnalysisPageInputs& in = page.Shared;
  in.ArchZuriFactor = Number("nedt_ArchFF3", kFieldArchingFactor, 0);
  in.BinDiameter = Number("nedt_BinDim3", kFieldBinDiameter, utDimension);
  in.BinHeight = Number("nedt_BinHt3", kFieldBinHeight, utDimension);
  in.ZuriIndexStress = Number("nedt_ZuriIndex3", kFieldIndexStress, utSetupStress);
  page.WallAngleStress = Number("nedt_WAngle", kFieldWallAngleStress, utSetupStress);
  for (auto [value, field] : {std::pair{in.ArchZuriFactor, kFieldArchingFactor}, {in.BinDiameter, kFieldBinDiameter},
                              {in.BinHeight, kFieldBinHeight}})
    if (value <= 0) throw EConvertError("\"" + std::string(field) + "\" must be greater than 0.");
  in.BetweenPointsFlow = Checked("rbtn_btnpts3");
  in.Conical = Checked("rbtn_Conical3");
  return page;
}

// Edit names count from 1, so index 0 writes to "nedt_BinDim1" and index 2 to "nedt_BinDim3". Only
// numbers are written: the between-points and conical buttons keep their state, and a caller that
// wants them changed must set them itself.
void TAnalysisPageWidgetReader::ShowInputs(const AnalysisPageInputs& in, int index) const {
  const std::string n = std::to_string(index + 1);
  auto show = [&](const std::string& edit, int unitEntry, double value) {
    // Converted before formatting, so that the edit's format applies to the number in the unit the
    // user sees.
    const double shown = ToDisplay(unitEntry, value);
    widgets_.With<TNumEdit>(edit, [shown](TNumEdit& box) { box.SetText(box.FormatValue(shown)); });
  };
  show("nedt_ArchFF" + n, 0, in.ArchZuriFactor);
  show("nedt_BinDim" + n, utDimension, in.BinDiameter);
  show("nedt_BinHt" + n, utDimension, in.BinHeight);
  show("nedt_ZuriIndex" + n, utSetupStress, in.ZuriIndexStress);
  show("nedt_PFMaxSlope" + n, 0, in.PFMaxSlope);
  show("nedt_PFMaxInt" + n, utSetupStress, in.PFMaxIntercept);
  show("nedt_PFMinSlope" + n, 0, in.PFMinSlope);
  show("nedt_PFMinInt" + n, utSetupStress, in.PFMinIntercept);
}

// Index 2 selects the edits ending in 3. The wall angle edit has no such number in its name, so
// ShowInputs cannot reach it and it is filled separately.
void TAnalysisPageWidgetReader::ShowStatisticsInputs(const StatisticsPageInputs& in) const {
  ShowInputs(in.Shared, 2);
  const double wallAngleStress = ToDisplay(utSetupStress, in.WallAngleStress);
  widgets_.With<TNumEdit>("nedt_WAngle", [wallAngleStress](TNumEdit& box) { box.SetValue(wallAngleStress); });
}
