// The editor on its real pages: the Control page written into the plot, refused numbers, the
// log file name while logging, a setter failing mid-page, the Title tab and label 0, the
// File I/O commands with good and broken files, and the name combos across pages.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "PlotComponent.h"
#include "PlotEditorBinding.h"
#include "PlotEditorControlPage.h"
#include "PlotEditorForm.h"
#include "PlotObjectKinds.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;
using K = TxPlotEditorKind;

// Opens the real editor on a plot for each test, with a scripted dialog service in place of
// message boxes and file dialogs, and a private folder for the files. The plot's master manager
// keeps the form; the fixture only borrows it.
class EditorPages : public testing::Test {
protected:
  void SetUp() override {
    dir = testsupport::MakePrivateTempFolder("plot-editor");
    fs::create_directories(dir);
    // The style must be chosen before ShowEditor. Style 1 stays on top and returns at once,
    // whereas a modal editor would hold SetUp until it is closed.
    plot.EditorFormStyle = 1;
    plot.MasterManager().ShowEditor();
    form = plot.MasterManager().EditorForm();
  }
  void TearDown() override {
    // Logging is stopped first because the log file lies in the folder that is removed at the end.
    if (plot.LoggingActive()) plot.StopLogging();
    if (plot.MasterManager().EditorForm()) plot.MasterManager().EditorForm()->close();
    // Closing only schedules the form's deletion. Sending the deferred deletes here frees it while
    // the plot and the dialog service still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fs::remove_all(dir);
  }
  TxPlotEditorBinding& General() { return form->ControlPage().General(); }
  TxComponentEditorEdit& ControlEdit(const std::string& property) {
    return *General().Control<TxComponentEditorEdit>(property);
  }
  // Types a text into an edit and presses Enter.
  static void Type(TxComponentEditorEdit& edit, const std::string& text) {
    edit.setText(QString::fromStdString(text));
    edit.Commit();
  }
  // Chooses an item as the user does.
  static void Choose(TxComponentEditorComboBox& combo, int index) {
    // Qt emits activated only when a user picks an item, not on setCurrentIndex, so the signal is
    // sent by hand. Without it the choice would be shown but not committed.
    combo.setCurrentIndex(index);
    emit combo.activated(index);
  }
  // Returns a path in the test's folder and creates the file only when a text is given. The
  // temporary stream is closed at the end of its statement, so the content is on disk before the
  // path is used.
  std::string File(const std::string& name, const std::string& text = {}) {
    const fs::path p = dir / name;
    if (!text.empty()) std::ofstream(p) << text;
    return p.string();
  }

  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  fs::path dir;
  TxXYPlot plot;
  // Null until SetUp has opened the editor, and not to be used after the form is closed.
  TxPlotEditorForm* form = nullptr;
};

TEST_F(EditorPages, ControlPageShowsThePlotAndWritesEachCommitAtOnce) {
  EXPECT_EQ(ControlEdit("OuterMarginLeft").text().toStdString(), "5");
  EXPECT_EQ(ControlEdit("PrintDocumentName").text().toStdString(), "Untitled");
  Type(ControlEdit("OuterMarginLeft"), "12");
  EXPECT_EQ(plot.OuterMarginLeft, 12);
  // Annotation defaults go into the plot's fields.
  auto* penStyle = General().Control<TxComponentEditorComboBox>("AnnotationDefaultPenStlye");
  ASSERT_NE(penStyle, nullptr);
  Choose(*penStyle, 2);  // "Dot"
  EXPECT_EQ(plot.AnnotationDefaultPenStyle, 2);
  auto* reference = General().Control<TxComponentEditorComboBox>("AnnotationDefaultReference");
  // The blank at the end belongs to the item's text and must be kept when the list is edited.
  EXPECT_EQ(reference->itemText(3).toStdString(), "Y-Channel X-DataView ");
}

