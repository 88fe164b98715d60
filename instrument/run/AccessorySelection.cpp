#include "AccessorySelection.h"

#include <algorithm>

#include "Accessories.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "NumberHelpers.h"
#include "ProgramState.h"
#include "TestSettings.h"
#include "Units.h"

namespace {

// The part code is the first seven characters of an item.
constexpr std::size_t kPartCodeLength = 7;

bool SamePartCode(const std::string& item, const std::string& partNo) {
  return item.compare(0, kPartCodeLength, partNo, 0, kPartCodeLength) == 0 &&
         std::min(item.size(), kPartCodeLength) == std::min(partNo.size(), kPartCodeLength);
}

}  // namespace

std::string AccessorySelection::LidItemText(int lidIndex) {
  return Lids[lidIndex].PartNo + ": " + Lids[lidIndex].Description;
}

std::string AccessorySelection::TroughItemText(int troughIndex) {
  return Troughs[troughIndex].PartNo + ": " + Troughs[troughIndex].Description;
}

void AccessorySelection::cbx_TroughSelect() {
  const int item = view_.TroughItemIndex();
  if (item < 0 || item >= Troughs.kCount) throw ERangeError("Range check error: trough item " + std::to_string(item));
  TroughIndex = static_cast<std::uint8_t>(item + 1);
  FillLidList();
}

void AccessorySelection::FillLidList() {
  // Trough 1 (6 inch) takes the lids of size 0, trough 2 (5 inch) those of size 1; wall
  // friction and bulk density tests use the wall friction lids, the flow function tests the
  // vane lids.
  const int size = TroughIndex == 2 ? 1 : 0;
  const int wallFriction = SetupTestType > ttTimeZuriFunction ? 1 : 0;
  lidItems_.clear();
  for (int i = Lids.kLow; i <= Lids.kHigh; ++i)
    if (Lids[i].Size == size && Lids[i].WallFriction == wallFriction) lidItems_.push_back(LidItemText(i));
  view_.SetLidItems(lidItems_);
  view_.SetLidItemIndex(lidItems_.empty() ? -1 : LidItemIndex(LidIndex));
  cbx_LidSelect();
}

void AccessorySelection::cbx_LidSelect() {
  LidIndex = static_cast<std::uint8_t>(LidIndexOfItem(view_.LidItemIndex()));
  const UnitTypeRec& unit = UnitTypes[utSetupStress];
  const double maximum = LoadToStress(5000);
  const double minimum = maximum / 2;
  const double byDefault = SetupTestType == ttTimeZuriFunction ? minimum : maximum;

  // The entry shows the display unit: what it holds is taken back to kilopascals before it is
  // limited to the lid's range, and the range it checks typing against is in its own unit.
  double value = byDefault;
  if (view_.MaxStressEnabled()) {
    try {
      value = ConvertUnitValue(unit, false, static_cast<float>(TolerantStrToFloat(view_.MaxStressText())));
    } catch (const EConvertError&) {
      value = byDefault;  // no number in the entry: the lid's default
    }
  }
  value = LimitValue(value, minimum, maximum);
  view_.SetMaxStressRange(ConvertUnitValue(unit, true, static_cast<float>(minimum)),
                          ConvertUnitValue(unit, true, static_cast<float>(maximum)));
  const float shown = ConvertUnitValue(unit, true, static_cast<float>(value));
  view_.SetMaxStressText(FloatToStrF(shown, ffFixed, 7, unit.DisplayPlaces));
}

int AccessorySelection::LidIndexOfItem(int itemIndex) const {
  if (itemIndex < 0 || static_cast<std::size_t>(itemIndex) >= lidItems_.size()) return 1;
  for (int i = Lids.kLow; i <= Lids.kHigh; ++i)
    if (SamePartCode(lidItems_[static_cast<std::size_t>(itemIndex)], Lids[i].PartNo)) return i;
  return 1;
}

int AccessorySelection::LidItemIndex(int lidIndex) const {
  if (lidIndex < Lids.kLow || lidIndex > Lids.kHigh) return 0;
  for (std::size_t k = 0; k < lidItems_.size(); ++k)
    if (SamePartCode(lidItems_[k], Lids[lidIndex].PartNo)) return static_cast<int>(k);
  return 0;
}

int AccessorySelection::LidIndexOfPartNo(const std::string& partNo) {
  for (int i = Lids.kLow; i <= Lids.kHigh; ++i)
    if (Lids[i].PartNo == partNo) return i;
  return 1;
}

int AccessorySelection::TroughIndexOfPartNo(const std::string& partNo) {
  for (int i = Troughs.kLow; i <= Troughs.kHigh; ++i)
    if (Troughs[i].PartNo == partNo) return i;
  return 1;
}
