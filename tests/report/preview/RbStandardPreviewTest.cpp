// The standard preview window: keys and wheel, the go-to box, progress in the status bar, text
// search (Unicode, with and without match case), save and load of report files, printing the
// stored pages of a loaded file, the close veto while a run makes pages, the report's preview
// settings, and the helpers beside it (search dialog, datasets of a form, class registry).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QLineEdit>
#include <QCheckBox>
#include <QScrollBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QWheelEvent>
#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <utility>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "Application.h"
#include "Canvas.h"
#include "Metafile.h"
#include "MetafileCanvas.h"
#include "layout/RbBand.h"
#include "layout/RbBandReport.h"
#include "controls/RbLabel.h"
#include "pdf/RbPDFFilter.h"
#include "xls/RbExcelFilter.h"
#include "data/RbDataSetComponents.h"
#include "export/RbExportFilterLibrary.h"
#include "preview/RbPreview.h"
#include "output/RbPrinter.h"
#include "output/RbPrinterSettings.h"
#include "preview/RbSearchDlg.h"
#include "preview/RbStandardPreview.h"
#include "preview/RbTextSearch.h"
#include "RecordingPrintDevice.h"
#include "ScriptedDialogService.h"
#include "ToolButtonFocusStyle.h"
#include "TypeInfo.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

// Builds the path only and creates nothing; the tests that write under such a name remove the file
// or folder themselves at their end.
std::string PreviewTempName(const std::string& leaf) {
  return testsupport::ProgramTempPath("s3p_" + leaf).string();
}

// Binary mode keeps the bytes exactly as stored, which the comparisons of file starts and of
// untouched files need. A file that can't be opened gives an empty string, so a missing file fails
// a comparison with an expected start.
std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A recording device the test's printers and reports print on, scripted dialogs, and printers
// whose pages carry the given texts (one page per entry, each text one text record).
class StandardPreviewTest : public ::testing::Test {
protected:
  // PagesFromFile is a global that loading a report file sets. It is cleared before and after each
  // test so that one test's load does not change how the next test's window behaves.
  void SetUp() override { PagesFromFile = false; }
  // The order matters: the windows hold pointers to the printers, so they go first. A window that
  // closed itself may still wait for its deferred deletion, which is delivered here by hand
  // because no event loop does it between tests. Only then are the printers freed.
  void TearDown() override {
    windows.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    printers.clear();
    PagesFromFile = false;
  }

  // The printers live until the windows on them are gone (TearDown).
  TRbPrinter* Printer(const std::vector<std::vector<std::string>>& pages, bool finish = true) {
    TRbPrinterSettings stored;
    stored.UseStandardprinter = true;
    auto printer = std::make_unique<TRbPrinter>(nullptr, &stored, recorder);
    // The pages are made as a run makes them: BeginDocument, one StartNewPage for each entry, and
    // the texts drawn on the page canvas. The first text stands at height 300 and each further one
    // 60 lower, so a third would stand at 420.
    printer->BeginDocument();
    for (const auto& texts : pages) {
      printer->StartNewPage();
      int y = 300;
      for (const std::string& text : texts) {
        printer->PageCanvas()->TextOut(printer->HorzPos(200), printer->VertPos(y), text);
        y += 60;
      }
    }
    // Without EndDocument the printer stays in the middle of its run, with the last page still
    // being made. The tests of the close veto, the search lock and the disabled buttons rely on
    // this.
    if (finish) printer->EndDocument();
    printers.push_back(std::move(printer));
    // The returned pointer stays good when the vector grows, because only the unique_ptr moves and
    // not the printer it owns.
    return printers.back().get();
  }

  // Page i carries the single text "page i", so Pages(3) holds "page 1", "page 2" and "page 3".
  TRbPrinter* Pages(int count, bool finish = true) {
    std::vector<std::vector<std::string>> pages;
    for (int i = 1; i <= count; ++i) pages.push_back({"page " + std::to_string(i)});
    return Printer(pages, finish);
  }

  // A window on the printer, freed by the test unless it closed itself.
  TRbStandardPreview& Window(TRbPrinter& printer) {
    auto* window = new TRbStandardPreview(nullptr, &printer);
    // A window without a report opens maximised. That state is cleared first so that the fixed
    // size below applies and the scroll and focus tests start from the same layout.
    window->setWindowState(Qt::WindowNoState);
    window->resize(700, 500);
    // From here on the fixture owns the window; callers use the reference and must not delete it.
    windows.emplace_back(window);
    return *window;
  }

  // The QPointer turns null when its window is destroyed, so a window that has closed and freed
  // itself is not deleted a second time. The QPointer object is on the heap and is freed in either
  // case.
  struct WindowDeleter {
    void operator()(QPointer<TRbStandardPreview>* p) const {
      if (*p) delete p->data();
      delete p;
    }
  };
  // Owning the QPointer through a unique_ptr makes the holder movable but not copyable, so a
  // growing vector can't end up deleting a window twice.
  struct Held {
    std::unique_ptr<QPointer<TRbStandardPreview>, WindowDeleter> ptr;
    explicit Held(TRbStandardPreview* w) : ptr(new QPointer<TRbStandardPreview>(w)) {}
  };
  // The device outlives the printers and windows on it.
  TRecordingPrintDevice recording;
  TRecordingPrintDevice* recorder = &recording;
  // Members are destroyed in reverse order of declaration, so the device has to stay above the
  // printers, and the printers above the windows.
  std::vector<std::unique_ptr<TRbPrinter>> printers;
  std::vector<Held> windows;

  TScriptedDialogService dialogs;
  // Declared after the service it refers to, so it is built later and destroyed earlier. By then
  // TearDown has already emptied the windows.
  ScopedDialogService scoped{dialogs};
};

// Sends the press straight to the target and returns once it is handled, so neither a shown window
// nor the focus is needed. A press that the target ignores goes on to its parent widgets.
void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(target, &press);
}

