/*
 * Lets the operator choose display units and writes the unit names into the titles of labels,
 * grids, header controls and plots. FillCombos must come before ApplyStoredIndex, which puts a
 * stored unit in effect and passes through UnitsChange to Retitle and SetTitle. A later choice in
 * a list only asks for a restart, as the units in effect, held in program-wide variables, stay the
 * same during a run. The target lists at the top decide which control shows which quantity, and
 * controls not built yet get their titles and edit masks once they are.
 */
#include "UnitSelection.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QTableView>

#include <cmath>

#include "ComboBox.h"
#include "ConvUtils.h"
#include "Dialogs.h"
#include "widgets/MainFormWidgets.h"
#include "NumEdit.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "ProgramState.h"
#include "StringGrid.h"

namespace {

using TitleKind = UnitTitleKind;

void AddColumns(std::vector<UnitTitleTarget>& to, const std::string& grid, std::initializer_list<int> columns) {
  for (int c : columns) to.push_back({grid, TitleKind::Column, c, ""});
}

void AddRange(std::vector<UnitTitleTarget>& to, const std::string& grid, int first, int last) {
  for (int c = first; c <= last; ++c) to.push_back({grid, TitleKind::Column, c, ""});
}

// Columns of one grid are shared out among the quantities: RawDataGrid shows distance in 5 and 7,
// stress in 1 and 2, time in 3, load in 4 and temperature in 8. A column listed under two
// quantities would show whichever was retitled last.
std::vector<UnitTitleTarget> DistanceTargets() {
  std::vector<UnitTitleTarget> t;
  for (const char* label : {"lbl_DistUnit1", "lbl_DistUnit7", "lbl_DistUnit9", "lbl_DistUnit10", "lbl_DistUnit12",
                            "lbl_DistUnit14", "lbl_DistUnit15"})
    t.push_back({label, TitleKind::Text, 0, ""});
  AddColumns(t, "RawDataGrid", {5, 7});
  AddColumns(t, "S1WallResGrid", {0});
  AddColumns(t, "FL1DataGrid", {3, 5});
  AddColumns(t, "FR1MaxWallDataGrid", {1});
  AddColumns(t, "FR1WallDataGrid", {0, 2});
  AddColumns(t, "H1WallResGrid", {0});
  AddColumns(t, "HCResGrid", {1, 2});
  AddColumns(t, "M1ResGrid", {0});
  AddColumns(t, "M1DataGrid", {0});
  AddColumns(t, "C1ResGrid", {0});
  for (int cell = 0; cell <= 2; ++cell) t.push_back({"C1DataGrid", TitleKind::HeaderCell, cell, ""});
  t.push_back({"HopAngle_Plot", TitleKind::XAxis, 0, "Hopper Outlet Dimension "});
  // The prefix ends in a blank because UnitTitleText adds the bracket directly: "Diameter " and
  // "mm" give "Diameter (mm)".
  t.push_back({"Rathole_Plot", TitleKind::XAxis, 0, "Diameter "});
  t.push_back({"Rathole_Plot", TitleKind::YAxis, 0, "Sarnix Depth "});
  return t;
}

std::vector<UnitTitleTarget> StressTargets() {
  std::vector<UnitTitleTarget> t;
  t.push_back({"lbl_StressUnit9", TitleKind::Text, 0, ""});
  t.push_back({"lbl_StressUnit10", TitleKind::Text, 0, ""});
  for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 11}) t.push_back({"lbl_StressUnit" + std::to_string(i), TitleKind::SpacedText, 0, ""});
  // The step grid's columns follow the test type; the test set-up titles them.
  AddRange(t, "RawDataGrid", 1, 2);
  AddRange(t, "S1DataGrid", 0, 3);
  // Column 1 is the slope, a ratio without unit.
  AddRange(t, "FL1ResGrid", 2, 4);
  AddColumns(t, "FL1DataGrid", {0, 1, 2, 4});
  AddRange(t, "FLCResGrid", 2, 5);
  AddColumns(t, "S1ZuriResGrid", {0, 1, 2, 6, 8, 9});
  AddColumns(t, "S1WallResGrid", {3});
  AddColumns(t, "FR1ResGrid", {0});
  AddColumns(t, "D1ResGrid", {0});
  AddRange(t, "FR1ZuriDataGrid", 0, 1);
  AddRange(t, "D1ZuriDataGrid", 0, 1);
  AddColumns(t, "FR1MaxWallDataGrid", {0});
  AddColumns(t, "FR1WallDataGrid", {1});
  AddColumns(t, "D1DensDataGrid", {0});
  AddColumns(t, "FRCResGrid", {1});
  AddColumns(t, "DCResGrid", {1});
  // The critical stresses of the mass and core flow results.
  AddColumns(t, "M1ResGrid", {2});
  AddColumns(t, "C1ResGrid", {1});
  for (int n = 1; n <= 8; ++n) {
    // The FLC headers have three stress sections, the other two kinds only sections 0 and 1;
    // section 2 of hdr_DC_Data is titled by DensityTargets.
    for (int s = 0; s <= 2; ++s) t.push_back({"hdr_FLC_Data" + std::to_string(n), TitleKind::HeaderSection, s, ""});
    for (const char* header : {"hdr_FRC_Data", "hdr_DC_Data"})
      for (int s = 0; s <= 1; ++s) t.push_back({header + std::to_string(n), TitleKind::HeaderSection, s, ""});
  }
  // Over major principal or normal stress, as the test types of the data sets shown ask.
  for (const char* plot : {"FrictAngle_Plot", "Density_Plot", "FrictComp_Plot", "DensComp_Plot"})
    t.push_back({plot, TitleKind::XAxisUnit, 0, ""});
  t.push_back({"StressData_Plot", TitleKind::XAxis, 0, "Normal Stress "});
  t.push_back({"StressData_Plot", TitleKind::YAxis, 0, "Shear Stress "});
  for (const char* plot : {"ZuriCurve_Plot", "ZuriComp_Plot"}) {
    t.push_back({plot, TitleKind::XAxis, 0, "Major Principal Consolidating Stress "});
    t.push_back({plot, TitleKind::YAxis, 0, "Unconfined Failure Strength "});
  }
  return t;
}

