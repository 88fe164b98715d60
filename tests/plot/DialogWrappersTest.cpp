// The plot's dialog wrappers with scripted answers, and the value converter's views.
#include <gtest/gtest.h>

#include <QTimer>
#include <memory>
#include <string>
#include <utility>

#include "Clock.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"
#include "xDialogs.h"
#include "xEditorButtons.h"
#include "xEditorEdit.h"
#include "xEditorForm.h"
#include "xValueConverter.h"

namespace {

// Runs the file, colour and font dialog wrappers against a scripted dialog service, then edits a
// number through the views of a value converter form. A dialog test sets the answer first, calls
// Execute, and reads back the wrapper's properties or the question the service recorded; an empty
// answer stands for cancel. The converter tests set the value or commit a field and check how the
// number and the other fields follow. The last test uses a picker that opens the converter form
// and writes the confirmed number into its associated edit.
class DialogWrappers : public testing::Test {
protected:
  TScriptedDialogService dialogs;
  // Declared after the service it refers to, so it is destroyed first, and before the form, so the
  // scripted service is in place when the form is built.
  ScopedDialogService use{dialogs};
  TxCustomEditorForm form;  // a window for the dialogs' owner
};

TEST_F(DialogWrappers, SaveAppendsTheChosenFiltersExtensionUnlessTheNameHasIt) {
  struct Case {
    std::string typed;
    std::string filter;
    int chosenFilter;
    std::string fileName;
    std::string returnExt;
  };
  const std::string images = "Bitmap (*.bmp)|*.bmp|JPEG File (*.jpg)|*.jpg";
  // Filters count from 1, so index 2 picks *.jpg. The comparison ignores case, which keeps
  // report.JPG as typed, while a different extension is not replaced but followed by the filter's:
  // report.bmp.jpg. A pattern without an extension, or with .*, adds nothing to the name.
  const Case cases[] = {
      {"/tmp/report", images, 2, "/tmp/report.jpg", ".jpg"},
      {"/tmp/report.JPG", images, 2, "/tmp/report.JPG", ".jpg"},
      {"/tmp/report.bmp", images, 2, "/tmp/report.bmp.jpg", ".jpg"},
      {"/tmp/report", images, 1, "/tmp/report.bmp", ".bmp"},
      {"/tmp/report", "Anything|all", 1, "/tmp/report", ""},
      {"/tmp/report", "All files (*.*)|*.*", 1, "/tmp/report", ".*"},
      {"/tmp/report", images, 3, "/tmp/report", ""},  // fewer patterns than the index
  };
  for (const Case& c : cases) {
    TxSaveDialog dialog(&form);
    dialog.Filter = c.filter;
    dialogs.AnswerFiles({c.typed}, c.chosenFilter);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, c.fileName) << c.typed << " " << c.chosenFilter;
    EXPECT_EQ(dialog.ReturnExt(), c.returnExt) << c.typed << " " << c.chosenFilter;
    EXPECT_EQ(dialog.FilterIndex, c.chosenFilter);
  }
}

TEST_F(DialogWrappers, SaveCanKeepATypedExtensionTheFilterListKnows) {
  const std::string images = "Bitmap (*.bmp)|*.bmp|PNG (*.png)|*.png";
  const struct {
    std::string typed;
    int chosenFilter;
    std::string fileName;
  } cases[] = {
      {"/tmp/stressplot.png", 1, "/tmp/stressplot.png"},      // typed wins over the bitmap filter
      {"/tmp/stressplot.PNG", 1, "/tmp/stressplot.PNG"},
      {"/tmp/stressplot", 1, "/tmp/stressplot.bmp"},          // nothing typed: the filter's
      {"/tmp/stressplot.gif", 2, "/tmp/stressplot.gif.png"},  // unknown: the filter's added
      {"/tmp/v1.2/plot", 2, "/tmp/v1.2/plot.png"},            // a dot in a folder is no extension
  };
  for (const auto& c : cases) {
    TxSaveDialog dialog(&form);
    dialog.Filter = images;
    // Without this flag the first row would end as stressplot.png.bmp, just as report.bmp became
    // report.bmp.jpg in the test above.
    dialog.KeepKnownExtension = true;
    dialogs.AnswerFiles({c.typed}, c.chosenFilter);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, c.fileName) << c.typed << " " << c.chosenFilter;
  }
}

