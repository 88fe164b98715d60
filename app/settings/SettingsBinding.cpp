/*
 * Carries the settings record into the main window's controls at start and reads it back from them
 * at close. The constructor fills the unit lists, ApplySettings then selects pages, units, options
 * and window placements, and ApplyPort follows separately with the port number that ApplySettings
 * kept. CollectSettings makes the trip in reverse. Values without a control, such as the language,
 * wait in members or program-wide variables in between.
 */
#include "SettingsBinding.h"

#include <QAction>
#include <QCheckBox>
#include <QTabWidget>

#include <cmath>

#include "ComboBox.h"
#include "DataModule.h"
#include "FloatFormat.h"
#include "InstrumentLink.h"
#include "widgets/MainFormWidgets.h"
#include "NumEdit.h"
#include "NumberHelpers.h"
#include "datasets/OpenDataDlg.h"
#include "ProgramState.h"
#include "Units.h"
#include "UnitSelection.h"
#include "toolwindows/ToolWindowView.h"
#include "toolwindows/WindowPlacements.h"

// Position n - 1 stands for bit n, so reordering the names would hand stored bits to other boxes:
// "ckbx_ShowCust" is 2, "ckbx_ShowDensFile" is 32, and bit 0 is unused.
const std::array<const char*, kAdvancedOptionCount> kAdvancedOptionBoxes{
    "ckbx_ShowCust", "ckbx_ShowPF", "ckbx_ShowFInd", "ckbx_ShowArchFF", "ckbx_ShowDensFile"};

namespace {

// The third-level page controls of the Analysis sheets 0..4 and the Comparison sheets 0..2
// (the Hopper Design sheets keep no open page).
constexpr const char* kAnalysisSubPages[] = {"pgctrl_RawOne", "pgctrl_StressOne", "pgctrl_ZuriOne",
                                             "pgctrl_FrictionOne", "pgctrl_DensityOne"};
constexpr const char* kComparisonSubPages[] = {"pgctrl_ZuriComp", "pgctrl_FrictionComp", "pgctrl_DensityComp"};
constexpr int kAnalysisPage = 1;
constexpr int kComparisonPage = 2;

std::string ColorPrintItemName(int n) { return "PrntColor" + std::to_string(n) + "_bitem"; }

}  // namespace

std::string SpeedText(int tenths) { return FloatToStrF(tenths / 10.0, ffFixed, 7, 1); }

int SpeedTenths(const std::string& text, int fallback) {
  try {
    const double tenths = TolerantStrToFloat(text) * 10.0;
    // NaN, infinity and huge values are turned away first, because converting a double outside
    // int's range is undefined; 1e9 still fits a 32-bit int.
    if (!std::isfinite(tenths) || std::fabs(tenths) > 1e9) return fallback;
    // The default rounding mode rounds halves to the even neighbour: 22.5 gives 22.
    return static_cast<int>(std::nearbyint(tenths));
  } catch (const std::exception&) {
    return fallback;
  }
}

// FillCombos runs here because ApplySettings selects list positions, which need the items in
// place. The argument is moved from at once, so the body reads parts_ only.
SettingsBinding::SettingsBinding(Parts parts) : parts_(std::move(parts)) {
  units_ = std::make_unique<UnitSelection>(parts_.widgets, parts_.closeMainWindow);
  units_->FillCombos();
  placements_ = std::make_unique<WindowPlacements>(parts_.widgets, parts_.mainWindow, parts_.toolWindows);
  placements_->Log = [this](const std::string& line) { Log(line); };
}

// Defined here, where UnitSelection and WindowPlacements are complete types, as their unique_ptr
// members need.
SettingsBinding::~SettingsBinding() = default;

void SettingsBinding::Log(const std::string& line) const {
  if (parts_.log) parts_.log(line);
}

// The menu item, once it exists, is the authority; the stored flag answers only while there is
// none. Numbers outside 1..10 read as unchecked.
bool SettingsBinding::ColorPrintChecked(int n) const {
  if (n < 1 || n > kColorPrintItemCount) return false;
  if (QAction* item = parts_.widgets.Action(ColorPrintItemName(n))) return item->isChecked();
  return colorPrints_[static_cast<std::size_t>(n)];
}

