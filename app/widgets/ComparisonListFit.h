#pragma once
// The Comparison page's list of data sets gives rows to the graph above it where the window is
// too short for both: the list is as tall as its slots while the graph shown on the page has the
// length its Y axes' titles need, and otherwise gives up as many rows as the graph lacks, down
// to a few (the others scroll). The graph's axes are measured after each of its paints, so a
// longer title, a larger font or a taller window frame is met as it comes, and the rows come
// back once the window has room again.
#include <QObject>
#include <QPointer>

#include <vector>

class QListWidget;
class TxXYPlot;

class TComparisonListFit : public QObject {
public:
  // The fit belongs to the list. `rowHeight` and `frame` give the list's height for a number
  // of rows (frame: what the list takes besides its rows); it shows leastRows..mostRows.
  TComparisonListFit(QListWidget* list, std::vector<TxXYPlot*> plots, int rowHeight, int frame, int mostRows,
                     int leastRows);

  int Rows() const { return rows_; }
  // The list's rows set from the shown graph's last paint.
  void Fit();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // How many pixels the shown graph's Y axes lack for their titles (negative: to spare);
  // 0 and false when no graph of the list's window is shown.
  bool AxisTitlesLack(int& lack) const;
  void SetRows(int rows);

  QListWidget* list_;
  std::vector<QPointer<TxXYPlot>> plots_;
  int rowHeight_, frame_, mostRows_, leastRows_;
  int rows_;
  bool pending_ = false;
};
