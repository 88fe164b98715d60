// The data-set commands in the running program: an exchange file imported through the
// analysis toolbar, its details window, the log saved and the view cleared.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QToolBar>
#include <QWidget>

#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AnalysisDataSets.h"
#include "AppTestSupport.h"
#include "widgets/ControlInventory.h"
#include "DataModule.h"
#include "datasets/DataSetWiring.h"
#include "DatasetHelpers.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DetailsForm.h"
#include "datasets/ExchangeFiles.h"
#include "window/MainForm.h"
#include "PlotComponent.h"
#include "PlotXYChannel.h"
#include "ProgramState.h"
#include "Session.h"
#include "StringGrid.h"
#include "UiTestEnvironment.h"
#include "WindowDriver.h"
#include "widgets/MainFormWidgets.h"

namespace fs = std::filesystem;

namespace {

// A data set written to an exchange file and removed from the database again.
std::string ExchangeFileOfRemovedDataSet(TData_Module& module, const std::string& file) {
  TDataSet& t = module.Tbl_SampInfo;
  if (!t.Active()) t.Open();
  EXPECT_TRUE(AppendRecordValues(t, {Variant(), "Flour", "B1", "1", 812.5, 1.25, "dry", 46000.0, 0.5, 2, 9.5, 3, 4,
                                     0.8, 0.5, 3, 0, "", "T-6", 1.5, 18.0, 50, 3}));
  const auto id = t.FieldByName("SampleID").AsInteger();
  for (int step = 1; step <= 3; ++step)
    module.SX_Connect.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, NormalStress, ShearStress) "
                              "VALUES (:ID, :Step, 1, :N, :S)",
                              {id, step, 1.0 + step, 0.5 + step});
  WriteExchangeFile(module, static_cast<int>(id), file);
  module.SX_Connect.ExecuteRaw("DELETE FROM \"Sample Information\"");
  t.Requery();
  return file;
}

TEST(DataSetEndToEnd, ImportShowsTheDataSetItsDetailsAndClearEmptiesTheView) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::string logFile = session.Roots().Personal() + "/run1.LOG";
  bool detailsShown = false;
  const int code = session.Run([&](e2e::WindowDriver& w) {
    TMainForm& window = *session.Window();
    TDataSetWidgetView& view = window.DataSets()->View();
    EXPECT_FALSE(w.Enabled("details_bitem"));
    EXPECT_FALSE(w.Enabled("savedata_bitem"));
    EXPECT_EQ(view.StatusPanel(0), "Current Data:");
    EXPECT_EQ(view.StatusPanel(2), "Test Type:");

    const std::string file =
        ExchangeFileOfRemovedDataSet(*session.DataModule(), session.Roots().Root() + "/Flour_B1_1.ADTG");
    session.Dialogs().ExpectFileDialog("Import Data", {file});
    w.Click("import_bitem");
    EXPECT_EQ(view.StatusPanel(1), "Flour/B1/1");
    EXPECT_EQ(view.StatusPanel(3), "Wall Friction");
    EXPECT_TRUE(w.Enabled("details_bitem"));
    EXPECT_TRUE(w.Enabled("deldata_bitem"));
    EXPECT_FALSE(w.Enabled("savedata_bitem"));

    session.ExpectModal("Current Data Set Details", [&](QWidget& shown) {
      detailsShown = true;
      auto* details = dynamic_cast<Tfrm_Details*>(&shown);
      ASSERT_NE(details, nullptr);
      EXPECT_EQ(details->SampInfoGrid->Cells(1, 0), "Flour");
      EXPECT_EQ(details->TestInfoGrid->Cells(0, 4), "Displacement Levels");
      EXPECT_EQ(details->OptsMemo->toPlainText().toStdString(), "Options:\nEven Spacing\n");
      if (const char* folder = std::getenv("SARNIX_APP_SHOTS"))
        shown.grab().save(QString::fromStdString(std::string(folder) + "/imported-details.png"));
      details->SetModalResult(mrOk);
    });
    w.Click("details_bitem");

    session.Dialogs().ExpectFileDialog("Save Log File", {session.Roots().Personal() + "/run1.txt"});
    w.Click("savelog_bitem");

    w.Click("cleardata_bitem");
    EXPECT_EQ(view.StatusPanel(1), "");
    EXPECT_FALSE(w.Enabled("details_bitem"));
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(detailsShown);
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
  EXPECT_NE(apptest::ReadText(logFile).find("Shared Path: "), std::string::npos);
  EXPECT_EQ(fs::status(logFile).permissions() & fs::perms::owner_write, fs::perms::none);
}

}  // namespace