// The same table runs against the window, the page view and the thumbnail grid, because a page key
// must give the same result whichever of them receives it.
TEST_F(StandardPreviewTest, PageKeysOnTheWindowAndItsControls) {
  auto printer = Pages(5);
  TRbStandardPreview& window = Window(*printer);
  struct Row {
    int from;
    int key;
    Qt::KeyboardModifiers modifiers;
    int expected;
  };
  const Row rows[] = {
      {1, Qt::Key_PageUp, Qt::NoModifier, 1},                             // nothing before page 1
      {3, Qt::Key_PageUp, Qt::NoModifier, 2},
      {3, Qt::Key_PageUp, Qt::ControlModifier, 1},
      {2, Qt::Key_PageDown, Qt::ControlModifier, 5},                      // Ctrl alone: the last
      {2, Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier, 3},  // not Ctrl alone: the next
      {2, Qt::Key_PageDown, Qt::NoModifier, 3},
      {5, Qt::Key_PageDown, Qt::NoModifier, 5},
      {2, Qt::Key_End, Qt::NoModifier, 5},
      {4, Qt::Key_Home, Qt::NoModifier, 1},
  };
  for (QWidget* target : {static_cast<QWidget*>(&window), static_cast<QWidget*>(window.RbPreview),
                          static_cast<QWidget*>(window.ThumbGrid)}) {
    for (const Row& row : rows) {
      // Each row sets its own start page, so no row depends on where the one before it ended.
      window.ShowPageNumber(row.from);
      Key(target, row.key, row.modifiers);
      EXPECT_EQ(window.RbPreview->PageNumber(), row.expected)
          << target->objectName().toStdString() << " key " << row.key << " from " << row.from;
    }
  }
  // The last row went Home from page 4, so the panel names page 1 and the grid stands on row 0;
  // grid rows count from zero.
  EXPECT_EQ(window.StatusPanels[1]->text(), "Page 1 of 5");
  EXPECT_EQ(window.ThumbGrid->currentRow(), 0);
}

// The window shown and active, as the user has it; the keyboard on the page.
TRbStandardPreview& ShownActive(TRbStandardPreview& window) {
  // QApplication::focusWidget() is null unless a window of the program is active, so the focus
  // tests have to wait for the activation here.
  window.show();
  window.activateWindow();
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // a reference.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  return window;
}

// What has the keyboard: a command by its caption, the page, or the class of the control.
std::string FocusedName(const TRbStandardPreview& window) {
  // A toolbar button is known by its caption and the page by its identity; anything else gives its
  // class name, which the Tab test later filters out. With no focus at all the result is
  // "(nothing)".
  QWidget* focus = QApplication::focusWidget();
  if (auto* button = qobject_cast<QToolButton*>(focus)) return button->text().toStdString();
  if (focus == window.RbPreview) return "(page)";
  return focus ? focus->metaObject()->className() : "(nothing)";
}

// The page buttons show signs ("|<", ">|"): a screen reader hears what each does.
TEST_F(StandardPreviewTest, ThePageButtonsAreHeardByWhatTheyDo) {
  auto printer = Pages(3);
  TRbStandardPreview& window = Window(*printer);
  const std::pair<QAction*, const char*> buttons[] = {{window.FirstPage, "First Page"},
                                                      {window.PreviousPage, "Previous Page"},
                                                      {window.NextPage, "Next Page"},
                                                      {window.LastPage, "Last Page"}};
  for (const auto& [action, name] : buttons) {
    QWidget* button = window.ToolBar1->widgetForAction(action);
    ASSERT_NE(button, nullptr) << name;
    // The accessible name is read instead of the button's text, since the text is the sign that a
    // reader could not speak usefully.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).toStdString(), name);
  }
}

// From the window's start (the keyboard on the page) Tab goes over every command of the
// toolbar in its order, each framed while it has the focus, then the side panel and back to
// the page; Shift+Tab goes the same way back.
TEST_F(StandardPreviewTest, TabFromTheStartVisitsEveryCommand) {
  // The captions stand in toolbar order, since the order in which Tab reaches them is compared as
  // well.
  const std::vector<std::string> commands{"Fit",   "Width", "100%",  "|<",   "<", ">", ">|",
                                          "Go to", "Find",  "Setup", "Print", "Save", "Load", "Close"};
  auto printer = Pages(3);
  TRbStandardPreview& window = ShownActive(Window(*printer));
  ASSERT_EQ(FocusedName(window), "(page)");
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
    std::vector<std::string> reached;
    // The full round takes 17 keys: 14 commands, 2 stops in the side panel and the step back to
    // the page. The limit of 30 only ends the loop if the focus never comes back to the page.
    for (int i = 0; i < 30; ++i) {
      // The key goes to whichever widget has the focus at that moment, so the target is looked up
      // again at every step. Shift+Tab reaches a widget as Key_Backtab with the Shift modifier.
      QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                      back ? Qt::ShiftModifier : Qt::NoModifier);
      if (FocusedName(window) == "(page)") break;
      reached.push_back(FocusedName(window));
      // Only toolbar buttons are checked for the focus style; stops in the side panel are not tool
      // buttons and are passed over.
      if (auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget())) {
        EXPECT_NE(dynamic_cast<TToolButtonFocusStyle*>(button->style()), nullptr) << reached.back();
      }
    }
    // Tells a completed round from a loop that ran out of steps, and prints the stops on failure.
    ASSERT_EQ(FocusedName(window), "(page)") << ::testing::PrintToString(reached);
    // Keeps the commands in the order reached and drops the side panel's stops. Those come last
    // going forward and first going back, so the same comparison serves both directions.
    std::vector<std::string> shown;
    for (const std::string& name : reached)
      if (std::find(commands.begin(), commands.end(), name) != commands.end()) shown.push_back(name);
    std::vector<std::string> expected = commands;
    if (back) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected) << ::testing::PrintToString(reached);
    // Past the commands the side panel's tabs and thumbnails, no more.
    EXPECT_EQ(reached.size(), commands.size() + 2) << ::testing::PrintToString(reached);
  }
  // A screen reader names the page and the toolbar's extension button (on the round where the
  // bar is short of room), which show no caption.
  const auto spoken = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
  EXPECT_EQ(spoken(window.RbPreview), "Report Pages");
  // This is the object name Qt itself gives to the button that opens the commands which don't fit
  // on the bar.
  auto* more = window.ToolBar1->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(spoken(more), "More Commands");
}

