#include "ToolWindowWiring.h"

#include <algorithm>

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "widgets/ControlInventory.h"
#include "widgets/ComparisonSheetRows.h"
#include "widgets/DockedPaneFill.h"
#include "DkDock.h"
#include "DkItems.h"
#include "DkPopupMenu.h"
#include "DkToolWindow.h"
#include "widgets/MainFormWidgets.h"

namespace {

// The Display grid's columns: the row's name, then the Graph, Results and Data boxes.
constexpr int kRowNameWidth = 140;
constexpr int kBoxColumnWidth = 52;

// The column of a pane box by the kind of pane its window shows.
int BoxColumn(const std::string& box) {
  const std::string window = ToolWindowName(PaneBoxTag(box));
  if (window.find("Graph") != std::string::npos) return 1;
  if (window.find("Res") != std::string::npos) return 2;
  return 3;
}

QGridLayout* NewRowLayout(QWidget* row) {
  delete row->layout();
  auto* grid = new QGridLayout(row);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(0);
  grid->setColumnMinimumWidth(0, kRowNameWidth);
  for (int c = 1; c <= 3; ++c) grid->setColumnMinimumWidth(c, kBoxColumnWidth);
  return grid;
}

}  // namespace

ToolWindowWiring::ToolWindowWiring(TComponent& owner, MainFormWidgets& widgets,
                                   TToolWindowWidgetView::ItemLookup menuItems, Guard guard)
    : widgets_(widgets),
      guard_(std::move(guard)),
      view_(widgets, [this, menuItems](const std::string& name) -> TDkCustomItem* {
        if (TDkCustomItem* item = PopupItem(name)) return item;
        return menuItems ? menuItems(name) : nullptr;
      }) {
  BuildCustomPopup(owner);
  ArrangeDisplayGrid("DisplayGrp", "pgctrl_analysis");
  ArrangeDisplayGrid("DisplayCompGrp", "pgctrl_comparison");
  CompactComparisonSheet(widgets_);
  for (const char* pages : {"pgctrl_analysis", "pgctrl_comparison"})
    if (QWidget* control = widgets_.Widget(pages)) paneFills_.emplace_back(new TDockedPaneFill(widgets_, pages, control));
  // The Tests page: the pane left alone in its dock (the other floats or is hidden) takes the
  // page's width, no blank strip beside it.
  if (QWidget* tests = widgets_.Widget("tbsht_Tests"))
    paneFills_.emplace_back(new TDockedPaneFill(widgets_, "tbsht_Tests", tests, TPaneFill::WidthOnly));
  ArrangeCustomPage();
  Wire(menuItems);
}

ToolWindowWiring::~ToolWindowWiring() {
  // The windows outlive this part while the form tears down: they must not call back into it.
  for (int tag = 1; tag <= kToolWindowCount; ++tag)
    if (auto* window = widgets_.As<TDkToolWindow>(ToolWindowName(tag))) window->OnVisibleChanged = nullptr;
  // Hiding the windows as the form tears down must not reach a fill after the widget table went.
  for (const QPointer<TDockedPaneFill>& fill : paneFills_) delete fill.data();
}

TDkCustomItem* ToolWindowWiring::PopupItem(const std::string& name) const {
  auto it = popupItems_.find(name);
  return it == popupItems_.end() ? nullptr : it->second;
}

void ToolWindowWiring::BuildCustomPopup(TComponent& owner) {
  popup_ = new TDkPopupMenu(&owner);
  popup_->SetName("pupmn_custompage");
  for (const ControlEntry* entry : ChildrenOf("pupmn_custompage")) {
    auto* item = new TDkItem(&owner);
    item->SetName(entry->Name);
    item->SetCaption(entry->Caption);
    item->Tag = entry->Tag;
    popup_->Items()->Add(item);
    popupItems_.emplace(entry->Name, item);
  }
}

