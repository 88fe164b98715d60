/*
 * Trades list rows against plot height in a loop: a plot's paint schedules Fit, Fit compares the
 * title lengths with the axis lengths, and SetRows fixes the list's height, which can resize the
 * plots and so paint them again. The loop rests once the row count stays the same.
 */
#include "ComparisonListFit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "PlotAxis.h"
#include "PlotComponent.h"
#include "QtGraphics.h"

// A row height of at least 1 keeps Fit's divisions defined, and leastRows is capped at mostRows
// because std::clamp needs its bounds in order.
TComparisonListFit::TComparisonListFit(QListWidget* list, std::vector<TxXYPlot*> plots, int rowHeight, int frame,
                                       int mostRows, int leastRows)
    : QObject(list),
      list_(list),
      rowHeight_(std::max(1, rowHeight)),
      frame_(frame),
      mostRows_(mostRows),
      leastRows_(std::min(leastRows, mostRows)),
      rows_(mostRows) {
  for (TxXYPlot* plot : plots) {
    if (!plot) continue;
    plots_.emplace_back(plot);
    plot->installEventFilter(this);
  }
  SetRows(mostRows_);
}

bool TComparisonListFit::eventFilter(QObject* watched, QEvent* event) {
  // The plot lays its axes out as it paints: the fit reads them once the paint is over.
  if (event->type() == QEvent::Paint && !pending_) {
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      Fit();
    });
  }
  return QObject::eventFilter(watched, event);
}

bool TComparisonListFit::AxisTitlesLack(int& lack) const {
  bool shown = false;
  lack = 0;
  for (const QPointer<TxXYPlot>& plot : plots_) {
    // A plot may be gone (its QPointer is then null) or stand in another window, where the list
    // takes no room from it.
    if (!plot || !plot->isVisible() || plot->window() != list_->window()) continue;
    for (int i = 0; i < plot->YAxisCount(); ++i) {
      TxPlotAxis* axis = plot->YAxis(i);
      if (!axis || !axis->Visible() || !axis->TitleShow() || axis->Title().empty() || axis->ScaleLength() <= 0) continue;
      const int title =
          QFontMetrics(ToQFont(axis->TitleFont()->Value())).horizontalAdvance(QString::fromStdString(axis->Title()));
      const int axisLack = title - axis->ScaleLength();
      lack = shown ? std::max(lack, axisLack) : axisLack;
      shown = true;
    }
  }
  return shown;
}

void TComparisonListFit::Fit() {
  int lack = 0;
  if (!AxisTitlesLack(lack)) return;
  int rows = rows_;
  // Rows given up round up, rows taken back round down: at 20 pixels a row, a lack of 45 costs (45
  // + 19) / 20 = 3 rows, while 45 to spare returns 2.
  if (lack > 0)
    rows -= (lack + rowHeight_ - 1) / rowHeight_;
  else
    rows += -lack / rowHeight_;  // only whole rows the graph can spare
  SetRows(std::clamp(rows, leastRows_, mostRows_));
}

void TComparisonListFit::SetRows(int rows) {
  rows_ = rows;
  const int height = rows * rowHeight_ + frame_;
  if (list_->minimumHeight() != height || list_->maximumHeight() != height) list_->setFixedHeight(height);
}