// Space and Enter run the command that has the focus; the window's keys still work there: the
// page keys turn the pages and Escape closes (the arrows go from command to command).
TEST_F(StandardPreviewTest, SpaceAndEnterRunTheFocusedCommandAndThePageKeysStillWork) {
  auto printer = Pages(5);
  TRbStandardPreview& window = ShownActive(Window(*printer));
  // Gives a command's button the focus as the Tab key would, checks that it took it and returns it
  // as the target for the next key.
  const auto focus = [&](QAction* command) {
    QWidget* button = window.ToolBar1->widgetForAction(command);
    button->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(button->hasFocus()) << command->objectName().toStdString();
    return button;
  };
  // From page 1 Space on the next-page command leads to 2, Return on the last-page command to 5,
  // and Enter of the number pad on the first-page command back to 1. Key_Enter is the number pad's
  // key, hence the keypad modifier.
  QTest::keyClick(focus(window.NextPage), Qt::Key_Space);
  EXPECT_EQ(window.RbPreview->PageNumber(), 2);
  QTest::keyClick(focus(window.LastPage), Qt::Key_Return);
  EXPECT_EQ(window.RbPreview->PageNumber(), 5);
  QTest::keyClick(focus(window.FirstPage), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(window.RbPreview->PageNumber(), 1);

  const std::string saved = PreviewTempName("entered.RBP");
  // The answer must be queued before the key, because the save dialog opens and is answered while
  // the key is being handled. Filter index 1 is the report file type.
  dialogs.AnswerFiles({saved}, 1);
  QTest::keyClick(focus(window.SaveReport), Qt::Key_Return);
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.Title, "Save report");
  // A second printer reads the file back, so the page count comes from what was written and not
  // from the printer shown in the window.
  TRbPrinter reader(nullptr, nullptr, recorder);
  reader.ReadReportFile(saved);
  EXPECT_EQ(reader.PageTotal(), 5);
  std::filesystem::remove(saved);

  // The button keeps the focus while the page keys go through it: from page 1 to 2, then 5, then 1
  // again. Escape is tested last, as it closes the window.
  QWidget* button = focus(window.GotoPageButton);
  QTest::keyClick(button, Qt::Key_PageDown);
  EXPECT_EQ(window.RbPreview->PageNumber(), 2);
  QTest::keyClick(button, Qt::Key_End);
  EXPECT_EQ(window.RbPreview->PageNumber(), 5);
  QTest::keyClick(button, Qt::Key_Home);
  EXPECT_EQ(window.RbPreview->PageNumber(), 1);
  EXPECT_TRUE(button->hasFocus());
  QTest::keyClick(button, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
}

// Ctrl+S saves and Ctrl+P prints, from wherever the keyboard is in the window.
TEST_F(StandardPreviewTest, CtrlSSavesAndCtrlPPrints) {
  auto printer = Printer({{"first"}, {"second"}});
  TRbStandardPreview& window = ShownActive(Window(*printer));
  // Compared with Qt's standard keys for saving and printing; the key clicks below then try them
  // as Ctrl+S and Ctrl+P.
  EXPECT_EQ(window.SaveReport->shortcut(), QKeySequence(QKeySequence::Save));
  EXPECT_EQ(window.Print->shortcut(), QKeySequence(QKeySequence::Print));
  const std::string saved = PreviewTempName("shortcut.RBP");
  dialogs.AnswerFiles({saved}, 1);
  QTest::keyClick(window.RbPreview, Qt::Key_S, Qt::ControlModifier);
  TRbPrinter reader(nullptr, nullptr, recorder);
  reader.ReadReportFile(saved);
  EXPECT_EQ(reader.PageTotal(), 2);
  std::filesystem::remove(saved);

  // Emptied so that the texts gathered below come from this print alone.
  recorder->Log.clear();
  // The print shortcut is tried from the thumbnails and the save shortcut from the page, so both
  // places are covered.
  window.ThumbGrid->setFocus();
  QTest::keyClick(window.ThumbGrid, Qt::Key_P, Qt::ControlModifier);
  // The texts are joined in sheet order, so one comparison shows that both pages were printed,
  // once each and in the right order.
  std::string printed;
  for (const auto& sheet : recorder->Sheets())
    for (const auto& call : sheet->CallsNamed("TextOut")) printed += call.Text + ";";
  EXPECT_EQ(printed, "first;second;");
}

// Three pages are started and the document is left open, so page 3 is still being made and the
// last page to go to is 2.
TEST_F(StandardPreviewTest, LastPageWhileTheRunGoesOnIsTheLastCompleteOne) {
  auto printer = Pages(3, /*finish=*/false);
  TRbStandardPreview& window = Window(*printer);
  window.LastPageClick();
  EXPECT_EQ(window.RbPreview->PageNumber(), 2);
  // The handler is called directly, as the printer would report a page. The same call is repeated
  // after EndDocument, and only then does page 3 get its thumbnail and do Print and Save become
  // available.
  window.RbPreviewPageAvailable(3);
  EXPECT_EQ(window.ThumbGrid->rowCount(), 2);  // the page being made has no thumbnail yet
  EXPECT_FALSE(window.Print->isEnabled());
  EXPECT_FALSE(window.SaveReport->isEnabled());  // a run's pages are saved once it has ended
  printer->EndDocument();
  window.RbPreviewPageAvailable(3);
  EXPECT_TRUE(window.SaveReport->isEnabled());
  EXPECT_EQ(window.ThumbGrid->rowCount(), 3);
  EXPECT_TRUE(window.Print->isEnabled());
  EXPECT_TRUE(window.LoadReport->isEnabled());
}

// A typed entry that is no page number from 1 to 5 leads to page 1, while a cancelled box leaves
// the page as it is.
TEST_F(StandardPreviewTest, GoToBoxOutsideThePagesGivesPageOne) {
  auto printer = Pages(5);
  TRbStandardPreview& window = Window(*printer);
  struct Row {
    std::optional<std::string> typed;
    int expected;
  };
  // 0 and 6 are the values just outside the range, and " 5 " shows that blanks around a number are
  // accepted. Every row starts from page 3, so the cancelled one has to end there.
  for (const Row& row : {Row{"abc", 1}, Row{"0", 1}, Row{"6", 1}, Row{"-2", 1}, Row{"4", 4}, Row{" 5 ", 5},
                         Row{std::nullopt, 3}}) {
    window.ShowPageNumber(3);
    dialogs.AnswerInput(row.typed);
    window.GotoPageButtonClick();
    EXPECT_EQ(window.RbPreview->PageNumber(), row.expected) << row.typed.value_or("(cancel)");
    EXPECT_EQ(dialogs.LastQuestion().caption, "Select a page from 1 to 5");
    EXPECT_EQ(dialogs.LastQuestion().text, "Enter page number");
  }
}

// Each entry pairs the panel's text with the remembered progress. 0, 3 and 4 show nothing; 5 shows
// "5%" and 9 leaves it; 10 shows "10%" and 12 leaves it. At 100 the text is cleared, yet the
// remembered value is 100.
TEST_F(StandardPreviewTest, ProgressShowsEveryFivePercentOnce) {
  auto printer = Pages(1);
  TRbStandardPreview& window = Window(*printer);
  QLabel* panel = window.StatusPanels[0];
  std::vector<std::string> shown;
  for (int progress : {0, 3, 4, 5, 9, 10, 12, 100}) {
    window.RbPreviewProgressUpdate(progress);
    shown.push_back(panel->text().toStdString() + "@" + std::to_string(window.ShownProgress()));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"@0", "@0", "@0", "5%@5", "5%@5", "10%@10", "10%@10", "@100"}));
}

