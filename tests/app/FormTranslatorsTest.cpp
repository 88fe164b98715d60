// The nine forms that carry a translator: each has the dictionary name "Dictionary1" and its
// list of targets, and as shipped (no dictionary) shows every native text as it was built.
// Even opened with a dictionary that holds no translation, a translator leaves the form's
// picture exactly as it was.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QRadioButton>
#include <QImage>
#include <QLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "DataModule.h"
#include "ProgressBox.h"
#include "TranslationHook.h"
#include "UiTestEnvironment.h"
#include "LxDictionaries.h"
#include "LxTextDictionary.h"
#include "LxTranslator.h"
#include "admin/PasswordDlg.h"
#include "datasets/DataSetFixture.h"
#include "datasets/DetailsForm.h"
#include "datasets/ListDataForm.h"
#include "datasets/MoveFilesForm.h"
#include "datasets/OpenDataForm.h"
#include "datasets/OpenDataSource.h"
#include "plots/GraphOptsForm.h"
#include "reports/StatsReport.h"
#include "window/AboutBox.h"

namespace {

using Targets = std::vector<std::pair<std::string, std::string>>;

// Each pair is a mask, then a property name, the order in which the tests unpack it into
// TLxTargetProperties::Add. Five forms share this list, and comparing a form's targets with it
// also selects the stricter encoded check in the first test.
const Targets kHintCaption{{"", "Hint"}, {"", "Caption"}};
const Targets kWithItems{{"", "Hint"}, {"", "Caption"}, {"", "Items"}};

class FormTranslatorsTest : public apptest::DataSetFixture {
protected:
  // The base SetUp comes first because Forms() hands out the fixture's module.
  void SetUp() override {
    DataSetFixture::SetUp();
    StartLxTranslatorModule();
    // A dictionary still registered here would undo the starting point of the tests, which expect
    // new translators to be closed and without a dictionary.
    ASSERT_EQ(LxDictionaries().Count(), 0);
  }

  // Holds a factory rather than a form, so a test can build the same form twice and compare the
  // two. The name only labels failures and singles out the progress box.
  struct Form {
    std::string name;
    std::function<std::unique_ptr<TComponent>()> make;
    Targets targets;
  };

  // Several factories capture this and use module or openSource, so they may only be called while
  // the fixture is alive. The two lambdas give the forms that ask for rows or a selection empty
  // answers, so their lists start out empty.
  std::vector<Form> Forms() {
    auto noRows = [](const std::string&, const std::vector<int>&) { return std::vector<DataSetListRow>{}; };
    auto noChoice = [](const std::string&) { return std::vector<int>{}; };
    return {
        {"about box", [] { return std::make_unique<TAboutBox>(0); }, kHintCaption},
        {"password dialog", [] { return std::make_unique<TPasswordDlg>(); }, kHintCaption},
        {"statistics report", [this] { return std::make_unique<TStats_Report>(nullptr, *module); }, kHintCaption},
        {"data management wizard",
         [=, this] {
           return std::make_unique<Tmove_files_frm>(DataManagementParts{module.get()}, noRows, noChoice, false);
         },
         kHintCaption},
        {"progress box", [] { return std::make_unique<TSplashScreenForm>(nullptr); }, kHintCaption},
        {"graph options", [] { return std::make_unique<Tfrm_GraphOpts>(); }, kWithItems},
        {"open-data dialog", [this] { return std::make_unique<Topen_data_frm>(*openSource); }, kWithItems},
        {"selection list",
         [=] { return std::make_unique<Tlist_data_frm>(noRows, noChoice); },
         {{"", "Hint"}, {"", "Caption"}, {"", "Cells"}, {"", "Items"}}},
        {"details window",
         [this] { return std::make_unique<Tfrm_Details>(*module); },
         {{"", "Hint"}, {"", "Caption"}, {"", "Cells"}, {"TMemo", "Text"}, {"", "Lines"}}},
    };
  }

  // Gives a null image for a form that is no QWidget. Two null images compare equal, so for such a
  // form only Texts can show a difference.
  static QImage Picture(TComponent& form) {
    auto* widget = dynamic_cast<QWidget*>(&form);
    if (!widget) return {};
    // These forms are grabbed without being shown, so pending layout work is applied first and
    // both pictures have settled geometry.
    if (widget->layout()) widget->layout()->activate();
    return widget->grab().toImage();
  }

  // The texts of every published string property of the form's components (a report form
  // has no picture of its own).
  static std::vector<std::string> Texts(TComponent& form) {
    std::vector<std::string> texts;
    // A std::function, because the lambda has to call itself for the owned components. Texts are
    // collected in ownership order, so two lists match only if components, properties and values
    // all agree in sequence.
    std::function<void(TComponent&)> walk = [&](TComponent& c) {
      // The translator belongs to the form but is not part of its texts; returning here also
      // leaves out anything it owns.
      if (dynamic_cast<TLxCustomTranslator*>(&c)) return;
      for (const TPropInfo* p : c.ClassInfo().Properties())
        if (p->Kind == tkString && p->GetString) texts.push_back(c.Name() + "." + p->Name + "=" + p->GetString(c));
      for (int i = 0; i < c.ComponentCount(); ++i) walk(*c.Components(i));
    };
    walk(form);
    return texts;
  }

