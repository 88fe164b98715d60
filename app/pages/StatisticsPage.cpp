#include "StatisticsPage.h"

#include <algorithm>

#include <QAction>
#include <QLayoutItem>
#include <QBoxLayout>
#include <QPushButton>

#include "widgets/MainFormWidgets.h"
#include "ReportTemplates.h"
#include "StatisticsDataSetList.h"

namespace {
constexpr const char* kStatisticsPage = "tbsht_Statistics";
}  // namespace

StatisticsPage::StatisticsPage(MainFormWidgets& widgets, Guard guard)
    : widgets_(widgets), guard_(std::move(guard)), view_(widgets) {
  widgets_.WhenBuilt(kStatisticsPage, [this] { PreparePage(); });
}

void StatisticsPage::PreparePage() {
  view_.PrepareGrid();
  // The result groups stand at their own heights at the top of their columns, each column as
  // wide as its groups: a column whose groups the list does not offer takes no room.
  if (QWidget* results = widgets_.Widget("pnl_StatResults"))
    if (auto* columns = qobject_cast<QBoxLayout*>(results->layout())) {
      for (int i = 0; i < columns->count(); ++i) columns->setStretch(i, 0);
      QLayoutItem* last = columns->count() > 0 ? columns->itemAt(columns->count() - 1) : nullptr;
      if (auto* column = last ? qobject_cast<QBoxLayout*>(last->layout()) : nullptr) column->addStretch(1);
      columns->addStretch(1);
    }
  // The inputs are as wide as their numbers, their units beside them; the bin size's two
  // fields line up.
  for (const char* name : {"nedt_ArchFF3", "nedt_BinDim3", "nedt_BinHt3", "nedt_ZuriIndex3", "nedt_WAngle"})
    if (QWidget* edit = widgets_.Widget(name))
      edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000000.000")) + 12);
  QWidget* binLabels[] = {widgets_.Widget("lbl_BinDim3"), widgets_.Widget("lbl_BinHt3")};
  if (binLabels[0] && binLabels[1]) {
    const int width = std::max(binLabels[0]->sizeHint().width(), binLabels[1]->sizeHint().width());
    for (QWidget* label : binLabels) label->setMinimumWidth(width);
  }
  view_.ShowResultGroups(ResultGroupsFor({}));
  if (QAction* add = widgets_.Action("add_bitem")) {
    add->setToolTip(QStringLiteral("Add Data Files"));
    QObject::connect(add, &QAction::triggered, add, [this] {
      guard_([this] {
        if (list_ && chooser_) list_->add_bitemClick(chooser_("Add Data Files to List"));
      });
    });
  }
  if (QAction* del = widgets_.Action("del_bitem")) {
    del->setToolTip(QStringLiteral("Remove Data Files"));
    QObject::connect(del, &QAction::triggered, del, [this] {
      guard_([this] {
        if (list_) list_->del_bitemClick();
      });
    });
  }
  UpdateItems();
}

StatisticsPage::~StatisticsPage() = default;

void StatisticsPage::Connect(TDbConnection& connection) {
  store_ = std::make_unique<ReportTemplateStore>(connection);
  list_ = std::make_unique<StatisticsDataSetList>(*store_, view_);
  // The statistics slots are read now; the result groups show them when the page is built.
  list_->LoadStatisticsDataSets();
  if (widgets_.IsBuilt(kStatisticsPage)) UpdateItems();
}

void StatisticsPage::ShowStoredList() {
  if (!list_) return;
  if (widgets_.IsBuilt(kStatisticsPage)) {
    list_->ShowStoredList();
    return;
  }
  // The slots follow the stored list at once; its grid is filled when the page is built.
  list_->LoadStatisticsDataSets();
  widgets_.WhenBuilt(kStatisticsPage, [this] { list_->ShowStoredList(); });
}

StatisticsDataSetList* StatisticsPage::List() {
  widgets_.EnsureBuilt(kStatisticsPage);
  return list_.get();
}

void StatisticsPage::SetChooser(Chooser chooser) {
  chooser_ = std::move(chooser);
  // The items show the chooser's state when the page is built.
  if (widgets_.IsBuilt(kStatisticsPage)) UpdateItems();
}

void StatisticsPage::StoredDataSetsChanged(const std::function<void(const std::string&)>& log) {
  if (!list_) return;
  for (const int id : list_->StoredDataSetsChanged())
    if (log)
      log("Statistics data set (SampleID " + std::to_string(id) +
          ") is no longer in the database; it leaves the statistics list.");
}

void StatisticsPage::UpdateItems() {
  if (QAction* add = widgets_.Action("add_bitem")) add->setEnabled(list_ && chooser_);
  if (QAction* del = widgets_.Action("del_bitem")) del->setEnabled(list_ != nullptr);
}