std::vector<UnitTitleTarget> DensityTargets() {
  std::vector<UnitTitleTarget> t;
  t.push_back({"lbl_DensUnit", TitleKind::SpacedText, 0, ""});
  AddColumns(t, "S1DataGrid", {4});
  AddColumns(t, "S1ZuriResGrid", {7});
  AddColumns(t, "D1ResGrid", {1, 2});
  AddColumns(t, "D1ZuriDataGrid", {2});
  AddColumns(t, "D1DensDataGrid", {1});
  AddColumns(t, "DCResGrid", {2, 3});
  for (int n = 1; n <= 8; ++n) t.push_back({"hdr_DC_Data" + std::to_string(n), TitleKind::HeaderSection, 2, ""});
  t.push_back({"Density_Plot", TitleKind::YAxis, 0, "Bulk Density "});
  t.push_back({"DensComp_Plot", TitleKind::YAxis, 0, "Bulk Density "});
  return t;
}

}  // namespace

// Three orders have to agree. The entries follow UnitQuantity's values because ChooserOf uses the
// value as subscript, and the items follow both the index kept in the settings and the list from
// UnitChoices, where UnitsChange looks up the type. The static list is built once, so references
// to its entries stay valid.
const std::vector<UnitChooser>& UnitChoosers() {
  static const std::vector<UnitChooser> choosers{
      {UnitQuantity::Load, "cbx_LoadUnits", "img_load",
       {"kilograms (kg)", "grams (g)", "newtons (N)", "millinewtons (mN)", "pounds (lb)"}},
      {UnitQuantity::Distance, "cbx_DistUnits", "img_Dist",
       {"meters (m)", "centimeters (cm)", "millimeters (mm)", "feet (ft)", "inches (in)"}},
      {UnitQuantity::Stress, "cbx_StressUnits", "img_Stress",
       {"kilopascals (kPa)", "pascals (Pa)", "newton/meter² (N/m²)", "pounds/foot² (lb/ft²)",
        "pounds/inch² (lb/in²)"}},
      {UnitQuantity::Density, "cbx_DensUnits", "img_Dens",
       {"kilograms/m³ (kg/m³)", "grams/cm³ (g/cm³)", "pounds/ft³ (lb/ft³)"}},
      {UnitQuantity::Time, "cbx_TimeUnits", "img_Time", {"seconds (s)", "minutes (min)", "hours (h)"}},
      {UnitQuantity::Temperature, "cbx_TempUnits", "img_Temp", {"Celsius (°C)", "Fahrenheit (°F)"}},
      {UnitQuantity::Weight, "cbx_WeightUnits", "img_Weight", {"kilograms (kg)", "grams (g)", "pounds (lb)"}},
  };
  return choosers;
}