void SettingsBinding::SetColorPrintChecked(int n, bool checked) {
  if (n < 1 || n > kColorPrintItemCount) return;
  colorPrints_[static_cast<std::size_t>(n)] = checked;
  if (QAction* item = parts_.widgets.Action(ColorPrintItemName(n))) {
    // A QAction holds a check mark only when checkable, so this has to precede setChecked.
    item->setCheckable(true);
    item->setChecked(checked);
  }
}

// Works from the outer page control inwards. The helper returns the page really in front, or -1
// without the control, so an index out of range leaves the page as it is and SubPage goes to the
// sheet that is showing.
void SettingsBinding::ApplyPages(const INIinfoRec& s) {
  const auto open = [this](const char* name, int index) {
    auto* pages = parts_.widgets.As<QTabWidget>(name);
    if (!pages) return -1;
    if (index >= 0 && index < pages->count()) pages->setCurrentIndex(index);
    return pages->currentIndex();
  };
  const int section = open("pgctrl_main", s.Section);
  if (section == kAnalysisPage) {
    const int page = open("pgctrl_analysis", s.MainPage);
    if (page >= 0 && page < 5) open(kAnalysisSubPages[page], s.SubPage);
  } else if (section == kComparisonPage) {
    const int page = open("pgctrl_comparison", s.MainPage);
    if (page >= 0 && page < 3) open(kComparisonSubPages[page], s.SubPage);
  }
}

void SettingsBinding::CollectPages(INIinfoRec& s) const {
  // The sheets the operator chose: not one in front only while the program has taken theirs away.
  const auto current = [this](const char* name) { return std::max(parts_.toolWindows.ChosenPageIndex(name), 0); };
  s.Section = current("pgctrl_main");
  s.MainPage = 0;
  s.SubPage = 0;
  if (s.Section == kAnalysisPage) {
    s.MainPage = current("pgctrl_analysis");
    if (s.MainPage < 5) s.SubPage = current(kAnalysisSubPages[s.MainPage]);
  } else if (s.Section == kComparisonPage) {
    s.MainPage = current("pgctrl_comparison");
    if (s.MainPage < 3) s.SubPage = current(kComparisonSubPages[s.MainPage]);
  }
}

void SettingsBinding::ApplySettings(const INIinfoRec& s) {
  ApplyPages(s);
  storedPort_ = s.PortNum;
  language_ = s.Language;

  // The order matters: the stored indices put the units in effect first, and the edit masks come
  // last because they copy entries of UnitTypes.
  RegisterUnitConversions();
  // Must list the units in UnitQuantity's numeric order, which is also the order of UnitChoosers,
  // since the enum value is the subscript.
  const std::array<int, 7> unitIndices{s.Load, s.Distance, s.Stress, s.Density, s.Time, s.Temptr, s.Weight};
  for (const UnitChooser& chooser : UnitChoosers())
    units_->ApplyStoredIndex(chooser.Quantity, unitIndices[static_cast<std::size_t>(chooser.Quantity)]);
  BuildUnitTypes();
  units_->SetUnitEditMasks();

  // Bit n belongs to item n and bit 0 to none: a stored 10 checks items 1 and 3.
  for (int n = 1; n <= kColorPrintItemCount; ++n) SetColorPrintChecked(n, (s.ColorPrints & (1 << n)) != 0);

  if (auto* edit = parts_.widgets.As<TNumEdit>("nedt_TSpeed")) edit->SetText(SpeedText(s.TorsSpeed));
  if (auto* edit = parts_.widgets.As<TNumEdit>("nedt_ASpeed")) edit->SetText(SpeedText(s.AxialSpeed));

  for (int n = 1; n <= kAdvancedOptionCount; ++n) {
    const char* name = kAdvancedOptionBoxes[static_cast<std::size_t>(n - 1)];
    if (n == 4)
      parts_.widgets.With<QWidget>("pnl_ArchFF3", [](QWidget& panel) { panel.setVisible(true); });
    if (auto* box = parts_.widgets.As<QCheckBox>(name)) box->setChecked((s.AdvOptions & (1 << n)) != 0);
    // The first option switches the test method list directly and skips the hook; options 2 to 5
    // run the hook after their box is set, so that a handler reading the box finds the new state.
    if (n == 1) {
      if (QWidget* method = parts_.widgets.Widget("cbx_TestMethod"))
        method->setEnabled((s.AdvOptions & (1 << n)) != 0);
    } else if (OnAdvancedOptionApplied) {
      OnAdvancedOptionApplied(name);
    }
  }

  MaintDate = s.MaintDate;
  for (std::size_t i = 0; i < RecentFolders.size(); ++i)
    if (!s.Paths[i].empty()) RecentFolders[i] = s.Paths[i];
  // The open-data dialog starts from the data set last chosen, also in an earlier session.
  LastProduct = s.LastFile.Product;
  LastBatch = s.LastFile.Batch;
  LastSample = s.LastFile.Sample;
  Templates = s.Templates;

  TRegistry registry(parts_.registry.CurrentUser.empty() ? DefaultRegistryFiles() : parts_.registry,
                     [this](const std::string& line) { Log(line); });
  placements_->ReadAll(registry, [this](const std::string& line) { Log(line); });
}

