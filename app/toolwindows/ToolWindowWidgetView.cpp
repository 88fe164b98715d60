#include "ToolWindowWidgetView.h"

#include <algorithm>
#include <vector>
#include <map>

#include <QAbstractButton>
#include <QLayout>
#include <QCheckBox>
#include <QTabWidget>

#include "widgets/ControlInventory.h"
#include "DkCustomItem.h"
#include "DkDock.h"
#include "DkToolWindow.h"
#include "TabVisibility.h"
#include "widgets/MainFormWidgets.h"

namespace {

// The least size a pane's controls need, its frame included.
QSize LeastPaneSize(TDkToolWindow& pane) {
  const QLayout* layout = pane.Client() ? pane.Client()->layout() : nullptr;
  const QSize frame(pane.width() - pane.ClientAreaWidth(), pane.height() - pane.ClientAreaHeight());
  return (layout ? layout->minimumSize() : QSize(pane.ClientAreaWidth(), pane.ClientAreaHeight())) + frame;
}

void ResizePane(TDkToolWindow& pane, int width, int height) {
  pane.SetClientAreaSize(std::max(1, width - (pane.width() - pane.ClientAreaWidth())),
                         std::max(1, height - (pane.height() - pane.ClientAreaHeight())));
}

// Shares out `lacking` pixels among sizes that may shrink down to their least: each gives its
// share of its spare. Returns the new sizes.
std::vector<int> Shrink(const std::vector<int>& sizes, const std::vector<int>& least, int lacking) {
  std::vector<int> result = sizes;
  long long spare = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) spare += std::max(0, sizes[i] - least[i]);
  for (std::size_t i = 0; i < sizes.size() && lacking > 0 && spare > 0; ++i) {
    const int own = std::max(0, sizes[i] - least[i]);
    const int share = static_cast<int>((lacking * static_cast<long long>(own) + spare - 1) / spare);
    const int give = std::min({lacking, own, share});
    result[i] -= give;
    lacking -= give;
    spare -= own;
  }
  return result;
}

// Places `pane`, just docked on the Custom page's `dock`, whose rows stand side by side across
// the page (each a column of panes top to bottom), where it is seen whole within the page:
// in a row of its own right of the others when all rows fit the page's width, the rows
// narrowed as far as their panes' controls allow; else under the panes of the row that has the
// height to spare, their heights shared. A pane larger than the page can hold keeps its least
// size.
void FitPaneIntoRows(TDkDock& dock, TDkToolWindow& pane) {
  QWidget* page = dock.parentWidget();
  if (!page) return;
  const int room = page->width() - dock.x();
  const int tall = page->height() - dock.y();
  if (room <= 0 || tall <= 0) return;
  std::map<int, std::vector<TDkToolWindow*>> byRow;
  for (TDkCustomDockableWindow* other : dock.VisibleWindows())
    if (auto* tool = dynamic_cast<TDkToolWindow*>(other); tool && tool != &pane)
      byRow[other->DockRow()].push_back(tool);
  const QSize paneLeast = LeastPaneSize(pane);
  if (byRow.empty()) {
    pane.SetDockRow(0);
    pane.SetDockPos(0);
    ResizePane(pane, std::max(paneLeast.width(), std::min(pane.width(), room)),
               std::max(paneLeast.height(), std::min(pane.height(), tall)));
    return;
  }
  struct Row {
    int number;
    std::vector<TDkToolWindow*> panes;
    int width = 0, least = 0;
  };
  std::vector<Row> rows;
  for (auto& [number, panes] : byRow) {
    std::sort(panes.begin(), panes.end(),
              [](TDkToolWindow* a, TDkToolWindow* b) { return a->DockPos() < b->DockPos(); });
    Row row{number, panes};
    for (TDkToolWindow* window : panes) {
      row.width = std::max(row.width, window->width());
      row.least = std::max(row.least, LeastPaneSize(*window).width());
    }
    rows.push_back(row);
  }
  // Narrows the rows so that, with `extra` more pixels beside them, they fit the page.
  const auto narrowRows = [&](int extra) {
    std::vector<int> widths, least;
    int used = extra;
    for (const Row& row : rows) {
      widths.push_back(row.width);
      least.push_back(row.least);
      used += row.width;
    }
    const std::vector<int> narrowed = Shrink(widths, least, std::max(0, used - room));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (narrowed[i] != rows[i].width)
        for (TDkToolWindow* window : rows[i].panes)
          ResizePane(*window, std::min(window->width(), narrowed[i]), window->height());
      rows[i].width = narrowed[i];
    }
  };
  int leastAcross = 0;
  for (const Row& row : rows) leastAcross += row.least;
  const int paneHeight = std::max(paneLeast.height(), std::min(pane.height(), tall));
  if (leastAcross + paneLeast.width() <= room) {
    narrowRows(std::max(paneLeast.width(), std::min(pane.width(), room - leastAcross)));
    int used = 0;
    for (const Row& row : rows) used += row.width;
    pane.SetDockRow(rows.back().number + 1);
    pane.SetDockPos(0);
    ResizePane(pane, std::max(paneLeast.width(), std::min(pane.width(), room - used)), paneHeight);
    return;
  }
  // Under the panes of a row: the row with the most height to spare whose width, widened to
  // the pane's least if need be, still lets every row fit.
  const Row* best = nullptr;
  int bestSpare = -1;
  for (const Row& row : rows) {
    int leastTall = paneLeast.height();
    for (TDkToolWindow* window : row.panes) leastTall += LeastPaneSize(*window).height();
    const int widened = leastAcross - row.least + std::max(row.least, paneLeast.width());
    if (leastTall <= tall && widened <= room && tall - leastTall > bestSpare) {
      best = &row;
      bestSpare = tall - leastTall;
    }
  }
  if (!best) {
    // No room anywhere: a row of its own, as narrow as it can be.
    pane.SetDockRow(rows.back().number + 1);
    pane.SetDockPos(0);
    ResizePane(pane, paneLeast.width(), paneHeight);
    return;
  }
  const Row row = *best;
  const int width = std::max(row.width, paneLeast.width());
  std::vector<int> heights, least;
  int used = 0;
  for (TDkToolWindow* window : row.panes) {
    heights.push_back(window->height());
    least.push_back(LeastPaneSize(*window).height());
    used += window->height();
  }
  heights.push_back(std::min(pane.height(), tall));
  least.push_back(paneLeast.height());
  used += heights.back();
  heights = Shrink(heights, least, std::max(0, used - tall));
  // The other rows make room for a row widened to the pane.
  for (Row& other : rows)
    if (other.number == row.number) {
      other.width = width;
      other.least = std::max(other.least, paneLeast.width());
    }
  narrowRows(0);
  int at = 0;
  for (std::size_t i = 0; i < row.panes.size(); ++i) {
    ResizePane(*row.panes[i], row.panes[i]->width(), heights[i]);
    row.panes[i]->SetDockPos(at);
    at += heights[i];
  }
  pane.SetDockRow(row.number);
  pane.SetDockPos(at);
  ResizePane(pane, std::min(width, std::max(paneLeast.width(), pane.width())), heights.back());
}

}  // namespace