TEST_F(StandardPreviewTest, SearchFindsPagesInUnicodeWithAndWithoutMatchCase) {
  auto printer = Printer({{"Density 640"}, {"TOTAL 1920"}, {"Ωμέγα Grüße"}, {"ő"}});
  TRbStandardPreview& window = Window(*printer);
  std::optional<TRbSearchRequest> request;
  // Replaces the search dialog, so no window waits for input. The lambda holds a reference to
  // request, so changing that variable changes the next answer.
  window.AskSearchText = [&] { return request; };
  // Reads the result list as shown. A search without a hit leaves one line, "No matching text", in
  // place of page names.
  auto results = [&] {
    std::vector<std::string> items;
    for (int i = 0; i < window.SearchResultBox->count(); ++i)
      items.push_back(window.SearchResultBox->item(i)->text().toStdString());
    return items;
  };
  struct Row {
    std::string text;
    bool matchCase;
    std::vector<std::string> expected;
  };
  // "1" occurs only in 1920, so it finds page 2, while "0" occurs in both 640 and 1920 and finds
  // pages 1 and 2. The Greek, German and Hungarian rows need case folding beyond ASCII.
  const Row rows[] = {
      {"total", false, {"Page 2"}},
      {"total", true, {"No matching text"}},
      {"TOTAL", true, {"Page 2"}},
      {"ΩΜΈΓΑ", false, {"Page 3"}},
      {"grüße", false, {"Page 3"}},
      {"Q", true, {"No matching text"}},  // "ő" is U+0151: its low byte alone would read as "Q"
      {"Ő", false, {"Page 4"}},
      {"1", false, {"Page 2"}},
      {"0", false, {"Page 1", "Page 2"}},
  };
  for (const Row& row : rows) {
    request = TRbSearchRequest{row.text, row.matchCase};
    window.FindButtonClick();
    EXPECT_EQ(results(), row.expected) << row.text << (row.matchCase ? " (match case)" : "");
    // The list can be used only when it holds pages; the line that reports no match must not be
    // selectable as one.
    EXPECT_EQ(window.SearchResultBox->isEnabled(), row.expected.front() != "No matching text") << row.text;
    EXPECT_EQ(window.SearchTextLabel->text().toStdString(), row.text);
  }
  // A found page is shown from the list.
  request = TRbSearchRequest{"grüße", false};
  window.FindButtonClick();
  // Setting the row does not turn the page by itself, so the click handler is called directly
  // afterwards.
  window.SearchResultBox->setCurrentRow(0);
  window.SearchResultBoxClick();
  EXPECT_EQ(window.RbPreview->PageNumber(), 3);
  // Cancelling the dialog keeps the results.
  request.reset();
  // An empty request is what a cancelled dialog returns. The hit for "grüße" must still be listed.
  window.FindButtonClick();
  EXPECT_EQ(results(), (std::vector<std::string>{"Page 3"}));
}

TEST_F(StandardPreviewTest, NoSearchWhileTheRunMakesPages) {
  auto printer = Pages(2, /*finish=*/false);
  TRbStandardPreview& window = Window(*printer);
  // Counts how often the user would have been asked: the search has to be refused before the
  // dialog, not after it.
  int asked = 0;
  window.AskSearchText = [&]() -> std::optional<TRbSearchRequest> {
    ++asked;
    return TRbSearchRequest{"page", false};
  };
  window.FindButtonClick();
  EXPECT_EQ(asked, 0);
  printer->EndDocument();
}

// The page holds "abc", and "B" is found there without match case. This shows that the page has
// searchable text, so the false for the empty text does not come from an empty page.
TEST(RbTextSearch, AnEmptyTextIsFoundNowhere) {
  TMetafile page;
  {
    page.SetWidth(100);
    page.SetHeight(100);
    // The inner block destroys the canvas before the page is searched, so the recording has ended
    // by then.
    TMetafileCanvas canvas(page, "test", "");
    canvas.TextOut(1, 1, "abc");
  }
  EXPECT_TRUE(MetafileContainsText("B", page, false));
  EXPECT_FALSE(MetafileContainsText("", page, false));
}

TEST_F(StandardPreviewTest, WheelScrollsTheWayItIsTurned) {
  auto printer = Pages(2);
  TRbStandardPreview& window = Window(*printer);
  window.show();
  // At 300 % the page is taller than the window, so there is something to scroll.
  window.RbPreview->SetZoom(300);
  QScrollBar* bar = window.RbPreview->verticalScrollBar();
  // The range must go beyond 200, or the start value would be clamped and the sums below would not
  // hold.
  ASSERT_GT(bar->maximum(), 200);
  bar->setValue(200);
  // A delta of 120 is one notch of a common wheel. The event goes to the viewport, where a Qt
  // scroll area receives its wheel events.
  auto wheel = [&](int delta) {
    QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.RbPreview->viewport(), &event);
  };
  // One notch moves the view by 43: from 200 up to 157, then two notches down to 243.
  wheel(120);
  EXPECT_EQ(bar->value(), 200 - 43);  // up is up
  wheel(-120);
  wheel(-120);
  EXPECT_EQ(bar->value(), 200 + 43);
  // At the bottom the next page follows, shown from its top.
  bar->setValue(bar->maximum());
  wheel(-120);
  EXPECT_EQ(window.RbPreview->PageNumber(), 2);
  EXPECT_EQ(bar->value(), 0);
  // At the top the previous page follows, shown near its end.
  wheel(120);
  EXPECT_EQ(window.RbPreview->PageNumber(), 1);
  EXPECT_EQ(bar->value(), bar->maximum() - 43);
}