const UnitChooser& ChooserOf(UnitQuantity quantity) { return UnitChoosers()[static_cast<std::size_t>(quantity)]; }

// Returns the program-wide variable itself, so an assignment through it changes the unit in
// effect. Weight leaves the switch and is served by the last return, which gives every path a
// result.
std::uint8_t& UnitIndexOf(UnitQuantity quantity) {
  switch (quantity) {
    case UnitQuantity::Load: return LoadUnitIndex;
    case UnitQuantity::Distance: return DistanceUnitIndex;
    case UnitQuantity::Stress: return StressUnitIndex;
    case UnitQuantity::Density: return DensityUnitIndex;
    case UnitQuantity::Time: return TimeUnitIndex;
    case UnitQuantity::Temperature: return TemperatureUnitIndex;
    case UnitQuantity::Weight: break;
  }
  return WeightUnitIndex;
}

TConvType& UnitTypeOf(UnitQuantity quantity) {
  switch (quantity) {
    case UnitQuantity::Load: return LoadUnitType;
    case UnitQuantity::Distance: return DistanceUnitType;
    case UnitQuantity::Stress: return StressUnitType;
    case UnitQuantity::Density: return DensityUnitType;
    case UnitQuantity::Time: return TimeUnitType;
    case UnitQuantity::Temperature: return TemperatureUnitType;
    case UnitQuantity::Weight: break;
  }
  return WeightUnitType;
}

std::vector<UnitTitleTarget> UnitTitleTargets(UnitQuantity quantity) {
  switch (quantity) {
    case UnitQuantity::Load: return {{"RawDataGrid", TitleKind::Column, 4, ""}};
    case UnitQuantity::Distance: return DistanceTargets();
    case UnitQuantity::Stress: return StressTargets();
    case UnitQuantity::Density: return DensityTargets();
    case UnitQuantity::Time: return {{"lbl_TimeUnit1", TitleKind::Text, 0, ""}, {"RawDataGrid", TitleKind::Column, 3, ""}};
    case UnitQuantity::Temperature: return {{"RawDataGrid", TitleKind::Column, 8, ""}, {"S1DataGrid", TitleKind::Column, 5, ""}};
    case UnitQuantity::Weight: break;
  }
  return {{"lbl_WeightUnit", TitleKind::Text, 0, ""}};
}

// For the unit "mm" the kinds give "mm", " mm" and, for all others, the prefix followed by "(mm)".
// An XAxisUnit target has no prefix; SetTitle joins its bracket to the title already there.
std::string UnitTitleText(const UnitTitleTarget& target, const std::string& unit) {
  switch (target.Kind) {
    case TitleKind::Text: return unit;
    case TitleKind::SpacedText: return " " + unit;
    default: return target.Prefix + "(" + unit + ")";
  }
}

// Writes one 9 for each digit the largest value needs before the point. A maximum of 500 with one
// decimal tests 50 and 5, stops at 0.5, and gives "999.9" before the suffix; a maximum of 5 gives
// a single 9. Without decimals the point is left out too.
std::string UnitEditMask(const UnitTypeRec& entry) {
  std::string mask = "9";
  // 9999.99 has five digits before the point: 0.999999 counts as 1.
  for (double x = entry.MaxDisplay / 10.0; x >= 1.0 || std::fabs(x - 1.0) < 0.005; x /= 10.0) mask += '9';
  if (entry.DisplayPlaces > 0) mask += "." + std::string(static_cast<std::size_t>(entry.DisplayPlaces), '9');
  return mask + ";1; ";
}

void SetNumEditMasks(const std::vector<TNumEdit*>& edits, const UnitTypeRec& entry) {
  const std::string mask = UnitEditMask(entry);
  for (TNumEdit* edit : edits) {
    if (!edit) continue;
    edit->SetMask(mask);
    edit->SetMinimum(entry.MinDisplay);
    edit->SetMaximum(entry.MaxDisplay);
    // Read back after SetMinimum, so the default is the minimum as the edit holds it.
    edit->SetDefVal(edit->Minimum());
  }
}

