/*
 * Adds the axis pages' own behaviour to the common editor page: after the base has built the
 * controls, it hooks up the two copy buttons. A copy moves values from control to control without
 * touching the plot, and the commit handler then passes them on together.
 */
#include "PlotEditorAxisPage.h"

#include "xEditorButtons.h"
#include "xEditorChoices.h"
#include "xEditorEdit.h"

TxPlotAxisPage::TxPlotAxisPage(bool yAxis)
    : TxPlotEditorPage(yAxis ? TxPlotEditorPageKind::YAxis : TxPlotEditorPageKind::XAxis), y_(yAxis) {}

void TxPlotAxisPage::Build(TComponent& owner, TxComponentEditorPageControl& host, TxPlotComponent& plot) {
  // The base goes first, because the look-ups below need the controls to exist.
  TxPlotEditorPage::Build(owner, host, plot);
  TxPlotEditorBinding& b = Binding();
  const std::string prefix = b.Prefix();
  // Buttons are looked up by their full name with the page's prefix, the fields in CopyDefault by
  // property name without it.
  if (auto* button = b.Control<TxComponentEditorButton>(prefix + "CursorCopyDefaultButton"))
    button->OnClick = [this](TxComponentEditorButton*) { CopyDefault(false); };
  if (auto* button = b.Control<TxComponentEditorButton>(prefix + "LegendCopyDefaultButton"))
    button->OnClick = [this](TxComponentEditorButton*) { CopyDefault(true); };
  // The Y page's Cartesian child reference list is filled when the page loads, not on drop-down.
  if (y_)
    if (auto* combo = b.Control<TxComponentEditorComboBox>("CartesianChildRefAxisName")) combo->OnDropDown = nullptr;
}

void TxPlotAxisPage::CopyDefault(bool legend) {
  TxPlotEditorBinding& b = Binding();
  const std::string to = legend ? "Legend" : "Cursor";
  auto combo = [&](const std::string& p) { return b.Control<TxComponentEditorComboBox>(p); };
  auto edit = [&](const std::string& p) { return b.Control<TxComponentEditorEdit>(p); };
  // These look-ups are used unchecked, so the page's table must keep a row for each property named
  // here.
  combo(to + "FormatStyle")->SetItemIndexSilently(combo("LabelsFormatStyle")->ItemIndex());
  combo(to + "DateTimeFormat")->SetTextSilently(combo("DateTimeFormat")->Text());
  combo(to + "PrecisionStyle")->SetItemIndexSilently(combo("LabelsPrecisionStyle")->ItemIndex());
  edit(to + "Precision")->SetStringSilently(edit("LabelsPrecision")->AsString());
  edit(to + "MinLength")->SetStringSilently(edit("LabelsMinLength")->AsString());
  b.Control<TxComponentEditorCheckBox>(to + "MinLengthAutoAdjust")
      ->SetCheckedSilently(b.Control<TxComponentEditorCheckBox>("LabelsMinLengthAutoAdjust")->Checked());
  if (b.OnCommit) b.OnCommit();
}
