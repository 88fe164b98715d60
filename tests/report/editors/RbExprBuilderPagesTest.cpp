// The expression builder's pages without a window: argument labels, what a function inserts,
// operators, categories, the datasets and variables offered, and validation messages.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Application.h"
#include "data/RbDataSetComponents.h"
#include "expressions/RbEvEnvironment.h"
#include "editors/RbExprBuilderPages.h"
#include "expressions/RbExprLibrary.h"
#include "expressions/RbFunctionLibrary.h"

namespace {

// Keeps the order of the entries, so comparing the result with a list of names checks their order
// too. Each pointer is dereferenced, so none may be null.
std::vector<std::string> NamesOf(const std::vector<const TRbLibraryEntry*>& entries) {
  std::vector<std::string> names;
  for (const TRbLibraryEntry* e : entries) names.push_back(e->Name);
  return names;
}

// The index counts from 0 but the label from 1, so index 2 reads "Argument 3". Letters are matched
// by case: 'N' has a label, while 'n' gets the same empty text as the unknown 'X'.
TEST(RbExprBuilderPages, ArgumentLabelsByLetter) {
  const struct {
    char letter;
    int index;
    const char* label;
  } cases[] = {
      {'B', 0, "Argument 1 - logical value"}, {'N', 1, "Argument 2 - numeric value"},
      {'S', 2, "Argument 3 - text Value"},    {'V', 0, "Argument 1 - value"},
      {'X', 0, ""},                           {'n', 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RbArgumentLabel(c.letter, c.index), c.label) << c.letter;
}

TEST(RbExprBuilderPages, WhatAFunctionInserts) {
  const TRbFunctionLibrary& library = FunctionLibrary();
  // The parameter callback returns the first letters.size() of these texts, so a function in the
  // table may have at most three argument letters. With more, the range it copies would run past
  // the end of this vector.
  const std::vector<std::string> typed = {"a", "1", "2"};
  const struct {
    const char* function;
    bool confirmed;
    bool paramsConfirmed;
    const char* asked;     // the letters the parameter page was run for ("-": not run)
    const char* inserted;
  } cases[] = {
      {"COPY", true, true, "SNN", "COPY(a,1,2)"},
      {"COPY", true, false, "SNN", ""},  // parameters cancelled: the whole insertion fails
      {"COPY", false, true, "-", ""},
      {"TIME", true, true, "-", "TIME"},  // no argument letters: the bare name
      {"COUNT", true, true, "-", "COUNT"},
      {"IF", true, true, "BVV", "IF(a,1,2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + (c.confirmed ? " confirmed" : " cancelled"));
    // Set again for each row. It stays "-" when the callback is never run, which tells that case
    // apart from a run with an empty string of letters.
    std::string asked = "-";
    const std::string inserted =
        RbInsertedFunction(library.Find(c.function), c.confirmed,
                           [&](const std::string& letters) -> std::optional<std::vector<std::string>> {
                             // Noted before the cancel check, so a cancelled parameter page still
                             // counts as asked: the second COPY row expects "SNN" together with an
                             // empty insertion.
                             asked = letters;
                             if (!c.paramsConfirmed) return std::nullopt;
                             return std::vector<std::string>(typed.begin(), typed.begin() + letters.size());
                           });
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(inserted, c.inserted);
  }
  // No callback is given here, so a missing function has to be recognised before any parameters
  // are asked for.
  EXPECT_EQ(RbInsertedFunction(nullptr, true, {}), "");
  // COPY's arguments are labelled text, numeric, numeric.
  const std::string letters = RbArgumentLetters(*library.Find("COPY"));
  std::vector<std::string> labels;
  // The position in the letter string is the argument's index. "SNN" therefore gives S at 0, N at
  // 1 and N at 2, labelled 1 to 3.
  for (std::size_t i = 0; i < letters.size(); ++i) labels.push_back(RbArgumentLabel(letters[i], static_cast<int>(i)));
  EXPECT_EQ(labels, (std::vector<std::string>{"Argument 1 - text Value", "Argument 2 - numeric value",
                                              "Argument 3 - numeric value"}));
}

TEST(RbExprBuilderPages, OperatorsAndInsertedTexts) {
  EXPECT_EQ(RbOperatorCaptions(), (std::vector<std::string>{"+", "-", "*", "/", "=", "<", ">", "<>", "<=", ">=", "Not",
                                                            "And", "Or"}));
  // The blanks on both sides belong to the inserted text, so the operator word cannot run into the
  // operands next to it.
  EXPECT_EQ(RbOperatorText("And"), " And ");
  EXPECT_EQ(RbDataFieldText("Samples", "Density"), "Samples.Density");
  // Both parts are needed. With either one empty nothing is inserted, rather than half a reference
  // such as "Samples." or ".Density".
  EXPECT_EQ(RbDataFieldText("Samples", ""), "");
  EXPECT_EQ(RbDataFieldText("", "Density"), "");
  // Each carriage return goes with the character after it.
  EXPECT_EQ(RbStripLineBreaks("SUM(\r\nDensity)\r\n"), "SUM(Density)");
  EXPECT_EQ(RbStripLineBreaks("a\rb"), "a");
}

TEST(RbExprBuilderPages, CategoriesListTheirFunctionsInLibraryOrder) {
  // A category's number is its place in the list of category names, counted from 0: 1 is "Date &
  // time", 3 is "Statistical" and 4 is "Database". Reordering the names without the numbers would
  // show the wrong functions under a heading.
  const TRbFunctionLibrary& library = FunctionLibrary();
  EXPECT_EQ(RbFunctionCategories(), (std::vector<std::string>{"All", "Date & time", "Math & trig", "Statistical",
                                                              "Database", "Logical", "Information", "Other"}));
  EXPECT_EQ(NamesOf(RbFunctionsOfCategory(library, 3)),
            (std::vector<std::string>{"SUM", "COUNT", "MAX", "MIN", "AVERAGE"}));
  EXPECT_EQ(NamesOf(RbFunctionsOfCategory(library, 1)), (std::vector<std::string>{"TIME", "DATE"}));
  // A category without functions is still offered by name and gives an empty list.
  EXPECT_EQ(RbFunctionsOfCategory(library, 4).size(), 0u);
  // Category 0, "All", is not a group of its own but stands for the whole library, so its size has
  // to follow Count().
  EXPECT_EQ(static_cast<int>(RbFunctionsOfCategory(library, 0).size()), library.Count());
  const TRbFunctionCaption copy = RbFunctionCaption(library.Find("COPY"));
  EXPECT_EQ(copy.Name, "COPY(<X>, <St>,<Len>)");
  EXPECT_FALSE(copy.Description.empty());
  // The description must arrive without any '|', ready to be shown as it is.
  EXPECT_EQ(copy.Description.find('|'), std::string::npos);
  EXPECT_EQ(RbFunctionCaption(nullptr).Name, "");
}

TEST(RbExprBuilderPages, ValidationTellsAnEmptyTextFromAnError) {
  const struct {
    const char* expression;
    const char* message;
  } cases[] = {
      {"1 + 2", "There are no errors. The result is : 3"},
      {"''", "There are no errors. The result is : "},  // a valid empty text is no error
      {"1 / 0", "ERROR: Cannot divide by 0"},
      {"1 = 1", "There are no errors. The result is : True"},
      {"'ab' + 'c'", "There are no errors. The result is : abc"},
      {"1 +\r\n 2", "There are no errors. The result is : 3"},
      {"NOSUCH(1)", "ERROR: Unknown function : NOSUCH"},
  };
  // Neither datasets nor a local environment are passed, so these texts rest on literals and
  // library functions alone. Results are shown as plain text: 'ab' + 'c' appears as abc without
  // quotes, and a comparison as True.
  for (const auto& c : cases) EXPECT_EQ(RbValidateExpression(c.expression, {}, nullptr), c.message) << c.expression;
  // The local environment is active while the text is evaluated, and not afterwards.
  TRbEvEnvironment local;
  // Defined as "Rate" but used as "RATE" below, so the lookup must not depend on case. The entry's
  // expression is the number 4, and 4 * 2 gives the 8 in the message.
  local.DefineEntry("Rate", "4");
  EXPECT_EQ(RbValidateExpression("RATE * 2", {}, &local), "There are no errors. The result is : 8");
  EXPECT_FALSE(local.IsActive());
}

TEST(RbExprBuilderPages, DatasetsOfAFormWithTwoDatasets) {
  TComponent form;
  auto* samples = new TTable(&form);
  samples->SetName("Samples");
  samples->Table.AddField("Sample", ftInteger);
  samples->Table.AddField("Density", ftInteger);
  samples->Table.CreateDataSet();
  samples->Table.AppendRecord({7, 640});
  // The query is created under this panel and not directly under the form. Fill therefore has to
  // look through nested components as well, or "Results" would be missing from the names.
  auto* panel = new TComponent(&form);
  auto* results = new TQuery(panel);
  results->SetName("Results");
  results->Query.AddField("Angle", ftFloat);

  TRbBuilderDatasets datasets;
  datasets.Fill(&form);
  EXPECT_EQ(datasets.Names(), (std::vector<std::string>{"Samples", "Results"}));
  EXPECT_EQ(datasets.FieldNames(0), (std::vector<std::string>{"Sample", "Density"}));
  EXPECT_EQ(datasets.FieldNames(1), (std::vector<std::string>{"Angle"}));
  // An index past the last dataset gives an empty list and no failure; with two datasets, 2 is the
  // first such index.
  EXPECT_TRUE(datasets.FieldNames(2).empty());
  // The fields are known to expressions by the component's name.
  samples->Table.First();
  // Density is 640 in the only record, so the doubled value is 1280.
  EXPECT_EQ(RbValidateExpression("Samples.Density * 2", datasets.List(), nullptr),
            "There are no errors. The result is : 1280");
  // Filling from no form also drops the datasets found before, so no pointers into an earlier form
  // stay in the list.
  datasets.Fill(nullptr);
  EXPECT_EQ(datasets.Count(), 0);
}

TEST(RbExprBuilderPages, VariablesLocalFirstThenShared) {
  TRbEvEnvironment local;
  local.DefineEntry("Rate", "4");
  // This name exists in the shared environment too. The list below shows it twice, once in each
  // part, so the two sets are joined without removing duplicates.
  local.DefineEntry("AppName", "'local'");
  const std::vector<std::string> names = RbVariableNames(&local, SharedEnvironment());
  // Two local names and the first three shared ones make five. It is a lower bound because the
  // shared environment may hold more, and it has to be an ASSERT because the next check reads up
  // to begin() + 5.
  ASSERT_GE(names.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
            (std::vector<std::string>{"RATE", "APPNAME", "APPSTARTTIME", "APPSTARTDATE", "APPNAME"}));
  // The local entry wins over the shared one of the same name. What comes back is the expression
  // text, quotes included, not its evaluated value.
  EXPECT_EQ(RbVariableExpression("APPNAME", &local, SharedEnvironment()), "'local'");
  // Without a local environment only the shared one is searched. RATE is not there, and an unknown
  // name gives an empty text.
  EXPECT_EQ(RbVariableExpression("RATE", nullptr, SharedEnvironment()), "");
  EXPECT_EQ(RbVariableNames(nullptr, SharedEnvironment()).front(), "APPSTARTTIME");
}

}  // namespace