TEST_F(DialogWrappers, CancelledSaveKeepsItsProperties) {
  TxSaveDialog dialog(&form);
  dialog.FileName = "before";
  dialog.Filter = "PNG (*.png)|*.png";
  // An empty file list is the service's way of cancelling. The question is still recorded, so the
  // name offered to the user can be checked.
  dialogs.AnswerFiles({});
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "before");
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.FileName, "before");
  EXPECT_TRUE(dialogs.LastQuestion().save);
}

TEST_F(DialogWrappers, OpenWithMultiSelectionFillsFilesAndTakesTheFirstName) {
  TxOpenDialog dialog(&form);
  dialog.AllowMultiSelect = true;
  dialog.FileMustExist = true;
  dialogs.AnswerFiles({"/data/a.txt", "/data/b.txt"});
  ASSERT_TRUE(dialog.Execute());
  ASSERT_EQ(dialog.Files().Count(), 2);
  EXPECT_EQ(dialog.Files()[0], "/data/a.txt");
  EXPECT_EQ(dialog.Files()[1], "/data/b.txt");
  EXPECT_EQ(dialog.FileName, "/data/a.txt");
  // The two boolean properties reach the service as bits of one option word, so each is masked out
  // separately.
  const unsigned options = dialogs.LastQuestion().fileDialog.Options;
  EXPECT_TRUE(options & ofAllowMultiSelect);
  EXPECT_TRUE(options & ofFileMustExist);

  // A cancelled dialog clears Files first.
  dialogs.AnswerFiles({});
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Files().Count(), 0);
}

TEST_F(DialogWrappers, FileDialogsWithoutAWindowedOwnerShowNothing) {
  TComponent plainOwner;
  TxOpenDialog open(&plainOwner);
  TxSaveDialog save;
  // An answer is waiting, so false cannot come from a cancel; the empty question list proves that
  // no dialog was asked for. One dialog has an owner that is no window, the other has no owner.
  dialogs.AnswerFiles({"/tmp/x"});
  EXPECT_FALSE(open.Execute());
  EXPECT_FALSE(save.Execute());
  EXPECT_TRUE(dialogs.Questions().empty());
}

TEST_F(DialogWrappers, ColourAndFontDialogsShowWhateverTheirOwner) {
  TComponent plainOwner;
  TxColorDialog colour(&plainOwner);
  colour.SetColor(clBtnFace);
  dialogs.AnswerColor(clNavy);
  ASSERT_TRUE(colour.Execute());
  EXPECT_EQ(colour.Color(), clNavy);
  // No colour means cancel, and the clNavy confirmed before must survive it.
  dialogs.AnswerColor(std::nullopt);
  EXPECT_FALSE(colour.Execute());
  EXPECT_EQ(colour.Color(), clNavy);

  // The character set follows the choice only when the face changes.
  TxFontDialog font(&plainOwner);
  TFont start;
  start.Name = "Arial";
  start.Charset = 0;
  font.SetFont(start);
  TFont chosen = start;
  chosen.Charset = 5;
  chosen.Style = fsBold;
  chosen.SetHeight(-20);
  dialogs.AnswerFont(chosen);
  ASSERT_TRUE(font.Execute());
  // The face is still Arial, so the chosen character set 5 is dropped, while style and height are
  // taken over. With Courier New below, the same 5 is accepted.
  EXPECT_EQ(font.Font().Charset, 0);
  EXPECT_EQ(font.Font().Style, fsBold);
  EXPECT_EQ(font.Font().Height(), -20);
  chosen.Name = "Courier New";
  dialogs.AnswerFont(chosen);
  ASSERT_TRUE(font.Execute());
  EXPECT_EQ(font.Font().Charset, 5);
  EXPECT_EQ(font.Font().Name, "Courier New");

  // A height no plot can show is bounded as a configuration file bounds it.
  for (const auto& [height, bounded] : {std::pair{1000000, 1000}, {-1000000, -1000}, {-1000, -1000}, {999, 999}}) {
    // The bound is 1000 in both directions and keeps the sign; -1000 and 999 lie within it and
    // pass unchanged.
    chosen.SetHeight(height);
    dialogs.AnswerFont(chosen);
    ASSERT_TRUE(font.Execute());
    EXPECT_EQ(font.Font().Height(), bounded) << height;
  }
}

