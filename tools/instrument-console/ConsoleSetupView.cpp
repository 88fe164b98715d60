/*
 * Keeps what the set-up controls hold in one map, so that a template applied through the setters
 * can be read back. A control gets its entry at the first write.
 */
#include "ConsoleSetupView.h"

#include <algorithm>
#include <vector>

#include "FloatFormat.h"
#include "Settings.h"

namespace {

using enum SetupControl;

// Radio buttons that clear each other.
const std::vector<std::vector<SetupControl>> kRadioGroups{
    {rbtn_ZuriTest, rbtn_TimeTest, rbtn_WallTest, rbtn_DensTest},
    {rbtn_EvenSpace, rbtn_Progression},
    {rbtn_AutoNo, rbtn_ManualNo},
};

}  // namespace

ConsoleSetupView::ConsoleSetupView() {
  const INIinfoRec defaults;
  SetText(nedt_TSpeed, FloatToStrF(defaults.TorsSpeed / 10.0, ffFixed, 15, 1));
  SetText(nedt_ASpeed, FloatToStrF(defaults.AxialSpeed / 10.0, ffFixed, 15, 1));
  for (SetupControl c : {nedt_MaxStress, nedt_EvenSpace, nedt_Time, nedt_CondStress}) SetText(c, "0");
}

// A control not yet written reads as the Control defaults (enabled, unchecked, index -1) and gains
// no entry by being read.
const ConsoleSetupView::Control& ConsoleSetupView::Get(SetupControl c) const {
  static const Control kUntouched;
  const auto it = controls_.find(c);
  return it == controls_.end() ? kUntouched : it->second;
}

void ConsoleSetupView::SetChecked(SetupControl c, bool checked) {
  if (checked)
    for (const auto& group : kRadioGroups)
      if (std::find(group.begin(), group.end(), c) != group.end())
        for (SetupControl other : group) controls_[other].checked = false;
  // Set after the group is cleared, because that loop clears c as well.
  controls_[c].checked = checked;
}

void ConsoleSetupView::SetItemIndex(SetupControl c, int index) {
  Control& control = controls_[c];
  control.index = index;
  // An index outside the list, such as -1, is stored but leaves the text as it was.
  if (index >= 0 && index < static_cast<int>(control.items.size()))
    control.text = control.items[static_cast<std::size_t>(index)];
}