TEST_F(EditorPages, ANumberFieldHoldingNoNumberIsRefusedAndNothingOfThePageIsWritten) {
  struct Case {
    const char* text;
  };
  // A word, blanks only, and a text that begins like a number but has something after it: the last
  // shows that a readable beginning is not enough.
  for (const Case& c : {Case{"abc"}, Case{"   "}, Case{"1,5x"}}) {
    SCOPED_TRACE(c.text);
    dialogs.Clear();
    // X axis span on its page.
    TxPlotEditorBinding& axis = form->ObjectPage(K::XAxis)->Binding();
    auto* span = axis.Control<TxComponentEditorEdit>("Span");
    auto* min = axis.Control<TxComponentEditorEdit>("Min");
    const double oldSpan = plot.XAxis(0)->Span(), oldMin = plot.XAxis(0)->Min();
    const std::string oldText = span->text().toStdString();
    // Min is valid but uncommitted. If the refusal of Span came after other fields had been
    // written, the plot's Min would become 42.
    min->setText("42");  // typed, not yet committed
    Type(*span, c.text);
    EXPECT_EQ(plot.XAxis(0)->Span(), oldSpan);
    EXPECT_EQ(plot.XAxis(0)->Min(), oldMin);
    EXPECT_EQ(span->text().toStdString(), oldText);
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_NE(dialogs.Messages()[0].find("Span"), std::string::npos);
    // Reads the page from the plot again, which drops the 42 still standing in Min before the next
    // text is tried.
    form->LoadXAxisPage();
    // The same rule on the Control page.
    dialogs.Clear();
    Type(ControlEdit("HintsPause"), c.text);
    EXPECT_EQ(plot.HintsPause, 500);
    EXPECT_EQ(ControlEdit("HintsPause").text().toStdString(), "500");
    EXPECT_EQ(dialogs.Messages().size(), 1u);
  }
}

TEST_F(EditorPages, WhileLoggingTheLogNameStaysShownIsNotWrittenAndSurvivesDeactivate) {
  plot.SetLogFileName(File("run.log"));
  // The name was set on the plot directly, so the page has to be loaded before it can show it.
  form->ControlPage().Load();
  auto* activate = General().Control<TxComponentEditorButton>("PlotLogActivateButton");
  auto* deactivate = General().Control<TxComponentEditorButton>("PlotLogDeactivateButton");
  EXPECT_TRUE(activate->isEnabled());
  EXPECT_FALSE(deactivate->isEnabled());
  form->ControlPage().ActivateLog();
  ASSERT_TRUE(plot.LoggingActive());
  EXPECT_FALSE(activate->isEnabled());
  EXPECT_TRUE(deactivate->isEnabled());
  TxComponentEditorEdit& name = ControlEdit("LogFileName");
  EXPECT_FALSE(name.isEnabled());
  EXPECT_EQ(name.text().toStdString(), File("run.log"));
  // A commit while logging reaches the properties after the log name.
  Type(ControlEdit("HintsPause"), "900");
  EXPECT_EQ(plot.HintsPause, 900);
  EXPECT_TRUE(dialogs.Messages().empty());
  // Deactivating must leave the name in the plot and make its field editable again. The second
  // call further down finds logging already stopped, and the failure arrives as a message instead
  // of an exception in the test.
  form->ControlPage().DeactivateLog();
  EXPECT_FALSE(plot.LoggingActive());
  EXPECT_EQ(plot.LogFileName(), File("run.log"));
  EXPECT_TRUE(name.isEnabled());
  EXPECT_TRUE(fs::exists(File("run.log")));
  // A failing log command is a message in the editor.
  form->ControlPage().DeactivateLog();
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0], "Logging not Active");
}

TEST_F(EditorPages, ATextTypedButNotCommittedIsWrittenBeforeTheRefreshOnDeactivation) {
  TxComponentEditorEdit& margin = ControlEdit("OuterMarginRight");
  form->activateWindow();
  margin.setFocus();
  // The uncommitted text is looked for in the control that has the focus, so the test is
  // meaningful only if the focus really went to this edit.
  ASSERT_EQ(form->focusWidget(), &margin);
  margin.setText("17");
  QEvent event(QEvent::WindowDeactivate);
  // sendEvent runs the handlers before it returns, so the results can be checked at once. Were the
  // pages refreshed before the pending text was written, 17 would be lost.
  QCoreApplication::sendEvent(form, &event);
  EXPECT_EQ(plot.OuterMarginRight, 17);
  EXPECT_EQ(margin.text().toStdString(), "17");
}