TEST_F(StandardPreviewTest, UpAtTheTopOfTheFirstPageLeavesTheViewAlone) {
  auto printer = Pages(2);
  TRbStandardPreview& window = Window(*printer);
  window.show();
  window.RbPreview->SetZoom(300);
  // 20 is less than one step up, so the first key stops at 0 and does not turn the page. The
  // second key finds no page before the first and changes nothing.
  window.RbPreview->verticalScrollBar()->setValue(20);
  Key(window.RbPreview, Qt::Key_Up);
  EXPECT_EQ(window.RbPreview->verticalScrollBar()->value(), 0);  // the top first, then the page
  Key(window.RbPreview, Qt::Key_Up);
  EXPECT_EQ(window.RbPreview->PageNumber(), 1);
  EXPECT_EQ(window.RbPreview->verticalScrollBar()->value(), 0);
}

TEST_F(StandardPreviewTest, RefusesToCloseWhileTheRunMakesPages) {
  auto printer = Pages(2, /*finish=*/false);
  // The QPointer shows whether the window still exists after each attempt to close it.
  QPointer<TRbStandardPreview> window = &Window(*printer);
  EXPECT_TRUE(printer->ShowingPreview());
  EXPECT_FALSE(window->close());
  Key(window, Qt::Key_Escape);
  // Delivers any pending deletion, so that a window which refused to close but was still marked
  // for deletion would be noticed by the next check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(window);
  EXPECT_TRUE(printer->ShowingPreview());
  // The end of the run lifts the veto; the same close() that failed above now succeeds.
  printer->EndDocument();
  int closed = 0;
  // Counting instead of setting a flag shows that the printer reports the closing exactly once.
  printer->OnPreviewClosed = [&] { ++closed; };
  EXPECT_TRUE(window->close());
  // The window frees itself through a deferred deletion, which has to be delivered by hand because
  // no event loop runs in the test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);  // it frees itself
  EXPECT_FALSE(printer->ShowingPreview());
  // The printer must let go of the window's progress target, or later progress would go to a
  // destroyed object.
  EXPECT_EQ(printer->ProgressTarget, nullptr);
  EXPECT_EQ(closed, 1);
}

TEST_F(StandardPreviewTest, APrinterDestroyedUnderTheWindowClosesIt) {
  // Held by the test and not by the fixture, because the printer has to die before its window. The
  // window isn't handed to the fixture either, as it is expected to free itself.
  auto printer = std::make_unique<TRbPrinter>(nullptr, nullptr, recorder);
  printer->BeginDocument();
  printer->StartNewPage();
  printer->EndDocument();
  QPointer<TRbStandardPreview> window = new TRbStandardPreview(nullptr, printer.get());
  window->show();
  printer.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);
}

TEST_F(StandardPreviewTest, SaveWritesAReportFileOrRunsTheChosenFilter) {
  class NamedFilter : public TRbExportFilter {
  public:
    using TRbExportFilter::TRbExportFilter;
    std::string GetFilterName() const override { return "Preview test filter"; }
    std::string GetExtension() const override { return "PTF"; }
  };
  // Kept in a variable because the same value is needed again to take the filter out of the
  // library.
  const TRbExportFilterClass filterClass = RbFilterClass<NamedFilter>("TPreviewTestFilter");
  ExportFilterLibrary().AddFilter(filterClass);
  const auto& entries = ExportFilterLibrary().Filters();
  // The dialog counts its types from 1, and 1 is the report file, so the library's entry i has
  // index i + 2. The first filter in the library is number 2.
  int index = 0;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].FilterClass.ClassName == "TPreviewTestFilter") index = static_cast<int>(i) + 2;

  auto printer = Pages(3);
  std::string exportedTo;
  // The request is only noted here, so choosing the filter can be checked by its target name and
  // filter name without a real export.
  printer->OnExportRequest = [&](TRbExportFilter& filter) {
    exportedTo = filter.TargetFileName() + "|" + filter.GetFilterName();
  };
  TRbStandardPreview& window = Window(*printer);
  const std::string saved = PreviewTempName("saved.RBP");
  dialogs.AnswerFiles({saved}, 1);
  window.SaveClick();
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.Title, "Save report");
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.DefaultExt, "RBP");
  // The option makes the dialog ask before it replaces an existing file.
  EXPECT_NE(dialogs.LastQuestion().fileDialog.Options & ofOverwritePrompt, 0u);
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.Filter, ExportFilterLibrary().SaveDialogFilter());
  TRbPrinter reader(nullptr, nullptr, recorder);
  reader.ReadReportFile(saved);
  EXPECT_EQ(reader.PageTotal(), 3);
  // Type 1 has to write the report file itself and must not go through a filter.
  EXPECT_TRUE(exportedTo.empty());

  dialogs.AnswerFiles({"/tmp/out.PTF"}, index);
  window.SaveClick();
  EXPECT_EQ(exportedTo, "/tmp/out.PTF|Preview test filter");
  // The library is shared by all tests of the program, so the test's own filter is taken out
  // again.
  ExportFilterLibrary().RemoveFilter(filterClass);
  std::filesystem::remove(saved);
}

