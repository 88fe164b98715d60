#pragma once
// "Data Files Selected" (Tlist_data_frm): the data sets an operation of the data management
// wizard works on, in a list with the columns "#", "Product", "Batch", "Sample", "Test Type" and
// "Test Date". "Add" picks data sets of the source database through the open-data dialog
// (several at once), "Delete" removes the selected rows, "OK" accepts the list, "Cancel" goes
// back to the last OK; a click on a column header sorts on it. The rows live in
// TDataSetSelection; the list view only shows them.
#include <functional>
#include <vector>

#include "Controls.h"
#include "DataSetSelection.h"

class QAction;
class QTreeWidget;

class Tlist_data_frm : public TForm {
public:
  // `choose` runs the open-data dialog over a source database ("Select Data Files", several at
  // once): the chosen SampleIDs, empty for Cancel.
  using ChooseFn = std::function<std::vector<int>(const std::string& sourceDatabase)>;
  Tlist_data_frm(TDataSetSelection::Lookup lookup, ChooseFn choose, TComponent* owner = nullptr,
                 QWidget* parent = nullptr);

  TDataSetSelection& Selection() { return selection_; }

  // OnShow: the rows from the last OK; the form then runs modally.
  int ShowList();

  // The toolbar's handlers (also for tests and the tour).
  void add_bitemClick();
  void del_bitemClick();
  void ok_bitemClick();
  void cancel_bitemClick();
  void FileListViewColumnClick(int column);
  // Selects the rows at these positions.
  void SelectRows(const std::vector<int>& positions);
  // Shows the rows of the selection, numbered 1..n.
  void NumberRows();

  QTreeWidget* FileListView = nullptr;
  QAction* add_bitem = nullptr;
  QAction* del_bitem = nullptr;
  QAction* ok_bitem = nullptr;
  QAction* cancel_bitem = nullptr;

private:
  TDataSetSelection selection_;
  ChooseFn choose_;
};