TEST_F(EditorPages, ASetterFailingMidPageKeepsTheWritesBeforeIt) {
  plot.SetLogFileName(File("run.log"));
  // Logging is what makes the change of the column separator fail further down. TearDown stops it
  // again.
  plot.StartLogging(false);
  form->ControlPage().Load();
  // The silent setters and setText change the controls without a commit, so all three changes
  // reach the plot in the one ApplyEditor call.
  General().Control<TxComponentEditorCheckBox>("ClipAnnotationsToAxes")->SetCheckedSilently(false);
  General().Control<TxComponentEditorComboBox>("DataFileColumnSeparator")->SetItemIndexSilently(1);
  ControlEdit("OuterMarginTop").setText("33");
  // Rows are written in order with no rollback. The check box is already stored when the separator
  // throws, and the margin after it is never reached. The exception goes on to the caller.
  EXPECT_THROW(plot.MasterManager().ApplyEditor(), Exception);
  EXPECT_FALSE(plot.ClipAnnotationsToAxes);  // written before the separator
  EXPECT_EQ(plot.DataFileColumnSeparator(), 0);
  EXPECT_EQ(plot.OuterMarginTop, 5);  // after it: not written
}

TEST_F(EditorPages, TheTitleTabAndLabelZeroFollowEachOther) {
  TxPlotEditorBinding& title = form->ControlPage().Title();
  Type(*title.Control<TxComponentEditorEdit>("TitleText"), "Shear Test");
  EXPECT_EQ(plot.Label(0)->Caption(), "Shear Test");
  // The Labels page was loaded again.
  auto* caption = form->ObjectPage(K::Label)->Binding().Control<TxComponentEditorEdit>("Caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text().toStdString(), "Shear Test");
  // Label 0 is the selected one here, so this commit changes the title and the Title tab must
  // follow.
  Type(*caption, "Flow Function");
  EXPECT_EQ(title.Control<TxComponentEditorEdit>("TitleText")->text().toStdString(), "Flow Function");
  // Another label's commit leaves the Title tab alone.
  form->AddClick(K::Label);
  // Adding a label selects it, and the same edit now writes to the new label. The page's controls
  // are reused, which is why the caption pointer is still good.
  Type(*caption, "Other");
  EXPECT_EQ(title.Control<TxComponentEditorEdit>("TitleText")->text().toStdString(), "Flow Function");
}

TEST_F(EditorPages, NameCombosFollowRenamesAndStoreTheChosenText) {
  TxPlotEditorBinding& channel = form->ObjectPage(K::Channel)->Binding();
  auto* xAxisName = channel.Control<TxComponentEditorComboBox>("XAxisName");
  ASSERT_NE(xAxisName, nullptr);
  ASSERT_EQ(xAxisName->Text(), plot.XAxis(0)->Name());
  // Committing the new name has to update three places: the axis, the combos on other pages that
  // showed the old name, and the entry in the X-Axes list.
  Type(*form->ObjectPage(K::XAxis)->Binding().Control<TxComponentEditorEdit>("Name"), "Stress");
  EXPECT_EQ(plot.XAxis(0)->Name(), "Stress");
  EXPECT_EQ(xAxisName->Text(), "Stress");
  EXPECT_EQ(form->Shell(K::XAxis).List->Items(0), "Stress");
  // "<None>" is written as it stands.
  Choose(*xAxisName, xAxisName->findText("<None>"));
  EXPECT_EQ(static_cast<TxPlotChannelCustom*>(plot.Channel(0))->XAxisName(), "<None>");
}

TEST_F(EditorPages, LoadingPropertiesReloadsTheObjectPagesButNotTheControlPageABrokenFileChangesNothing) {
  plot.XAxis(0)->SetName("Saved Axis");
  plot.OuterMarginLeft = 30;
  const std::string config = File("plot.cfg");
  plot.SavePropertiesToFile(config);
  // The plot is moved away from the saved values and the pages are loaded to match, so whatever
  // shows the saved values later can only come from the file.
  plot.XAxis(0)->SetName("Before");
  plot.OuterMarginLeft = 5;
  form->ControlPage().Load();
  form->RefreshAllPages();

  form->ControlPage().LoadProperties(config);
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_EQ(plot.OuterMarginLeft, 30);
  EXPECT_EQ(ControlEdit("OuterMarginLeft").text().toStdString(), "5");  // the Control page stays
  ASSERT_EQ(form->SelectedObject(K::XAxis), plot.XAxis(0));
  EXPECT_EQ(form->ObjectPage(K::XAxis)->Binding().Control<TxComponentEditorEdit>("Name")->text().toStdString(),
            "Saved Axis");

  // The header line is valid but the axis count is no number. The plot must keep the state of the
  // good load before it, one axis named "Saved Axis".
  const std::string broken = File("broken.cfg", "File Type = Plot Config\nXAxisCount = x\n");
  form->ControlPage().LoadProperties(broken);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  // rfind with position 0 tests only the start of the message, so the reason that follows the
  // prefix is left open.
  EXPECT_EQ(dialogs.Messages()[0].rfind("Error Loading Properties - ", 0), 0u);
  EXPECT_EQ(plot.XAxisCount(), 1);
  EXPECT_EQ(plot.XAxis(0)->Name(), "Saved Axis");
}

TEST_F(EditorPages, ADataFileThatCannotBeReadLeavesThePointsAndAGoodOneReplacesThem) {
  TxPlotChannelCustom& channel = *plot.Channel(0);
  channel.AddXY(1, 10);
  channel.AddXY(2, 20);
  const std::string saved = File("points.dat");
  // Two points are saved and a third is added afterwards, so the counts tell the outcomes apart: 3
  // means the plot was left alone, 2 that the file replaced the points, 5 that it was appended.
  form->ControlPage().SaveData(saved);
  channel.AddXY(3, 30);
  form->ControlPage().LoadData(File("broken.dat", "X\tY\n1\tnot a number\n"));
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0].rfind("Error Loading Data - ", 0), 0u);
  EXPECT_EQ(channel.Count(), 3);
  form->ControlPage().LoadData(saved);
  EXPECT_EQ(channel.Count(), 2);
}

}  // namespace