// Save names the file after the type chosen in the dialog, typed with or without an extension:
// a PDF, a spreadsheet and a saved report file each under their own extension, never one type
// under another's ("ana3.RBP" saved as PDF becomes "ana3.PDF", the saved report untouched).
TEST_F(StandardPreviewTest, SaveNamesTheFileAfterTheChosenType) {
  // Owns the report, band, label and both filters and frees them at the end of the test.
  TComponent owner;
  auto* report = new TBandReport(&owner);
  report->PlatformPrinter = recorder;
  report->SetName("SaveTypeReport");
  report->ShowProgress = false;
  auto* band = new TRbBand(&owner);
  band->SetName("Title");
  band->SetParent(report);
  band->SetBandType(rbTitle);
  auto* label = new TRbLabel(&owner);
  label->SetName("Heading");
  label->SetParent(band);
  label->SetCaption("Flow function 12.5");
  new TRbPDFFilter(&owner);
  new TRbExcelFilter(&owner);
  report->Prepare();
  ASSERT_NE(report->ReportPrinter(), nullptr);
  TRbStandardPreview& window = Window(*report->ReportPrinter());

  // 0 stands for not found: a class that is present gets its position plus 2, so at least 2. The
  // two assertions stop the test before a missing filter could be taken for another type.
  int pdfIndex = 0, xlsIndex = 0;
  const auto& entries = ExportFilterLibrary().Filters();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].FilterClass.ClassName == "TRbPDFDocumentFilter") pdfIndex = static_cast<int>(i) + 2;
    if (entries[i].FilterClass.ClassName == "TRbXLSFilter") xlsIndex = static_cast<int>(i) + 2;
  }
  ASSERT_GT(pdfIndex, 0);
  ASSERT_GT(xlsIndex, 0);

  const std::filesystem::path dir = PreviewTempName("savetypes");
  std::filesystem::create_directories(dir);
  // The second and third strings contain zero bytes, so their length is given; without it the text
  // would end at the first zero and the comparison would cover less.
  const std::string pdfStart = "%PDF-", xlsStart("\x09\x08\x06\x00", 4), rbpStart("\x03\x00\x28\x00", 4);
  struct Case {
    std::string typed;
    int filterIndex;
    std::string written;
    // A reference to one of the three strings above, which outlive the table.
    const std::string& start;
  };
  // "ana1" gets the extension of the chosen type and "ana2" already has the right one. "ana3.RBP"
  // saved as PDF has its extension replaced, while in "ana4.txt" the unknown one stays part of the
  // name, giving "ana4.txt.XLS".
  const Case cases[] = {
      {"ana1", 1, "ana1.RBP", rbpStart},      {"ana2.RBP", 1, "ana2.RBP", rbpStart},
      {"ana1", pdfIndex, "ana1.PDF", pdfStart}, {"ana2.PDF", pdfIndex, "ana2.PDF", pdfStart},
      {"ana1", xlsIndex, "ana1.XLS", xlsStart}, {"ana2.XLS", xlsIndex, "ana2.XLS", xlsStart},
      {"ana3.RBP", pdfIndex, "ana3.PDF", pdfStart},    {"ana4.txt", xlsIndex, "ana4.txt.XLS", xlsStart},
  };
  for (const Case& c : cases) {
    dialogs.AnswerFiles({(dir / c.typed).string()}, c.filterIndex);
    window.SaveClick();
    // Only the start is compared, which is enough to tell the three formats apart. If the file was
    // written under another name, the read gives an empty string and the check fails.
    const std::string bytes = ReadAll((dir / c.written).string());
    EXPECT_EQ(bytes.substr(0, c.start.size()), c.start) << c.typed << " as filter " << c.filterIndex;
  }
  // Only the files named above were written: ana1.RBP still holds the saved report.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
  // One file for each case. Anything written under an additional name, such as "ana3.RBP", would
  // raise the count.
  EXPECT_EQ(files, 8);
  EXPECT_EQ(ReadAll((dir / "ana1.RBP").string()).substr(0, 4), rbpStart);
  EXPECT_EQ(ReadAll((dir / "ana2.RBP").string()).substr(0, 4), rbpStart);
  // The window shows the report's printer, and the report goes with its owner at the end of this
  // test, before TearDown runs. The window therefore has to be freed here.
  windows.clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::filesystem::remove_all(dir);
}

TEST_F(StandardPreviewTest, LoadedFileHidesSaveAndPrintsItsStoredPages) {
  const std::string name = PreviewTempName("load.RBP");
  // The file comes from another printer with two pages, while the window starts with five, so the
  // load can be seen in the page count.
  Printer({{"first"}, {"second"}})->WriteReportFile(name);
  auto printer = Pages(5);
  TRbStandardPreview& window = Window(*printer);
  // Page 4 does not exist in the loaded file; the view has to go back to page 1.
  window.ShowPageNumber(4);
  dialogs.AnswerFiles({name});
  window.LoadClick();
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.Title, "Load report");
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.Filter, "BandReport file (*.RBP)|*.RBP");
  EXPECT_EQ(printer->PageTotal(), 2);
  EXPECT_EQ(window.RbPreview->PageNumber(), 1);
  EXPECT_TRUE(PagesFromFile);
  EXPECT_FALSE(window.SaveReport->isVisible());
  EXPECT_FALSE(window.SaveReport->isEnabled());
  EXPECT_TRUE(window.Print->isEnabled());
  EXPECT_EQ(window.PreviewTitle(), name);
  EXPECT_EQ(window.StatusPanels[1]->text(), "Page 1 of 2");
  EXPECT_EQ(window.ThumbGrid->rowCount(), 2);

  // Emptied so that the two sheets counted below are those of this print. Their texts are those in
  // the file, not the "page 1" and so on that the printer held before the load.
  recorder->Log.clear();
  window.PrintClick();
  ASSERT_EQ(recorder->Sheets().size(), 2u);
  std::string printed;
  for (const auto& sheet : recorder->Sheets())
    for (const auto& call : sheet->CallsNamed("TextOut")) printed += call.Text + ";";
  EXPECT_EQ(printed, "first;second;");
  std::filesystem::remove(name);
}