TEST_F(DialogWrappers, SavePickerAddsUntitledToAFolderAndTellsTheForm) {
  struct Counting : TxCustomEditorForm {
    void ChangeHook() override { ++changes; }
    int changes = 0;
  } owner;
  auto* picker = new TxComponentEditorSavePicker(&owner, &owner);
  // The trailing slash names a folder without a file, so the picker offers Untitled inside it. The
  // extension is added only after the answer, which is why the question and the final name differ.
  picker->FileName = "/tmp/plots/";
  picker->Filter = "PNG (*.png)|*.png";
  dialogs.AnswerFiles({"/tmp/plots/Untitled"}, 1);
  ASSERT_TRUE(picker->Execute());
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.FileName, "/tmp/plots/Untitled");
  EXPECT_EQ(picker->FileName, "/tmp/plots/Untitled.png");
  EXPECT_EQ(owner.changes, 1);
}

class ValueConverter : public testing::Test {
protected:
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxValueConverterEditForm form;
};

TEST_F(ValueConverter, PriceViewShowsWholeThirtySecondsAndTwoHundredFiftySixths) {
  // 100.5078125 is 100 + 16/32 + 2/256, that is 100 + 0.5 + 0.0078125.
  form.SetValue(100.5078125);
  EXPECT_EQ(form.PriceIntegerEdit->AsInteger(), 100);
  EXPECT_EQ(form.Price32ndsEdit->AsInteger(), 16);
  EXPECT_EQ(form.Price256thsEdit->AsInteger(), 2);
  form.Price32ndsEdit->setText("3");
  // setText only types; Commit makes it count. Just the 32nds are replaced, and the 2/256 stays in
  // the value.
  form.Price32ndsEdit->Commit();
  EXPECT_DOUBLE_EQ(form.GetValue(), 100 + 3 / 32.0 + 2 / 256.0);
  EXPECT_EQ(form.DaysEdit->AsInteger(), 100);  // the other views stay
}

TEST_F(ValueConverter, IntervalViewAndWeeks) {
  // One day and 0.75 * 24 = 18 hours; less than seven days, so no whole week.
  form.SetValue(1.75);
  EXPECT_EQ(form.WeeksEdit->AsInteger(), 0);
  EXPECT_EQ(form.DaysEdit->AsInteger(), 1);
  EXPECT_EQ(form.HoursEdit->AsInteger(), 18);
  EXPECT_EQ(form.MinutesEdit->AsInteger(), 0);
  form.WeeksEdit->setText("2");
  // Two weeks set the whole days to 14 and drop the earlier single day, while the .75 of a day is
  // kept.
  form.WeeksEdit->Commit();
  EXPECT_DOUBLE_EQ(form.GetValue(), 14.75);
  EXPECT_EQ(form.DaysEdit->AsInteger(), 14);
  // Day 2 is 1 January 1900, as the picker test below also shows, so day 14 is 13 January.
  EXPECT_EQ(form.DatePicker->date(), QDate(1900, 1, 13));
  EXPECT_EQ(form.TimePicker->time(), QTime(18, 0));
}