UnitSelection::UnitSelection(MainFormWidgets& widgets, std::function<void()> closeMainWindow)
    : widgets_(widgets), closeMainWindow_(std::move(closeMainWindow)) {}

void UnitSelection::FillCombos() {
  for (const UnitChooser& chooser : UnitChoosers()) {
    auto* combo = widgets_.As<TComboBox>(chooser.Combo);
    if (!combo) continue;
    combo->ClearItems();
    for (const char* item : chooser.Items) combo->AddItem(item);
    const UnitQuantity quantity = chooser.Quantity;
    // The handler is attached after the items, so a first fill runs without it. It holds this
    // object's address, so the object must live as long as the list can change.
    combo->OnChange = [this, quantity] { UnitsChange(quantity); };
  }
}

// Makes a stored index both the selection and the unit in effect, then calls UnitsChange, which
// finds the two equal and therefore asks nothing. An index outside the list becomes 0: 7 for the
// five load units selects kilograms.
void UnitSelection::ApplyStoredIndex(UnitQuantity quantity, int index) {
  const UnitChooser& chooser = ChooserOf(quantity);
  // The settings file keeps every index inside its list; anything else is the first unit.
  if (index < 0 || index >= static_cast<int>(chooser.Items.size())) index = 0;
  if (auto* combo = widgets_.As<TComboBox>(chooser.Combo)) combo->SetItemIndex(index);
  UnitIndexOf(quantity) = static_cast<std::uint8_t>(index);
  UnitsChange(quantity);
}

// Without a list or a selection the unit in effect counts as chosen, so UnitsChange sees no change
// and CollectSettings saves the old index.
int UnitSelection::ChosenIndex(UnitQuantity quantity) const {
  auto* combo = widgets_.As<TComboBox>(ChooserOf(quantity).Combo);
  return combo && combo->ItemIndex() >= 0 ? combo->ItemIndex() : UnitIndexOf(quantity);
}

// Compares the list with the unit in effect. If kilograms (0) is in effect and newtons (2) is
// picked, No shows the icon and keeps kilograms in the titles; CollectSettings then saves 2, and
// the next ApplyStoredIndex puts newtons in effect. Picking kilograms again hides the icon without
// a question.
void UnitSelection::UnitsChange(UnitQuantity quantity) {
  const UnitChooser& chooser = ChooserOf(quantity);
  QWidget* icon = widgets_.Widget(chooser.Icon);
  if (icon) icon->setToolTip(QString::fromUtf8(kUnitRestartHint));
  if (ChosenIndex(quantity) == UnitIndexOf(quantity)) {
    if (icon) icon->hide();
  } else if (MessageDlg(kUnitRestartQuestion, mtConfirmation, {mbYes, mbNo}) == mrYes) {
    // The close may still be cancelled by the save question; the choice stays in the combo.
    if (closeMainWindow_) closeMainWindow_();
    return;
  } else if (icon) {
    icon->show();
  }
  // The running program keeps the unit it started with.
  const std::vector<TConvType> types = UnitChoices(quantity);
  const std::size_t inEffect = UnitIndexOf(quantity);
  // Takes the type by the index in effect, not by the list's choice; an index past the end leaves
  // the type as it was.
  if (inEffect < types.size()) UnitTypeOf(quantity) = types[inEffect];
  Retitle(quantity);
}

void UnitSelection::Retitle(UnitQuantity quantity) {
  const std::string unit = ConvTypeToDescription(UnitTypeOf(quantity));
  for (const UnitTitleTarget& target : UnitTitleTargets(quantity)) SetTitle(target, UnitTitleText(target, unit));
}

void UnitSelection::RetitleAll() {
  for (const UnitChooser& chooser : UnitChoosers()) Retitle(chooser.Quantity);
}

