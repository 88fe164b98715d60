// The numeric, time, combo and file-save edits as widgets, offscreen.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>

#include "Controls.h"
#include "FileSave.h"
#include "LimitCB.h"
#include "NumEdit.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"

namespace {

// A shown, active form holding the control under test and a second control to move to.
struct FormFixture : ::testing::Test {
  void SetUp() override {
    // The format settings stay pinned for the life of the fixture, so the decimal points and
    // colons in the expected texts do not depend on the locale of the machine.
    ScopedFormatSettings* pinned = new ScopedFormatSettings(DefaultFormatSettings());
    settings.reset(pinned);
    form.resize(300, 120);
    other->setGeometry(10, 80, 100, 24);
  }
  // Qt gives the focus only to a widget in the active window, so the form is shown and activated
  // before setFocus. The final processEvents delivers the pending show and focus events before the
  // test goes on.
  void Activate(QWidget& first) {
    form.show();
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    first.setFocus();
    QApplication::processEvents();
  }
  // Runs one round of events. Where the edit is expected to call the focus back, the tests run a
  // second round after this.
  void MoveFocusAway() {
    other->setFocus();
    QApplication::processEvents();
  }
  std::unique_ptr<ScopedFormatSettings> settings;
  TForm form;
  QLineEdit* other = new QLineEdit(&form);
  TScriptedDialogService dialogs;
  // Declared after dialogs, which it is built from, and so destroyed before it: no dialog can
  // reach a service that is already gone.
  ScopedDialogService scoped{dialogs};
};

using NumEditTest = FormFixture;

TEST_F(NumEditTest, ConstructionAndPublishedOrder) {
  TNumEdit edit;
  // Seven digit places and no point: hence no decimals, a 0 followed by six blanks, and limits of
  // plus and minus 9999999.
  EXPECT_EQ("9999999;1; ", edit.Mask());
  EXPECT_EQ(0, edit.Decimals());
  EXPECT_EQ("0      ", edit.Text());
  EXPECT_EQ(9999999.0, edit.Maximum());
  EXPECT_EQ(-9999999.0, edit.Minimum());
  EXPECT_FALSE(edit.ShowMsg);
  std::vector<std::string> names;
  for (const TPropInfo* p : edit.ClassInfo().Properties())
    if (p->Kind != tkMethod) names.push_back(p->Name);
  // Only the last five names are compared, so properties inherited from the base classes, which
  // come first, do not matter here.
  const std::vector<std::string> tail(names.end() - 5, names.end());
  EXPECT_EQ((std::vector<std::string>{"Mask", "DefVal", "Maximum", "Minimum", "ShowMsg"}), tail);

  // The default is kept unrounded although the present mask has no decimals. Under 99.99 it comes
  // out as 2.50, with one blank before it to bring its point onto the mask's.
  edit.SetDefVal(2.5);
  edit.SetMask("99.99;1; ");  // the default follows the new decimals
  EXPECT_EQ(2, edit.Decimals());
  EXPECT_EQ(" 2.50", edit.Text());
}

TEST_F(NumEditTest, LeavingTheEditRunsTheExitOnceAndWarnsThroughTheDialogService) {
  auto* edit = new TNumEdit(&form, &form);
  edit->setGeometry(10, 10, 100, 24);
  edit->SetMinimum(0);
  edit->SetMaximum(10);
  edit->ShowMsg = true;
  int exits = 0, changes = 0;
  edit->OnExit = [&](TComponent*) { ++exits; };
  Activate(*edit);
  edit->SetText("50");
  // Hooked up after the 50 is written, so the one change counted is the correction to the maximum
  // of 10 made on leaving.
  edit->OnChange = [&](TComponent*) { ++changes; };
  // The answer must be queued before the focus moves, because the exit raises the question.
  dialogs.AnswerMessage(mrOk);
  MoveFocusAway();
  // This further round lets the edit take its focus back. The exit count must still be 1
  // afterwards: the correction and the returning focus do not run the exit again.
  QApplication::processEvents();
  EXPECT_EQ(1, exits);
  EXPECT_EQ(1, changes);
  EXPECT_EQ("10     ", edit->Text());
  ASSERT_EQ(1u, dialogs.Questions().size());
  // Each limit is padded to at least three characters, so 0 gets two blanks and 10 gets one. A
  // longer limit such as 9999 is not cut.
  EXPECT_EQ("Invalid entry. Entry must be between   0 and  10.", dialogs.LastQuestion().text);
  EXPECT_EQ(mtWarning, dialogs.LastQuestion().type);
  EXPECT_TRUE(edit->hasFocus());  // the focus came back

  // A valid entry leaves silently; the exit still runs.
  edit->SetText("7");
  MoveFocusAway();
  EXPECT_EQ(2, exits);
  EXPECT_EQ(1u, dialogs.Questions().size());
  EXPECT_TRUE(other->hasFocus());
}

TEST_F(NumEditTest, WithoutWarningCorrectionsAreSilentAndTheFocusStillReturns) {
  auto* edit = new TNumEdit(&form, &form);
  edit->SetMask("9999.99;1; ");
  edit->SetDefVal(1.5);
  Activate(*edit);
  // ShowMsg is still false here. An empty entry is replaced by the default, 1.5, shown as 1.50
  // behind three blanks to fill the seven places of the mask, and the focus returns although no
  // dialog was shown.
  edit->SetText("");
  MoveFocusAway();
  QApplication::processEvents();
  EXPECT_EQ("   1.50", edit->Text());
  EXPECT_TRUE(dialogs.Questions().empty());
  EXPECT_TRUE(edit->hasFocus());
}

TEST_F(NumEditTest, TheValueIsReadBeforeTheExitTidiesTheEntry) {
  TNumEdit edit;
  edit.SetMask("9999.99;1; ");
  // The digits fill the mask from the left: 250, one blank for the fourth digit, the point, two
  // blanks for the decimals. Entry drops the blanks and leaves "250.", which still reads as 250.
  edit.SetText("250");
  EXPECT_EQ("250 .  ", edit.Text());  // the mask's blanks stay until the exit
  EXPECT_EQ("250.", edit.Entry());
  EXPECT_EQ(250.0, edit.Value());
  edit.SetText("  12.5");
  EXPECT_EQ(12.5, edit.Value());
  // An empty entry reads as no value, not as 0, so callers have to handle nullopt.
  edit.SetText("");
  EXPECT_EQ("", edit.Entry());
  EXPECT_EQ(std::nullopt, edit.Value());
}

// Code puts a number in through SetValue, or through the line edit's own setter when it holds
// the edit as a QLineEdit: either way what the edit shows is the number it reads.
TEST_F(NumEditTest, EveryWriterSetsTheOneValueTheEditReads) {
  struct Case {
    const char* mask;
    double value;
    const char* masked;  // the stored text, the mask's blanks included
    const char* shown;   // what the edit shows without the focus: the plain number
  } cases[] = {{"9999.999;1; ", 10, "  10.000", "10.000"}, {"999999.9;1; ", 2000, "  2000.0", "2000.0"},
               {"9.99;1; ", 1.4, "1.40", "1.40"}, {"9999.999;1; ", 0.001, "   0.001", "0.001"},
               {"9999999;1; ", 54000, "54000  ", "54000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask + std::string(" ") + std::to_string(c.value));
    TNumEdit edit;
    edit.SetMask(c.mask);
    // The default, 7, differs from every value in the table, so an edit that fell back to it would
    // be noticed.
    edit.SetDefVal(7);
    edit.SetValue(c.value);
    EXPECT_EQ(c.masked, edit.Text());
    EXPECT_EQ(c.shown, edit.text().toStdString());
    EXPECT_EQ(c.value, edit.Value());

    TNumEdit other;
    other.SetMask(c.mask);
    other.SetDefVal(7);
    int changes = 0;
    other.OnChange = [&](TComponent*) { ++changes; };
    // QLineEdit::setText is not virtual, so this call runs Qt's own setter. The edit must still
    // take up the plain text, such as "10.000", store it as "  10.000" under its mask, and report
    // one change rather than one for each step.
    static_cast<QLineEdit&>(other).setText(edit.text());
    EXPECT_EQ(c.value, other.Value()) << "the line's text is the model's";
    EXPECT_EQ(edit.Text(), other.Text());
    EXPECT_EQ(1, changes);
  }
}

// While the operator types, the edit shows the mask position by position; once the focus has
// left, it shows the plain number, the mask's blanks and a bare decimal mark gone.
TEST_F(NumEditTest, WithoutTheFocusTheEditShowsThePlainNumber) {
  struct Case {
    const char* mask;
    const char* typed;
    const char* whileTyping;
    const char* shown;
  } cases[] = {{"9999.99;1; ", "250", "250 .  ", "250"},
               {"#999.9;1; ", "-5", "-5  . ", "-5"},
               {"99999.;1; ", "180", "180  .", "180"},
               {"9999.99;1; ", "12.5", "  12.5 ", "12.5"}};
  auto* edit = new TNumEdit(&form, &form);
  edit->setGeometry(10, 10, 100, 24);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask + std::string(" ") + c.typed);
    edit->SetMask(c.mask);
    Activate(*edit);
    // Emptying the edit and putting the cursor at 0 makes the first key land in the first place of
    // the mask, whatever the previous case left.
    edit->SetText("");
    edit->setCursorPosition(0);
    // The point typed in "12.5" moves the digits before it: "12  .  " becomes "  12.  ", and the 5
    // then fills the first decimal. Without a typed point, as in "250", the digits stay at the
    // left.
    for (const char* k = c.typed; *k; ++k) {
      // The key code is 0, so the edit can tell the character only from the text of the event.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(*k)));
      QApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(c.whileTyping, edit->text().toStdString());
    MoveFocusAway();
    // These entries are valid, so nothing calls the focus back; with the focus still in the edit
    // the plain text would not be shown.
    ASSERT_FALSE(edit->hasFocus());
    EXPECT_EQ(c.shown, edit->text().toStdString());
    EXPECT_EQ(c.whileTyping, edit->Text()) << "the model keeps its mask";
  }
  // A number written by code while the edit rests shows plain too.
  edit->SetMask("9999.;1; ");
  edit->SetValue(0);
  EXPECT_EQ("0", edit->text().toStdString());
}

// A minus where the mask has no sign, or a letter, is refused with the range warning: the
// number keeps its value and its sign. A digit where the mask is full only beeps.
TEST_F(NumEditTest, ASignOrALetterTheMaskCannotHoldIsRefusedWithTheWarning) {
  auto* edit = new TNumEdit(&form, &form);
  // The mask has no # place, which is what lets "#999.9" in the test above take a minus.
  edit->SetMask("9999.9;1; ");
  edit->SetMinimum(0);
  edit->SetMaximum(9999);
  edit->SetValue(12.5);
  Activate(*edit);
  struct Key {
    int key;
    const char* text;
  } keys[] = {{Qt::Key_Minus, "-"}, {Qt::Key_A, "a"}};
  for (const Key& k : keys) {
    // Each refused key asks one question, so one answer is queued for each.
    dialogs.AnswerMessage(mrOk);
    edit->setCursorPosition(0);
    QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, k.text);
    QApplication::sendEvent(edit, &press);
    // A minus that slipped through at the front would turn 12.5 into -12.5.
    EXPECT_EQ(12.5, edit->Value()) << k.text;
  }
  // ShowMsg was never set here: it governs the warning on leaving the edit, while a refused key
  // warns without it.
  ASSERT_EQ(2u, dialogs.Questions().size());
  EXPECT_EQ("Invalid entry. Entry must be between   0 and 9999.", dialogs.LastQuestion().text);
  EXPECT_EQ(mtWarning, dialogs.LastQuestion().type);
}

