#pragma once
// What the pages of the expression builder compute, without a window: the function categories
// and the functions of each, a function's caption and argument labels, the text a function,
// a data field or an operator inserts, the datasets and variables offered, and the message
// that validating an expression shows.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/RbDataSet.h"
#include "expressions/RbEvValue.h"

class TComponent;
class TRbEvEnvironment;
class TRbLibrary;
struct TRbLibraryEntry;

// "All", "Date & time", ... "Other"; the index is the category digit of the argument codes.
const std::vector<std::string>& RbFunctionCategories();
// The library's entries whose category digit is `category`, in library order; 0 lists all.
std::vector<const TRbLibraryEntry*> RbFunctionsOfCategory(const TRbLibrary& library, int category);

// The description split at its first "|": the call syntax and the explanation (both empty
// without an entry).
struct TRbFunctionCaption {
  std::string Name;
  std::string Description;
};
TRbFunctionCaption RbFunctionCaption(const TRbLibraryEntry* entry);

// The argument letters of an entry: its argument codes after the category digit.
std::string RbArgumentLetters(const TRbLibraryEntry& entry);
// The label of argument `index` (from 0) of that letter (B, N, S, V); empty for another letter.
std::string RbArgumentLabel(char letter, int index);

// What the function page inserts: nothing unless confirmed with a function; the bare name of
// a function without arguments; otherwise the call with the arguments `askArguments` returns
// for the letters, or nothing when it returns none (the parameter page was cancelled).
using TRbAskArguments = std::function<std::optional<std::vector<std::string>>(const std::string& letters)>;
std::string RbInsertedFunction(const TRbLibraryEntry* entry, bool confirmed, const TRbAskArguments& askArguments);

// The thirteen operator buttons' captions, left to right, and the text one inserts.
const std::vector<std::string>& RbOperatorCaptions();
std::string RbOperatorText(const std::string& caption);

// "dataset.field", or empty when either is missing.
std::string RbDataFieldText(const std::string& dataset, const std::string& field);

// The text without every carriage return and the character after it.
std::string RbStripLineBreaks(std::string_view text);

// The datasets the builder offers: those of a form (and of the components it owns) followed by
// those of the application's data modules, each named as its component.
class TRbBuilderDatasets {
public:
  TRbBuilderDatasets();
  ~TRbBuilderDatasets();
  // Lists the datasets of `owner` (none without one) and of the data modules.
  void Fill(const TComponent* owner);
  int Count() const { return static_cast<int>(entries_.size()); }
  std::vector<std::string> Names() const;
  IRbDataSet* DataSet(int index) const;
  // The names of the dataset's fields in field order (none outside the list).
  std::vector<std::string> FieldNames(int index) const;
  // Every dataset, in list order, for an evaluator.
  TRbDataSetList List() const;

private:
  struct Entry {
    std::string name;
    std::unique_ptr<IRbDataSet> dataSet;
  };
  std::vector<Entry> entries_;
};

// The entry names of the local environment (when given), then those of the shared one.
std::vector<std::string> RbVariableNames(const TRbEvEnvironment* local, const TRbEvEnvironment& shared);
// The expression of the entry of that name: the local one's when it has it, else the shared.
std::string RbVariableExpression(const std::string& name, const TRbEvEnvironment* local,
                                 const TRbEvEnvironment& shared);

// A value as validation shows it: integer, float, string or "True"/"False"; empty for an error.
std::string RbValidationValueText(const TRbEvValue& value);
// "There are no errors. The result is : " and the value's text, or "ERROR: " and the message of
// an error value. A valid empty string is no error.
std::string RbValidationMessage(const TRbEvValue& value);
// Evaluates the text (line breaks removed) over the datasets with the shared and the local
// environment active, and answers the message above.
std::string RbValidateExpression(std::string_view text, const TRbDataSetList& datasets, TRbEvEnvironment* local);