QWidget* TToolWindowWidgetView::Widget(const std::string& name) const { return widgets_.Widget(name); }

ToolWindowControlKind TToolWindowWidgetView::Kind(const std::string& name) const {
  QWidget* widget = Widget(name);
  if (dynamic_cast<TDkToolWindow*>(widget)) return ToolWindowControlKind::ToolWindow;
  if (qobject_cast<QCheckBox*>(widget)) return ToolWindowControlKind::CheckBox;
  return ToolWindowControlKind::Other;
}

bool TToolWindowWidgetView::Visible(const std::string& name) const {
  if (TDkCustomItem* item = Item(name)) return item->Visible();
  QWidget* widget = Widget(name);
  return widget && !widget->isHidden();
}

void TToolWindowWidgetView::SetVisible(const std::string& name, bool visible) {
  if (TDkCustomItem* item = Item(name)) {
    item->SetVisible(visible);
  } else if (QWidget* widget = Widget(name)) {
    widget->setVisible(visible);
  }
}

bool TToolWindowWidgetView::Enabled(const std::string& name) const {
  if (TDkCustomItem* item = Item(name)) return item->Enabled();
  QWidget* widget = Widget(name);
  // The control's own flag: a box on a disabled panel still counts as enabled.
  return widget && !widget->testAttribute(Qt::WA_Disabled);
}

void TToolWindowWidgetView::SetEnabled(const std::string& name, bool enabled) {
  if (TDkCustomItem* item = Item(name)) {
    item->SetEnabled(enabled);
  } else if (QWidget* widget = Widget(name)) {
    widget->setEnabled(enabled);
  }
}

bool TToolWindowWidgetView::Checked(const std::string& name) const {
  if (TDkCustomItem* item = Item(name)) return item->Checked();
  if (auto* button = qobject_cast<QAbstractButton*>(Widget(name))) return button->isChecked();
  return name == "rbtn_Mass";
}

