/*
 * Connects the data-set commands to the widgets of the main window. The view looks its widgets up
 * by name at each use and passes page work to hooks, so a missing widget or an unset hook turns a
 * call into a no-op or a neutral answer. The wiring builds the view first, then the commands that
 * work through it, and last connects the toolbar actions to them. A triggered action runs its
 * command inside the guard; Open alone goes through the event loop first.
 */
#include "DataSetWiring.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMetaObject>
#include <QObject>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QWidget>

#include "DataModule.h"
#include "DetailsForm.h"
#include "widgets/MainFormWidgets.h"
#include "widgets/PageChangeHold.h"

// Defined here, where TPageChangeHold is a complete type; the header only declares it, and the
// unique_ptr member needs the full type to delete it.
TDataSetWidgetView::~TDataSetWidgetView() = default;

TDataSetWidgetView::TDataSetWidgetView(MainFormWidgets& widgets) : widgets_(widgets) {
  // current_stat: "Current Data:", the data set's name, "Test Type:", the test type's name.
  if (auto* bar = widgets_.As<QStatusBar>("current_stat")) {
    const char* const captions[4] = {"Current Data:", "", "Test Type:", ""};
    // The odd panels, 1 and 3, get at least 200 pixels and share the spare width (stretch 1); the
    // captions at 0 and 2 have stretch 0. Without the status bar all four pointers stay null,
    // which the panel methods check.
    for (int i = 0; i < 4; ++i) {
      panels_[i] = new QLabel(QString::fromUtf8(captions[i]), bar);
      panels_[i]->setObjectName(QStringLiteral("current_stat_%1").arg(i));
      if (i % 2 == 1) panels_[i]->setMinimumWidth(200);
      bar->addWidget(panels_[i], i % 2 == 1 ? 1 : 0);
    }
  }
}

// An action is preferred to a widget of the same name; a name that matches neither is ignored.
void TDataSetWidgetView::SetItemEnabled(const std::string& name, bool enabled) {
  if (QAction* action = widgets_.Action(name)) action->setEnabled(enabled);
  else if (QWidget* widget = widgets_.Widget(name)) widget->setEnabled(enabled);
}

// A ticked but disabled box counts as not checked, so this can answer false right after
// SetSaveRawDataChecked(true).
bool TDataSetWidgetView::SaveRawDataChecked() const {
  auto* box = widgets_.As<QAbstractButton>("ckbx_SaveRawData");
  return box && box->isEnabled() && box->isChecked();
}

void TDataSetWidgetView::SetSaveRawDataChecked(bool checked) {
  if (auto* box = widgets_.As<QAbstractButton>("ckbx_SaveRawData")) box->setChecked(checked);
}

void TDataSetWidgetView::SetStatusPanel(int panel, const std::string& text) {
  if (panel >= 0 && panel < 4 && panels_[panel]) panels_[panel]->setText(QString::fromStdString(text));
}

std::string TDataSetWidgetView::StatusPanel(int panel) const {
  return panel >= 0 && panel < 4 && panels_[panel] ? panels_[panel]->text().toStdString() : std::string();
}

void TDataSetWidgetView::ClearAnalysisView() {
  if (OnClearAnalysisView) OnClearAnalysisView();
}
void TDataSetWidgetView::WithdrawRawDataPanes() {
  if (OnWithdrawRawDataPanes) OnWithdrawRawDataPanes();
}
void TDataSetWidgetView::KeepSheetsInFront(bool keep) {
  if (OnKeepSheetsInFront) OnKeepSheetsInFront(keep);
}
void TDataSetWidgetView::HoldSettingsWrites(bool hold) {
  if (OnHoldSettingsWrites) OnHoldSettingsWrites(hold);
}
// Holds nest by count: hold, hold, release, release takes paintsHeld_ through 1, 2, 1, 0, and the
// hold object lives from the first call to the last. A release without a hold is ignored, so the
// count can't go negative.
void TDataSetWidgetView::HoldPaints(bool hold) {
  QWidget* pages = widgets_.Widget("pgctrl_main");
  if (!pages) return;
  if (hold) {
    if (paintsHeld_++ == 0) pageHold_ = std::make_unique<TPageChangeHold>(*pages);
  } else if (paintsHeld_ > 0 && --paintsHeld_ == 0) {
    // Lays out and paints what changed: the whole page, once.
    pageHold_.reset();
  }
}
void TDataSetWidgetView::RedrawRawData() {
  if (OnRedrawRawData) OnRedrawRawData();
}
void TDataSetWidgetView::ConfigureResultPages(int testType) {
  if (OnConfigureResultPages) OnConfigureResultPages(testType);
}
void TDataSetWidgetView::AnalyzeDataSet() {
  if (OnAnalyzeDataSet) OnAnalyzeDataSet();
}

