// The details window of a data set: its grids and options text per test type, the notes edited,
// saved and cancelled, and a data set that is gone.
#include "datasets/DetailsForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QToolButton>
#include <cstdlib>

#include "AccessibleNames.h"

#include "datasets/DataSetDetails.h"
#include "widgets/ControlInventory.h"
#include "DataSetFixture.h"
#include "StringGrid.h"
#include "UiTestEnvironment.h"

namespace {

using apptest::DataSetFixture;

// Checks the details window by filling it from data sets stored in a test database and reading its
// grids and memos back as text. The fixture builds one form on the base fixture's module for each
// test. Most tests store a row with AddDataSet, pass its id to ShowData and compare what Name,
// Value and Notes return. The notes tests then click the real buttons and look at the stored row,
// the scripted dialogs and the program log. The last test goes through ShowDataDetails instead.
class DetailsFormTest : public DataSetFixture {
protected:
  // The base SetUp runs first because the form is constructed on *module.
  void SetUp() override {
    DataSetFixture::SetUp();
    form = std::make_unique<Tfrm_Details>(*module);
  }
  // Reverse order of SetUp: the form goes while the module it was built on still exists.
  void TearDown() override {
    form.reset();
    DataSetFixture::TearDown();
  }
  // The id must be set before Refill, which takes no argument. The window need not be visible for
  // its grids to be read.
  void ShowData(int sampleID) {
    form->DetailsSampleID = sampleID;
    form->Refill();
  }
  // Column 0 of a grid holds the row's name and column 1 its value.
  std::string Name(int row) const { return form->TestInfoGrid->Cells(0, row); }
  std::string Value(int row) const { return form->TestInfoGrid->Cells(1, row); }
  std::string Notes() const { return form->NotesMemo->toPlainText().toStdString(); }