namespace {

// A name typed without an extension gets one, the chosen filter's, in every File I/O saver.
TEST_F(EditorPages, SavedFilesGetTheChosenFiltersExtensionOnce) {
  plot.AddAnnotation();
  struct Case {
    const char* picker;
    const char* written;
  } cases[] = {{"PlotAnnotationsSavePicker", "demo_annos.ano"},
               {"PlotPropertiesSavePicker", "demo_annos.cfg"},
               {"PlotDataSavePicker", "demo_annos.dat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picker);
    // The folder is emptied for each picker, so the listing below holds only what this save wrote.
    // A file without the extension, or with it twice, makes the comparison fail.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The answer has to be queued before the click, because the picker asks for the file name
    // while it handles the click.
    dialogs.AnswerFiles({(dir / "demo_annos").string()});
    General().Control<TxComponentEditorSavePicker>(c.picker)->click();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{c.written});
  }
  EXPECT_TRUE(dialogs.Messages().empty());
}

}  // namespace

namespace {

// A number beyond what its property can draw is refused with a message naming the field and
// the range; the property and the field keep their value. The range's ends are
// taken.
TEST_F(EditorPages, ANumberBeyondWhatItsPropertyCanDrawIsRefusedWithItsRange) {
  TxPlotEditorBinding& channel = form->ObjectPage(K::Channel)->Binding();
  auto& size = *channel.Control<TxComponentEditorEdit>("MarkersSize");
  const int oldSize = plot.Channel(0)->MarkersSize();
  struct Case {
    TxComponentEditorEdit* edit;
    const char* text;
    const char* message;
  } cases[] = {
      {&size, "100000", "Size: '100000' is not between 0 and 100."},
      {&size, "-3", "Size: '-3' is not between 0 and 100."},
      {channel.Control<TxComponentEditorEdit>("TraceLineWidth"), "51", "Line Width: '51' is not between 0 and 50."},
      {&ControlEdit("OuterMarginLeft"), "100000", "is not between 0 and 500."},
      // Fractional numbers have their ranges too.
      {form->ObjectPage(K::XAxis)->Binding().Control<TxComponentEditorEdit>("LabelsMinLength"), "1e20",
       "Min Length: '1e20' is not between 0 and 100."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dialogs.Clear();
    ASSERT_NE(c.edit, nullptr);
    const std::string before = c.edit->text().toStdString();
    Type(*c.edit, c.text);
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    // A search is used rather than equality because the margin's case gives only the end of its
    // message. "1e20" does read as a number, so it has to be refused for its range.
    EXPECT_NE(dialogs.Messages()[0].find(c.message), std::string::npos) << dialogs.Messages()[0];
    EXPECT_EQ(c.edit->text().toStdString(), before);
  }
  EXPECT_EQ(plot.Channel(0)->MarkersSize(), oldSize);
  EXPECT_EQ(plot.OuterMarginLeft, 5);
  dialogs.Clear();
  // The upper end itself is allowed: 100 is stored without a message, where 100000 was refused.
  Type(size, "100");
  EXPECT_EQ(plot.Channel(0)->MarkersSize(), 100);
  EXPECT_TRUE(dialogs.Messages().empty());
}

}  // namespace

namespace {

// Properties Load keeps the points of the channels the file keeps; before a file that has
// fewer channels removes some holding points, it asks, and No leaves the plot as it was.
TEST_F(EditorPages, PropertiesLoadKeepsThePlottedPointsOrAsksBeforeDroppingThem) {
  const std::string one = File("one.cfg");
  plot.SavePropertiesToFile(one);
  plot.AddChannel();
  const std::string two = File("two.cfg");
  plot.SavePropertiesToFile(two);
  // Both channels get four points, with y equal to x in the first and twice x in the second, so a
  // channel that is emptied or dropped shows in its count.
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 4; ++i) plot.Channel(c)->AddXY(i, i * (c + 1));

