#pragma once
// The seven measurement-unit choosers of the Setup page ("Measurement Units"). A unit has two
// values while the program runs: the unit in effect (its index and conversion type, fixed from
// start-up to close, because the unit types are built once) and the combo's choice, which the
// settings keep at close and which therefore takes effect at the next start. The warning icon
// beside a combo shows exactly while the two differ and the operator declined the restart.
//
// Also here: the texts that carry a quantity's unit (labels, column titles, header sections,
// plot axis titles) and the masks and limits of the numeric edits that hold unit values.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ConvTypes.h"
#include "Units.h"

class MainFormWidgets;
class TNumEdit;

inline constexpr const char* kUnitRestartHint =
    "This measurement unit change will not take \neffect until the software is restarted.";
inline constexpr const char* kUnitRestartQuestion =
    "Sarnix Vuzi Pro must be restarted for this change to take effect.\nDo you wish to exit now?";

struct UnitChooser {
  UnitQuantity Quantity;
  const char* Combo;
  const char* Icon;
  std::vector<const char*> Items;
};

// The seven choosers in the order the settings apply them: load, distance, stress, density,
// time, temperature, weight.
const std::vector<UnitChooser>& UnitChoosers();
const UnitChooser& ChooserOf(UnitQuantity quantity);
// The unit index in effect (LoadUnitIndex, ...) and the conversion type variable of a quantity.
std::uint8_t& UnitIndexOf(UnitQuantity quantity);
TConvType& UnitTypeOf(UnitQuantity quantity);

// Where a quantity's unit text U goes.
enum class UnitTitleKind {
  Text,           // the control's text := U
  SpacedText,     // := " " + U
  Column,         // title of column Index := "(U)"
  HeaderSection,  // section Index of a header control := "(U)"
  HeaderCell,     // cell Index of row 0 := "(U)"
  XAxis,          // title of X axis Index := Prefix + "(U)"
  YAxis,          // title of Y axis Index := Prefix + "(U)"
  XAxisUnit,      // title of X axis Index: its words kept (they follow the test type), "(U)" after them
};
struct UnitTitleTarget {
  std::string Control;
  UnitTitleKind Kind;
  int Index = 0;
  std::string Prefix;
};
std::vector<UnitTitleTarget> UnitTitleTargets(UnitQuantity quantity);
// The text a target gets for unit text U.
std::string UnitTitleText(const UnitTitleTarget& target, const std::string& unit);

// The mask of an edit holding values of unit type entry `entry`: a nine per digit of the
// display maximum (a value within 0.005 of a power of ten counts as that power), then "." and
// a nine per display decimal, then ";1; ".
std::string UnitEditMask(const UnitTypeRec& entry);
// Mask, minimum and maximum from the entry; the default value is the minimum.
void SetNumEditMasks(const std::vector<TNumEdit*>& edits, const UnitTypeRec& entry);

class UnitSelection {
public:
  // closeMainWindow runs the window's normal close (which may still be cancelled).
  UnitSelection(MainFormWidgets& widgets, std::function<void()> closeMainWindow);

  // The combos' items; their change handlers.
  void FillCombos();
  // A stored index: the combo and the unit in effect take it, then the change handler runs
  // (which finds nothing changed and asks nothing).
  void ApplyStoredIndex(UnitQuantity quantity, int index);
  // The combo's choice (which the running program may not show yet).
  int ChosenIndex(UnitQuantity quantity) const;
  // The change handler of a quantity's combo.
  void UnitsChange(UnitQuantity quantity);
  // The unit-bearing edits get masks and limits of the unit types in effect.
  void SetUnitEditMasks();
  // Every quantity's texts with the unit in effect; for controls set up after the settings
  // were applied (the result pages' grids and plots).
  void RetitleAll();

private:
  void Retitle(UnitQuantity quantity);
  void SetTitle(const UnitTitleTarget& target, const std::string& text);

  MainFormWidgets& widgets_;
  std::function<void()> closeMainWindow_;
};
