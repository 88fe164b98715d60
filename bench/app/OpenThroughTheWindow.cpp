#include "OpenThroughTheWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "DataModule.h"
#include "datasets/OpenDataForm.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "PlotComponent.h"
#include "PlotXYChannel.h"
#include "ProgramState.h"
#include "QtDialogService.h"
#include "RunStore.h"
#include "Schema.h"
#include "Session.h"
#include "SqlStatement.h"
#include "StoredDataSets.h"
#include "WindowDriver.h"
#include "widgets/MainFormWidgets.h"
#include "window/MainForm.h"

#include <benchmark/benchmark.h>

const char* const kSelectPlottedRawData =
    "SELECT Time, TorsionalLoad, AxialLoad FROM \"Raw Data\" WHERE SampleID = ? ORDER BY Time";

__attribute__((noinline)) int ReadPlottedRawData(TSqlStatement& select, int sampleID) {
  select.Reset();
  select.BindInt(1, sampleID);
  double sum = 0;
  int rows = 0;
  while (select.Step()) {
    sum += select.Column(0).AsFloat() + select.Column(1).AsFloat() + select.Column(2).AsFloat();
    ++rows;
  }
  benchmark::DoNotOptimize(sum);
  return rows;
}

namespace {

// Clicks `button` as the mouse does: a press and a release of the left button at its middle. A
// mouse's release repaints the button at once (Qt flushes its paint before the slots run), which
// paints whatever else is waiting in the window; QAbstractButton::click() does not.
void ClickWithTheMouse(QAbstractButton& button) {
  const QPointF at = QRectF(button.rect()).center();
  const QPointF global = button.mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&button, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&button, &release);
}

// Counts every event the application delivers while it lives.
class EventCount : public QObject {
public:
  EventCount() { qApp->installEventFilter(this); }
  ~EventCount() override { qApp->removeEventFilter(this); }
  long count = 0;

protected:
  bool eventFilter(QObject*, QEvent*) override {
    ++count;
    return false;
  }
};

// Hands the open-data dialog to `answer` as soon as it shows, after its own show events.
class DialogWatch : public QObject {
public:
  explicit DialogWatch(std::function<void(QWidget&)> answer) : answer_(std::move(answer)) {
    qApp->installEventFilter(this);
  }
  ~DialogWatch() override { qApp->removeEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    if (auto* dialog = dynamic_cast<Topen_data_frm*>(watched))
      QMetaObject::invokeMethod(
          this, [this, dialog] { answer_(*dialog); }, Qt::QueuedConnection);
    return false;
  }

private:
  std::function<void(QWidget&)> answer_;
};

// Clicks the default button (Yes) of a message box with the mouse as soon as it shows, after its
// own show events, as the user answers it; counts the paints of the main window's widgets and of the
// raw-data graph among them.
class BoxAndPaintWatch : public QObject {
public:
  BoxAndPaintWatch(QWidget& window, QWidget* graph) : window_(window), graph_(graph) { qApp->installEventFilter(this); }
  ~BoxAndPaintWatch() override { qApp->removeEventFilter(this); }
  int paints = 0;
  int graphPaints = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    if (event->type() == QEvent::Paint && static_cast<QWidget*>(watched)->window() == &window_) {
      ++paints;
      if (watched == graph_) ++graphPaints;
    }
    if (event->type() == QEvent::Show)
      if (auto* box = qobject_cast<QMessageBox*>(watched))
        QMetaObject::invokeMethod(
            this,
            [box] {
              if (QAbstractButton* yes = box->defaultButton()) ClickWithTheMouse(*yes);
            },
            Qt::QueuedConnection);
    return false;
  }

private:
  QWidget& window_;
  QWidget* graph_;
};

// One data set in the session's database: its "Sample Information" row, its raw readings in
// the "Raw Data" table and in its raw-data file as Save writes it. Returns its SampleID.
constexpr int kWrittenSampleID = 1;

int WriteDataSetWithRawData(TData_Module& m, int rows) {
  constexpr int id = kWrittenSampleID;
  m.SX_Connect.BeginTrans();
  TSqlStatement sample(m.SX_Connect.Handle(),
                       "INSERT INTO \"Sample Information\" (SampleID, ProductName, BatchNumber, SampleNumber, "
                       "TestType, FillDensity, TestDate) VALUES (?, 'Flour', 'B1', '1', 0, 650, 45000)");
  sample.BindInt(1, id);
  sample.Execute();
  benchdata::InsertRawReadings(m.SX_Connect.Handle(), id, rows);
  m.SX_Connect.CommitTrans();
  if (m.Tbl_SampInfo.Active()) m.Tbl_SampInfo.Requery();
  RequeryWithParams(m.Qry_RawData, {id});
  m.Qry_RawData.SaveToFile(DbRunDataStore::RawDataFile("Flour", "B1", "1"));
  m.ReopenQuiet(m.Qry_RawData, {0});
  return id;
}

}  // namespace

long RunToRest() {
  EventCount delivered;
  long total = 0;
  do {
    delivered.count = 0;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    total += delivered.count;
  } while (delivered.count > 0);
  return total;
}