void UnitSelection::SetTitle(const UnitTitleTarget& target, const std::string& text) {
  // A control of a page not built yet takes its title when built.
  if (!widgets_.IsBuilt(target.Control)) {
    // Target and text are captured by value: target refers into the temporary list of Retitle,
    // which is gone by the time the page is built.
    widgets_.WhenBuilt(target.Control, [this, target, text] { SetTitle(target, text); });
    return;
  }
  const QString q = QString::fromStdString(text);
  if (target.Kind == TitleKind::Column) {
    // A grid not yet completed keeps its titles on the model it takes then.
    QWidget* widget = widgets_.Peek(target.Control);
    // A TStringGrid keeps its titles as cells of row 0; other grids take them as header data of
    // their titles model.
    if (auto* grid = dynamic_cast<TStringGrid*>(widget)) {
      if (target.Index < grid->columnCount()) grid->SetCells(target.Index, 0, text);
    } else if (QAbstractItemModel* titles = widgets_.TitlesModel(target.Control)) {
      titles->setHeaderData(target.Index, Qt::Horizontal, q);
    }
    return;
  }
  QWidget* widget = widgets_.Widget(target.Control);
  if (!widget) return;  // a control of a page that is not built
  switch (target.Kind) {
    case TitleKind::Text:
    case TitleKind::SpacedText:
      if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(q);
      return;
    // Dealt with above; listed so that the switch names every kind.
    case TitleKind::Column:
      return;
    case TitleKind::HeaderCell:
      if (auto* grid = dynamic_cast<TStringGrid*>(widget); grid && target.Index < grid->columnCount())
        grid->SetCells(target.Index, 0, text);
      return;
    case TitleKind::HeaderSection: {
      // The sections of a header control are labels in their order.
      const QList<QLabel*> sections = widget->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
      // Only direct children count, as a label nested deeper would shift the positions.
      if (target.Index < sections.size()) sections[target.Index]->setText(q);
      return;
    }
    case TitleKind::XAxisUnit:
      if (auto* plot = dynamic_cast<TxXYPlot*>(widget); plot && target.Index < plot->XAxisCount()) {
        TxPlotAxis* axis = plot->XAxis(target.Index);
        std::string title = axis->Title();
        // Cuts off the old unit so that repeated calls do not add up: with "(psi)" as text,
        // "Normal Stress (kPa)" loses everything from its last " (" and becomes "Normal Stress
        // (psi)". A title without a closing bracket at its end is kept whole.
        if (const std::size_t open = title.rfind(" ("); open != std::string::npos && title.back() == ')')
          title.erase(open);
        axis->SetTitle(title + " " + text);
      }
      return;
    case TitleKind::XAxis:
    case TitleKind::YAxis:
      if (auto* plot = dynamic_cast<TxXYPlot*>(widget)) {
        const bool x = target.Kind == TitleKind::XAxis;
        const int count = x ? plot->XAxisCount() : plot->YAxisCount();
        if (target.Index >= count) return;
        TxPlotAxis* axis = x ? static_cast<TxPlotAxis*>(plot->XAxis(target.Index)) : plot->YAxis(target.Index);
        axis->SetTitle(text);
      }
      return;
  }
}

void UnitSelection::SetUnitEditMasks() {
  // The edits of a page not built yet take the masks of the units in effect now when built.
  const auto masks = [this](std::initializer_list<const char*> names, const UnitTypeRec& entry) {
    // The entry is captured by value, so an edit built later gets the limits held at this call,
    // even if UnitTypes has changed since.
    for (const char* name : names)
      widgets_.With<TNumEdit>(name, [entry](TNumEdit& edit) { SetNumEditMasks({&edit}, entry); });
  };
  masks({"nedt_Time"}, UnitTypes[utStepTime]);
  masks({"nedt_EvenSpace", "nedt_BinDim1", "nedt_BinDim2", "nedt_BinDim3", "nedt_BinHt1", "nedt_BinHt2", "nedt_BinHt3"},
        UnitTypes[utDimension]);
  // Each group must match the quantity its edits hold, since mask, range and default all come from
  // the one entry.
  masks({"nedt_MaxStress", "nedt_PFMinInt1", "nedt_PFMaxInt1", "nedt_PFMinInt2", "nedt_PFMaxInt2", "nedt_ZuriIndex1",
         "nedt_ZuriIndex2", "nedt_ZuriIndex3", "nedt_WAngle"},
        UnitTypes[utSetupStress]);
  masks({"nedt_Weight"}, UnitTypes[utWeight]);
}