// A refused letter typed or pasted over a selection changes nothing: the number and its text
// stay, the warning is shown, and leaving the edit keeps the value (it does not store 0).
TEST_F(NumEditTest, ARefusedKeyOrPasteOverASelectionChangesNothing) {
  auto* edit = new TNumEdit(&form, &form);
  edit->SetMask("9999.99;1; ");
  edit->SetMinimum(0);
  edit->SetMaximum(9999);
  edit->ShowMsg = true;
  edit->SetValue(12);
  Activate(*edit);
  const std::string before = edit->Text();
  struct Attempt {
    const char* what;
    std::function<void()> act;
  } attempts[] = {{"typed x", [&] {
                     QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
                     QApplication::sendEvent(edit, &press);
                   }},
                  {"pasted x", [&] {
                     QGuiApplication::clipboard()->setText("x");
                     QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
                     QApplication::sendEvent(edit, &paste);
                   }},
                  {"pasted 7x", [&] {
                     // The 7 alone would fit the mask, but a paste is taken whole or not at all,
                     // so the 12 must not become 7.
                     QGuiApplication::clipboard()->setText("7x");
                     QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
                     QApplication::sendEvent(edit, &paste);
                   }}};
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.what);
    dialogs.AnswerMessage(mrOk);
    // With everything selected, an edit that removed the selection before testing the new text
    // would be left empty.
    edit->selectAll();
    a.act();
    EXPECT_EQ(before, edit->Text());
    EXPECT_EQ(12, edit->Value());
    EXPECT_TRUE(edit->hasSelectedText()) << "the selection stays for the next key";
  }
  EXPECT_EQ(3u, dialogs.Questions().size()) << "each refusal warns";
  MoveFocusAway();
  EXPECT_EQ(12, edit->Value());
  // A paste the mask takes still replaces the selection.
  Activate(*edit);
  edit->selectAll();
  QGuiApplication::clipboard()->setText("7");
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(edit, &paste);
  MoveFocusAway();
  EXPECT_EQ(7, edit->Value());
}