int WriteOpenDataSetInto(const std::string& sharedFolder, int rows) {
  try {
    SharedFolder = sharedFolder;
    TData_Module module;
    const int id = WriteDataSetWithRawData(module, rows);
    std::printf("SampleID %d with %d readings written into %s%s\n", id, rows, sharedFolder.c_str(), kDatabaseFileName);
    return 0;
  } catch (const Exception& e) {
    std::fprintf(stderr, "The data set was not written: %s\n", e.Message().c_str());
    return 1;
  }
}

bool WriteOpenDataSetInAnotherProcess(const std::string& sharedFolder, int rows) {
  char exe[4096] = {};
  if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0) return false;
  const std::string mode = "--write-open-data-set=" + sharedFolder;
  const std::string rowsOption = "--rows=" + std::to_string(rows);
  char* argv[] = {exe, const_cast<char*>(mode.c_str()), const_cast<char*>(rowsOption.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, exe, nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

OpenThroughTheWindow::OpenThroughTheWindow(e2e::Session& session, e2e::WindowDriver& w, int rows, Written written)
    : session_(session), w_(w), rows_(rows) {
  TMainForm& window = *session.Window();
  plot_ = window.Widgets().As<TxXYPlot>("RawData_Plot");
  sampleID_ = written == Written::Here ? WriteDataSetWithRawData(*session.DataModule(), rows) : kWrittenSampleID;
  if (plot_)
    plot_->OnAfterPaint = [this](TxPlotComponent*) {
      ++paints_;
      lastPaintedPoints_ = plot_->Channel(0)->Count();
    };
  session_.PauseWindowWatch(true);
  dialogWatch_ = new DialogWatch([this](QWidget& dialog) { AnswerOpenDialog(dialog); });
  boxWatch_ = new BoxAndPaintWatch(window, plot_);
  // The question shows as the program's real box, whose event loop runs until the user's click on
  // Yes answers it; the script then gives the program the same answer.
  session_.Dialogs().OnDialog = [this](const std::string& text) {
    if (text.find("Do you want to display the Raw Data?") == std::string::npos) return;
    if (TQtDialogService().MessageDlg("Confirm", text, mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
      Fail("the question's box was not answered Yes");
  };
}

OpenThroughTheWindow::~OpenThroughTheWindow() {
  session_.Dialogs().OnDialog = nullptr;
  delete boxWatch_;
  delete dialogWatch_;
  if (plot_) plot_->OnAfterPaint = nullptr;
  session_.PauseWindowWatch(false);
}

sqlite3* OpenThroughTheWindow::Database() const { return session_.DataModule()->SX_Connect.Handle(); }

bool OpenThroughTheWindow::Fail(const std::string& what) {
  if (failure_.empty()) failure_ = what;
  return false;
}

void OpenThroughTheWindow::ShowRawDataSheet() {
  w_.ShowPage("tbsht_Analysis");
  w_.ShowSheet("tbsht_RawOne");
  RunToRest();
}

void OpenThroughTheWindow::AnswerOpenDialog(QWidget& shown) {
  auto& dialog = dynamic_cast<Topen_data_frm&>(shown);
  const std::string sample = "1";
  const QList<QListWidgetItem*> found = dialog.lbx_SampNos->findItems(QString::fromStdString(sample), Qt::MatchExactly);
  if (found.isEmpty()) {
    Fail("The open-data dialog does not offer sample " + sample);
    dialog.btn_Cancel->click();
    return;
  }
  dialog.lbx_SampNos->setCurrentItem(found.front(), QItemSelectionModel::ClearAndSelect);
  ClickWithTheMouse(*dialog.btn_Open);
}

void OpenThroughTheWindow::ClickToolButton(const char* name) {
  QAction* action = session_.Window()->Widgets().Action(name);
  QAbstractButton* button = nullptr;
  if (action)
    for (QObject* holder : action->associatedObjects())
      if (auto* bar = qobject_cast<QToolBar*>(holder))
        if (auto* b = qobject_cast<QAbstractButton*>(bar->widgetForAction(action))) button = b;
  if (!button || !button->isVisible() || !button->isEnabled()) {
    Fail(std::string("The tool button \"") + name + "\" cannot be clicked");
    return;
  }
  ClickWithTheMouse(*button);
  RunToRest();
}

int OpenThroughTheWindow::WindowPaints() const { return static_cast<BoxAndPaintWatch*>(boxWatch_)->paints; }
int OpenThroughTheWindow::GraphWidgetPaints() const { return static_cast<BoxAndPaintWatch*>(boxWatch_)->graphPaints; }

bool OpenThroughTheWindow::ClickOpen() {
  const int paintsBefore = paints_;
  session_.Dialogs().ExpectMessage("Do you want to display the Raw Data?", mrYes);
  ClickToolButton("opendata_bitem");
  if (!failure_.empty()) return false;
  if (!plot_ || !plot_->isVisible()) {
    w_.ShowSheet("tbsht_RawOne");
    RunToRest();
  }
  if (SlotSampleIDs[0] != sampleID_ || !RawDataPresent) return Fail("the data set did not open");
  if (plot_->Channel(0)->Count() != rows_) return Fail("the raw-data graph lost readings");
  // The paint that counts is the one of the graph filled: the cleared graph is painted too
  // while the progress box shows.
  if (paints_ == paintsBefore || lastPaintedPoints_ != rows_)
    return Fail("the raw-data graph was not painted with its readings");
  return true;
}

bool OpenThroughTheWindow::ClickClear() {
  ClickToolButton("cleardata_bitem");
  return failure_.empty();
}