void ToolWindowWiring::ArrangeDisplayGrid(const char* group, const char* pageControl) {
  QWidget* box = widgets_.Widget(group);
  QWidget* pages = widgets_.Widget(pageControl);
  if (!box || !pages) return;
  for (const ControlEntry* child : ChildrenOf(group)) {
    QWidget* row = widgets_.Widget(child->Name);
    if (!row) continue;
    QGridLayout* grid = NewRowLayout(row);
    // The heads' row holds only labels, one per box column; a row of boxes starts with its name.
    const std::vector<const ControlEntry*> cells = ChildrenOf(child->Name);
    const bool heads = std::all_of(cells.begin(), cells.end(),
                                   [](const ControlEntry* c) { return std::string_view(c->Class) == "TLabel"; });
    for (std::size_t i = 0; i < cells.size(); ++i) {
      QWidget* widget = widgets_.Widget(cells[i]->Name);
      if (!widget) continue;
      const int column = heads ? static_cast<int>(i) + 1
                               : std::string_view(cells[i]->Class) == "TCheckBox" ? BoxColumn(cells[i]->Name) : 0;
      grid->addWidget(widget, 0, column, column == 0 ? Qt::AlignLeft : Qt::AlignHCenter);
    }
  }
  if (auto* column = qobject_cast<QBoxLayout*>(box->layout())) column->addStretch(1);
  // The grid stands to the right of the pages it controls.
  QWidget* sheet = pages->parentWidget();
  auto* sheetLayout = sheet ? qobject_cast<QBoxLayout*>(sheet->layout()) : nullptr;
  if (!sheetLayout) return;
  const int at = sheetLayout->indexOf(pages);
  sheetLayout->removeWidget(pages);
  sheetLayout->removeWidget(box);
  auto* side = new QHBoxLayout;
  side->addWidget(pages, 1);
  side->addWidget(box, 0);
  sheetLayout->insertLayout(at, side, 1);
  // The pages take the sheet's height; a spacer left above the status bar would halve it.
  for (int i = sheetLayout->count() - 1; i >= 0; --i)
    if (QLayoutItem* item = sheetLayout->itemAt(i); item->spacerItem()) delete sheetLayout->takeAt(i);
}

void ToolWindowWiring::ArrangeCustomPage() {
  QWidget* page = widgets_.Widget("tbsht_Custom");
  auto* top = widgets_.As<TDkDock>("custom_top_dock");
  auto* left = widgets_.As<TDkDock>("custom_left_dock");
  auto* column = page ? qobject_cast<QBoxLayout*>(page->layout()) : nullptr;
  if (!top || !left || !column) return;
  // The top dock spans the page; the left dock runs down its left side below it.
  left->SetPosition(dpLeft);
  column->removeWidget(left);
  auto* row = new QHBoxLayout;
  row->addWidget(left, 0);
  row->addStretch(1);
  column->addLayout(row, 1);
}

void ToolWindowWiring::Wire(const TToolWindowWidgetView::ItemLookup& menuItems) {
  for (int tag = 1; tag <= kToolWindowCount; ++tag)
    if (auto* window = widgets_.As<TDkToolWindow>(ToolWindowName(tag)))
      window->OnVisibleChanged = [this, tag](TDkCustomDockableWindow*) {
        guard_([this, tag] { rules_.tlwnVisibleChanged(tag); });
      };
  for (int tag = 3; tag <= kViewItemCount; ++tag) {
    const std::string name = PaneBoxName(tag);
    if (auto* box = widgets_.As<QCheckBox>(name)) {
      box->setChecked(true);
      QObject::connect(box, &QCheckBox::clicked, box, [this, name] {
        guard_([this, name] { rules_.ckbx_AnalysisOptsClick(name); });
      });
    }
  }
  if (TDkCustomItem* view = menuItems ? menuItems("mni_View") : nullptr)
    view->OnClick = [this](TComponent*) { guard_([this] { rules_.mni_ViewClick(); }); };
  for (int tag = 1; tag <= kViewItemCount; ++tag) {
    if (TDkCustomItem* item = menuItems ? menuItems(ViewItemName(tag)) : nullptr) {
      item->SetAutoCheck(true);
      item->OnClick = [this, tag](TComponent*) { guard_([this, tag] { rules_.view_itemClick(tag); }); };
    }
    if (TDkCustomItem* item = PopupItem(CustomPopupItemName(tag))) {
      item->SetAutoCheck(true);
      item->OnClick = [this, tag](TComponent*) { guard_([this, tag] { rules_.custompu_item17Click(tag); }); };
    }
  }
  popup_->OnPopup = [this](TComponent*) { guard_([this] { rules_.pupmn_custompagePopup(); }); };
  if (QWidget* page = widgets_.Widget("tbsht_Custom")) {
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(page, &QWidget::customContextMenuRequested, page, [this, page](const QPoint& at) {
      const QPoint global = page->mapToGlobal(at);
      popup_->Popup(global.x(), global.y());
    });
  }
}
