#include "StatisticsPage.h"

#include <QAction>
#include <QBoxLayout>
#include <QPushButton>

#include "widgets/MainFormWidgets.h"
#include "ReportTemplates.h"
#include "StatisticsDataSetList.h"

StatisticsPage::StatisticsPage(MainFormWidgets& widgets, Guard guard)
    : widgets_(widgets), guard_(std::move(guard)), view_(widgets) {
  view_.PrepareGrid();
  // The result groups stand at their own heights at the top of their column.
  if (QWidget* results = widgets_.Widget("pnl_StatResults"))
    if (auto* column = qobject_cast<QBoxLayout*>(results->layout())) column->addStretch(1);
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
  list_->LoadStatisticsDataSets();
  UpdateItems();
}

void StatisticsPage::SetChooser(Chooser chooser) {
  chooser_ = std::move(chooser);
  UpdateItems();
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
