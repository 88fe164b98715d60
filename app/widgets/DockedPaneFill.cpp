#include "DockedPaneFill.h"

#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QVariant>
#include <QBoxLayout>
#include <QWidget>

#include <algorithm>
#include <string_view>
#include <vector>

#include "ControlInventory.h"
#include "DkDock.h"
#include "DkToolWindow.h"
#include "MainFormWidgets.h"

namespace {

// The client size a pane had before it was sized to fill its page alone.
constexpr const char* kOwnSize = "sizeBeforePageFill";
// Its place along its dock row before it was moved to the row's start to fill its page alone.
constexpr const char* kOwnPlace = "placeBeforePageFill";
// The page a docked pane lies on (a pane's showing or hiding fits that page again).
constexpr const char* kPaneSheet = "dockedPaneOfSheet";

// The dock lying on `page`, if any.
const ControlEntry* DockOf(std::string_view page) {
  for (const ControlEntry* child : ChildrenOf(std::string(page)))
    if (std::string_view(child->Class) == "TDkDock") return child;
  return nullptr;
}

// Every tab sheet below `pageControl` whose content is a dock.
void CollectDockedSheets(std::string_view pageControl, std::vector<const ControlEntry*>& sheets) {
  for (const ControlEntry* child : ChildrenOf(std::string(pageControl))) {
    if (std::string_view(child->Class) != "TTabSheet") continue;
    if (DockOf(child->Name)) sheets.push_back(child);
    for (const ControlEntry* inner : ChildrenOf(child->Name))
      if (std::string_view(inner->Class) == "TPageControl") CollectDockedSheets(inner->Name, sheets);
  }
}

// A graph window shows its options in a column beside the plot: the room the window gains goes
// to the plot's column, the options keep their width.
void WidenOnlyThePlot(TDkToolWindow& window) {
  auto* columns = window.Client() ? qobject_cast<QHBoxLayout*>(window.Client()->layout()) : nullptr;
  if (!columns) return;
  std::vector<bool> holdsPlot;
  for (int i = 0; i < columns->count(); ++i) {
    bool plot = false;
    if (QLayout* column = columns->itemAt(i)->layout())
      for (int j = 0; j < column->count(); ++j)
        if (QWidget* w = column->itemAt(j)->widget()) plot = plot || w->objectName().endsWith("_Plot");
    holdsPlot.push_back(plot);
  }
  if (std::find(holdsPlot.begin(), holdsPlot.end(), true) == holdsPlot.end()) return;
  for (int i = 0; i < columns->count(); ++i) columns->setStretch(i, holdsPlot[static_cast<std::size_t>(i)] ? 1 : 0);
}

}  // namespace

TDockedPaneFill::TDockedPaneFill(MainFormWidgets& widgets, const char* pageControl, QObject* parent, TPaneFill fill)
    : QObject(parent), widgets_(widgets), fill_(fill) {
  std::vector<const ControlEntry*> sheets;
  if (const ControlEntry* self = FindControlEntry(pageControl); self && std::string_view(self->Class) == "TTabSheet") {
    if (DockOf(self->Name)) sheets.push_back(self);
  } else {
    CollectDockedSheets(pageControl, sheets);
  }
  for (const ControlEntry* sheet : sheets)
    if (QWidget* page = widgets_.Widget(sheet->Name)) {
      page->setProperty("dockedPaneSheet", QString::fromUtf8(sheet->Name));
      page->installEventFilter(this);
      // Where the page keeps its size while a pane leaves the dock (it floats): the dock's own
      // change of size tells.
      if (const ControlEntry* dock = DockOf(sheet->Name); dock && fill_ == TPaneFill::WidthOnly)
        if (QWidget* dockWidget = widgets_.Widget(dock->Name); dockWidget && dockWidget->parentWidget() == page)
          dockWidget->installEventFilter(this);
      if (const ControlEntry* dock = DockOf(sheet->Name))
        for (const ControlEntry* child : ChildrenOf(dock->Name))
          if (auto* window = widgets_.As<TDkToolWindow>(child->Name)) {
            WidenOnlyThePlot(*window);
            // A companion withdrawn or offered while the page shows changes who is alone on it.
            window->setProperty(kPaneSheet, QString::fromUtf8(sheet->Name));
            window->installEventFilter(this);
          }
    }
}

