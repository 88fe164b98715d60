/*
 * Shows the data sets chosen for an operation and lets the operator add, remove and sort them
 * before accepting. The rows belong to the selection object; each command changes that object and
 * then calls NumberRows, which rebuilds the whole view from it. Row positions in the view
 * therefore match those in the selection, and deleting depends on this. OK stores the list and
 * closes the window, while Cancel only restores the stored list and leaves the window open.
 */
#include "ListDataForm.h"

#include <QHeaderView>

#include <algorithm>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Application.h"
#include "DateUtils.h"
#include "Dialogs.h"
#include "LxTranslator.h"
#include "ToolButtonFocusStyle.h"
#include "TranslationHook.h"

namespace {

QAction* Item(QToolBar* bar, const char* name, const char* caption, const char* hint) {
  QAction* a = bar->addAction(QString::fromUtf8(caption));
  a->setObjectName(name);
  a->setToolTip(QString::fromUtf8(hint));
  return a;
}

}  // namespace

Tlist_data_frm::Tlist_data_frm(TDataSetSelection::Lookup lookup, ChooseFn choose, TComponent* owner, QWidget* parent)
    : TForm(owner, parent), selection_(std::move(lookup)), choose_(std::move(choose)) {
  SetName("list_data_frm");
  SetCaption("Data Files Selected");
  auto* bar = new QToolBar(this);
  bar->setObjectName("list_tlbr");
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  add_bitem = Item(bar, "add_bitem", "Add", "Add a Data File");
  del_bitem = Item(bar, "del_bitem", "Delete", "Remove a Data File");
  ok_bitem = Item(bar, "ok_bitem", "OK", "Accept the changes and exit the form");
  cancel_bitem = Item(bar, "cancel_bitem", "Cancel", "Cancel the changes");
  QObject::connect(add_bitem, &QAction::triggered, this, [this] { Guarded([this] { add_bitemClick(); }); });
  QObject::connect(del_bitem, &QAction::triggered, this, [this] { Guarded([this] { del_bitemClick(); }); });
  QObject::connect(ok_bitem, &QAction::triggered, this, [this] { Guarded([this] { ok_bitemClick(); }); });
  QObject::connect(cancel_bitem, &QAction::triggered, this, [this] { Guarded([this] { cancel_bitemClick(); }); });
  // The commands stand on the form's Tab round before the list; Space or Enter runs one.
  TToolButtonFocusStyle::ApplyToBar(*bar);

  FileListView = new QTreeWidget(this);
  FileListView->setObjectName("FileListView");
  FileListView->setAccessibleName(QStringLiteral("Data Sets"));
  FileListView->setRootIsDecorated(false);
  FileListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FileListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FileListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FileListView->setAlternatingRowColors(false);
  // Grid lines between the cells; a selected row keeps the selection's colours.
  FileListView->setStyleSheet(
      "QTreeWidget::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"
      "QTreeWidget::item:selected { background: palette(highlight); color: palette(highlighted-text); }");
  // The order is fixed in two other places: NumberRows fills the texts by these positions, and a
  // header click passes the column's index to SortOn.
  FileListView->setHeaderLabels({"#", "Product", "Batch", "Sample", "Test Type", "Test Date"});
  FileListView->header()->setSectionsClickable(true);
  FileListView->header()->setStretchLastSection(false);
  QObject::connect(FileListView->header(), &QHeaderView::sectionClicked, this,
                   [this](int column) { Guarded([this, column] { FileListViewColumnClick(column); }); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(FileListView);
  resize(720, 300);
  // The form's translator for dictionary "Dictionary1" (captions, hints, grid cells and list items of every control);
  // it opens only when a dictionary exists, so as shipped no text changes.
  AddFormTranslator(*this, "Dictionary1",
                    {{"", "Hint"}, {"", "Caption"}, {"", "Cells"}, {"", "Items"}});
  TranslateForm(*this, "Dictionary1");
}

int Tlist_data_frm::ShowList() {
  selection_.FillList();
  NumberRows();
  return ShowModal();
}

void Tlist_data_frm::NumberRows() {
  // Clearing also drops the highlighted rows, so a handler has to collect them before it calls
  // this method.
  FileListView->clear();
  int n = 0;
  for (const DataSetListRow& r : selection_.Rows()) {
    auto* item = new QTreeWidgetItem(FileListView);
    // One text for each of the six headers, in their order. A data set without a known date gets
    // an empty cell.
    const std::string texts[] = {std::to_string(++n), r.Product, r.Batch, r.Sample, ListTestTypeName(r.TestType),
                                 r.DateKnown ? DateToStr(r.TestDate) : std::string()};
    for (int i = 0; i < 6; ++i) item->setText(i, QString::fromStdString(texts[i]));
  }
  // A column holding longer texts than its designed width widens to them.
  const int widths[] = {20, 185, 185, 65, 80, 80};
  // The column is fitted to its texts first and then held to its minimum: Sample texts needing 40
  // pixels give 65, texts needing 90 give 90.
  for (int i = 0; i < 6; ++i) {
    FileListView->resizeColumnToContents(i);
    FileListView->setColumnWidth(i, std::max(widths[i], FileListView->columnWidth(i)));
  }
}

void Tlist_data_frm::SelectRows(const std::vector<int>& positions) {
  FileListView->clearSelection();
  for (int p : positions)
    if (QTreeWidgetItem* item = FileListView->topLevelItem(p)) item->setSelected(true);
}

void Tlist_data_frm::add_bitemClick() {
  if (!choose_) return;
  const std::vector<int> ids = choose_(selection_.SourceDatabase);
  // Nothing chosen means the dialog was cancelled, and the list and its highlighted rows stay as
  // they are.
  if (ids.empty()) return;
  selection_.Add(ids);
  NumberRows();
}

void Tlist_data_frm::del_bitemClick() {
  // Positions are collected in ascending order before anything is removed, so they all refer to
  // the list as it is shown now.
  std::vector<int> positions;
  for (int i = 0; i < FileListView->topLevelItemCount(); ++i)
    if (FileListView->topLevelItem(i)->isSelected()) positions.push_back(i);
  selection_.Delete(positions);
  NumberRows();
}

void Tlist_data_frm::ok_bitemClick() {
  // The list is stored before the window closes, since ShowList starts the next showing from the
  // last accepted list.
  selection_.Ok();
  SetModalResult(mrOk);
}

void Tlist_data_frm::cancel_bitemClick() {
  // No modal result is set, so the window stays open with the rows of the last OK.
  selection_.Cancel();
  NumberRows();
}

void Tlist_data_frm::FileListViewColumnClick(int column) {
  // Column 0 holds the running number, which NumberRows assigns anew after each sort, so there is
  // nothing to sort on.
  if (column < 1) return;
  selection_.SortOn(column);
  NumberRows();
}