namespace {

TEST(DataSetEndToEnd, ClosingAsksTheSaveQuestionAndCancelKeepsTheProgramRunning) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  int id = 0;
  const int code = session.Run([&](e2e::WindowDriver& w) {
    // An unsaved data set, as a test run leaves it.
    TData_Module& module = *session.DataModule();
    TDataSet& t = module.Tbl_SampInfo;
    if (!t.Active()) t.Open();
    ASSERT_TRUE(AppendRecordValues(t, {Variant(), "Flour", "B1", "1"}));
    id = static_cast<int>(t.FieldByName("SampleID").AsInteger());
    SlotSampleIDs[0] = id;
    DataSaved = false;

    session.Dialogs().ExpectMessage("The current data is unsaved.", mrCancel);
    w.Window().close();
    QApplication::processEvents();
    EXPECT_TRUE(w.Window().isVisible());
    EXPECT_FALSE(session.Window()->Closed());

    session.Dialogs().ExpectMessage("The current data is unsaved.", mrNo);
    w.Window().close();
    QApplication::processEvents();
    EXPECT_TRUE(session.Window()->Closed());
    t.Requery();
    EXPECT_FALSE(t.Locate("SampleID", {id}));
  });
  EXPECT_EQ(code, 0);
  EXPECT_NE(id, 0);
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
}

}  // namespace

namespace {

// Open's choice of a data set, answered without the dialog: `id`, counting the questions.
struct PickDataSet : IDataSetChooser {
  int id = 0;
  int asked = 0;
  int ChooseDataSet(const std::string&) override {
    ++asked;
    return id;
  }
};

// Counts the paints of the raw-data graph (and the points it held at each) and of any widget on
// the Analysis page, and the layouts of the page: the layout requests and the resizes its
// widgets were handed.
class PaintCount : public QObject {
public:
  PaintCount(TxXYPlot& graph, QWidget& page) : graph_(graph), page_(page) { qApp->installEventFilter(this); }
  ~PaintCount() override { qApp->removeEventFilter(this); }
  int graph = 0;
  int graphWithPoints = 0;  // paints of the graph holding `points` readings
  int page = 0;
  int pageLayouts = 0;
  int points = -1;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) &&
        (widget == &page_ || page_.isAncestorOf(widget)))
      ++pageLayouts;
    if (event->type() != QEvent::Paint) return false;
    if (widget == &graph_) {
      ++graph;
      if (graph_.Channel(0)->Count() == points) ++graphWithPoints;
    }
    if (widget == &page_ || page_.isAncestorOf(widget)) ++page;
    return false;
  }

private:
  TxXYPlot& graph_;
  QWidget& page_;
};

// Runs the events until a pass delivers none, as a modal box's event loop would between inputs.
void RunEvents() {
  for (int pass = 0; pass < 20; ++pass) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents);
  }
}

QAbstractButton* ToolButton(TMainForm& window, const char* action) {
  if (QAction* item = window.Widgets().Action(action))
    for (QObject* holder : item->associatedObjects())
      if (auto* bar = qobject_cast<QToolBar*>(holder))
        if (auto* button = qobject_cast<QAbstractButton*>(bar->widgetForAction(item))) return button;
  return nullptr;
}

void ClickWithTheMouse(QAbstractButton& button) {
  const QPointF at(button.width() / 2.0, button.height() / 2.0);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, at, button.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &click);
  }
}