TEST_F(StandardPreviewTest, MissingOrDamagedFileChangesNothing) {
  auto printer = Pages(3);
  TRbStandardPreview& window = Window(*printer);
  // Page 2 of 3 is the state that both refused loads have to leave untouched.
  window.ShowPageNumber(2);
  dialogs.AnswerFiles({PreviewTempName("missing.RBP")});
  window.LoadClick();
  EXPECT_EQ(dialogs.Messages().back(), "File does not exist");

  const std::string damaged = PreviewTempName("damaged.RBP");
  {
    std::ofstream out(damaged, std::ios::binary);
    out << "RBP not really a report file, just bytes";
  }
  // Kept to show that a refused load does not write to the file either.
  const std::string before = ReadAll(damaged);
  dialogs.AnswerFiles({damaged});
  window.LoadClick();
  EXPECT_NE(dialogs.Messages().back().find("Damaged report file: \"" + damaged + "\""), std::string::npos)
      << dialogs.Messages().back();
  EXPECT_EQ(printer->PageTotal(), 3);
  EXPECT_EQ(printer->State(), 2);
  // The pictures must still be there as well: a load that dropped the old pages before checking
  // the file could leave the count right but the pages empty.
  EXPECT_NE(printer->PageImage(3), nullptr);
  EXPECT_EQ(window.RbPreview->PageNumber(), 2);
  EXPECT_FALSE(PagesFromFile);
  EXPECT_TRUE(window.SaveReport->isEnabled());
  EXPECT_EQ(ReadAll(damaged), before);

  // A saved three-page report whose page 3 picture is damaged (its header record claims more
  // bytes than the picture holds): refused at Load, naming the file and the page.
  Printer({{"first"}, {"second"}, {"third"}})->WriteReportFile(damaged);
  std::string bytes = ReadAll(damaged);
  // The file's last four bytes are read as the offset of page 3. memcpy is used because the number
  // need not be aligned within the string.
  std::int32_t page3 = 0;
  std::memcpy(&page3, bytes.data() + bytes.size() - 4, 4);
  // The picture begins 8 bytes after the page's offset, and the size stands 4 bytes into its
  // header record. With both low bytes at FF the size is at least 65535, more than this small
  // picture holds.
  bytes[static_cast<std::size_t>(page3) + 8 + 4] = '\xFF';  // the picture's header record size
  bytes[static_cast<std::size_t>(page3) + 8 + 5] = '\xFF';
  {
    std::ofstream out(damaged, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  dialogs.AnswerFiles({damaged});
  window.LoadClick();
  // rfind with position 0 can match only at the start, so the message must begin with this text;
  // the detail after "page 3: " is left open.
  EXPECT_EQ(dialogs.Messages().back().rfind("Damaged report file: \"" + damaged + "\": page 3: ", 0), 0u)
      << dialogs.Messages().back();
  EXPECT_EQ(printer->PageTotal(), 3);
  EXPECT_EQ(window.RbPreview->PageNumber(), 2);
  EXPECT_NE(window.PreviewTitle(), damaged);
  EXPECT_FALSE(PagesFromFile);
  EXPECT_EQ(ReadAll(damaged), bytes);
  std::filesystem::remove(damaged);
}

TEST_F(StandardPreviewTest, ReportSettingsShapeTheWindow) {
  TComponent owner;
  auto* report = new TBandReport(&owner);
  // Every setting here differs from what a window without a report shows, so the checks below can
  // tell that it was taken from the report.
  report->PlatformPrinter = recorder;
  report->ReportTitle = "Density";
  report->PrevShowThumbs = false;
  report->PrevShowSearch = false;
  report->PrevInitialZoom = rbZoomToWidth;
  report->PreviewInitialState = 0;
  report->SetPreviewWidth(640);
  report->SetPreviewHeight(480);
  report->Page().SetOrientation(poLandscape);
  TRbPrinter printer(report, &report->PrinterSettings);
  // Declared after the printer, so the window is destroyed before it.
  auto window = std::make_unique<TRbStandardPreview>(nullptr, &printer);
  EXPECT_EQ(window->windowTitle(), "Report Preview : Density");
  EXPECT_EQ(printer.Title, "Density");
  EXPECT_EQ(window->size(), QSize(640, 480));
  // isVisibleTo tells whether the tabs would appear once the window is shown. The window is never
  // shown here, so isVisible would be false in either case.
  EXPECT_FALSE(window->Tabs->isVisibleTo(window.get()));
  EXPECT_FALSE(window->FindButton->isVisible());
  EXPECT_TRUE(window->ZoomToWidth->isChecked());
  EXPECT_EQ(window->RbPreview->ZoomState(), rbZoomToWidth);
  EXPECT_TRUE(window->PageIsLandscape());
  EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(window->StatusPanels[2]->text(), "Density");

  // Without a report: thumbnails, search, 100 %, maximised, above the other windows.
  auto plain = Pages(2);
  // Created directly and not through Window(), which would clear the maximised state that is
  // checked here.
  auto* other = new TRbStandardPreview(nullptr, plain);
  windows.emplace_back(other);
  EXPECT_TRUE(other->Tabs->isVisibleTo(other));
  EXPECT_TRUE(other->Zoom100->isChecked());
  EXPECT_EQ(other->RbPreview->Zoom(), 100);
  EXPECT_TRUE(other->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(other->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(other->ThumbGrid->rowCount(), 2);
}

TEST_F(StandardPreviewTest, HyperlinkAndOutlineHandlers) {
  auto printer = Pages(3);
  // The entry points to page 3 and carries the number 7, by which the outline handler finds it
  // below.
  printer->PageList().Outline().AddEntry({"Summary", 0, TRect{}, 3, 7});
  TRbStandardPreview& window = Window(*printer);
  // The handler puts the link's target in the status bar, complete with its prefix.
  window.RbPreviewHyperlink("EXT:https://example.invalid/");
  EXPECT_EQ(window.StatusPanels[2]->text(), "EXT:https://example.invalid/");
  window.OutlineViewChange(7);
  EXPECT_EQ(window.RbPreview->PageNumber(), 3);
  window.OutlineViewChange(99);  // no such entry: stays
  EXPECT_EQ(window.RbPreview->PageNumber(), 3);
}

TEST_F(StandardPreviewTest, ModalPreviewReturnsWhenTheWindowHasClosed) {
  auto printer = Pages(2);
  bool sawWindow = false;
  // The modal call does not return until the window has closed, so closing it has to be arranged
  // beforehand. A timer of 0 fires as soon as the modal call's event loop runs.
  QTimer::singleShot(0, [&] {
    // The window is created inside the call, so the test has no pointer to it and looks for it
    // among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* window = dynamic_cast<TRbStandardPreview*>(w); window && window->isVisible()) {
        // Stores the modality, so the flag ends up true only if the window was found and was
        // modal.
        sawWindow = window->isModal();
        window->close();
      }
  });
  TRbStandardPreviewInterface preview;
  EXPECT_EQ(preview.OpenModalPreview(*printer), nullptr);  // gone by the time it returns
  EXPECT_TRUE(sawWindow);
  EXPECT_FALSE(printer->ShowingPreview());
}

TEST_F(StandardPreviewTest, StandardWindowIsTheDefaultPreview) {
  EXPECT_NE(dynamic_cast<TRbStandardPreviewInterface*>(PreviewInterface()), nullptr);
  TRbPreviewInterface other;
  // The setter returns the interface set before. While the default is in use that is null,
  // although PreviewInterface() itself returns the standard one.
  EXPECT_EQ(SetPreviewInterface(&other), nullptr);
  EXPECT_EQ(PreviewInterface(), &other);
  // Null brings the default back. This has to happen before the local interface goes out of scope,
  // or the program would keep a pointer to it.
  EXPECT_EQ(SetPreviewInterface(nullptr), &other);
  auto printer = Pages(2);
  QPointer<QWidget> shown = PreviewInterface()->OpenPreview(*printer);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->isVisible());
  // Hands the window to the fixture, which frees it before the printer. The cast is right because
  // the default interface opens the standard window.
  windows.emplace_back(static_cast<TRbStandardPreview*>(shown.data()));
}

TEST(RbSearchDlg, ButtonsDecideWhetherToSearch) {
  TSearchDlg dialog;
  EXPECT_EQ(dialog.windowTitle(), "Search for Text");
  EXPECT_EQ(dialog.CheckBox1->text(), "Match case");
  // Without a close button in the title bar, the dialog is left through its own buttons, which set
  // Cancelled.
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  dialog.Edit1->setText("Total");
  dialog.CheckBox1->setChecked(true);
  // This button confirms and the other one cancels. The confirming click comes first, so the
  // second shows that Cancelled changes from false to true.
  dialog.SpeedButton2->click();
  EXPECT_FALSE(dialog.Cancelled);
  EXPECT_EQ(dialog.SearchText(), "Total");
  EXPECT_TRUE(dialog.MatchCase());
  dialog.SpeedButton1->click();
  EXPECT_TRUE(dialog.Cancelled);
}

TEST(RbDataSets, CollectsTheFormsDatasetsAndTheDataModules) {
  TComponent form;
  form.SetName("Form");
  auto* table = new TTable(&form);
  table->SetName("Samples");
  auto* panel = new TComponent(&form);
  panel->SetName("Panel");
  // Owned by the panel and not by the form, so the search has to go down through owned components
  // to find it.
  auto* query = new TQuery(panel);
  query->SetName("Results");
  // Must exist before the next line, which uses the global Application as the module's owner.
  TApplication app;
  auto* module = new TRbDataModule(Application);
  module->SetName("SharedData");
  auto* shared = new TTable(module);
  shared->SetName("Units");
  auto names = [](const TRbDataSetEntries& entries) {
    std::vector<std::string> out;
    for (const auto& [name, dataSet] : entries) out.push_back(name);
    return out;
  };
  // The first list holds only the form's own datasets. With true, those of the data modules
  // follow, here "Units".
  EXPECT_EQ(names(CollectDatasets(form, false)), (std::vector<std::string>{"Samples", "Results"}));
  EXPECT_EQ(names(CollectDatasets(form, true)), (std::vector<std::string>{"Samples", "Results", "Units"}));
  // Deleted by hand while the application object that owns it still exists.
  delete module;
}

TEST(RbDataSets, ReportClassesAreInTheClassRegistry) {
  TBandReport report;  // registers on first use
  for (const char* name : {"TBandReport", "TRbBand", "TRbGroup", "TRbSubDetail", "TRbExpr", "TRbShape", "TTable",
                           "TQuery", "TRbChildBand"})
    EXPECT_NE(FindClass(name), nullptr) << name;
  // Created without an owner, so the unique_ptr is what frees it.
  std::unique_ptr<TComponent> created(FindClass("TTable")->Create(nullptr));
  EXPECT_NE(dynamic_cast<TTable*>(created.get()), nullptr);
}

}  // namespace

namespace {

// The setup dialog's bin code becomes an output bin through the bin table (code 14 is the
// cassette, not bin number 14), in the printer's settings and in the report's.
TEST_F(StandardPreviewTest, PrinterSetupMapsTheBinCodeThroughTheBinTable) {
  TComponent owner;
  auto* report = new TBandReport(&owner);
  report->PlatformPrinter = recorder;
  TRbPrinter printer(report, &report->PrinterSettings);
  printer.BeginDocument();
  printer.StartNewPage();
  printer.EndDocument();
  // Declared after the owner and the printer, so the window is destroyed before both.
  auto preview = std::make_unique<TRbStandardPreview>(nullptr, &printer);
  TRbStandardPreview& window = *preview;
  TScriptedDialogService::PrintAnswer answer;
  answer.Copies = 3;
  // Only the bin is marked as returned, so the three copies come from answer.Copies.
  answer.Returned.Fields = DM_DEFAULTSOURCE;
  answer.Returned.DefaultSource = 14;
  dialogs.AnswerPrint(answer);
  window.PrintSetupClick();
  // The report keeps the code 14 as the dialog gave it, while both sets of printer settings hold
  // the bin it maps to.
  EXPECT_EQ(report->SetupSettings.CustomBinCode, 14);
  EXPECT_EQ(printer.DeviceSettings().OutputBin(), TRbBin::Cassette);
  EXPECT_EQ(report->PrinterSettings.OutputBin, TRbBin::Cassette);
  EXPECT_EQ(report->PrinterSettings.Copies, 3);

  // Cancelled: nothing changes.
  dialogs.AnswerPrint(std::nullopt);
  // Set to 1 as a marker: if the cancelled dialog still applied the earlier answer, the count
  // would be 3 again.
  report->PrinterSettings.Copies = 1;
  window.PrintSetupClick();
  EXPECT_EQ(report->PrinterSettings.Copies, 1);
}

}  // namespace
