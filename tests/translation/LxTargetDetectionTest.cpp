/*
 * Checks how a new translator comes by its targets, the class and property pairs it may translate.
 * Default targets are read from a text file in a folder, or taken from a built-in list when the
 * file gives none. Detection then walks a form, compares what its controls offer with those
 * defaults, and fills the target list, asking through a callback where it has to. The file cases
 * write into a folder that is made for each test and removed after it.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Controls.h"
#include "LxTargetDetection.h"
#include "LxTranslator.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

// The form itself has neither caption nor hint set, and its controls offer no items or tabs, so
// detection can take up only some of the built-in defaults.
class TDetectForm : public TForm {
public:
  TDetectForm() {
    SetName("DetectForm");
    auto* label = new QLabel("Name", this);
    label->setObjectName("Label1");
    auto* memo = new QPlainTextEdit("Notes", this);
    memo->setObjectName("Memo1");
    Button = new QPushButton("OK", this);
  }
  QPushButton* Button;
};

// Flattens each entry to one string so that whole lists compare at once: "-" marks an exclusion,
// and an empty mask, which means any class, leaves the text starting with the dot.
std::vector<std::string> Entries(const TLxTargetProperties& targets) {
  std::vector<std::string> texts;
  for (int i = 0; i < targets.Count(); ++i) {
    const auto& e = targets.Items(i);
    texts.push_back((e.Kind == lxtkExclude ? "-" : "") + e.Mask + "." + e.PropertyName);
  }
  return texts;
}

class LxTargetDetectionTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = testsupport::MakePrivateTempFolder("lx_targets");
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void WriteTargets(const std::string& text) { std::ofstream(dir / "Targets.txt") << text; }
  fs::path dir;
};

TEST_F(LxTargetDetectionTest, DefaultTargetsFromTheFileOrBuiltIn) {
  const std::vector<std::string> builtIn{".Caption", ".Hint", ".Items", ".Lines", ".Hints", ".Tabs"};
  TLxTargetProperties defaults;
  std::vector<std::string> problems;
  LoadDefaultTargets(dir.string(), defaults, problems);  // no file
  EXPECT_EQ(Entries(defaults), builtIn);

  WriteTargets("; comments only\n: and this\n\n");
  LoadDefaultTargets(dir.string(), defaults, problems);
  EXPECT_EQ(Entries(defaults), builtIn);
  EXPECT_TRUE(problems.empty());

  WriteTargets("; mine\n*,Caption\nTMemo,Text\nno comma here\nTEdit,\nTLabel,Hint,extra\n");
  LoadDefaultTargets(dir.string(), defaults, problems);
  // A load replaces the list from before. The mask "*" is stored as an empty one, and a line is
  // split at its first comma only, so "Hint,extra" stays together as the property name.
  EXPECT_EQ(Entries(defaults), (std::vector<std::string>{".Caption", "TMemo.Text", "TLabel.Hint,extra"}));
  ASSERT_EQ(problems.size(), 2u);
  // Comment lines count too: the line without a comma is the fourth of the file, the one with an
  // empty property the fifth.
  EXPECT_NE(problems[0].find("line 4"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("line 5"), std::string::npos) << problems[1];

  // Written back, the file reads the same.
  WriteTargetsFile(dir.string(), defaults);
  TLxTargetProperties again;
  LoadDefaultTargets(dir.string(), again, problems);
  EXPECT_TRUE(again.SameTargets(defaults));
}

TEST_F(LxTargetDetectionTest, DetectValueZeroLeavesANewTranslatorEmpty) {
  TLxTargetProperties defaults;
  BuiltInDefaultTargets(defaults);
  TDetectForm form;
  auto& translator = *new TLxTranslator(&form);
  bool asked = false;
  // Value 0 adds nothing, value 1 leaves the decision to the callback, and value 2 adds without
  // asking, which is why the last call can pass an empty function.
  DetectNewTranslatorTargets(translator, 0, defaults, [&](const std::string&) { return asked = true; });
  EXPECT_EQ(translator.Targets().Count(), 0);
  DetectNewTranslatorTargets(translator, 1, defaults, [&](const std::string&) {
    asked = true;
    return false;
  });
  EXPECT_TRUE(asked);
  EXPECT_EQ(translator.Targets().Count(), 0);
  DetectNewTranslatorTargets(translator, 2, defaults, {});
  // TMemo.Text is not among the defaults; the memo brings it in for its own class. Items, Hints
  // and Tabs are missing because nothing on this form has them.
  EXPECT_EQ(Entries(translator.Targets()), (std::vector<std::string>{".Caption", ".Hint", "TMemo.Text", ".Lines"}));
}

TEST_F(LxTargetDetectionTest, AMemoOffersItsTextForItsOwnClassAndRefusalsAreKept) {
  TLxTargetProperties defaults;
  defaults.Add("", lxtkInclude, "Hint");  // nothing about Caption or Lines
  TDetectForm form;
  TLxTargetProperties targets;
  std::vector<std::string> questions;
  TLxTargetDetector detector(defaults, targets, form.Name(), [&](const std::string&, const std::string& text) {
    questions.push_back(text);
    // The first question gets a no, the later ones a yes. The refusal is stored as an exclusion
    // for the form's class, while the next hint found is accepted for any class, so the remaining
    // controls raise no further question about hints.
    return questions.size() == 1 ? TLxOfferAnswer::No : TLxOfferAnswer::Yes;
  });
  detector.DetectTargets(form);
  // The first offer (the form's hint) was refused and is asked no more.
  EXPECT_EQ(Entries(targets), (std::vector<std::string>{"-TDetectForm.Hint", ".Hint", "TMemo.Text"}));
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions[2],
            "The translator can translate the TMemo.Text property and all the other \"Text\" properties on the "
            "\"DetectForm\" form.\nDo you want to add them to the targets?");
}

}  // namespace
