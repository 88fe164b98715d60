/*
 * Computes, without any window, what the expression builder's pages list, caption and insert.
 * Functions are picked by the argument codes of their library entry: the first character is a
 * category digit, the rest are argument letters that drive both the labels and the call text.
 * TRbBuilderDatasets has to be filled before its names, fields or list are read, and it owns the
 * wrappers it hands out as raw pointers. Validation evaluates the text between activating and
 * deactivating the shared and local environments.
 */
#include "RbExprBuilderPages.h"

#include "Format.h"
#include "data/RbDataSetComponents.h"
#include "data/RbDbDataSet.h"
#include "expressions/RbEvEnvironment.h"
#include "expressions/RbEvaluator.h"
#include "expressions/RbExprLibrary.h"
#include "expressions/RbFunctionLibrary.h"
#include "common/RbResStrings.h"

const std::vector<std::string>& RbFunctionCategories() {
  static const std::vector<std::string> categories = {
      "All", "Date & time", "Math & trig", "Statistical", "Database", "Logical", "Information", "Other"};
  return categories;
}

// Codes "3NN" give '3' - '0' = 3, the index of "Statistical". An entry with no codes gets -1, so
// it turns up only under category 0.
std::vector<const TRbLibraryEntry*> RbFunctionsOfCategory(const TRbLibrary& library, int category) {
  std::vector<const TRbLibraryEntry*> found;
  for (int i = 0; i < library.Count(); ++i) {
    const TRbLibraryEntry* entry = library.EntryAt(i);
    const int digit = entry->ArgumentCodes.empty() ? -1 : entry->ArgumentCodes[0] - '0';
    if (category == 0 || digit == category) found.push_back(entry);
  }
  return found;
}

TRbFunctionCaption RbFunctionCaption(const TRbLibraryEntry* entry) {
  if (!entry) return {};
  const std::string& text = entry->Description;
  // Only the first bar splits: "F(x)|a|b" gives "F(x)" and "a|b". Without a bar the whole text is
  // the caption and the explanation stays empty.
  const std::size_t bar = text.find('|');
  if (bar == std::string::npos) return {text, {}};
  return {text.substr(0, bar), text.substr(bar + 1)};
}

std::string RbArgumentLetters(const TRbLibraryEntry& entry) {
  // "2NN" gives "NN"; "2" alone or no codes gives an empty string, which RbInsertedFunction reads
  // as a function without arguments.
  return entry.ArgumentCodes.size() > 1 ? entry.ArgumentCodes.substr(1) : std::string();
}

std::string RbArgumentLabel(char letter, int index) {
  TRbResId id;
  switch (letter) {
    case 'B':
      id = rsRbArgLogical;
      break;
    case 'N':
      id = rsRbArgNumeric;
      break;
    case 'S':
      id = rsRbArgText;
      break;
    case 'V':
      id = rsRbArgValue;
      break;
    default:
      return {};
  }
  return RbResFormat(id, {index + 1});
}

// Asks for arguments only once there is a confirmed entry with letters, so the callback can rely
// on the entry. Arguments "1" and "2" become the entry's name followed by "(1,2)". An empty result
// means that nothing is to be inserted.
std::string RbInsertedFunction(const TRbLibraryEntry* entry, bool confirmed, const TRbAskArguments& askArguments) {
  if (!confirmed || !entry) return {};
  const std::string letters = RbArgumentLetters(*entry);
  if (letters.empty()) return entry->Name;
  const std::optional<std::vector<std::string>> arguments = askArguments(letters);
  if (!arguments) return {};
  std::string call = entry->Name + "(";
  for (std::size_t i = 0; i < arguments->size(); ++i) {
    if (i > 0) call += ",";
    call += (*arguments)[i];
  }
  return call + ")";
}

const std::vector<std::string>& RbOperatorCaptions() {
  static const std::vector<std::string> captions = {"+",  "-",  "*",  "/",   "=",   "<",  ">",
                                                    "<>", "<=", ">=", "Not", "And", "Or"};
  return captions;
}

std::string RbOperatorText(const std::string& caption) { return " " + caption + " "; }

std::string RbDataFieldText(const std::string& dataset, const std::string& field) {
  if (dataset.empty() || field.empty()) return {};
  return dataset + "." + field;
}