// Call after ApplySettings, which supplies storedPort_. MapComPortItem turns a port number into a
// list position here and, with true, a position back into a port in CollectSettings. Position 0
// means no port, so nothing is connected then.
void SettingsBinding::ApplyPort(InstrumentLink& link, ILinkView& view) {
  const int item = link.MapComPortItem(storedPort_, false);
  if (storedPort_ != 0 && item == 0)
    Log("COM" + std::to_string(storedPort_) + " of the settings is not on this machine: no port selected");
  view.SetPortItemIndex(item);
  link.COMportCbChange();
  if (item == 0) return;
  try {
    link.ConnectPort(storedPort_);
  } catch (const std::exception& e) {
    // A port that cannot be opened stays closed; the operator can connect by hand.
    Log(e.what());
  }
}

void SettingsBinding::CollectSettings(INIinfoRec& s, InstrumentLink* link, ILinkView* view) {
  CollectPages(s);
  s.PortNum = link && view ? link->MapComPortItem(view->PortItemIndex(), true) : storedPort_;

  s.Load = units_->ChosenIndex(UnitQuantity::Load);
  s.Distance = units_->ChosenIndex(UnitQuantity::Distance);
  s.Stress = units_->ChosenIndex(UnitQuantity::Stress);
  s.Density = units_->ChosenIndex(UnitQuantity::Density);
  s.Time = units_->ChosenIndex(UnitQuantity::Time);
  s.Temptr = units_->ChosenIndex(UnitQuantity::Temperature);
  s.Weight = units_->ChosenIndex(UnitQuantity::Weight);
  s.Language = language_;

  s.ColorPrints = 0;
  for (int n = 1; n <= kColorPrintItemCount; ++n)
    if (ColorPrintChecked(n)) s.ColorPrints += 1 << n;

  // A speed that is no number is written as its default (which the next start reads anyway).
  if (auto* edit = parts_.widgets.As<TNumEdit>("nedt_TSpeed")) s.TorsSpeed = SpeedTenths(edit->Text(), s.TorsSpeed);
  // The value already in the record is the fallback, and it also stays when the edit is missing,
  // so the record's speeds must be filled beforehand.
  if (auto* edit = parts_.widgets.As<TNumEdit>("nedt_ASpeed")) s.AxialSpeed = SpeedTenths(edit->Text(), s.AxialSpeed);

  // Cleared before the sum: boxes 1 and 4 checked give 2 + 16 = 18, and a box that is not found
  // adds nothing.
  s.AdvOptions = 0;
  for (int n = 1; n <= kAdvancedOptionCount; ++n)
    if (auto* box = parts_.widgets.As<QCheckBox>(kAdvancedOptionBoxes[static_cast<std::size_t>(n - 1)]);
        box && box->isChecked())
      s.AdvOptions += 1 << n;

  s.MaintDate = MaintDate;
  for (std::size_t i = 0; i < RecentFolders.size(); ++i) s.Paths[i] = RecentFolders[i];
  s.LastFile.Product = LastProduct;
  s.LastFile.Batch = LastBatch;
  s.LastFile.Sample = LastSample;
  s.Templates = Templates;

  try {
    TRegistry registry(parts_.registry.CurrentUser.empty() ? DefaultRegistryFiles() : parts_.registry,
                       [this](const std::string& line) { Log(line); });
    placements_->WriteAll(registry);
  } catch (const std::exception& e) {
    // The settings file is still written; the next start finds the placements it had.
    Log(std::string("The window placements were not saved: ") + e.what());
  }
}
