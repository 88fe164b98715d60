/*
 * Answers the plot commands by finding widgets by name at each call, so no widget state is cached
 * here. A button, item or list that is not found counts as unchecked. Colours go the other way: a
 * plot line's colour passes through ReadableOn before it becomes a label's text colour. Data set
 * identities come from the lookup function given to the constructor.
 */
#include "PlotCommandsWidgetView.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QColor>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include "Format.h"
#include "widgets/MainFormWidgets.h"
#include "QtGraphics.h"

namespace {

// Relative luminance as in WCAG: each sRGB channel is made linear, then weighted, giving 0 for
// black and 1 for white.
double Luminance(const QColor& c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The line's colour as text on `ground`: kept where it reads, otherwise moved towards black (or
// white on a dark ground) step by step until it stands out as plainly as ordinary text.
QColor ReadableOn(const QColor& ink, const QColor& ground) {
  constexpr double kReadable = 4.5;
  // Near 0.18 black and white contrast equally with the ground (about 4.6 each), so the chosen end
  // always reaches 4.5 by step 20.
  const QColor end = Luminance(ground) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
  QColor result = ink;
  // Yellow on white starts at a contrast of about 1.07 and stops at step 11, with red and green at
  // 0.45 and a contrast near 5.
  for (int step = 1; step <= 20 && Contrast(result, ground) < kReadable; ++step) {
    const double t = step / 20.0;
    result = QColor::fromRgbF(ink.redF() + (end.redF() - ink.redF()) * t, ink.greenF() + (end.greenF() - ink.greenF()) * t,
                              ink.blueF() + (end.blueF() - ink.blueF()) * t);
  }
  return result;
}

}  // namespace

TPlotCommandsWidgetView::TPlotCommandsWidgetView(const MainFormWidgets& widgets, SampleLookup lookup)
    : widgets_(widgets), lookup_(std::move(lookup)) {}

bool TPlotCommandsWidgetView::OverPointsChecked(int which) const {
  auto* button = widgets_.As<QRadioButton>(Format("rbtn_overpts%d", {which}));
  return button && button->isChecked();
}

bool TPlotCommandsWidgetView::ColorPrintChecked(int tag) const {
  QAction* item = widgets_.Action(Format("PrntColor%d_bitem", {tag}));
  return item && item->isChecked();
}

void TPlotCommandsWidgetView::SetPageLabelColor(const std::string& labelName, TColor color) {
  // A label of a pane whose controls wait takes its colour when built.
  widgets_.With<QLabel>(labelName, [color](QLabel& label) {
    QPalette palette = label.palette();
    // Contrast is measured against the label's own background role, so a label on a dark pane is
    // lightened instead.
    palette.setColor(QPalette::WindowText, ReadableOn(ToQColor(color), palette.color(label.backgroundRole())));
    label.setPalette(palette);
  });
}

bool TPlotCommandsWidgetView::PlotListChecked(int index) const {
  auto* list = widgets_.As<QListWidget>("lvw_plotlist");
  if (!list || index < 0 || index >= list->count()) return false;
  return list->item(index)->checkState() == Qt::Checked;
}

bool TPlotCommandsWidgetView::SampleIdentity(int sampleId, std::string& product, std::string& batch,
                                             std::string& sample) {
  // The three outputs are written only when true is returned; id 0 never reaches the lookup.
  if (!lookup_ || sampleId == 0) return false;
  const std::optional<SampleInfoRow> row = lookup_(sampleId);
  if (!row) return false;
  product = row->ProductName;
  batch = row->BatchNumber;
  sample = row->SampleNumber;
  return true;
}