void TDataSetWidgetView::AppendLog(const std::string& line) {
  if (auto* memo = widgets_.As<QPlainTextEdit>("DebugMemo")) memo->appendPlainText(QString::fromStdString(line));
}

std::vector<std::string> TDataSetWidgetView::LogLines() const {
  std::vector<std::string> lines;
  if (auto* memo = widgets_.As<QPlainTextEdit>("DebugMemo"))
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) lines.push_back(b.text().toStdString());
  return lines;
}

// Without a hook the answer is -1, which no valid list index can equal.
int TDataSetWidgetView::SelectedComparisonItem() const {
  return OnSelectedComparisonItem ? OnSelectedComparisonItem() : -1;
}

void TDataSetWidgetView::ShowDataDetails(int sampleID, const std::string& caption) {
  if (OnShowDataDetails) OnShowDataDetails(sampleID, caption);
}

DataSetWiring::DataSetWiring(QWidget& window, MainFormWidgets& widgets, TData_Module& module, IProgressView& progress,
                             std::function<void(const std::function<void()>&)> guard) {
  view_ = std::make_unique<TDataSetWidgetView>(widgets);
  commands_ = std::make_unique<TDataSetCommands>(module, *view_, progress);
  // The details window is made when first asked for, not at the start.
  view_->OnShowDataDetails = [this, &module, &window](int sampleID, const std::string& caption) {
    // The window is kept and used again for later calls. Its two hooks look up KeptDataSet and
    // KeepNotes when they are called, so those may be bound after this constructor or even after
    // the window was made.
    if (!details_) {
      details_ = std::make_unique<Tfrm_Details>(module, nullptr, &window);
      details_->KeptDataSet = [this](int id) { return KeptDataSet ? KeptDataSet(id) : nullptr; };
      details_->KeepNotes = [this](int id, const std::string& notes) {
        if (KeepNotes) KeepNotes(id, notes);
      };
    }
    ::ShowDataDetails(*details_, sampleID, caption);
  };

  queue_ = std::make_unique<QObject>();
  // The handlers below keep this reference, so the commands object must still exist whenever one
  // of the actions is triggered.
  TDataSetCommands& c = *commands_;
  if (QAction* open = widgets.Action("opendata_bitem"))
    QObject::connect(open, &QAction::triggered, &window, [this, &window, guard] { QueueOpen(window, guard); });
  const std::pair<const char*, std::function<void()>> handlers[] = {
      {"details_bitem", [&c] { c.Details(); }},
      {"cleardata_bitem", [&c] { c.Clear(); }},     {"deldata_bitem", [&c] { c.Delete(); }},
      {"import_bitem", [&c] { c.Import(); }},       {"savedata_bitem", [&c] { c.Save(); }},
      {"detailscomp_bitem", [&c] { c.DetailsComparison(); }}, {"savelog_bitem", [&c] { c.SaveLog(); }},
      {"raw_exp_bitem", [&c] { c.ExportRawData(); }},
  };
  // Each connection copies its handler and the guard, because the array ends with this
  // constructor.
  for (const auto& [name, handler] : handlers)
    if (QAction* action = widgets.Action(name))
      QObject::connect(action, &QAction::triggered, &window, [guard, handler] { guard(handler); });
  // Nothing is loaded at the start.
  c.EnableDataSetItems(false);
  c.EnableSaveItems(false, false);
}

DataSetWiring::~DataSetWiring() = default;

void DataSetWiring::QueueOpen(QWidget& window, const Guard& guard) {
  if (openQueued_) return;
  openQueued_ = true;
  // Noted at the time of asking: a window visible then and hidden when the call runs cancels the
  // Open, while one that was not yet visible does not.
  const bool shown = window.isVisible();
  QMetaObject::invokeMethod(
      queue_.get(),
      [this, &window, guard, shown] {
        // Asked for again until it has run (from its dialogs' event loops too): one Open.
        struct Ran {
          // Refers to openQueued_ itself, so the flag is cleared on the early return and also when
          // the guard lets an exception through.
          bool& queued;
          ~Ran() { queued = false; }
        } ran{openQueued_};
        if (shown && !window.isVisible()) return;  // closed before it ran: nothing is opened
        guard([this] { commands_->Open(); });
      },
      Qt::QueuedConnection);
}
