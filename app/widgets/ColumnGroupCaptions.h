#pragma once
// A row of captions over groups of a grid's columns: each caption stands over its columns
// first..last (their shown part), following column resizes, hidden columns and sideways
// scrolling. A hidden caption takes no room; the row folds away while none is shown.
#include <QObject>
#include <QPointer>
#include <vector>

class QLabel;
class QTableView;
class QWidget;

class ColumnGroupCaptions : public QObject {
public:
  struct Group {
    QLabel* Caption;
    int First, Last;
  };
  // The captions become children of `row`; the link belongs to the row.
  ColumnGroupCaptions(QWidget* row, std::vector<Group> groups, QTableView* grid);

  void Align();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* row_;
  std::vector<Group> groups_;
  QPointer<QTableView> grid_;
  bool aligning_ = false;
};