  form->ControlPage().LoadProperties(two);
  EXPECT_TRUE(dialogs.Messages().empty());
  ASSERT_EQ(plot.ChannelCount(), 2);
  EXPECT_EQ(plot.Channel(0)->Count(), 4);
  EXPECT_EQ(plot.Channel(1)->Count(), 4);

  // The question is asked inside LoadProperties, so the answer must be waiting before the call.
  // Going from two channels to one drops one channel that has points, hence "1 channel" in the
  // text.
  dialogs.AnswerMessage(mrNo);
  form->ControlPage().LoadProperties(one);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_NE(dialogs.Messages()[0].find("1 channel with plotted points will be removed"), std::string::npos)
      << dialogs.Messages()[0];
  EXPECT_EQ(plot.ChannelCount(), 2);
  EXPECT_EQ(plot.Channel(1)->Count(), 4);

  // A file that names no channel count builds no channels: it asks too.
  const std::string none = File("none.cfg");
  {
    // Copies the two-channel file without its ChannelCount line. The inner block closes both
    // streams, so the copy is complete before it is loaded.
    std::ifstream in(two);
    std::ofstream out(none);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("ChannelCount", 0) != 0) out << line << "\n";
  }
  dialogs.Clear();
  dialogs.AnswerMessage(mrNo);
  form->ControlPage().LoadProperties(none);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_NE(dialogs.Messages()[0].find("2 channels with plotted points will be removed"), std::string::npos)
      << dialogs.Messages()[0];
  EXPECT_EQ(plot.ChannelCount(), 2);
  EXPECT_EQ(plot.Channel(0)->Count(), 4);

  // A count beyond 32 bits is read once, as the load reads it: the load refuses it, so nothing
  // is asked and every channel keeps its points.
  const std::string negative = File("negative.cfg");
  {
    std::ifstream in(two);
    std::ofstream out(negative);
    // The number is one below the smallest 32-bit integer and would wrap to 2147483647, a large
    // positive count, if it were cut to 32 bits. The line also ends in a carriage return, which
    // the message expected below does not show.
    for (std::string line; std::getline(in, line);)
      out << (line.rfind("ChannelCount", 0) == 0 ? std::string("ChannelCount = -2147483649\r") : line) << "\n";
  }
  dialogs.Clear();
  form->ControlPage().LoadProperties(negative);
  // Exactly one message is expected, the refusal. A question about dropping channels would be a
  // second one.
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_NE(dialogs.Messages()[0].find("Line \"ChannelCount = -2147483649\": a count is never negative"),
            std::string::npos)
      << dialogs.Messages()[0];
  ASSERT_EQ(plot.ChannelCount(), 2);
  EXPECT_EQ(plot.Channel(1)->Count(), 4);

  dialogs.Clear();
  // With Yes the second channel goes with its points, while the first, which the file keeps, still
  // has all four.
  dialogs.AnswerMessage(mrYes);
  form->ControlPage().LoadProperties(one);
  EXPECT_EQ(plot.ChannelCount(), 1);
  EXPECT_EQ(plot.Channel(0)->Count(), 4);
}

}  // namespace