TEST_F(NumEditTest, TimeEdit) {
  auto* edit = new TTimeEdit(&form, &form);
  EXPECT_EQ("99:99;1; ", edit->Mask());
  EXPECT_EQ("00:00", edit->Text());
  edit->SetMask("99.99;1; ");  // a point: the default mask
  EXPECT_EQ("99:99;1; ", edit->Mask());
  edit->SetDefVal("08:30");
  int exits = 0;
  edit->OnExit = [&](TComponent*) { ++exits; };
  Activate(*edit);
  // The text is emptied but the colon of the mask stays, between two blanks on each side. On
  // leaving, this counts as no entry and the default 08:30 takes its place.
  edit->SetText("");
  EXPECT_EQ("  :  ", edit->Text());
  MoveFocusAway();
  EXPECT_EQ("08:30", edit->Text());
  edit->setFocus();
  edit->SetText("25:99");  // not range-tested
  MoveFocusAway();
  EXPECT_EQ("25:99", edit->Text());
  EXPECT_EQ(2, exits);
}

TEST_F(NumEditTest, ShowAtPlacesEnablesShowsAndFocuses) {
  auto* edit = new TNumEdit(&form, &form);
  // Qt gives no focus to a disabled or hidden widget, so ShowAt has to enable and show the edit
  // before it asks for the focus.
  edit->SetEnabled(false);
  edit->hide();
  Activate(*other);
  edit->ShowAt(20, 30, 80, 18);
  QApplication::processEvents();
  EXPECT_EQ(QRect(20, 30, 80, 18), edit->geometry());
  EXPECT_TRUE(edit->isVisible());
  EXPECT_TRUE(edit->hasFocus());
}

