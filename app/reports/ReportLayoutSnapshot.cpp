/*
 * Records the layout state of a form's report controls and later writes it back to the same
 * controls. Of walks the form's components and keeps one entry per control; Restore goes through
 * those entries in the same order. The entries hold plain pointers, so the controls must still
 * exist when Restore runs, and controls added after the snapshot are left alone.
 */
#include "ReportLayoutSnapshot.h"

#include "controls/RbCustomLabel.h"
#include "controls/RbPrintable.h"
#include "layout/RbBand.h"

namespace {
// A control that is neither a printable nor a band yields an empty list, which RestoreLengths
// takes to mean that there is nothing to put back.
std::vector<double> StoredLengths(const TRbControl& control) {
  if (const auto* printable = dynamic_cast<const TRbPrintable*>(&control)) return printable->Size().StoredValues();
  if (const auto* band = dynamic_cast<const TRbCustomBand*>(&control)) return band->Size().StoredValues();
  return {};
}

// Puts the stored lengths back and lays the control out with them.
void RestoreLengths(TRbControl& control, const std::vector<double>& lengths) {
  // Unchanged lengths end the call here, so a control that kept its size is not laid out again and
  // a repeated call costs little.
  if (lengths.empty() || StoredLengths(control) == lengths) return;
  TRbUnitBase* size = nullptr;
  if (auto* printable = dynamic_cast<TRbPrintable*>(&control)) size = &printable->Size();
  else if (auto* band = dynamic_cast<TRbCustomBand*>(&control)) size = &band->Size();
  if (!size) return;
  size->SetStoredValues(lengths);
  size->ApplyToControl();
}
}  // namespace

TReportLayoutSnapshot TReportLayoutSnapshot::Of(const TComponent& form) {
  TReportLayoutSnapshot snapshot;
  for (int i = 0; i < form.ComponentCount(); ++i) {
    auto* control = dynamic_cast<TRbControl*>(form.Components(i));
    if (!control) continue;
    ControlState state;
    state.control = control;
    state.enabled = control->Enabled();
    state.size = StoredLengths(*control);
    // The printable and label flags record the outcome of these casts, so that Restore can use
    // static casts. A band sets neither: only its enabled state and its lengths are kept.
    if (const auto* printable = dynamic_cast<const TRbPrintable*>(control)) {
      state.printable = true;
      state.alignment = printable->Alignment();
      state.alignToBand = printable->AlignToBand();
    }
    if (const auto* label = dynamic_cast<const TRbCustomLabel*>(control)) {
      state.label = true;
      state.caption = label->Caption();
      state.autoSize = label->AutoSize();
      state.autoStretch = label->AutoStretch();
      state.wordWrap = label->WordWrap();
      state.holdsTextValue = label->HoldsTextValue;
    }
    snapshot.controls_.push_back(std::move(state));
  }
  return snapshot;
}

// The order matters: text flags and alignment go back first, as setting them may move or resize
// the control, and the lengths follow so that they have the last word. Most setters are called
// only for a value that differs, which spares unchanged controls the work.
void TReportLayoutSnapshot::Restore() const {
  for (const ControlState& state : controls_) {
    TRbControl& control = *state.control;
    if (control.Enabled() != state.enabled) control.SetEnabled(state.enabled);
    auto* label = state.label ? static_cast<TRbCustomLabel*>(&control) : nullptr;
    if (label) {
      if (label->AutoSize() != state.autoSize) label->StoreAutoSize(state.autoSize);
      if (label->AutoStretch() != state.autoStretch) label->SetAutoStretch(state.autoStretch);
      if (label->WordWrap() != state.wordWrap) label->SetWordWrap(state.wordWrap);
      label->HoldsTextValue = state.holdsTextValue;
    }
    if (state.printable) {
      auto& printable = static_cast<TRbPrintable&>(control);
      if (printable.AlignToBand() != state.alignToBand) printable.SetAlignToBand(state.alignToBand);
      if (printable.Alignment() != state.alignment) printable.SetAlignment(state.alignment);
    }
    RestoreLengths(control, state.size);
    if (label) {
      // The lines are broken afresh at the width put back; a text sized to its caption may nudge
      // its lengths doing so, and they are put back once more.
      if (label->Caption() != state.caption) label->SetCaption(state.caption);
      else label->WrapLines();
      RestoreLengths(control, state.size);
    }
  }
}
