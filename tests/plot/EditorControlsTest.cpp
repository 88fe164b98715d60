// The editor form's controls: commit and restore of the edit, silent setters, the up-down's
// clamping and repeat, the list box's drawing and reordering, and Tab between controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "Clock.h"
#include "PlotControls.h"
#include "PlotInput.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"
#include "xEditorButtons.h"
#include "xEditorChoices.h"
#include "xEditorEdit.h"
#include "xEditorForm.h"
#include "xEditorListBox.h"

namespace {

using namespace plottest;

// Drives the editor form's controls with keys, mouse presses and setter calls and checks who is
// told of a change. The form is passed as owner and parent to the controls under test, and its
// counter shows what reached it, beside the controls' own callbacks. Changes made as a user are
// expected to be reported, while the silent setters report nothing. A virtual clock moved by hand
// makes the up-down's repeat exact to the millisecond, and a scripted dialog service answers for
// the colour picker.
class CountingForm : public TxCustomEditorForm {
public:
  using TxCustomEditorForm::TxCustomEditorForm;
  void ChangeHook() override { ++changes; }
  int changes = 0;
};

class EditorControls : public testing::Test {
protected:
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  CountingForm form;
};

TEST_F(EditorControls, EnterCommitsOnceEscRestores) {
  auto* edit = new TxComponentEditorEdit(&form, &form);
  edit->SetStringSilently("7");
  int updates = 0;
  edit->OnUpdate = [&](TxComponentEditorEdit*) { ++updates; };

  // Changes the shown text but not the committed one, so Escape still has the 7 to go back to.
  edit->setText("12");
  Key(*edit, Qt::Key_Escape);
  EXPECT_EQ(edit->AsString(), "7");
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(form.changes, 0);

  edit->setText("12");
  Key(*edit, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(edit->CommittedText(), "12");
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(form.changes, 1);
  // The text now equals the committed one, so a second Enter has nothing to report.
  Key(*edit, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(form.changes, 1);
}

TEST_F(EditorControls, SilentSettersFireNothing) {
  auto* edit = new TxComponentEditorEdit(&form, &form);
  auto* check = new TxComponentEditorCheckBox(&form, &form);
  auto* radio = new TxComponentEditorRadioGroup(&form, &form);
  auto* combo = new TxComponentEditorComboBox(&form, &form);
  radio->SetItems(std::vector<std::string>{"a", "b"});
  combo->AddItem("one");
  combo->AddItem("two");
  int fired = 0;
  edit->OnChange = [&](TxComponentEditorEdit*) { ++fired; };
  edit->OnUpdate = [&](TxComponentEditorEdit*) { ++fired; };
  check->OnClick = [&](TxComponentEditorCheckBox*) { ++fired; };
  radio->OnChange = [&](TxRadioGroup*) { ++fired; };
  radio->OnClick = [&](TxComponentEditorRadioGroup*) { ++fired; };
  combo->OnChange = [&](TxComponentEditorComboBox*) { ++fired; };

  edit->SetIntegerSilently(5);
  edit->SetFloatSilently(2.5);
  check->SetCheckedSilently(true);
  radio->SetItemIndexSilently(1);
  combo->SetItemIndexSilently(1);
  // The text matches the first item, so the index moves from 1 back to 0 without an event.
  combo->SetTextSilently("one");
  EXPECT_EQ(edit->AsString(), "2.5");
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(radio->ItemIndex(), 1);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(form.changes, 0);
  // Nothing was typed, so leaving the edit commits nothing.
  edit->Commit();
  EXPECT_EQ(fired, 0);

  // A user's click on the check box tells the form.
  check->SetAutoSize(false);
  check->SetBounds(0, 0, 100, 20);
  Click(*check, 5, 5);
  EXPECT_FALSE(check->Checked());
  EXPECT_EQ(form.changes, 1);
}

TEST_F(EditorControls, DisableAndClearEmptiesEachControl) {
  auto* edit = new TxComponentEditorEdit(&form, &form);
  auto* upDown = new TxUpDown(&form, &form);
  auto* check = new TxComponentEditorCheckBox(&form, &form);
  auto* radio = new TxComponentEditorRadioGroup(&form, &form);
  auto* combo = new TxComponentEditorComboBox(&form, &form);
  upDown->SetAssociate(edit);
  edit->SetIntegerSilently(4);
  check->SetChecked(true);
  radio->SetItems(std::vector<std::string>{"a"});
  combo->AddItem("x");
  combo->SetItemIndex(0);
  // The setup used setters that are not silent, so the counter is cleared to measure only the
  // calls that follow.
  form.changes = 0;

  upDown->DisableWithAssociate();
  check->DisableAndClear();
  radio->DisableAndClear();
  combo->DisableAndClear();
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_EQ(edit->AsString(), "");
  // The committed text is emptied too; otherwise Escape could bring the 4 back.
  EXPECT_EQ(edit->CommittedText(), "");
  EXPECT_FALSE(check->Checked());
  EXPECT_EQ(radio->ItemIndex(), -1);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(form.changes, 0);
  upDown->EnableWithAssociate();
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(upDown->isEnabled());
}

TEST_F(EditorControls, UpDownClampsUnlessMinAndMaxAreBothZero) {
  struct Case {
    int min, max, start;
    bool up;
    int expected;
  };
  // Limits of 0 and 0 mean none, so 23 goes to 24 and 0 to -1. Otherwise the result is clamped:
  // 950 + 100 = 1050 becomes 999, and 0 + 1 in the range 5 to 10 is raised to 5.
  const Case cases[] = {{0, 23, 23, true, 23}, {0, 0, 23, true, 24},  {0, 23, 0, false, 0},
                        {0, 0, 0, false, -1},  {0, 999, 950, true, 999}, {5, 10, 0, true, 5}};
  for (const Case& c : cases) {
    auto* edit = new TxComponentEditorEdit(&form, &form);
    auto* upDown = new TxUpDown(&form, &form);
    upDown->SetAssociate(edit);
    upDown->Min = static_cast<std::int16_t>(c.min);
    upDown->Max = static_cast<std::int16_t>(c.max);
    // The large step is used only for the 0 to 999 case, so that a single step overshoots the
    // limit.
    upDown->Increment = c.min == 0 && c.max == 999 ? 100 : 1;
    edit->SetIntegerSilently(c.start);
    // The upper part of the control steps up, the lower part down; both points lie 2 pixels from
    // an edge.
    const int y = c.up ? 2 : upDown->height() - 2;
    Press(*upDown, 5, y);
    // The clock does not move between press and release, so no repeat can add a second step.
    Release(*upDown, 5, y);
    EXPECT_EQ(edit->AsInteger(), c.expected) << c.min << ".." << c.max << " from " << c.start;
  }
}

TEST_F(EditorControls, UpDownRepeatsAfter500ThenEvery50Ms) {
  auto* edit = new TxComponentEditorEdit(&form, &form);
  auto* upDown = new TxUpDown(&form, &form);
  upDown->SetAssociate(edit);
  edit->SetIntegerSilently(0);
  int updates = 0;
  edit->OnUpdate = [&](TxComponentEditorEdit*) { ++updates; };
  // The press itself steps at once; the repeat timer only adds to that.
  Press(*upDown, 5, 2);
  EXPECT_EQ(edit->AsInteger(), 1);
  // Stopping one millisecond short, here and at 49 below, shows that the timer is not early; the
  // next millisecond shows that it is not late.
  clock.Advance(499);
  EXPECT_EQ(edit->AsInteger(), 1);
  clock.Advance(1);
  EXPECT_EQ(edit->AsInteger(), 2);
  clock.Advance(49);
  EXPECT_EQ(edit->AsInteger(), 2);
  clock.Advance(1);
  EXPECT_EQ(edit->AsInteger(), 3);
  // Holds two repeats of 50 ms, taking the value from 3 to 5.
  clock.Advance(100);
  EXPECT_EQ(edit->AsInteger(), 5);
  // Moving below the control steps downwards.
  Move(*upDown, 5, 100);
  clock.Advance(50);
  EXPECT_EQ(edit->AsInteger(), 4);
  Release(*upDown, 5, 100);
  clock.Advance(1000);
  EXPECT_EQ(edit->AsInteger(), 4);
  // Six steps: the press, the repeat after 500 ms, the one 50 ms later, two within the 100 ms, and
  // one downwards. Each step tells the form twice, which gives the 12 below.
  EXPECT_EQ(updates, 6);
  EXPECT_EQ(form.changes, 12);  // SetIntegerAsUser tells the form, and so does the commit
}

TEST_F(EditorControls, UpDownSitsRightOfItsAssociateAndForgetsItWhenItGoes) {
  auto* edit = new TxComponentEditorEdit(&form, &form);
  edit->setGeometry(10, 20, 60, 24);
  auto* upDown = new TxUpDown(&form, &form);
  upDown->SetAssociate(edit);
  // The left edge is the edit's right side, 10 + 60 = 70; top and height are the edit's own.
  EXPECT_EQ(upDown->geometry(), QRect(70, 20, 15, 24));
  // The up-down must drop its pointer when the edit dies, or the press below would step a deleted
  // object.
  delete edit;
  EXPECT_EQ(upDown->Associate(), nullptr);
  Press(*upDown, 5, 2);  // steps nothing, fails nothing
  Release(*upDown, 5, 2);
  EXPECT_EQ(form.changes, 0);
}

TEST_F(EditorControls, ListAndComboReportOnlyTheUsersChoices) {
  auto* list = new TxComponentEditorListBox(&form, &form);
  auto* combo = new TxComponentEditorComboBox(&form, &form);
  for (const char* s : {"a", "b", "c"}) {
    list->AddItem(s);
    combo->AddItem(s);
  }
  int clicks = 0, changes = 0;
  list->OnClick = [&](TxComponentEditorListBox*) { ++clicks; };
  combo->OnChange = [&](TxComponentEditorComboBox*) { ++changes; };
  list->SetItemIndex(1);
  list->SelectLast();
  list->DeleteSelected();
  combo->SetItemIndex(2);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(form.changes, 0);

  list->resize(100, 80);
  const QRect first = list->visualItemRect(list->item(0));
  // Qt's item views take mouse events on their viewport, not on the list widget itself.
  Click(*list->viewport(), first.center().x(), first.center().y());
  EXPECT_EQ(list->ItemIndex(), 0);
  EXPECT_EQ(clicks, 1);
  emit combo->activated(0);  // what the drop-down list sends when the user picks an item
  // Qt sends activated only for a user's choice, whereas currentIndexChanged also follows changes
  // made by the program.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(form.changes, 1);
}

// The leftmost column of the rectangle that holds a dark (text or border) pixel, or -1.
int FirstDarkColumn(const QImage& image, int from, int to, int top, int bottom) {
  // Columns form the outer loop, so the first hit is the leftmost one in whatever row it lies.
  for (int x = from; x < to; ++x)
    for (int y = top; y < bottom; ++y)
      if (qGray(image.pixel(x, y)) < 100) return x;
  return -1;
}

TEST_F(EditorControls, ListBoxDrawsTheColourBoxAndShiftsTheText) {
  auto* list = new TxComponentEditorListBox(&form, &form);
  list->AddItem("Hello");
  list->AddItem("World");
  list->OnGetData = [](int index, bool& drawColorBox, TColor& color, std::string&) {
    drawColorBox = index == 0;
    // The colour is handed out for both items; only the flag above decides whether a box is drawn.
    color = clBlue;
  };
  TBitmap bitmap(120, 40);
  // A known white ground is needed, since the checks below tell drawn from undrawn pixels.
  bitmap.Canvas().Brush = TBrush{clWhite, bsSolid};
  bitmap.Canvas().FillRect({0, 0, 120, 40});
  list->DrawItem(bitmap.Canvas(), 0, {0, 0, 120, 18}, false);
  list->DrawItem(bitmap.Canvas(), 1, {0, 20, 120, 38}, false);
  const QImage image = bitmap.Image();
  // Item 0: the black-bordered blue box from x 2 to 17, the text from 22 on.
  EXPECT_EQ(image.pixel(2, 9), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(10, 9), qRgb(0, 0, 255));
  // Starts to the right of the box: pure blue has a grey value of only 39, so the box would count
  // as dark.
  const int text0 = FirstDarkColumn(image, 19, 120, 1, 17);
  // The range of 22 to 24 leaves room for the small gap a font may put before the first letter.
  EXPECT_GE(text0, 22);
  EXPECT_LE(text0, 24);
  // Item 1: no box, the text from 2 on.
  const int text1 = FirstDarkColumn(image, 0, 120, 21, 37);
  EXPECT_GE(text1, 2);
  EXPECT_LE(text1, 4);
  EXPECT_EQ(image.pixel(10, 23), qRgb(255, 255, 255));
}

TEST_F(EditorControls, ListBoxDropMovesTheSelectedItemAndDeletesAndRemoves) {
  auto* list = new TxComponentEditorListBox(&form, &form);
  list->SetItemHeight(16);
  auto* kept = new TxComponentEditorGroupBox;  // any persistent object
  for (const char* s : {"a", "b", "c", "d"}) list->AddItem(s, s == std::string("c") ? kept : nullptr);
  int moves = 0;
  list->OnItemMove = [&](TxComponentEditorListBox*) { ++moves; };
  list->SetItemIndex(0);
  // With rows of 16 pixels, y 35 lies in row 2, so "a" moves there and the order becomes b c a d.
  // The selection goes with the item.
  list->DropAt(16 * 2 + 3);
  EXPECT_EQ(list->Items(2), "a");
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(moves, 1);
  // y 40 is still row 2, where "a" already is: nothing moves and no event is fired.
  list->DropAt(16 * 2 + 8);  // its own row
  EXPECT_EQ(moves, 1);
  list->DropAt(16 * 40);  // below the last row: to the end
  EXPECT_EQ(list->Items(3), "a");
  EXPECT_EQ(moves, 2);

  // b c d a: remove c's object without freeing it, then delete the last selected item.
  list->SetItemIndex(3);
  list->RemoveObject(kept);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->ItemIndex(), 2);  // 3 is no longer valid: the last item
  // The list is now b d a with "a" selected. Deleting it leaves b d, and the selection falls back
  // to the new last item, 1.
  list->DeleteSelected();
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->ItemIndex(), 1);
  // The object has no parent and the list did not free it, so the test must.
  delete kept;
}

TEST_F(EditorControls, TabAndShiftTabMoveThroughTheFormsControls) {
  auto* edit = new TxComponentEditorEdit(&form, &form);
  auto* combo = new TxComponentEditorComboBox(&form, &form);
  auto* check = new TxComponentEditorCheckBox(&form, &form);
  combo->AddItem("x");
  edit->setGeometry(10, 10, 80, 21);
  combo->setGeometry(10, 40, 80, 21);
  check->SetBounds(10, 70, 80, 20);
  form.resize(200, 120);
  form.show();
  // Qt reports a focus widget only for the active window, so the focus checks depend on this call.
  QApplication::setActiveWindow(&form);
  combo->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), combo);
  // Order of creation and position from top to bottom agree here: edit, combo, check.
  KeyPress(*combo, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), check);
  KeyPress(*check, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), edit);  // wraps round
  KeyPress(*edit, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), combo);
  // Qt delivers Shift+Tab as its own key, Backtab, with the Shift modifier set.
  KeyPress(*combo, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), edit);
  // Qt keeps the modifiers of the last key press as the keyboard state: let Shift go again.
  Key(*edit, Qt::Key_Right);
  EXPECT_FALSE(ShiftKeyDown());
  form.hide();
}

TEST_F(EditorControls, ColourPickerTellsTheFormOfAConfirmedColour) {
  TScriptedDialogService dialogs;
  ScopedDialogService use(dialogs);
  auto* picker = new TxComponentEditorColorPicker(&form, &form);
  int changes = 0;
  picker->OnChange = [&](TxComponentEditorColorPicker*) { ++changes; };
  dialogs.AnswerColor(std::nullopt);
  picker->ChooseColor();
  // Red is the picker's starting colour, as nothing has set another; a cancelled dialog leaves it
  // and reports nothing.
  EXPECT_EQ(picker->Color(), clRed);
  dialogs.AnswerColor(clLime);
  // The button asks the same dialog service as ChooseColor. Only this confirmed answer counts, so
  // both counters stand at 1.
  picker->Button().click();
  EXPECT_EQ(picker->Color(), clLime);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(form.changes, 1);
  picker->SetColorSilently(clBlue);
  EXPECT_EQ(form.changes, 1);
  // The square button of 21 pixels sits at the right end of a width of 47, so it starts at x 26.
  EXPECT_EQ(picker->Button().geometry(), QRect(47 - 21, 0, 21, 21));
}

}  // namespace
