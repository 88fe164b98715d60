// The mask model of the masked edit, and the edit driven by keys.
#include "EditMask.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "MaskEdit.h"
#include "UiTestEnvironment.h"

namespace {

void Key(QWidget& w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&w, &press);
}

void Type(QWidget& w, const std::string& keys) {
  for (char c : keys) Key(w, c >= 'a' && c <= 'z' ? c - 32 : c, QString(QChar(c)));
}

TEST(EditMaskTest, LayingTextIntoTheMask) {
  struct Case {
    const char* mask;
    const char* text;
    const char* stored;
  } cases[] = {
      {"99:99;1; ", "12:34", "12:34"},
      {"99:99;1; ", "", "  :  "},           // blanks stay in Text
      {"99:99;1;_", "1", "1_:__"},
      {"99:99;0; ", "12:34", "1234"},         // literals left out
      {"9999999;1; ", "0", "0      "},
      {"9999.99;1; ", "1.5", "   1.5 "},      // the digits move up to the mask's point
      {"9999.99;1; ", "54000", "5400.0 "},
      {"9.99;1; ", "0.33", "0.33"},
      {"9999;1; ", "1a2", "1 2 "},            // a letter leaves its position blank
      {"#999;1; ", "-12", "-12 "},
      {"99:99;1; ", "1:5", " 1:5 "},
      {"LL00;1;_", "ab12", "ab12"},
      {"\\A99;1; ", "A12", "A12"},            // an escaped literal
      {"", "free text", "free text"},         // no mask: a plain edit
  };
  for (const Case& c : cases) {
    TEditMask mask(c.mask);
    mask.SetText(c.text);
    EXPECT_EQ(c.stored, mask.Text()) << c.mask << " <- " << c.text;
  }
}

TEST(EditMaskTest, RequiredAndOptionalDigits) {
  // "0" is the required digit and "9" the optional one.
  TEditMask mask("00:99;1; ");
  mask.SetText("1");
  EXPECT_FALSE(mask.IsComplete());
  mask.SetText("12");
  EXPECT_TRUE(mask.IsComplete());
}

TEST(EditMaskTest, TypingOverwritesAndJumpsToLiterals) {
  TEditMask mask("9999.99;1; ");
  mask.SetText("");
  int at = mask.TypeAt(0, '1');
  EXPECT_EQ(1, at);
  at = mask.TypeAt(at, '.');  // jumps behind the mask's point
  EXPECT_EQ(5, at);
  EXPECT_EQ("   1.  ", mask.Text());  // the typed digit moved up to the point
  at = mask.TypeAt(at, '5');
  EXPECT_EQ("   1.5 ", mask.Text());
  EXPECT_EQ(-1, mask.TypeAt(at, 'x'));  // refused
  EXPECT_EQ("   1.5 ", mask.Text());
  mask.Clear(0, 7);
  EXPECT_EQ("    .  ", mask.Text());
}

TEST(EditMaskTest, ChangingTheMaskKeepsTheText) {
  TEditMask mask("9999;1; ");
  mask.SetText("12");
  mask.SetMask("99:99;1; ");
  EXPECT_EQ("12:  ", mask.Text());
}

TEST(MaskEditTest, KeysGoThroughTheMask) {
  TCustomMaskEdit edit;
  edit.SetEditMask("99:99;1; ");
  int changes = 0;
  edit.OnChange = [&](TComponent*) { ++changes; };
  edit.show();
  Type(edit, "1x2345");
  EXPECT_EQ("12:34", edit.Text());
  EXPECT_EQ("12:34", edit.text().toStdString());
  EXPECT_EQ(4, changes);
  Key(edit, Qt::Key_Backspace);
  EXPECT_EQ("12:3 ", edit.Text());
  edit.selectAll();
  Key(edit, Qt::Key_Delete);
  EXPECT_EQ("  :  ", edit.Text());
}

}  // namespace