// An Open clicked with the Raw Data graph in front and "Do you want to display the Raw Data?"
// answered Yes after the events ran as under a shown box: the page is not laid out or painted
// while the question shows, and the graph is painted once, with its readings, after it.
TEST(DataSetEndToEnd, AnOpenPaintsTheRawDataGraphOnceAfterTheDataAreIn) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::array<int, 4> ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures(), true);
  session.Run([&](e2e::WindowDriver& w) {
    TMainForm& window = *session.Window();
    PickDataSet pick;
    pick.id = ids[0];
    TDataSetCommands& commands = window.DataSets()->Commands();
    IDataSetChooser* chooser = commands.Chooser;
    commands.Chooser = &pick;
    auto* graph = window.Widgets().As<TxXYPlot>("RawData_Plot");
    QWidget* page = w.Find("tbsht_Analysis");
    QAbstractButton* open = ToolButton(window, "opendata_bitem");
    ASSERT_TRUE(graph && page && open);
    w.ShowPage("tbsht_Analysis");
    session.Dialogs().ExpectMessage("Do you want to display the Raw Data?", mrYes);
    ClickWithTheMouse(*open);
    w.ShowSheet("tbsht_R1Graph");
    RunEvents();
    ASSERT_TRUE(graph->isVisible());
    const int readings = graph->Channel(0)->Count();
    ASSERT_GT(readings, 0);

    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("Open " + std::to_string(round + 1));
      PaintCount paints(*graph, *page);
      paints.points = readings;
      int graphAtTheQuestion = -1, pageAtTheQuestion = -1, layoutsAtTheQuestion = -1;
      session.Dialogs().OnDialog = [&](const std::string& text) {
        if (text.find("display the Raw Data") == std::string::npos) return;
        const int graphBefore = paints.graph, pageBefore = paints.page, layoutsBefore = paints.pageLayouts;
        RunEvents();
        graphAtTheQuestion = paints.graph - graphBefore;
        pageAtTheQuestion = paints.page - pageBefore;
        layoutsAtTheQuestion = paints.pageLayouts - layoutsBefore;
      };
      session.Dialogs().ExpectMessage("Do you want to display the Raw Data?", mrYes);
      ClickWithTheMouse(*open);
      RunEvents();
      session.Dialogs().OnDialog = nullptr;
      EXPECT_EQ(SlotSampleIDs[0], ids[0]);
      EXPECT_TRUE(graph->isVisible());
      EXPECT_EQ(graphAtTheQuestion, 0);
      EXPECT_EQ(pageAtTheQuestion, 0);
      EXPECT_EQ(layoutsAtTheQuestion, 0);
      // The page is laid out after the answer, as the data set opened needs.
      EXPECT_GT(paints.pageLayouts, 0);
      EXPECT_EQ(paints.graph, 1);
      EXPECT_EQ(paints.graphWithPoints, 1);
    }
    commands.Chooser = chooser;
  });
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
}


// Paints of the widgets of a page made while a mouse release on a button is delivered, but for
// the button's own repaint (the button and the widgets behind it), and paints of the graph.
class PaintsInRelease : public QObject {
public:
  PaintsInRelease(QWidget& page, QWidget& button, QWidget& graph) : page_(page), button_(button), graph_(graph) {
    qApp->installEventFilter(this);
  }
  ~PaintsInRelease() override { qApp->removeEventFilter(this); }
  bool releasing = false;
  int elsewhere = 0;        // widgets painted inside the release other than the button and those behind it
  int graph = 0;            // paints of the graph
  int graphInRelease = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != &page_ && !page_.isAncestorOf(widget)) return false;
    if (widget == &graph_) {
      ++graph;
      graphInRelease += releasing;
    }
    if (releasing && widget != &button_ && !widget->isAncestorOf(&button_)) ++elsewhere;
    return false;
  }

private:
  QWidget& page_;
  QWidget& button_;
  QWidget& graph_;
};

