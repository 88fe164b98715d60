#include "MainFormWidgetView.h"

#include <QAction>
#include <QEvent>
#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>

#include "AccessoryGrid.h"
#include "ComboBox.h"
#include "widgets/MainFormWidgets.h"
#include "StringGrid.h"
#include "run/LogCap.h"

namespace {

// An accessory grid shows each description whole in the room its pane gives: the part number
// keeps the width of its longest, the description takes the rest of the grid's width and wraps
// onto a second line when longer (no column runs past the grid's edge). The resizes of one pass
// of events (a start's or a page's layouts settling) are met by one fit after them, before the
// paint they ask for (paint requests are posted at a lower priority).
class TAccessoryGridFit : public QObject {
public:
  explicit TAccessoryGridFit(TStringGrid& grid) : QObject(&grid), grid_(grid) {
    setObjectName(kName);
    grid.setWordWrap(true);
    grid.setTextElideMode(Qt::ElideNone);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.viewport()->installEventFilter(this);
    Fit();
  }
  static constexpr const char* kName = "accessoryGridFit";
  void Fit() {
    if (grid_.ColCount() < 2) return;
    grid_.resizeColumnToContents(0);
    grid_.setColumnWidth(1, std::max(40, grid_.viewport()->width() - grid_.columnWidth(0)));
    grid_.resizeRowsToContents();
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && !fitPosted_) {
      fitPosted_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            fitPosted_ = false;
            Fit();
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

private:
  TStringGrid& grid_;
  bool fitPosted_ = false;
};

void WrapAccessoryDescriptions(TStringGrid& grid) {
  // Found by its name: the class has no meta object of its own to be cast to.
  if (QObject* fit = grid.findChild<QObject*>(TAccessoryGridFit::kName, Qt::FindDirectChildrenOnly))
    static_cast<TAccessoryGridFit*>(fit)->Fit();
  else new TAccessoryGridFit(grid);
}

}  // namespace

void TMainFormWidgetView::AppendLog(const std::string& line) {
  if (auto* memo = widgets_.As<QPlainTextEdit>("DebugMemo")) memo->appendPlainText(QString::fromStdString(line));
}

void TMainFormWidgetView::KeepLogHeader() {
  if (auto* memo = widgets_.As<QPlainTextEdit>("DebugMemo"))
    if (TLogCap* cap = TLogCap::Of(*memo)) cap->KeepHeader();
}

void TMainFormWidgetView::SetCaption(const std::string& caption) {
  if (QWidget* form = widgets_.Widget("SXMainForm")) form->setWindowTitle(QString::fromStdString(caption));
}

void TMainFormWidgetView::SetControlEnabled(const std::string& name, bool enabled) {
  if (QWidget* widget = widgets_.Widget(name)) widget->setEnabled(enabled);
  if (QAction* action = widgets_.Action(name)) action->setEnabled(enabled);
}

void TMainFormWidgetView::BuildControlList(const ControlListNames& names) { lists_[names.List] = names.Members; }

const std::vector<QObject*>& TMainFormWidgetView::ControlList(const std::string& list) const {
  static const std::vector<QObject*> none;
  auto it = lists_.find(list);
  if (it == lists_.end()) return none;
  std::vector<QObject*>& found = found_[list];
  found.clear();
  for (const std::string& member : it->second) {
    QObject* control = widgets_.Widget(member);
    if (!control) control = widgets_.Action(member);
    found.push_back(control);
  }
  return found;
}

void TMainFormWidgetView::FillAccessoryGrids() {
  auto* troughGrid = widgets_.As<TStringGrid>("TroughStrGrid");
  auto* troughCombo = widgets_.As<TComboBox>("cbx_Trough");
  auto* lidGrid = widgets_.As<TStringGrid>("LidStrGrid");
  auto* lidCombo = widgets_.As<TComboBox>("cbx_Lid");
  if (troughGrid && troughCombo) FillAccessoryGrid(*troughGrid, *troughCombo);
  if (lidGrid && lidCombo) FillAccessoryGrid(*lidGrid, *lidCombo);
  for (TStringGrid* grid : {troughGrid, lidGrid})
    if (grid) WrapAccessoryDescriptions(*grid);
}
