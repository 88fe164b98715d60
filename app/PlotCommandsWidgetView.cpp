/*
 * Answers the plot commands' questions about the page by building widget names from numbers and
 * reading their state. A missing widget counts as not checked, so a caller gets false rather than
 * an error. Sample names come from the lookup function given at construction, not from a widget.
 */
#include "PlotCommandsWidgetView.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include "Format.h"
#include "MainFormWidgets.h"
#include "QtGraphics.h"

TPlotCommandsWidgetView::TPlotCommandsWidgetView(const MainFormWidgets& widgets, SampleLookup lookup)
    : widgets_(widgets), lookup_(std::move(lookup)) {}

bool TPlotCommandsWidgetView::OverPointsChecked(int which) const {
  // A which of 1 reads rbtn_overpts1.
  auto* button = widgets_.As<QRadioButton>(Format("rbtn_overpts%d", {which}));
  return button && button->isChecked();
}

bool TPlotCommandsWidgetView::ColorPrintChecked(int tag) const {
  QAction* item = widgets_.Action(Format("PrntColor%d_bitem", {tag}));
  return item && item->isChecked();
}

void TPlotCommandsWidgetView::SetPageLabelColor(const std::string& labelName, TColor color) {
  auto* label = widgets_.As<QLabel>(labelName);
  if (!label) return;
  // Changes one colour in a copy of the label's palette, so its other colours stay.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ToQColor(color));
  label->setPalette(palette);
}

bool TPlotCommandsWidgetView::PlotListChecked(int index) const {
  auto* list = widgets_.As<QListWidget>("lvw_plotlist");
  // The range is tested first because item() returns null outside it.
  if (!list || index < 0 || index >= list->count()) return false;
  return list->item(index)->checkState() == Qt::Checked;
}

bool TPlotCommandsWidgetView::SampleIdentity(int sampleId, std::string& product, std::string& batch,
                                             std::string& sample) {
  // Id 0 stands for no sample. Whenever the result is false, the three output strings are left
  // untouched.
  if (!lookup_ || sampleId == 0) return false;
  const std::optional<SampleInfoRow> row = lookup_(sampleId);
  if (!row) return false;
  product = row->ProductName;
  batch = row->BatchNumber;
  sample = row->SampleNumber;
  return true;
}