using LimitCBTest = FormFixture;

TEST_F(LimitCBTest, ShowAtDropsTheListDropDownCountCellHeights) {
  auto* combo = new TLimitCB(&form, &form);
  EXPECT_EQ(8, combo->DropDownCount());
  combo->SetDropDownCount(4);
  combo->hide();
  Activate(*other);
  combo->ShowAt(10, 20, 120, 18);
  // Four rows of the cell height passed to ShowAt, 4 * 18 = 72, even though the list has no items.
  EXPECT_EQ(72, combo->DroppedHeight());
  EXPECT_EQ(QRect(10, 20, 120, 18), combo->geometry());
  EXPECT_TRUE(combo->isVisible());
  EXPECT_FALSE(combo->isEditable());
}

using FileSaveTest = FormFixture;

TEST_F(FileSaveTest, ConstructionAndSetters) {
  TFileSave save;
  EXPECT_EQ("*.*", save.Text());
  EXPECT_EQ("*", save.Ext());
  EXPECT_EQ("All Files (*.*)", save.Desc());
  EXPECT_EQ("All Files (*.*)|*.*", save.Dialog->Filter);
  EXPECT_TRUE(save.ConfWrite());
  EXPECT_TRUE(save.Dialog->Options & ofNoChangeDir);
  EXPECT_TRUE(save.Dialog->Options & ofPathMustExist);
  EXPECT_EQ(QSize(145, 21), save.size());
  EXPECT_FALSE(save.Button->icon().isNull());  // the ELLIPSES picture

  // The two trailing blanks are trimmed from the description, and the point before TXT is dropped,
  // so the filter becomes "Text files|*.TXT".
  save.SetDesc("Text files  ");
  save.SetExt(".TXT");
  EXPECT_EQ("TXT", save.Ext());
  EXPECT_EQ("Text files|*.TXT", save.Dialog->Filter);
  EXPECT_EQ("*.TXT", save.Text());  // the text followed the extension
  // Extensions are cut to three characters.
  save.SetExt("jpeg");
  EXPECT_EQ("jpe", save.Ext());
  save.SetExt("raw");
  // The extension matches raw without regard to case, so the name stays as written. In the next
  // name txt is replaced, while the point in the folder j.doe is left alone.
  save.SetText("DATA.RAW");
  EXPECT_EQ("DATA.RAW", save.Text());
  save.SetText("/home/j.doe/run.txt");
  EXPECT_EQ("/home/j.doe/run.raw", save.Text());
  // With the extension raw an empty description stays empty, and the filter begins with its bar.
  save.SetDesc("");
  EXPECT_EQ("", save.Desc());
  EXPECT_EQ("|*.raw", save.Dialog->Filter);
  save.SetConfWrite(false);
  EXPECT_FALSE(save.Dialog->Options & ofOverwritePrompt);
}

