// The editor's Layout page: the layout viewer and its popup menu.
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "Application.h"
#include "PlotComponent.h"
#include "PlotEditorForm.h"
#include "PlotLayoutManager.h"
#include "PlotLayoutViewer.h"
#include "PlotMasterManager.h"
#include "PlotObjectKinds.h"

namespace {
// Either of two classes counts as a data view, so the Visible item is blocked for both. Null gives
// false, since a dynamic_cast of a null pointer is null.
bool IsDataView(const TxPlotLayoutObject* object) {
  return dynamic_cast<const TxPlotDataView*>(object) || dynamic_cast<const TxPlotDataViewLayout*>(object);
}
}  // namespace

void TxPlotEditorForm::BuildLayoutPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layoutViewer_ = new TxPlotLayoutViewer(this, page);
  layoutViewer_->SetName("LayoutViewer");
  layout->addWidget(layoutViewer_);
  pageControl_->addTab(page, "Layout");
  layoutViewer_->OnChange = [this](TxPlotLayoutViewer*) { RefreshAllPages(); };
  // eventFilter sees the viewer's events only through this; without it no press would be recorded
  // and the popup would not open.
  layoutViewer_->installEventFilter(this);

  layoutPopup_ = new QMenu(this);
  auto add = [this](const char* caption, bool checkable, std::function<void()> action) {
    QAction* item = layoutPopup_->addAction(QString::fromUtf8(caption));
    item->setCheckable(checkable);
    // The caption is stored as data too because LayoutAction searches by it, so a lookup does not
    // depend on the text the menu displays.
    item->setData(QString::fromUtf8(caption));
    connect(item, &QAction::triggered, this, [this, action] { Guarded(action); });
  };
  add("XY-Axes Reverse", true, [this] { LayoutReverseClick(); });
  layoutPopup_->addSeparator();
  add("Add X-Axis", false, [this] { LayoutAddClick(TxPlotEditorKind::XAxis); });
  add("Add Y-Axis", false, [this] { LayoutAddClick(TxPlotEditorKind::YAxis); });
  add("Add Label", false, [this] { LayoutAddClick(TxPlotEditorKind::Label); });
  layoutPopup_->addSeparator();
  add("Delete", false, [this] { LayoutDeleteClick(); });
  add("Visible", true, [this] { LayoutVisibleClick(); });
  add("Edit", false, [this] { LayoutEditClick(); });
}

// A press only records the object under it and goes on to the viewer, while a context-menu request
// is consumed once the popup has been brought up to date. popup() returns at once, so the chosen
// item runs later; an item that needs an object takes the one of the last press, kept in
// layoutObject_.
bool TxPlotEditorForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == layoutViewer_) {
    if (event->type() == QEvent::MouseButtonPress) {
      const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
      LayoutMouseDown(p.x(), p.y());
    } else if (event->type() == QEvent::ContextMenu) {
      Guarded([this] { UpdateLayoutPopup(); });
      layoutPopup_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
  }
  return TxCustomEditorForm::eventFilter(watched, event);
}

// Separators carry no data, so they compare as an empty string. An unknown caption gives null, and
// UpdateLayoutPopup uses the result without a test, so each caption there must match one added in
// BuildLayoutPage.
QAction* TxPlotEditorForm::LayoutAction(const std::string& caption) const {
  for (QAction* action : layoutPopup_->actions())
    if (action->data().toString().toStdString() == caption) return action;
  return nullptr;
}

void TxPlotEditorForm::LayoutMouseDown(int x, int y) { layoutObject_ = layoutViewer_->ObjectAt(x, y); }

void TxPlotEditorForm::UpdateLayoutPopup() {
  auto* plot = dynamic_cast<TxPlotComponent*>(Owner());
  TxPlotLayoutObject* object = layoutObject_;
  LayoutAction("XY-Axes Reverse")->setChecked(plot && plot->XYAxesReverse());
  bool deletable = false;
  if (object) {
    TxPlotEditorKind kind{};
    // Axes and tables can be deleted; of the labels, the one at index 0 cannot, while one at index
    // 1 can. LayoutDeleteClick repeats this rule, so change both together.
    if (KindOf(object, kind))
      deletable = kind == TxPlotEditorKind::XAxis || kind == TxPlotEditorKind::YAxis ||
                  kind == TxPlotEditorKind::Table ||
                  (kind == TxPlotEditorKind::Label && Manager(kind)->IndexOf(object) != 0);
  }
  LayoutAction("Delete")->setEnabled(deletable);
  QAction* visible = LayoutAction("Visible");
  visible->setEnabled(object && !IsDataView(object));
  visible->setChecked(object && object->Visible());
  LayoutAction("Edit")->setEnabled(object != nullptr);
}

void TxPlotEditorForm::LayoutReverseClick() {
  // The new state comes from the plot, not from the item's tick, which Qt has already flipped when
  // the user picks the item.
  if (auto* plot = dynamic_cast<TxPlotComponent*>(Owner())) plot->SetXYAxesReverse(!plot->XYAxesReverse());
  layoutViewer_->update();
}

void TxPlotEditorForm::LayoutAddClick(TxPlotEditorKind kind) {
  auto* plot = dynamic_cast<TxPlotComponent*>(Owner());
  if (!plot) return;
  switch (kind) {
    case TxPlotEditorKind::XAxis: plot->AddXAxis(); break;
    case TxPlotEditorKind::YAxis: plot->AddYAxis(); break;
    case TxPlotEditorKind::Label: plot->AddLabel(); break;
    default: return;
  }
  layoutViewer_->update();
}

void TxPlotEditorForm::LayoutDeleteClick() {
  TxPlotLayoutObject* object = layoutObject_;
  if (!object) return;
  TxPlotEditorKind kind{};
  if (!KindOf(object, kind)) return;
  const bool deletable = kind == TxPlotEditorKind::XAxis || kind == TxPlotEditorKind::YAxis ||
                         kind == TxPlotEditorKind::Table ||
                         (kind == TxPlotEditorKind::Label && Manager(kind)->IndexOf(object) != 0);
  if (!deletable) return;
  // Cleared before the deletion so that neither the refresh nor a later popup can reach the
  // deleted object through it; the local copy still names what to delete.
  layoutObject_ = nullptr;
  DeleteObject(object);
  RefreshAllPages();
  layoutViewer_->update();
}

void TxPlotEditorForm::LayoutVisibleClick() {
  TxPlotLayoutObject* object = layoutObject_;
  if (!object || IsDataView(object)) return;
  object->SetVisible(!object->Visible());
  RefreshAllPages();
  layoutViewer_->update();
}

void TxPlotEditorForm::LayoutEditClick() {
  TxPlotLayoutObject* object = layoutObject_;
  if (!object) return;
  TxPlotEditorKind kind{};
  // A table opens the Tables page with the table selected, as "Edit..." of its popup does.
  if (!KindOf(object, kind) || !SelectObject(object)) return;
  // SelectObject changes only the page and the list entry, so the load has to follow it; LoadPage
  // reads the entry selected then.
  LoadPage(kind);
}