bool TDockedPaneFill::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (auto* widget = qobject_cast<QWidget*>(watched)) {
    const QVariant paneSheet = widget->property(kPaneSheet);
    if (paneSheet.isValid()) {
      if (type == QEvent::Show || type == QEvent::Hide)
        if (QWidget* page = widgets_.Widget(paneSheet.toString().toStdString()); page && page->isVisible()) {
          Fit(*page);
          // Again once the pane has settled in its dock (a pane docking is shown before it counts
          // as docked there, and a dock that keeps its thickness tells nothing of its own).
          QPointer<QWidget> settled = page;
          QMetaObject::invokeMethod(this, [this, settled] { if (settled && settled->isVisible()) Fit(*settled); },
                                    Qt::QueuedConnection);
        }
    } else if ((type == QEvent::Resize || type == QEvent::Show) && widget->isVisible()) {
      if (!widget->property("dockedPaneSheet").isValid()) {
        // The dock's page, fitted once the dock has finished its own arranging (a pane resized
        // from within it would be laid out again at the dock's old thickness).
        QPointer<QWidget> dockPage = widget->parentWidget();
        QMetaObject::invokeMethod(this, [this, dockPage] { if (dockPage && dockPage->isVisible()) Fit(*dockPage); },
                                  Qt::QueuedConnection);
      } else {
        Fit(*widget);
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void TDockedPaneFill::Fit(QWidget& page) {
  const std::string sheet = page.property("dockedPaneSheet").toString().toStdString();
  const ControlEntry* dockEntry = DockOf(sheet);
  auto* dock = dockEntry ? widgets_.As<TDkDock>(dockEntry->Name) : nullptr;
  if (!dock) return;
  // Only a pane alone in its dock is fitted; several share the dock as the user arranged them.
  TDkToolWindow* alone = nullptr;
  int shown = 0;
  for (const ControlEntry& entry : ControlInventory()) {
    if (std::string_view(entry.Class) != "TDkToolWindow") continue;
    auto* window = widgets_.As<TDkToolWindow>(entry.Name);
    if (!window || window->CurrentDock() != dock || !window->isVisibleTo(&page)) continue;
    alone = window;
    ++shown;
  }
  if (shown != 1) {
    // Company came back (a pane the last data set withdrew is offered again): a pane sized to
    // the whole page takes its own size again, so its companion finds room beside it.
    for (const ControlEntry& entry : ControlInventory()) {
      if (std::string_view(entry.Class) != "TDkToolWindow") continue;
      auto* window = widgets_.As<TDkToolWindow>(entry.Name);
      if (!window || window->CurrentDock() != dock) continue;
      const QVariant place = window->property(kOwnPlace);
      if (place.isValid()) {
        window->setProperty(kOwnPlace, QVariant());
        window->SetDockPos(place.toInt());
      }
      const QVariant own = window->property(kOwnSize);
      if (!own.isValid()) continue;
      window->setProperty(kOwnSize, QVariant());
      window->SetClientAreaSize(own.toSize().width(), own.toSize().height());
    }
    return;
  }
  // A pane left behind further along its row (its companion before it was withdrawn) moves to
  // the row's start, so no empty stretch of the withdrawn one stays in front of it.
  if (alone->DockPos() != 0) {
    if (!alone->property(kOwnPlace).isValid()) alone->setProperty(kOwnPlace, alone->DockPos());
    alone->SetDockPos(0);
  }
  // A page still being laid out (a few pixels) would squeeze the pane below its contents.
  if (page.width() < kSmallestPage.width() || page.height() < kSmallestPage.height()) return;
  // The dock lies on the sheet by its alignment (the sheet's layout margins do not apply to
  // it): the pane reaches from the dock's place to the sheet's right and bottom edges.
  const QPoint place = dock->mapTo(&page, QPoint(0, 0));
  // Around the client area lie the window's frame and the dock's own border lines, both read
  // from the frames' geometry, never from the dock's outer size: a dock aligned along the
  // sheet is as long as the sheet, whatever the pane's size.
  const TRect dockClient = dock->ClientRectInWindow();
  const QSize frame(alone->width() - alone->ClientAreaWidth() + dock->width() - dockClient.Width(),
                    alone->height() - alone->ClientAreaHeight() + dock->height() - dockClient.Height());
  const int width = page.width() - place.x() - frame.width();
  const int height = fill_ == TPaneFill::WidthOnly ? alone->ClientAreaHeight() : page.height() - place.y() - frame.height();
  if (width <= 0 || height <= 0) return;
  if (width == alone->ClientAreaWidth() && height == alone->ClientAreaHeight()) return;
  if (!alone->property(kOwnSize).isValid())
    alone->setProperty(kOwnSize, QSize(alone->ClientAreaWidth(), alone->ClientAreaHeight()));
  alone->SetClientAreaSize(width, height);
}