TEST_F(FileSaveTest, ButtonRunsTheSaveDialog) {
  auto* save = new TFileSave(&form, &form);
  save->SetExt("raw");
  save->SetText("first");
  int accepted = 0;
  save->OnExitSaveDlg = [&](TComponent* sender) {
    EXPECT_EQ(save, sender);
    ++accepted;
  };
  dialogs.AnswerFiles({});  // cancelled
  save->Button->click();
  EXPECT_EQ("first.raw", save->Text());
  EXPECT_EQ(0, accepted);
  // This question belongs to the cancelled run, so it is checked before the next click asks
  // another.
  const TScriptedDialogService::Question& q = dialogs.LastQuestion();
  EXPECT_TRUE(q.save);
  EXPECT_EQ("first.raw", q.fileDialog.FileName);
  // The last six characters are the bar and the pattern; the description before them is left open.
  EXPECT_EQ("|*.raw", q.fileDialog.Filter.substr(q.fileDialog.Filter.size() - 6));

  // The chosen name gets the extension of the edit as well, so run.txt comes back as run.raw, and
  // the event fires for this accepted run only.
  dialogs.AnswerFiles({"/data/run.txt"});
  save->Button->click();
  EXPECT_EQ("/data/run.raw", save->Text());
  EXPECT_EQ(1, accepted);
}

TEST_F(FileSaveTest, ShowAtNeedsAParentThatCanTakeTheFocus) {
  QWidget hiddenParent;
  auto* save = new TFileSave(nullptr, &hiddenParent);
  save->hide();
  save->ShowAt(5, 5, 200, 20);
  // isHidden is tested because isVisible would be false under a parent that is not shown, even if
  // ShowAt had shown the edit.
  EXPECT_TRUE(save->isHidden());
  EXPECT_NE(QRect(5, 5, 200, 20), save->geometry());
  delete save;

  auto* shown = new TFileSave(&form, &form);
  shown->hide();
  shown->SetEnabled(false);
  Activate(*other);
  shown->ShowAt(5, 5, 200, 20);
  QApplication::processEvents();
  EXPECT_EQ(QRect(5, 5, 200, 20), shown->geometry());
  EXPECT_EQ(180, shown->Edit->width() + 2);  // the button keeps its 20 pixels (border of 1 each side)
  EXPECT_TRUE(shown->Edit->hasFocus());
}

TEST_F(FileSaveTest, LeavingConformsTheTextAndTheHintShowsTheWholeName) {
  auto* save = new TFileSave(&form, &form);
  save->SetExt("raw");
  int exits = 0;
  save->OnExit = [&](TComponent*) { ++exits; };
  Activate(*save->Edit);
  // Written straight into the inner line edit, as typing would do, so the extension is not
  // corrected until the focus leaves.
  save->Edit->setText("typed.txt");
  MoveFocusAway();
  EXPECT_EQ("typed.raw", save->Text());
  EXPECT_EQ(1, exits);
  // The hint is read after a mouse move over the inner edit, with no button held.
  QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(save->Edit, &move);
  EXPECT_EQ("typed.raw", save->Edit->toolTip().toStdString());
}

}  // namespace