  // The connection and queries are declared before openSource, whose initializer uses them.
  // Members are destroyed in reverse order, so openSource also goes first.
  TDbConnection openConnection;
  TDbQuery products{"Qry_ProdNames"}, batches{"Qry_BatchNos"}, samples{"Qry_SampleNos"};
  std::unique_ptr<TOpenDataSource> openSource =
      std::make_unique<TOpenDataSource>(openConnection, products, batches, samples);
};

TEST_F(FormTranslatorsTest, EveryFormCarriesItsTranslatorForDictionary1) {
  TLxTargetProperties hintCaption;
  for (const auto& [mask, property] : kHintCaption) hintCaption.Add(mask, lxtkInclude, property);
  for (const Form& f : Forms()) {
    SCOPED_TRACE(f.name);
    auto form = f.make();
    TLxTranslator* translator = FindFormTranslator(*form);
    ASSERT_NE(translator, nullptr);
    EXPECT_EQ(translator->DictionaryName(), "Dictionary1");
    EXPECT_FALSE(translator->IsOpen());
    EXPECT_EQ(translator->Dictionary(), nullptr);
    TLxTargetProperties expected;
    for (const auto& [mask, property] : f.targets) expected.Add(mask, lxtkInclude, property);
    // Compares with a list built by the same Add calls. Forms with just hint and caption must also
    // match in their encoded data.
    EXPECT_TRUE(translator->Targets().SameTargets(expected));
    if (f.targets == kHintCaption) {
      EXPECT_EQ(translator->Targets().EncodeTargetsData(), hintCaption.EncodeTargetsData());
    }
  }
}

TEST_F(FormTranslatorsTest, NoFormChangesWithItsTranslator) {
  for (const Form& f : Forms()) {
    SCOPED_TRACE(f.name);
    // Before: the forms built while the engine does not take them over.
    const TTranslateFormHook engine = SetTranslateFormHook({});
    auto before = f.make();
    // The hook returned by the first call goes back before the second form is built, so only that
    // one passes through the engine.
    SetTranslateFormHook(engine);
    const QImage beforePicture = Picture(*before);
    const std::vector<std::string> beforeTexts = Texts(*before);

    auto after = f.make();
    EXPECT_EQ(Picture(*after), beforePicture);
    EXPECT_EQ(Texts(*after), beforeTexts);

    // Opened with a dictionary that holds no translation, every text stays native. A
    // dictionary installs its error handler where the application has none: put back after.
    const auto handler = Application ? Application->OnException : TApplication::ExceptionEvent{};
    {
      // The inner block destroys the dictionary before the error handler is put back below, while
      // the form outlives it.
      TLxTextDictionary empty;
      empty.SetDictionaryName("Dictionary1");
      // One language line and no text entries, so lookups happen but find nothing to replace.
      empty.LoadFromText("language\t9\t1\t1\t1252\tEnglish\tEnglish\n", "empty");
      empty.SetCheckLevel(lxclNone);
      empty.SetOptions(kLxAllDictionaryOptions & ~LxOption(lxdoUpdateLocaleVariables) &
                       ~LxOption(lxdoTranslateResourceStrings));
      TLxTranslator* translator = FindFormTranslator(*after);
      ASSERT_NE(translator, nullptr);
      // The form was built before the dictionary existed, so its translator is still closed.
      // Calling this by hand makes it look again and open.
      translator->FormLoaded();
      EXPECT_TRUE(translator->IsOpen());
      // every form but the progress box (empty until used) has texts looked up
      if (f.name != "progress box") { EXPECT_GT(translator->Table().Count(), 0); }
      EXPECT_EQ(Picture(*after), beforePicture);
      EXPECT_EQ(Texts(*after), beforeTexts);
    }
    if (Application) Application->OnException = handler;
  }
}

// Translated into longer texts (capitals are wider), the data management wizard grows with its
// captions: every choice reads whole.
TEST_F(FormTranslatorsTest, TheWizardGrowsWithTranslatedCaptions) {
  auto noRows = [](const std::string&, const std::vector<int>&) { return std::vector<DataSetListRow>{}; };
  auto noChoice = [](const std::string&) { return std::vector<int>{}; };
  Tmove_files_frm form(DataManagementParts{module.get()}, noRows, noChoice, false);
  // Shown before translating, so the form already has its native layout and must really grow.
  form.show();
  const auto handler = Application ? Application->OnException : TApplication::ExceptionEvent{};
  {
    TLxTextDictionary capitals;
    capitals.SetDictionaryName("Dictionary1");
    capitals.LoadFromText(
        "language\t9\t1\t1\t1252\tEnglish\tEnglish\nlanguage\t7\t1\t1\t1252\tCapitals\tCapitals\n", "capitals");
    // Every button's current text becomes an entry with its upper-case form as the single
    // translation.
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
      capitals.AddText(button->text().toStdString(), {button->text().toUpper().toStdString()});
    capitals.SetCheckLevel(lxclNone);
    capitals.SetOptions(kLxAllDictionaryOptions & ~LxOption(lxdoUpdateLocaleVariables) &
                        ~LxOption(lxdoTranslateResourceStrings));
    // Languages count from 0: 0 is English, 1 is Capitals.
    capitals.SetLanguage(1);
    TLxTranslator* translator = FindFormTranslator(form);
    ASSERT_NE(translator, nullptr);
    translator->FormLoaded();
    // Lets the layout changes caused by the new captions take effect before anything is measured.
    QApplication::processEvents();
    // Proves the translation was applied; with native captions the width checks below could pass
    // without testing growth.
    ASSERT_EQ(form.rbtn_imp_DB->text(), "RESTORE DATA FROM BACKUP / ARCHIVE");
    for (QRadioButton* button : form.findChildren<QRadioButton*>()) {
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
      // A button may sit inside nested panels, so its corner is mapped to form coordinates before
      // checking that it lies wholly within the form.
      const QRect inForm(button->mapTo(&form, QPoint(0, 0)), button->size());
      EXPECT_TRUE(form.rect().contains(inForm)) << button->text().toStdString();
    }
    // Native texts return while the dictionary still exists, since the form outlives this block.
    translator->RestoreNative();
  }
  if (Application) Application->OnException = handler;
}

}  // namespace