std::string RbStripLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      ++i;  // and the line feed after it
      continue;
    }
    out += text[i];
  }
  return out;
}

namespace {
// A database dataset known to expressions by its component's name.
class TNamedDbDataSet : public TRbDbDataSet {
public:
  TNamedDbDataSet(TDataSet& dataSet, std::string name) : TRbDbDataSet(dataSet), name_(std::move(name)) {}
  std::string Name() const override { return name_; }

private:
  std::string name_;
};
}  // namespace

TRbBuilderDatasets::TRbBuilderDatasets() = default;
TRbBuilderDatasets::~TRbBuilderDatasets() = default;

// Refilling destroys the earlier wrappers, so pointers taken from DataSet or List before the call
// must not be used after it.
void TRbBuilderDatasets::Fill(const TComponent* owner) {
  entries_.clear();
  TRbDataSetEntries found;
  if (owner) {
    found = CollectDatasets(*owner, true);
  } else {
    // CollectDatasets takes a reference, so an empty component is passed when there is no owner.
    TComponent nothing;
    found = CollectDatasets(nothing, true);
  }
  for (auto& [name, component] : found)
    entries_.push_back({name, std::make_unique<TNamedDbDataSet>(component->DataSet(), name)});
}

std::vector<std::string> TRbBuilderDatasets::Names() const {
  std::vector<std::string> names;
  for (const Entry& e : entries_) names.push_back(e.name);
  return names;
}

IRbDataSet* TRbBuilderDatasets::DataSet(int index) const {
  // The builder passes a list's current row, which is -1 when nothing is selected; the answer is
  // then null.
  if (index < 0 || index >= Count()) return nullptr;
  return entries_[static_cast<std::size_t>(index)].dataSet.get();
}

std::vector<std::string> TRbBuilderDatasets::FieldNames(int index) const {
  std::vector<std::string> names;
  IRbDataSet* dataSet = DataSet(index);
  if (!dataSet) return names;
  for (int i = 0; i < dataSet->FieldCount(); ++i)
    if (IRbField* field = dataSet->Fields(i)) names.push_back(field->FieldName());
  return names;
}

TRbDataSetList TRbBuilderDatasets::List() const {
  TRbDataSetList list;
  for (const Entry& e : entries_) list.push_back(e.dataSet.get());
  return list;
}

std::vector<std::string> RbVariableNames(const TRbEvEnvironment* local, const TRbEvEnvironment& shared) {
  std::vector<std::string> names;
  if (local) names = local->Names();
  // A name held by both environments is listed twice; RbVariableExpression gives the local
  // expression for either.
  for (const std::string& name : shared.Names()) names.push_back(name);
  return names;
}

std::string RbVariableExpression(const std::string& name, const TRbEvEnvironment* local,
                                 const TRbEvEnvironment& shared) {
  const TRbEvEnvironment* source = local && local->IndexOf(name) >= 0 ? local : &shared;
  const int index = source->IndexOf(name);
  if (index < 0 || !source->Entry(index)) return {};
  return source->Entry(index)->ExpressionText();
}

std::string RbValidationValueText(const TRbEvValue& value) {
  return value.Kind == evError ? std::string() : RbEvValueText(value);
}

std::string RbValidationMessage(const TRbEvValue& value) {
  if (value.Kind == evError) return RbResString(rsRbErrorPrefix) + value.Text;
  return RbResString(rsRbNoErrors) + RbValidationValueText(value);
}

std::string RbValidateExpression(std::string_view text, const TRbDataSetList& datasets, TRbEvEnvironment* local) {
  TRbEvEnvironment& shared = SharedEnvironment();
  shared.Activate();
  if (local) local->Activate();
  // The evaluator gets a pointer to this copy, which outlives it: the inner block ends the
  // evaluator before the environments are deactivated, in the reverse of the order of activation.
  TRbDataSetList list = datasets;
  TRbEvValue value;
  {
    TRbEvaluator evaluator;
    evaluator.SetDatasetList(&list);
    evaluator.SetLocalEnvironment(local);
    value = evaluator.EvaluateText(RbStripLineBreaks(text));
  }
  if (local) local->Deactivate();
  shared.Deactivate();
  return RbValidationMessage(value);
}