TEST_F(ValueConverter, TimeFieldsBeyondTheirRangeAreSetBackToTheEnd) {
  form.SetValue(2.0);
  struct Case {
    // A pointer to member lets one loop drive four different fields of the same form.
    TxComponentEditorEdit* TxValueConverterEditForm::*edit;
    const char* typed;
    int shown;
    double value;
  };
  // The rows build on each other: the form is not reset, so each expected value contains the
  // clamped hours, minutes and so on from the rows before. Changing the order changes the numbers.
  const Case cases[] = {
      {&TxValueConverterEditForm::HoursEdit, "25", 23, 2 + 23 / 24.0},
      {&TxValueConverterEditForm::MinutesEdit, "75", 59, 2 + 23 / 24.0 + 59 / 1440.0},
      {&TxValueConverterEditForm::SecondsEdit, "-4", 0, 2 + 23 / 24.0 + 59 / 1440.0},
      {&TxValueConverterEditForm::MilliSecondsEdit, "5000", 999, 2 + 23 / 24.0 + 59 / 1440.0 + 0.999 / 86400},
  };
  for (const Case& c : cases) {
    TxComponentEditorEdit* edit = form.*c.edit;
    edit->setText(c.typed);
    edit->Commit();
    EXPECT_EQ(edit->AsInteger(), c.shown) << c.typed;
    // Fractions such as 59/1440 have no exact binary form. The tolerance of 1e-9 day is about 0.09
    // ms, still fine enough to notice one wrong millisecond.
    EXPECT_NEAR(form.GetValue(), c.value, 1e-9) << c.typed;
  }
  // The up-down of the hours does not step past 23.
  form.HoursUpDown->Step(true);
  EXPECT_EQ(form.HoursEdit->AsInteger(), 23);
}

TEST_F(ValueConverter, DateTimePickersSetTheValue) {
  form.DatePicker->setDate(QDate(1900, 1, 1));
  form.TimePicker->setTime(QTime(6, 0));
  // 1 January 1900 counts as 2 and six o'clock is a quarter of a day.
  EXPECT_DOUBLE_EQ(form.GetValue(), 2.25);
  form.SetAllToZeroClick();
  EXPECT_DOUBLE_EQ(form.GetValue(), 0);
  EXPECT_EQ(form.PageControl->currentWidget(), form.DateTimeTabSheet);
}

TEST_F(ValueConverter, PickerWritesTheConfirmedValueIntoItsAssociate) {
  TxCustomEditorForm owner;
  auto* edit = new TxComponentEditorEdit(&owner, &owner);
  auto* picker = new TxComponentEditorValueConverterPicker(&owner, &owner);
  picker->SetAssociate(edit);
  picker->DefaultPage = xvcptPrice32nd;
  edit->SetFloatSilently(3.5);
  bool translated = false;
  picker->TranslationMethod = [&](TForm&) { translated = true; };
  int changes = 0;
  picker->OnChange = [&](TxComponentEditorValueConverterPicker*) { ++changes; };
  // Execute does not return until the form is closed, so the answer is scheduled beforehand and
  // runs from the event loop while the form is open.
  QTimer::singleShot(0, [&] {
    TxValueConverterEditForm* shown = picker->ShownForm();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->PageControl->currentWidget(), shown->Price32TabSheet);
    // The edit's 3.5 was carried into the form: 0.5 * 32 = 16.
    EXPECT_EQ(shown->Price32ndsEdit->AsInteger(), 16);
    shown->Price256thsEdit->setText("4");
    shown->Price256thsEdit->Commit();
    // Confirms and closes the form, which lets Execute return.
    shown->OkButton->click();
  });
  picker->Execute();
  EXPECT_TRUE(translated);
  EXPECT_EQ(changes, 1);
  // 3 + 16/32 + 4/256 = 3.515625, found both in the picker and as text in the associated edit.
  EXPECT_DOUBLE_EQ(picker->DateTime, 3.515625);
  EXPECT_EQ(edit->AsString(), "3.515625");
}

}  // namespace