// The user's Open: the tool button pressed and released with the mouse, and double-clicked. The
// release returns before the Open's work is done, so the button's repaint at the release paints
// nothing of the page but the button: the page and its filled graph are painted from the event
// loop alone, the graph once. A double click, or Open asked for again while it runs, opens once.
TEST(DataSetEndToEnd, AMouseClickOnOpenPaintsThePageFromTheEventLoopAndADoubleClickOpensOnce) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::array<int, 4> ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures(), true);
  session.Run([&](e2e::WindowDriver& w) {
    TMainForm& window = *session.Window();
    PickDataSet pick;
    pick.id = ids[0];
    TDataSetCommands& commands = window.DataSets()->Commands();
    IDataSetChooser* chooser = commands.Chooser;
    commands.Chooser = &pick;
    auto* graph = window.Widgets().As<TxXYPlot>("RawData_Plot");
    QWidget* page = w.Find("tbsht_Analysis");
    QAbstractButton* open = ToolButton(window, "opendata_bitem");
    ASSERT_TRUE(graph && page && open);
    w.ShowPage("tbsht_Analysis");
    w.ShowSheet("tbsht_R1Graph");
    RunEvents();
    const QPointF at(open->width() / 2.0, open->height() / 2.0);
    for (const bool twice : {false, true}) {
      SCOPED_TRACE(twice ? "double click" : "click");
      PaintsInRelease paints(*page, *open, *graph);
      const auto send = [&](QEvent::Type type) {
        QMouseEvent mouse(type, at, open->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        paints.releasing = type == QEvent::MouseButtonRelease;
        QApplication::sendEvent(open, &mouse);
        paints.releasing = false;
      };
      pick.asked = 0;
      session.Dialogs().ExpectMessage("Do you want to display the Raw Data?", mrYes);
      // Asked for once more while the question shows: the Open under way is the one.
      session.Dialogs().OnDialog = [&](const std::string& text) {
        if (twice && text.find("display the Raw Data") != std::string::npos)
          window.Widgets().Action("opendata_bitem")->trigger();
      };
      send(QEvent::MouseButtonPress);
      send(QEvent::MouseButtonRelease);
      if (twice) {
        send(QEvent::MouseButtonDblClick);
        send(QEvent::MouseButtonRelease);
      }
      RunEvents();
      session.Dialogs().OnDialog = nullptr;
      EXPECT_EQ(pick.asked, 1);
      EXPECT_EQ(SlotSampleIDs[0], ids[0]);
      EXPECT_TRUE(RawDataPresent);
      EXPECT_GT(graph->Channel(0)->Count(), 0);
      EXPECT_EQ(paints.elsewhere, 0);
      EXPECT_EQ(paints.graphInRelease, 0);
      EXPECT_EQ(paints.graph, 1);
    }
    commands.Chooser = chooser;
  });
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
}

