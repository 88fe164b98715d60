/*
 * Stores the data set picked in the dialog in the slot matching a list row, and lets a list report
 * double clicks through an event filter.
 */
#include "ComparisonSlotChooser.h"

#include <QEvent>
#include <QListWidget>

#include "AnalysisPages.h"
#include "Screen.h"
#include "datasets/OpenDataDlg.h"

bool ChooseComparisonSlot(TOpenDataDlg& dialog, TAnalysisPages& pages, int selectedRow) {
  constexpr int kSlots = 8;
  // Rows count from 0, slots from 1: row 2 gives slot 3, while -1 or 8 gives slot 1.
  const int slot = selectedRow >= 0 && selectedRow < kSlots ? selectedRow + 1 : 1;
  const std::vector<int> chosen = ChooseDataSets(dialog, ComparisonSlotChoice());
  if (chosen.empty() || chosen.front() <= 0) return false;
  const TBusyCursor hourglass;
  return pages.CompareDataSet(slot, chosen.front());
}

namespace {

class DoubleClickFilter : public QObject {
public:
  // The list is the parent, so Qt deletes the filter with it.
  DoubleClickFilter(QListWidget& list, std::function<void(int)> handler)
      : QObject(&list), list_(list), handler_(std::move(handler)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonDblClick) return false;
    handler_(list_.currentRow());
    return true;
  }

private:
  QListWidget& list_;
  std::function<void(int)> handler_;
};

}  // namespace

void OnListDoubleClick(QListWidget& list, std::function<void(int selectedRow)> handler) {
  // Item views get their mouse events on the viewport, not on the list itself.
  list.viewport()->installEventFilter(new DoubleClickFilter(list, std::move(handler)));
}