  std::unique_ptr<Tfrm_Details> form;
};

TEST_F(DetailsFormTest, GridsAndOptionsFollowTheTestType) {
  // conditionUnitOf is a key for the unit lookup below, not expected text. The options text
  // depends on the type as well as the stored numbers: 79 gives three lines for type 0 but only
  // the heading for type 3.
  struct Case {
    int testType, options, options2;
    const char *levels, *conditionName, *conditionUnitOf, *fraction, *optionsText;
  } cases[] = {
      {0, 79, 0, "Consolidation Levels", "", "", "",
       "Options:\nEven Spacing\nRepeat Stress Measurements\nSeparate Samples\n"},
      {0, 32 | 1, 1, "Consolidation Levels", "", "", "",
       "Options:\nGeometric Spacing\nMeasurement at Tangent Load\nSkip the repeat Consolidation Stress\n"},
      {1, 3, 0, "Consolidation Levels", "Consolidation Time", "time", "Time Stress Fraction",
       "Options:\nEven Spacing\n"},
      {2, 3, 0, "Displacement Levels", "Displacement", "distance", "Wall Stress Fraction", "Options:\nEven Spacing\n"},
      {2, 64, 1, "Displacement Levels", "Displacement", "distance", "Wall Stress Fraction",
       "Options:\nDoubling Progression\n"},
      {3, 79, 1, "", "", "", "", "Options:\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.testType) + " / " + std::to_string(c.options));
    // One form is refilled for all cases, so text left over from the previous type would fail the
    // next case: type 3 follows type 2 and must blank rows 4, 6 and 7.
    ShowData(AddDataSet({.sample = std::to_string(++n), .testType = c.testType, .optionsSet = c.options,
                         .optionsSet2 = c.options2}));
    EXPECT_EQ(Name(4), c.levels);
    EXPECT_EQ(Value(4), c.testType == 3 ? "" : "3");
    EXPECT_EQ(Name(6), c.conditionName);
    // The caption comes from UnitTypes, so the check follows the unit in force. Type 1 expects
    // "120 " plus the step time caption, type 0 an empty cell.
    const std::string unit = std::string(c.conditionUnitOf) == "time"       ? UnitTypes[utStepTime].Caption
                             : std::string(c.conditionUnitOf) == "distance" ? UnitTypes[utDistance].Caption
                                                                            : "";
    if (unit.empty()) EXPECT_EQ(Value(6), "");
    else EXPECT_EQ(Value(6), "120 " + unit);
    EXPECT_EQ(Name(7), c.fraction);
    EXPECT_EQ(form->OptsMemo->toPlainText().toStdString(), c.optionsText);
  }
}

TEST_F(DetailsFormTest, SampleAndMethodRowsCarryTheirUnits) {
  ShowData(AddDataSet({.product = "Flour", .batch = "B7", .sample = "4", .lid = "L-6"}));
  // Fill Density and Fill Stress take their expected value from the grid itself, so for these two
  // rows the loop checks just the name. Their contents are checked after it.
  const std::vector<std::pair<std::string, std::string>> sample{
      {"Product Name", "Flour"}, {"Batch Number", "B7"}, {"Sample Number", "4"},
      {"Fill Density", form->SampInfoGrid->Cells(1, 3)}, {"Fill Stress", form->SampInfoGrid->Cells(1, 4)}};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(form->SampInfoGrid->Cells(0, r), sample[static_cast<std::size_t>(r)].first);
    EXPECT_EQ(form->SampInfoGrid->Cells(1, r), sample[static_cast<std::size_t>(r)].second);
  }
  // rfind with position 0 matches only at the start, so this means "begins with 812.5" and leaves
  // further digits open.
  EXPECT_EQ(form->SampInfoGrid->Cells(1, 3).rfind("812.5", 0), 0u);
  EXPECT_TRUE(form->SampInfoGrid->Cells(1, 3).ends_with(" " + UnitTypes[utDensity].Caption));
  EXPECT_TRUE(form->SampInfoGrid->Cells(1, 4).ends_with(" " + UnitTypes[utNormalStress].Caption));
  EXPECT_EQ(Value(2), "Vuzi Function");
  EXPECT_TRUE(Value(3).ends_with(" " + UnitTypes[utSetupStress].Caption));
  EXPECT_EQ(Name(8), "");
  EXPECT_EQ(Value(9), "L-6");
  EXPECT_EQ(Value(10), "T-6");
  // The unit the Setup page names beside the axial speed.
  const ControlEntry* speedUnit = FindControlEntry("lbl_ASpeedUnit");
  ASSERT_NE(speedUnit, nullptr);
  // Ties the literal in the next check to the caption on the Setup page, so the two places cannot
  // drift apart unnoticed.
  EXPECT_EQ(std::string(speedUnit->Caption), "mm/sec");
  EXPECT_EQ(Value(11), "1.5 mm/sec");
  EXPECT_EQ(Value(12), "18 rev/hr");
  EXPECT_EQ(Notes(), "dry");
  EXPECT_TRUE(form->NotesMemo->isReadOnly());

  // A SampleID without a row leaves the window as it was.
  ShowData(9999);
  EXPECT_EQ(form->SampInfoGrid->Cells(1, 0), "Flour");
  EXPECT_EQ(Notes(), "dry");

  // A picture is written only when the variable names a folder; an ordinary run skips this.
  if (const char* folder = std::getenv("SARNIX_APP_SHOTS")) {
    form->SetCaption("Current Data Set Details");
    form->grab().save(QString::fromStdString(std::string(folder) + "/data-set-details.png"));
  }
}

// A screen reader hears every control that takes the focus by its heading (the tables, the notes)
// or its own name (the options box), and Tab leaves the options box, which nobody writes tabs
// into, without typing one there.
TEST_F(DetailsFormTest, ControlsAreNamedAndTabLeavesTheOptionsBox) {
  ShowData(AddDataSet({.notes = "first"}));
  // Children of a hidden window report isVisible() as false, so without this the loop would skip
  // every control.
  form->show();
  std::vector<std::string> faults;
  int checked = 0;
  for (QWidget* control : form->findChildren<QWidget*>()) {
    if (!control->isVisible() || control->focusProxy() || !(control->focusPolicy() & Qt::TabFocus)) continue;
    ++checked;
    for (const std::string& fault : e2e::SpokenFaults(*control))
      faults.push_back(control->objectName().toStdString() + " " + fault);
  }
  // Keeps the test from passing merely because the filter let no control through.
  EXPECT_GE(checked, 4);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  EXPECT_EQ(e2e::ShownCaption(*form->TestInfoGrid), "Test Method");

  const QString options = form->OptsMemo->toPlainText();
  form->OptsMemo->setFocus();
  ASSERT_EQ(form->focusWidget(), form->OptsMemo);
  // The event carries the tab character as a real key press does, so a box that accepts tabs would
  // insert it and change the text.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  QApplication::sendEvent(form->OptsMemo, &tab);
  EXPECT_EQ(form->OptsMemo->toPlainText(), options);
  EXPECT_NE(form->focusWidget(), form->OptsMemo);
}

TEST_F(DetailsFormTest, NotesAreSavedOrCancelled) {
  const int id = AddDataSet({.notes = "first"});
  ShowData(id);
  form->EditNotes_bitem->click();
  // Checked explicitly because setPlainText also works on a read-only memo and would not reveal a
  // failed Edit.
  EXPECT_FALSE(form->NotesMemo->isReadOnly());
  form->NotesMemo->setPlainText("changed");
  form->CancelNotes_bitem->click();
  EXPECT_EQ(Notes(), "first");
  EXPECT_TRUE(form->NotesMemo->isReadOnly());

  form->EditNotes_bitem->click();
  form->NotesMemo->setPlainText("moist, lumpy");
  form->SaveNotes_bitem->click();
  EXPECT_TRUE(form->NotesMemo->isReadOnly());
  EXPECT_TRUE(SampleStored(id));
  EXPECT_EQ(module->Tbl_SampInfo.FieldByName("Notes").AsString(), "moist, lumpy");
  // Neither cancelling nor saving may ask for confirmation.
  EXPECT_TRUE(dialogs.Questions().empty());
}

TEST_F(DetailsFormTest, NotesOfADataSetThatIsGoneStayEditable) {
  std::vector<std::string> logged;
  struct Sink : ILogSink {
    std::vector<std::string>& lines;
    explicit Sink(std::vector<std::string>& l) : lines(l) {}
    void LogLine(const std::string& line) override { lines.push_back(line); }
  } sink(logged);
  // Declared after the sink, so it is destroyed first and the log never refers to a dead sink.
  ScopedProgramLog useLog(sink);

  const int id = AddDataSet({});
  ShowData(id);
  // The row vanishes while the form still holds its id and text.
  module->SX_Connect.ExecuteRaw("DELETE FROM \"Sample Information\"");
  form->EditNotes_bitem->click();
  form->NotesMemo->setPlainText("typed");
  for (QToolButton* button : {form->SaveNotes_bitem, form->CancelNotes_bitem}) {
    // The answer is queued before the click because the message appears during it.
    dialogs.AnswerMessage(mrOk);
    button->click();
    EXPECT_EQ(dialogs.LastQuestion().text, "Could not find file");
    EXPECT_EQ(dialogs.LastQuestion().type, mtError);
    EXPECT_EQ(Notes(), "typed");
    EXPECT_FALSE(form->NotesMemo->isReadOnly());
  }
  // Exactly one line for each of the two clicks.
  EXPECT_EQ(logged, (std::vector<std::string>{"Could not find file", "Could not find file"}));
}

TEST_F(DetailsFormTest, NoDataSetShowsNoWindow) {
  // With id 0 the call must return leaving the window hidden.
  ShowDataDetails(*form, 0, "Current Data Set Details");
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->DetailsSampleID, 0);
}

}  // namespace