// Open asked for (its click returned, its work waiting for the event loop) and the window closed
// before the loop ran it: nothing is opened, asked or shown after the window closed, and the
// data set shown is left as it was.
TEST(DataSetEndToEnd, AnOpenWaitingWhenTheWindowClosesDoesNothing) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::array<int, 4> ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures(), true);
  PickDataSet pick;
  const int code = session.Run([&](e2e::WindowDriver& w) {
    TDataSetCommands& commands = w.Window().DataSets()->Commands();
    commands.Chooser = &pick;
    SlotSampleIDs[0] = ids[1];
    w.Window().Widgets().Action("opendata_bitem")->trigger();
    w.Window().close();
    RunEvents();
    EXPECT_TRUE(session.Window()->Closed());
    EXPECT_EQ(pick.asked, 0);
    EXPECT_EQ(SlotSampleIDs[0], ids[1]);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(pick.asked, 0);
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
}

// The program reads its table of data sets once; the open-data dialog lists what the database
// holds. What Open shows is the database as it is at the Open: a data set stored since the table
// was read (by another operator on the shared database, or by the console) opens, one whose batch
// another program renamed shows its new name, and one deleted since is named (by its names when
// the table had read it) as not opened.
TEST(DataSetEndToEnd, OpenFindsADataSetStoredAfterTheProgramReadItsDataSets) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::array<int, 4> ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures());
  const int code = session.Run([&](e2e::WindowDriver& w) {
    TData_Module& module = *session.DataModule();
    TDataSet& table = module.Tbl_SampInfo;
    if (!table.Active()) table.Open();
    ASSERT_TRUE(table.Locate("SampleID", {ids[0]}));
    const auto storeElsewhere = [&](const std::string& product) {
      module.SX_Connect.Execute(
          "INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, TestType) "
          "VALUES (:P, '1', '1', 0)",
          {product});
      return static_cast<int>(sqlite3_last_insert_rowid(module.SX_Connect.Handle()));
    };
    const int stored = storeElsewhere("Demo");
    const int gone = storeElsewhere("Gone");
    module.SX_Connect.ExecuteRaw("DELETE FROM \"Sample Information\" WHERE SampleID = " + std::to_string(gone));
    ASSERT_GT(stored, ids[3]);
    // Names as the page's "Current Data:" shows them, the batch given or as stored.
    const auto shown = [&](int id, const std::string& batch) {
      EXPECT_TRUE(table.Locate("SampleID", {id}));
      return table.FieldByName("ProductName").AsString() + " / " +
             (batch.empty() ? table.FieldByName("BatchNumber").AsString() : batch) + " / " +
             table.FieldByName("SampleNumber").AsString();
    };
    const std::string deletedSaid = "The data set " + shown(ids[1], "") + " is no longer in the test database";
    const std::string renamedShown = shown(ids[0], "BDX");
    {
      // Another program renames the batch of one data set and deletes another.
      TDbConnection other(module.SX_Connect.FileName());
      other.Open();
      other.ExecuteRaw("UPDATE [Sample Information] SET BatchNumber = 'BDX' WHERE SampleID = " + std::to_string(ids[0]));
      other.ExecuteRaw("DELETE FROM [Stress Data] WHERE SampleID = " + std::to_string(ids[1]));
      other.ExecuteRaw("DELETE FROM [Sample Information] WHERE SampleID = " + std::to_string(ids[1]));
    }

    struct Case {
      int id;
      const char* message;  // the box shown, or none
      int slot;
      const char* current;
    };
    const Case cases[] = {
        {ids[1], deletedSaid.c_str(), 0, ""},
        {ids[0], nullptr, ids[0], renamedShown.c_str()},
        {stored, nullptr, stored, "Demo / 1 / 1"},
        {gone, "is no longer in the test database", 0, ""},
    };
    TDataSetCommands& commands = w.Window().DataSets()->Commands();
    TDataSetWidgetView& view = w.Window().DataSets()->View();
    IDataSetChooser* chooser = commands.Chooser;
    PickDataSet pick;
    commands.Chooser = &pick;
    w.ShowPage("tbsht_Analysis");
    for (const Case& c : cases) {
      SCOPED_TRACE("SampleID " + std::to_string(c.id));
      pick.id = c.id;
      if (c.message) session.Dialogs().ExpectMessage(c.message);
      w.Click("opendata_bitem");
      RunEvents();
      EXPECT_TRUE(session.Dialogs().AllExpectedMet());
      EXPECT_EQ(SlotSampleIDs[0], c.slot);
      EXPECT_EQ(view.StatusPanel(1), c.current);
    }
    commands.Chooser = chooser;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace


namespace {

// The numbers the Analysis page and the status bar show: the words of every label and status
// panel and of every cell of every table (its title rows included) that read as numbers, each
// with the control it shows in; and each graph's channels that hold points ("points of ...").
std::multimap<std::string, std::string> NumbersShown(QWidget& window) {
  static const QRegularExpression number(QStringLiteral("[-+]?\\d+(?:[.,]\\d+)?(?:[eE][-+]?\\d+)?"));
  std::multimap<std::string, std::string> shown;
  const auto take = [&](const QString& text, const std::string& where) {
    for (auto it = number.globalMatch(text); it.hasNext();) shown.emplace(it.next().captured().toStdString(), where);
  };
  QWidget* analysis = window.findChild<QWidget*>(QStringLiteral("tbsht_Analysis"));
  QWidget* status = window.findChild<QWidget*>(QStringLiteral("current_stat"));
  for (QWidget* scope : {analysis, status}) {
    if (!scope) continue;
    for (auto* label : scope->findChildren<QLabel*>()) take(label->text(), label->objectName().toStdString());
    for (auto* table : scope->findChildren<QAbstractItemView*>()) {
      QAbstractItemModel* model = table->model();
      if (!model) continue;
      // A grid's frozen title rows are views of their own, unnamed, over the grid's model.
      QWidget* named = table;
      while (named->objectName().isEmpty() && named->parentWidget()) named = named->parentWidget();
      const std::string where = named->objectName().toStdString();
      // The title row where the grid shows its own (a grid's hidden one numbers its columns).
      if (auto* grid = qobject_cast<QTableView*>(table); grid && !grid->horizontalHeader()->isHidden())
        for (int column = 0; column < model->columnCount(); ++column)
          take(model->headerData(column, Qt::Horizontal).toString(), where);
      for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
          take(model->index(row, column).data().toString(), where + " row " + std::to_string(row));
    }
    for (QWidget* widget : scope->findChildren<QWidget*>())
      if (auto* plot = dynamic_cast<TxXYPlot*>(widget))
        for (int channel = 0; channel < plot->ChannelCount(); ++channel)
          if (plot->Channel(channel)->Count() > 0)
            shown.emplace("points of " + plot->objectName().toStdString() + " channel " + std::to_string(channel),
                          plot->objectName().toStdString());
  }
  return shown;
}

// Brings each result sheet of the Analysis page that is offered to the front, so that every pane
// built at its first show is built and filled.
void ShowEveryAnalysisSheet(e2e::WindowDriver& w) {
  w.ShowPage("tbsht_Analysis");
  for (const ControlEntry& e : AnalysisPageControls())
    if (std::string_view(e.Class) == "TTabSheet" && w.SheetOffered(e.Name)) w.ShowSheet(e.Name);
}

// A flow function data set opened with its raw data and then cleared: no label, table cell,
// status panel or graph of the Analysis page shows any number the data set brought, on any of
// its sheets (the hopper design's rat-hole profile among them); the profile keeps its title row.
TEST(DataSetEndToEnd, ClearLeavesNoNumberOfTheClearedDataSetOnAnySheet) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::array<int, 4> ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures(), true);
  session.Run([&](e2e::WindowDriver& w) {
    TMainForm& window = *session.Window();
    PickDataSet pick;
    pick.id = ids[0];
    TDataSetCommands& commands = window.DataSets()->Commands();
    IDataSetChooser* chooser = commands.Chooser;
    commands.Chooser = &pick;
    ShowEveryAnalysisSheet(w);
    const std::multimap<std::string, std::string> before = NumbersShown(window);
    auto* profile = window.Widgets().As<TStringGrid>("C1DataGrid");
    ASSERT_NE(profile, nullptr);
    const std::vector<std::string> titles = {profile->Cells(0, 0), profile->Cells(1, 0), profile->Cells(2, 0)};

    session.Dialogs().ExpectMessage("Do you want to display the Raw Data?", mrYes);
    w.Click("opendata_bitem");
    RunEvents();
    ASSERT_EQ(SlotSampleIDs[0], ids[0]);
    ShowEveryAnalysisSheet(w);
    std::set<std::string> brought;
    for (const auto& [text, where] : NumbersShown(window))
      if (!before.contains(text)) brought.insert(text);
    ASSERT_TRUE(brought.contains("points of RawData_Plot channel 0"));
    ASSERT_GT(profile->RowCount(), 1);
    ASSERT_FALSE(profile->Cells(0, 1).empty()) << "the rat-hole profile of the data set";
    ASSERT_GT(brought.size(), 20u);

    w.Click("cleardata_bitem");
    RunEvents();
    ShowEveryAnalysisSheet(w);
    for (const auto& [text, where] : NumbersShown(window))
      EXPECT_FALSE(brought.contains(text)) << where << " still shows " << text << " of the cleared data set";
    EXPECT_EQ(profile->RowCount(), 11);
    EXPECT_EQ((std::vector<std::string>{profile->Cells(0, 0), profile->Cells(1, 0), profile->Cells(2, 0)}), titles);
    commands.Chooser = chooser;
  });
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
}

}  // namespace
