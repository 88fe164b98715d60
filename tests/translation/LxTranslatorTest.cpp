/*
 * Runs a translator on a small form, with a dictionary loaded from a text store, and checks what
 * the controls show after each change of language. The dictionary passes the change to its
 * translators, which look up the native text of each target property and write the translation
 * into the control; they may also mirror, scale or change fonts. Further tests cover the stored
 * form of the target list and the redirection through which an open dictionary translates
 * shortcuts and resource strings, and error messages. Dictionaries and redirection are shared by
 * the process, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

#include <memory>
#include <string>

#include "Application.h"
#include "ComponentStreamBytes.h"
#include "Controls.h"
#include "LxDictionaries.h"
#include "LxError.h"
#include "LxErrorHandler.h"
#include "LxModules.h"
#include "LxRedirection.h"
#include "LxTextDictionary.h"
#include "LxTranslator.h"
#include "ResString.h"
#include "ScriptedDialogService.h"
#include "ShortCut.h"
#include "UiTestEnvironment.h"

namespace {

// Native, German, French and Hebrew (right to left). "Save" is "Open" in German, so a French
// translation made from the German text would read "Ouvrir".
const char* const kTranslatorStore =
    "language\t0\t0\t\t1252\tNative\tNative\n"
    "language\t7\t1\t1\t1252\tGerman\tDeutsch\n"
    "language\t12\t1\t1\t1252\tFrench\tFrancais\n"
    "language\t13\t1\t1\t1255\tHebrew\tIvrit\n"
    "language\t17\t1\t1\t932\tJapanese\tNihongo\n"
    "text\tOpen\tOeffnen\tOuvrir\tPatach\n"
    "text\tSave\tOpen\tEnregistrer\tShmor\n"
    "text\t&File\t&Datei\t&Fichier\t&Kovets\n"
    "text\tRed\tRot\tRouge\tAdom\n"
    "text\tGreen\tGruen\tVert\tYarok\n"
    "text\tA tip\tEin Tipp\tUne astuce\tEtsa\n"
    "text\tTest form\tTestformular\tFormulaire\tTofes\n"
    "text\tShift+\tUmschalt+\n"
    "text\tCtrl+\tStrg+\n"
    "text\tDel\tEntf\n"
    "scoped\t\t61116\tCtrl+\tSteuerung+\n"
    "text\tDisk full\tPlatte voll\n";

// The values are the positions of the language lines in the store, which is what SetLanguage
// takes. Japanese has no text column filled, as it serves only to test scaling.
enum { kNativeLanguage, kGermanLanguage, kFrenchLanguage, kHebrewLanguage, kJapaneseLanguage };

// A small form placed by hand (no layout), so positions can be followed.
class TTestForm : public TForm {
public:
  TTestForm() {
    SetName("TestForm");
    SetCaption("Test form");
    resize(200, 120);
    Label = new QLabel("Save", this);
    Label->setObjectName("Label1");
    Label->setToolTip("A tip");
    Label->setGeometry(10, 10, 50, 20);
    Button = new QPushButton("Open", this);
    Button->setObjectName("Button1");
    Button->setGeometry(10, 40, 60, 24);
    Colours = new QComboBox(this);
    // The second item is selected, so a translation that refills the list and loses the selection
    // would be noticed.
    Colours->setObjectName("Colours");
    Colours->addItems({"Red", "Green"});
    Colours->setCurrentIndex(1);
    Hidden = new QComboBox(this);
    Hidden->setObjectName("Hidden");
    Hidden->addItems({"Red", "Green"});
    // Hidden explicitly. The other controls are merely not on screen because the form has not been
    // shown, which Qt keeps apart.
    Hidden->hide();
    Menu = new QMenu("&File", this);
    Menu->setObjectName("FileMenu");
    // Neither marked text is in the store, only "Open" and "Save", so both items depend on a
    // lookup without the mark.
    OpenItem = Menu->addAction("&Open");
    SaveItem = Menu->addAction("Sa&ve");
  }
  QLabel* Label;
  QPushButton* Button;
  QComboBox* Colours;
  QComboBox* Hidden;
  QMenu* Menu;
  QAction* OpenItem;
  QAction* SaveItem;
};

std::string Text(const QString& s) { return s.toStdString(); }

class LxTranslatorTest : public ::testing::Test {
protected:
  // A dictionary left over from another test would be found by this test's translator.
  void SetUp() override { ASSERT_EQ(LxDictionaries().Count(), 0); }
  void TearDown() override {
    // The form goes first, and with it the translator, while the dictionary it uses still exists.
    // The redirection and the default index belong to the process and would carry over into the
    // next test.
    form.reset();
    dictionary.reset();
    RemoveRedirection();
    DefaultDictionaryIndex() = 0;
  }
  TLxTextDictionary& MakeDictionary() {
    dictionary = std::make_unique<TLxTextDictionary>();
    dictionary->LoadFromText(kTranslatorStore, "test");
    dictionary->SetCheckLevel(lxclNone);
    // Updating the locale variables is switched off because it would change state outside the
    // dictionary and so affect other tests. The language is left for each test to choose.
    dictionary->SetOptions(kLxAllDictionaryOptions & ~LxOption(lxdoUpdateLocaleVariables));
    return *dictionary;
  }
  // An empty mask applies to any class, so by default captions, hints and items are targets
  // throughout the form.
  TLxTranslator& MakeTranslator(std::vector<std::pair<std::string, std::string>> targets = {
                                    {"", "Caption"}, {"", "Hint"}, {"", "Items"}}) {
    form = std::make_unique<TTestForm>();
    return *AddFormTranslator(*form, "Dictionary1", targets);
  }

  std::unique_ptr<TLxTextDictionary> dictionary;
  std::unique_ptr<TTestForm> form;
};

TEST_F(LxTranslatorTest, OpeningWithoutAnyDictionaryRaisesItsMessage) {
  auto& t = MakeTranslator();
  try {
    // An explicit call to Open reports the missing dictionary. FormLoaded below meets the same
    // situation without raising anything, so a form can still start without one.
    t.Open();
    FAIL() << "no exception";
  } catch (const ELxError& e) {
    EXPECT_STREQ(e.what(),
                 "No dictionary has been assigned to the translator component (LxTranslator1 on "
                 "\"TestForm\" form)");
  }
  // the form's own start leaves it closed
  t.FormLoaded();
  EXPECT_FALSE(t.IsOpen());
}

TEST_F(LxTranslatorTest, ATranslatorWithoutTargetsNeverOpens) {
  auto& d = MakeDictionary();
  d.SetLanguage(kGermanLanguage);
  d.Open();
  // The dictionary is open and set to German, so the empty target list alone is what keeps the
  // translator closed and its table empty.
  auto& t = MakeTranslator({});
  t.Open();
  EXPECT_FALSE(t.IsOpen());
  EXPECT_EQ(Text(form->Button->text()), "Open");
  EXPECT_EQ(t.Table().Count(), 0);
}

TEST_F(LxTranslatorTest, EachLanguageStartsFromTheNativeTexts) {
  auto& d = MakeDictionary();
  d.SetLanguage(kGermanLanguage);
  auto& t = MakeTranslator();
  t.FormLoaded();  // opens the dictionary as well
  ASSERT_TRUE(t.IsOpen());
  ASSERT_TRUE(d.Active());
  EXPECT_EQ(Text(form->windowTitle()), "Testformular");
  EXPECT_EQ(Text(form->Label->text()), "Open");  // "Save" in German
  EXPECT_EQ(Text(form->Label->toolTip()), "Ein Tipp");
  EXPECT_EQ(Text(form->Button->text()), "Oeffnen");

  // The label now shows "Open". A lookup that started from the shown text would follow the wrong
  // row of the store, so the native "Save" must have been kept.
  d.SetLanguage(kFrenchLanguage);                               // the dictionary tells its translators
  EXPECT_EQ(Text(form->Label->text()), "Enregistrer");  // not "Ouvrir", the French of "Open"
  EXPECT_EQ(Text(form->Button->text()), "Ouvrir");
  EXPECT_EQ(Text(form->Colours->itemText(0)), "Rouge");

  // Going to the native language restores the texts while the translator stays open; Detach below
  // does so and closes it too.
  d.SetLanguage(kNativeLanguage);
  EXPECT_EQ(Text(form->Label->text()), "Save");
  EXPECT_EQ(Text(form->windowTitle()), "Test form");

  // Detaching writes the native texts back.
  d.SetLanguage(kGermanLanguage);
  ASSERT_EQ(Text(form->Button->text()), "Oeffnen");
  t.Detach();
  EXPECT_FALSE(t.IsOpen());
  EXPECT_EQ(Text(form->Button->text()), "Open");
  EXPECT_EQ(Text(form->Label->text()), "Save");
}

TEST_F(LxTranslatorTest, NamesAreNeverTranslated) {
  auto& d = MakeDictionary();
  d.SetLanguage(kGermanLanguage);
  auto& t = MakeTranslator({{"", "Caption"}, {"", "Name"}});
  auto* part = new TComponent(form.get());
  // The name is also a text in the store, so it would turn into "Oeffnen" if the Name target were
  // followed. The button's caption shows that the other target still works.
  part->SetName("Open");
  t.Open();
  ASSERT_TRUE(t.IsOpen());
  EXPECT_EQ(part->Name(), "Open");
  EXPECT_EQ(form->Name(), "TestForm");
  EXPECT_EQ(Text(form->Button->text()), "Oeffnen");
}

TEST_F(LxTranslatorTest, MenuCaptionsAreFoundWithAndWithoutTheirMarks) {
  auto& d = MakeDictionary();
  d.SetLanguage(kGermanLanguage);
  auto& t = MakeTranslator();
  t.Open();
  EXPECT_EQ(Text(form->Menu->title()), "&Datei");      // found with its mark
  EXPECT_EQ(Text(form->OpenItem->text()), "Oeffnen");  // "&Open" is not stored, "Open" is
  EXPECT_EQ(Text(form->SaveItem->text()), "Open");     // "Sa&ve" through "Save"
  // The German text "Open" is itself in the store; the French result proves that the lookup went
  // back to "Sa&ve".
  d.SetLanguage(kFrenchLanguage);
  EXPECT_EQ(Text(form->SaveItem->text()), "Enregistrer");
}

TEST_F(LxTranslatorTest, StripAccelerators) {
  struct Case {
    const char* text;
    const char* stripped;
    bool marks;
  };
  // A mark in brackets goes together with them, but the blank before it stays: "File (&F)" gives
  // "File ". Without the closing bracket only the "&" goes. A doubled "&&" becomes one "&" and
  // still counts as a mark, so the flag does not tell whether the text has an access key.
  const Case cases[] = {
      {"&File", "File", true}, {"File (&F)", "File ", true},
      {"(&F)", "", true},      {"Fish && Chips", "Fish & Chips", true},
      {"&", "", true},         {"Ab&", "Ab", true},
      {"(&F", "(F", true},     {"Plain", "Plain", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    bool marks = false;
    EXPECT_EQ(StripAccelerators(c.text, marks), c.stripped) << c.text;
    EXPECT_EQ(marks, c.marks) << c.text;
  }
}

TEST_F(LxTranslatorTest, AHiddenComboKeepsItsItemsAndAShownOneItsIndex) {
  auto& d = MakeDictionary();
  d.SetLanguage(kGermanLanguage);
  auto& t = MakeTranslator();
  t.Open();
  EXPECT_EQ(Text(form->Colours->itemText(0)), "Rot");
  EXPECT_EQ(Text(form->Colours->itemText(1)), "Gruen");
  // The items were replaced while the second was selected, and the selection has to survive that.
  EXPECT_EQ(form->Colours->currentIndex(), 1);
  EXPECT_EQ(Text(form->Hidden->itemText(0)), "Red");
  EXPECT_EQ(Text(form->Hidden->itemText(1)), "Green");
}

TEST_F(LxTranslatorTest, RightToLeftMirrorsAndUnmirrorsPositions) {
  auto& d = MakeDictionary();
  d.SetLanguage(kGermanLanguage);
  auto& t = MakeTranslator();
  t.Open();
  EXPECT_EQ(form->Button->x(), 10);
  d.SetLanguage(kHebrewLanguage);
  EXPECT_TRUE(t.TargetRightToLeft());
  // Mirroring keeps the distance to the edge but changes the side: the new left is the form's
  // width less the control's width less its old left, here 130, and 140 for the label.
  EXPECT_EQ(form->Button->x(), 200 - 60 - 10);
  EXPECT_EQ(form->Label->x(), 200 - 50 - 10);
  EXPECT_TRUE(t.Flags() & TLxCustomTranslator::kMirrored);
  EXPECT_EQ(form->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(Text(form->Button->text()), "Patach");
  d.SetLanguage(kHebrewLanguage);  // already mirrored: no second flip
  EXPECT_EQ(form->Button->x(), 130);
  // Leaving Hebrew applies the same sum again, 200 - 60 - 130 = 10, and clears the flag, so a
  // later right-to-left language can mirror anew.
  d.SetLanguage(kFrenchLanguage);
  EXPECT_EQ(form->Button->x(), 10);
  EXPECT_EQ(form->Label->x(), 10);
  EXPECT_FALSE(t.Flags() & TLxCustomTranslator::kMirrored);
  EXPECT_EQ(form->layoutDirection(), Qt::LeftToRight);
}

// The translator asks the process's modules before it translates, mirrors, unmirrors or sets
// the reading order of a control; it adds none itself, so through a whole round of languages
// the list stays empty and the translator does every part of the work.
TEST_F(LxTranslatorTest, TheEngineAddsNoModuleAndDoesTheWorkItself) {
  ASSERT_EQ(LxModules().Count(), 0);
  auto& d = MakeDictionary();
  d.SetLanguage(kGermanLanguage);
  auto& t = MakeTranslator();
  t.Open();
  // German to Hebrew mirrors, Hebrew to French unmirrors, and the native language restores the
  // texts, so the round passes through the different kinds of work.
  for (int language : {kHebrewLanguage, kFrenchLanguage, kNativeLanguage}) {
    d.SetLanguage(language);
    EXPECT_EQ(LxModules().Count(), 0) << language;
  }
  d.SetLanguage(kHebrewLanguage);
  EXPECT_EQ(form->Button->x(), 200 - 60 - 10);
  EXPECT_EQ(Text(form->Button->text()), "Patach");
  EXPECT_EQ(LxModules().Count(), 0);
}

TEST_F(LxTranslatorTest, AMemoIsTranslatedAsAWholeForItsOwnClassOnly) {
  auto& d = MakeDictionary();
  d.SetLanguage(kGermanLanguage);
  // Only the memo's class is named, so the label with the same text and the button must stay
  // native.
  auto& t = MakeTranslator({{"TMemo", "Text"}});
  auto* memo = new QPlainTextEdit("A tip\r\n", form.get());
  memo->setObjectName("Memo1");
  auto* label = new QLabel("A tip", form.get());
  t.Open();
  EXPECT_EQ(Text(memo->toPlainText()), "Ein Tipp");  // looked up without its line break
  EXPECT_EQ(Text(label->text()), "A tip");
  EXPECT_EQ(Text(form->Button->text()), "Open");
}

TEST_F(LxTranslatorTest, FarEastLanguagesScaleTheFormAndOthersScaleItBack) {
  auto& d = MakeDictionary();
  d.SetLanguage(kGermanLanguage);
  auto& t = MakeTranslator();
  t.SetMultiByteScale(150);
  int scaled = 0;
  // The handler is attached before Open, so scaling on the first, German, translation would be
  // counted as well.
  t.OnScale = [&](TLxTranslator*, TLxObject) { ++scaled; };
  t.Open();
  EXPECT_EQ(scaled, 0);
  d.SetLanguage(kJapaneseLanguage);
  EXPECT_EQ(scaled, 1);
  EXPECT_TRUE(t.Flags() & TLxCustomTranslator::kScaled);
  // At 150 percent each value grows by half: 10 to 15, 40 to 60, 60 to 90 and 24 to 36. The form's
  // width follows, from 200 to 300.
  EXPECT_EQ(form->Button->geometry(), QRect(15, 60, 90, 36));
  EXPECT_EQ(form->width(), 300);
  d.SetLanguage(kFrenchLanguage);
  // Scaling back calls the handler too. The sizes return exactly to the first ones, so repeated
  // changes of language do not let the form drift.
  EXPECT_EQ(scaled, 2);
  EXPECT_EQ(form->Button->geometry(), QRect(10, 40, 60, 24));
  EXPECT_EQ(form->width(), 200);
}

// A label with a font of its own takes the language's font as CharsetChange allows; a control
// whose font is its parent's follows the form and is not touched.
TEST_F(LxTranslatorTest, AControlsOwnFontFollowsTheLanguageAsCharsetChangeAllows) {
  struct Case {
    TLxCharsetChange change;
    bool shown;
    bool adapted;
  };
  // Disabled never adapts the font, Normal only on a form that is shown, and All also on one that
  // is not.
  for (const Case& c : {Case{lxccDisabled, true, false}, Case{lxccNormal, false, false}, Case{lxccNormal, true, true},
                        Case{lxccAll, false, true}}) {
    SCOPED_TRACE(std::to_string(c.change) + (c.shown ? " shown" : " not shown"));
    auto& d = MakeDictionary();
    d.SetLanguage(kGermanLanguage);
    auto& t = MakeTranslator();
    t.SetCharsetChange(c.change);
    // Setting a font on the label marks it as having its own; bold is set to see whether it is
    // carried over.
    QFont own("Sans", 9);
    own.setBold(true);
    form->Label->setFont(own);
    if (c.shown) form->show();
    t.Open();
    // The font is put into the language after Open has already translated once, so a second pass
    // is needed for it to take effect.
    d.ActiveLanguage().FontName = "Serif";
    d.ActiveLanguage().FontSize = 14;
    t.Translate();
    EXPECT_EQ(form->Label->font().family() == "Serif", c.adapted) << Text(form->Label->font().family());
    EXPECT_EQ(form->Label->font().pointSize() == 14, c.adapted);
    // Only family and size come from the language; the control's style stays.
    EXPECT_TRUE(form->Label->font().bold());
    // Qt sets this attribute when a widget is given a font directly. It must stay off for the
    // button, or the button would stop following its form's font.
    EXPECT_FALSE(form->Button->testAttribute(Qt::WA_SetFont));
    // Each case needs a fresh pair, and the order is that of TearDown: the form before the
    // dictionary.
    form.reset();
    dictionary.reset();
  }
}

// A link label is translated by the words it shows, kept a link (no markup shown, also right
// to left); a list view's column titles are its columns' captions. Both come back natively.
TEST_F(LxTranslatorTest, LinkLabelsAndListColumnTitlesAreTranslatedAsTheyShow) {
  auto& d = MakeDictionary();
  d.SetLanguage(kNativeLanguage);
  auto& t = MakeTranslator();
  // The stored text is "Save" without markup, so the translator must find the words inside the tag
  // and put the translation back into the same tag.
  auto* link = new QLabel(R"(<a href="#" style="color:#0000ff">Save</a>)", form.get());
  link->setObjectName("Link");
  auto* list = new QTreeWidget(form.get());
  list->setObjectName("FileList");
  list->setHeaderLabels({"Red", "Green"});
  t.Open();
  const struct {
    int language;
    const char* caption;
    const char* first;
    const char* second;
  } cases[] = {{kGermanLanguage, "Open", "Rot", "Gruen"},
               {kHebrewLanguage, "Shmor", "Adom", "Yarok"},
               {kNativeLanguage, "Save", "Red", "Green"}};
  // The native row comes last, so it tests the way back and not merely the initial state.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    d.SetLanguage(c.language);
    EXPECT_EQ(Text(link->text()), std::string(R"(<a href="#" style="color:#0000ff">)") + c.caption + "</a>");
    EXPECT_EQ(Text(list->headerItem()->text(0)), c.first);
    EXPECT_EQ(Text(list->headerItem()->text(1)), c.second);
  }
}

// The bytes of the two targets "Hint" and "Caption" for every class.
const std::string kHintCaption = std::string("\x01\x02\x01\x02\x02", 5) +
                                 std::string("\x01\x06\x01*\x06\x04Hint\x02\x00\x00", 13) +
                                 std::string(
                                     "\x01\x06\x01*\x06\x07"
                                     "Caption\x02\x00\x00",
                                     16) +
                                 std::string(1, '\0');

TEST(LxTargetsData, EncodedByteForByteAndDecoded) {
  TLxTargetProperties targets;
  targets.Add("", lxtkInclude, "Hint");
  targets.Add("", lxtkInclude, "Caption");
  // The bytes are a list with version 1, count 2 and one nested list for each entry: mask,
  // property name and kind, 0 for an inclusion. The empty mask is written as "*" and becomes empty
  // again when read.
  EXPECT_EQ(targets.EncodeTargetsData(), kHintCaption);

  TLxTargetProperties read;
  read.Add("", lxtkInclude, "Hint");  // already present: dropped
  read.Add("TMemo", lxtkExclude, "Text");
  // Unlike the legacy form, this one adds to the list: "Hint" is dropped as a duplicate, the TMemo
  // exclusion stays at 1, and "Caption" is appended at 2.
  read.ReadTargetsData(kHintCaption);
  ASSERT_EQ(read.Count(), 3);
  EXPECT_EQ(read.Items(2).Mask, "");
  EXPECT_EQ(read.Items(2).PropertyName, "Caption");
  EXPECT_EQ(read.Items(2).Kind, lxtkInclude);

  // Long strings, large kinds of counts and exclusions survive.
  TLxTargetProperties wide;
  // 300 characters do not fit a string with a one-byte length, so the mask has to be written in
  // the longer form.
  wide.Add(std::string(300, 'M'), lxtkExclude, "P");
  TLxTargetProperties back;
  back.ReadTargetsData(wide.EncodeTargetsData());
  EXPECT_TRUE(back.SameTargets(wide));
  EXPECT_EQ(back.ExcludeCount(), 1);
}

TEST(LxTargetsData, VersionsAndDamagedBytes) {
  std::string version0 = kHintCaption;
  // Byte 2 is the value of the version, behind the list begin and the integer's tag. Version 0 is
  // still read, version 2 is refused by number.
  version0[2] = '\x00';
  TLxTargetProperties targets;
  targets.ReadTargetsData(version0);
  EXPECT_EQ(targets.Count(), 2);

  std::string version2 = kHintCaption;
  version2[2] = '\x02';
  TLxTargetProperties refused;
  try {
    refused.ReadTargetsData(version2);
    FAIL() << "version 2 read";
  } catch (const ELxError& e) {
    EXPECT_STREQ(e.what(), "Unknown target properties data version: 2");
  }
  // Every cut of the bytes is refused and adds nothing; so are a count past the data, a kind
  // that is neither include nor exclude, and bytes behind the end.
  for (std::size_t n = 0; n < kHintCaption.size(); ++n) {
    TLxTargetProperties cut;
    EXPECT_THROW(cut.ReadTargetsData(kHintCaption.substr(0, n)), ELxError) << n;
    // Some cuts end after the complete "Hint" entry. Even then nothing may be added, so entries
    // can enter the list only when all bytes have been read.
    EXPECT_EQ(cut.Count(), 0) << n;
  }
  std::string count = kHintCaption;
  // Byte 4 is the value of the count: 127 entries are announced where two follow.
  count[4] = '\x7F';
  std::string kind = kHintCaption;
  kind[15] = '\x07';
  for (const std::string& bad : {count, kind, kHintCaption + "x"}) {
    TLxTargetProperties damaged;
    EXPECT_THROW(damaged.ReadTargetsData(bad), ELxError);
    EXPECT_EQ(damaged.Count(), 0);
  }
}

TEST(LxTargetsData, AnInheritedFormWritesOnlyItsNewEntries) {
  TLxTargetProperties ancestor;
  ancestor.Add("", lxtkInclude, "Hint");
  ancestor.Add("", lxtkInclude, "Caption");
  TLxTargetProperties same;
  // The ancestor's entries in another order are no difference, so there is nothing to write.
  same.Add("", lxtkInclude, "Caption");
  same.Add("", lxtkInclude, "Hint");
  EXPECT_FALSE(same.HasTargetsData(&ancestor));
  EXPECT_TRUE(same.HasTargetsData());
  EXPECT_FALSE(TLxTargetProperties().HasTargetsData());

  TLxTargetProperties more;
  more.Assign(ancestor);
  more.Add("", lxtkInclude, "Items");
  // Compared with the ancestor, only "Items" is new, so the bytes hold a count of 1 and that
  // single entry.
  ASSERT_TRUE(more.HasTargetsData(&ancestor));
  const std::string bytes = more.EncodeTargetsData(&ancestor);
  EXPECT_EQ(bytes, std::string("\x01\x02\x01\x02\x01\x01\x06\x01*\x06\x05Items\x02\x00\x00\x00", 20));
  // Read over the ancestor's entries, the list is whole again.
  TLxTargetProperties read;
  read.Assign(ancestor);
  // Reading adds to the inherited entries, which is what makes it enough to store the difference.
  read.ReadTargetsData(bytes);
  EXPECT_TRUE(read.SameTargets(more));
}

TEST_F(LxTranslatorTest, TargetsTravelThroughTheComponentStreamAsTargetsData) {
  TComponent root;
  root.SetName("Root");
  auto* t = new TLxTranslator(&root);
  t->SetName("LxTranslator1");
  t->SetDictionaryName("Dictionary1");
  t->Targets().Add("", lxtkInclude, "Hint");
  t->Targets().Add("", lxtkInclude, "Caption");
  const std::string bytes = streamtest::Write(root);
  EXPECT_NE(bytes.find("TargetsData"), std::string::npos);
  // The value appears in the stream exactly as EncodeTargetsData gives it, so the format checked
  // above is also the stored one.
  EXPECT_NE(bytes.find(kHintCaption), std::string::npos);

  TComponent copy;
  streamtest::Read(bytes, copy);
  auto* back = FindFormTranslator(copy);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->DictionaryName(), "Dictionary1");
  EXPECT_TRUE(back->Targets().SameTargets(t->Targets()));
  EXPECT_FALSE(back->IsOpen());  // no dictionary: loading opens nothing
}

// ---- redirection of resource strings and shortcut texts, error messages

TEST_F(LxTranslatorTest, ShortCutTextsPassThroughTheDictionaryWhileRedirected) {
  // F5 is four keys behind F1. The text puts Shift before Ctrl, whatever the order of the flags
  // here.
  const TShortCut ctrlShiftF5 = scCtrl | scShift | (VK_F1 + 4);
  EXPECT_EQ(ShortCutToText(ctrlShiftF5), "Shift+Ctrl+F5");
  auto& d = MakeDictionary();
  d.SetLanguage(kGermanLanguage);
  d.Open();
  ASSERT_TRUE(RedirectionInstalled());
  // "Shift+" by its text, "Ctrl+" by its identifier before its text, then the key.
  EXPECT_EQ(ShortCutToText(ctrlShiftF5), "Umschalt+Steuerung+F5");
  EXPECT_EQ(ShortCutToText(scCtrl | VK_DELETE), "Steuerung+Entf");
  // "Alt+" has no entry in the store, and a text that is not found comes back unchanged.
  EXPECT_EQ(ShortCutToText(scAlt | 'O'), "Alt+O");
  EXPECT_EQ(ShortCutToText(0x60 + 3), "3");  // keypad digits as digits
  EXPECT_EQ(ShortCutToText(scCtrl), "");     // key 0: nothing
  d.Close();
  // Closing the dictionary takes the redirection away again, and the texts are the built-in ones
  // at once.
  EXPECT_FALSE(RedirectionInstalled());
  EXPECT_EQ(ShortCutToText(ctrlShiftF5), "Shift+Ctrl+F5");
  EXPECT_EQ(ShortCutToText(scCtrl | VK_DELETE), "Ctrl+Del");
}

// A dictionary whose lookups load a resource string themselves.
class TReentrantDictionary : public TLxTextDictionary {
public:
  bool Lookup(const std::string& text, const std::string& scope, const std::string& context,
              std::string& translation) override {
    // While redirected, loading a resource string leads to a lookup. Unless a nested load is kept
    // from looking up again, the two would call each other without end.
    inner = LoadResString(99, "Open");
    return TLxTextDictionary::Lookup(text, scope, context, translation);
  }
  std::string inner;
};

TEST_F(LxTranslatorTest, ResourceStringsLoadedDuringALookupComeBackUntranslated) {
  TReentrantDictionary d;
  d.LoadFromText(kTranslatorStore, "test");
  d.SetCheckLevel(lxclNone);
  d.SetLanguage(kGermanLanguage);
  d.Open();
  EXPECT_EQ(LoadResString(12, "Red"), "Rot");
  EXPECT_EQ(d.inner, "Open");  // not "Oeffnen"
  // The same text is translated when asked for from outside, so the nested load is treated apart
  // only for as long as a lookup is running.
  EXPECT_EQ(LoadResString(12, "Open"), "Oeffnen");
  d.Close();
}

TEST_F(LxTranslatorTest, ErrorMessagesEndWithAFullStop) {
  // A stop is added unless the message already ends with "." or "!". A final digit gets one too,
  // and an empty message stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"Disk full", "Disk full."}, {"Done!", "Done!"}, {"Saved.", "Saved."}, {"Code 12", "Code 12."}, {"", ""}};
  for (const auto& [message, shown] : cases) EXPECT_EQ(LxErrorMessageText(message), shown) << message;

  // The first dictionary installs the handler when the application has none.
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  {
    TApplication app(argc, argv);
    ASSERT_FALSE(app.OnException);
    // Creating the dictionary is enough to install the handler; it need not be open.
    auto& d = MakeDictionary();
    ASSERT_TRUE(app.OnException);
    d.SetLanguage(kGermanLanguage);
    d.Open();
    TScriptedDialogService dialogs;
    ScopedDialogService scope(dialogs);
    app.HandleException(std::make_exception_ptr(std::runtime_error("Disk full")));
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    // The text is looked up before the stop is added, since the store has "Disk full" without one.
    EXPECT_EQ(dialogs.Messages()[0], "Platte voll.");
    EXPECT_EQ(dialogs.LastQuestion().type, mtError);
    d.Close();
    // The dictionary is released while the application whose handler it installed still exists.
    dictionary.reset();
  }
}

}  // namespace