void TToolWindowWidgetView::SetChecked(const std::string& name, bool checked) {
  if (TDkCustomItem* item = Item(name)) {
    item->SetChecked(checked);
  } else if (auto* button = qobject_cast<QAbstractButton*>(Widget(name))) {
    // The boxes' handlers follow clicks only, so setting the mark runs none.
    button->setChecked(checked);
  }
}

int TToolWindowWidgetView::DockNumber(const std::string& window) const {
  auto* tool = dynamic_cast<TDkToolWindow*>(Widget(window));
  return tool && tool->Docked() && tool->CurrentDock() ? tool->CurrentDock()->Tag : 0;
}

void TToolWindowWidgetView::DockWindow(const std::string& window, int dockNumber) {
  auto* tool = dynamic_cast<TDkToolWindow*>(Widget(window));
  if (!tool) return;
  for (const ControlEntry* entry : EntriesOfClass("TDkDock"))
    if (entry->Tag == dockNumber)
      if (auto* dock = dynamic_cast<TDkDock*>(Widget(entry->Name))) {
        tool->SetCurrentDock(dock);
        if (dock->Name() == "custom_top_dock") FitPaneIntoRows(*dock, *tool);
      }
}

void TToolWindowWidgetView::ActivateSheet(const std::string& sheet) {
  const ControlEntry* entry = FindControlEntry(sheet);
  QWidget* page = Widget(sheet);
  if (!entry || !page) return;
  if (auto* tabs = qobject_cast<QTabWidget*>(Widget(entry->Parent))) tabs->setCurrentWidget(page);
}

void TToolWindowWidgetView::SetActivePageIndex(const std::string& pageControl, int index) {
  if (auto* tabs = qobject_cast<QTabWidget*>(Widget(pageControl))) tabs->setCurrentIndex(index);
}

void TToolWindowWidgetView::ShowControls(bool show, const std::vector<std::string>& controls) {
  for (const std::string& name : controls) {
    QWidget* widget = Widget(name);
    if (!widget) continue;
    const bool shown = show && Enabled(name);
    const ControlEntry* entry = FindControlEntry(name);
    if (entry && std::string_view(entry->Class) == "TTabSheet") {
      if (auto* tabs = qobject_cast<QTabWidget*>(Widget(entry->Parent))) ShowSheet(*tabs, *widget, shown);
    } else {
      widget->setVisible(shown);
    }
  }
}

void TToolWindowWidgetView::KeepSheetsInFront(bool keep) {
  keepingFront_ = std::max(0, keepingFront_ + (keep ? 1 : -1));
}

int TToolWindowWidgetView::ChosenPageIndex(const std::string& pageControl) const {
  auto* tabs = qobject_cast<QTabWidget*>(Widget(pageControl));
  if (!tabs) return -1;
  for (const WithdrawnFront& w : withdrawnFront_)
    if (w.tabs == tabs && w.sheet && w.standIn && tabs->currentWidget() == w.standIn) return tabs->indexOf(w.sheet);
  return tabs->currentIndex();
}

void TToolWindowWidgetView::ShowSheet(QTabWidget& tabs, QWidget& sheet, bool shown) {
  const int index = tabs.indexOf(&sheet);
  if (index < 0) return;
  std::erase_if(withdrawnFront_, [](const WithdrawnFront& w) { return !w.tabs || !w.sheet || !w.standIn; });
  const auto same = [&](const WithdrawnFront& w) { return w.tabs == &tabs; };
  if (!shown) {
    const bool inFront = tabs.isTabVisible(index) && tabs.currentWidget() == &sheet;
    SetTabShown(tabs, index, false);
    if (!inFront || !tabs.currentWidget() || tabs.currentWidget() == &sheet) return;
    // A stand-in withdrawn in its turn hands its place to the next sheet in front.
    const auto standing = std::find_if(withdrawnFront_.begin(), withdrawnFront_.end(),
                                       [&](const WithdrawnFront& w) { return same(w) && w.standIn == &sheet; });
    if (standing != withdrawnFront_.end()) {
      standing->standIn = tabs.currentWidget();
      return;
    }
    std::erase_if(withdrawnFront_, same);
    // Withdrawn while sheets are kept in front: it is the sheet the operator has in front.
    if (keepingFront_ > 0) withdrawnFront_.push_back({&tabs, &sheet, tabs.currentWidget()});
    return;
  }
  const bool wasHidden = !tabs.isTabVisible(index);
  SetTabShown(tabs, index, true);
  if (!wasHidden) return;
  const auto found = std::find_if(withdrawnFront_.begin(), withdrawnFront_.end(), same);
  if (found == withdrawnFront_.end() || found->sheet != &sheet) return;
  if (tabs.currentWidget() == found->standIn) tabs.setCurrentWidget(&sheet);
  withdrawnFront_.erase(found);
}
