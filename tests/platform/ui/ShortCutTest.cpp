// The 16-bit shortcut value, its text and the Qt key table.
#include <gtest/gtest.h>

#include "ShortCut.h"

namespace {
// The function keys have consecutive codes, so F5 is four after F1.
constexpr int VK_F5 = VK_F1 + 4;
}

TEST(ShortCutTest, TextOfShortCuts) {
  struct Case {
    TShortCut shortCut;
    const char* text;
  };
  const Case cases[] = {
      {ShortCut('O', ssCtrl), "Ctrl+O"},
      {ShortCut(VK_DELETE, ssShift), "Shift+Del"},
      {ShortCut(VK_F5, 0), "F5"},
      {ShortCut('S', ssShift | ssCtrl | ssAlt), "Shift+Ctrl+Alt+S"},
      {ShortCut(VK_NUMPAD0 + 3, ssAlt), "Alt+Num 3"},
      {ShortCut(VK_RETURN, 0), "Enter"},
      {ShortCut(VK_OEM_PLUS, ssCtrl), "Ctrl+="},
      {0, ""},
      {ShortCut(VK_SHIFT, ssShift), ""},  // a modifier alone has no text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortCutToText(c.shortCut), c.text) << c.text;
    // The way back is tried only where there is text: 0 and a lone modifier both give an empty
    // string, which cannot tell them apart.
    if (*c.text) {
      EXPECT_EQ(TextToShortCut(c.text), c.shortCut) << c.text;
    }
  }
  EXPECT_EQ(TextToShortCut("ctrl+o"), ShortCut('O', ssCtrl));
  // A modifier without a key, or an unknown modifier, makes the whole text invalid and gives 0,
  // not a partial shortcut.
  EXPECT_EQ(TextToShortCut("Ctrl+"), 0);
  EXPECT_EQ(TextToShortCut("Hyper+X"), 0);
}

TEST(ShortCutTest, ValueLayoutAndKeyRoundTrip) {
  // The key code fills the low byte and the modifiers are bits above it: Ctrl is 0x4000, Shift and
  // Alt together 0xA000.
  EXPECT_EQ(ShortCut('O', ssCtrl), 0x4000 + 'O');
  EXPECT_EQ(ShortCut(VK_F1, ssShift | ssAlt), 0xA000 + VK_F1);
  // Without a key there is no shortcut, whatever the modifiers. A code above 0xFF also gives 0, as
  // it would spill into the modifier bits.
  EXPECT_EQ(ShortCut(0, ssCtrl), 0);
  EXPECT_EQ(ShortCut(0x100, 0), 0);
  int key = 0;
  TShiftState shift = 0;
  ShortCutToKey(ShortCut('X', ssCtrl | ssShift), key, shift);
  EXPECT_EQ(key, 'X');
  EXPECT_EQ(shift, ssCtrl | ssShift);
}

TEST(ShortCutTest, QtKeyPresses) {
  EXPECT_EQ(ShortCutOfKeyPress(Qt::Key_O, Qt::ControlModifier), ShortCut('O', ssCtrl));
  EXPECT_EQ(ShortCutOfKeyPress(Qt::Key_F12, Qt::NoModifier), ShortCut(VK_F1 + 11, 0));
  // The keypad modifier alone tells this 5 from the one in the digit row.
  EXPECT_EQ(ShortCutOfKeyPress(Qt::Key_5, Qt::KeypadModifier), ShortCut(VK_NUMPAD0 + 5, 0));
  EXPECT_EQ(ShortCutOfKeyPress(Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier),
            ShortCut(VK_ADD, ssCtrl));
  // Shifted punctuation is the unshifted key with Shift.
  EXPECT_EQ(ShortCutOfKeyPress(Qt::Key_Question, Qt::ShiftModifier), ShortCut(VK_OEM_2, ssShift));
  EXPECT_EQ(ShortCutOfKeyPress(Qt::Key_Delete, Qt::AltModifier), ShortCut(VK_DELETE, ssAlt));
  // A key with no virtual key code in the table gives 0, the value for no shortcut.
  EXPECT_EQ(ShortCutOfKeyPress(Qt::Key_MediaPlay, Qt::NoModifier), 0);
}
