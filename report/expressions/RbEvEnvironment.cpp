/*
 * Keeps named expressions and has them compiled while the environment is active. The first
 * Activate prepares the entries with the environment and its dataset list, and the last Deactivate
 * discards the compiled queues, so values are read in between. Other expressions reach an entry
 * through a wrapper with a weak reference, which does not keep a removed entry alive. Loading
 * takes two steps, SetNames and then ReadData. A guard flag stops the shared environment from
 * being deactivated while entries are freed or discarded.
 */
#include "RbEvEnvironment.h"

#include "RbExprLibrary.h"
#include "common/RbResStrings.h"
#include "RbText.h"

TRbEvValue TRbEvEmbeddedFunction::Evaluate() {
  // An entry A that names B, whose expression names A again, comes back here with the flag set;
  // the error value ends what would be endless recursion.
  if (inEvaluation_) return TRbEvValue::Error(RbResString(rsRbFnRecursiveCall));
  inEvaluation_ = true;
  try {
    TRbEvValue value = evaluator_.Evaluate();
    inEvaluation_ = false;
    return value;
  } catch (...) {
    // Without this reset one raised error would make every later call look recursive.
    inEvaluation_ = false;
    throw;
  }
}

TRbEvElement* TRbEvEmbeddedFunction::ElementAt(int index) const {
  const TRbFiFo* queue = evaluator_.Queue();
  if (!queue || index < 0 || index >= queue->Count()) return nullptr;
  return queue->At(index);
}

// Clear is called so that the guard is up while the entries are freed; plain member destruction
// would run without it.
TRbEvEnvironment::~TRbEvEnvironment() { Clear(); }

int TRbEvEnvironment::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (RbSameText(entries_[i].name, name)) return static_cast<int>(i);
  return -1;
}

void TRbEvEnvironment::Clear() {
  // The entries' evaluators deactivate the shared environment as they are freed; while the
  // guard is up it ignores that, as when an environment deactivates.
  bool& guard = RbEnvironmentGuard();
  const bool saved = guard;
  guard = true;
  entries_.clear();
  guard = saved;
}

void TRbEvEnvironment::Prepare(TRbEvEmbeddedFunction& function) {
  // Both are set before Compile, which needs them to resolve the names in the text.
  function.Evaluator().SetDatasetList(&DatasetList());
  function.Evaluator().SetLocalEnvironment(this);
  function.Evaluator().Compile(function.ExpressionText());
}

void TRbEvEnvironment::DefineEntry(std::string_view name, std::string_view expression) {
  const std::string upper = RbAsciiUpper(name);
  if (IndexOf(upper) >= 0) return;
  entries_.push_back({upper, std::make_shared<TRbEvEmbeddedFunction>(std::string(expression))});
  if (IsActive()) Prepare(*entries_.back().function);
}

void TRbEvEnvironment::RemoveEntry(std::string_view name) {
  const int index = IndexOf(name);
  if (index < 0) return;
  // Wrappers hold the function weakly, so expressions compiled earlier answer "Unknown function"
  // once it is freed.
  entries_.erase(entries_.begin() + index);
}

void TRbEvEnvironment::SetEntryName(int index, std::string_view name) {
  entries_.at(static_cast<std::size_t>(index)).name = RbAsciiUpper(name);
}

void TRbEvEnvironment::SetEntryExpression(int index, std::string_view expression) {
  Item& item = entries_.at(static_cast<std::size_t>(index));
  item.function = std::make_shared<TRbEvEmbeddedFunction>(std::string(expression));
  if (IsActive()) Prepare(*item.function);
}

std::unique_ptr<TRbEvElement> TRbEvEnvironment::ElementFor(std::string_view name) const {
  const int index = IndexOf(name);
  if (index < 0 || !entries_[static_cast<std::size_t>(index)].function)
    return std::make_unique<TRbEvElementError>(RbResFormat(rsRbEvUnknownFunction, {name}));
  return std::make_unique<TRbEvElementWrapper>(entries_[static_cast<std::size_t>(index)].function,
                                               std::string(name));
}

TRbEvValue TRbEvEnvironment::EntryValue(std::string_view name) {
  const int index = IndexOf(name);
  if (index < 0 || !Entry(index)) return TRbEvValue::Error();
  return Entry(index)->Evaluate();
}

TRbEvElement* TRbEvEnvironment::ConstantElement(std::string_view name) const {
  const int index = IndexOf(name);
  if (index < 0 || !Entry(index)) return nullptr;
  // The pointer lasts as long as the compiled queue: after a Deactivate that discards it, or a new
  // compile, it has to be fetched again.
  return Entry(index)->ElementAt(0);
}

void TRbEvEnvironment::StoreInteger(TRbEvElement* element, std::int32_t value) {
  if (auto* constant = dynamic_cast<TRbEvElementConstant*>(element)) constant->Value = TRbEvValue::FromInteger(value);
}

void TRbEvEnvironment::StoreText(TRbEvElement* element, std::string_view text) {
  if (auto* string = dynamic_cast<TRbEvElementString*>(element)) string->Text = RbCutText(text);
}

void TRbEvEnvironment::StoreValue(TRbEvElement* element, const TRbEvValue& value) {
  if (auto* constant = dynamic_cast<TRbEvElementConstant*>(element)) {
    constant->Value = value;
  } else if (auto* string = dynamic_cast<TRbEvElementString*>(element)) {
    if (value.Kind == evString) string->Text = value.Text;
  }
}

void TRbEvEnvironment::Activate() {
  // The count is raised before the entries compile, so IsActive is already true meanwhile; nested
  // activations just count.
  if (activeCount_++ > 0) return;
  for (Item& item : entries_)
    if (item.function) Prepare(*item.function);
}

void TRbEvEnvironment::Deactivate() {
  bool& guard = RbEnvironmentGuard();
  if (this == RbSharedEnvironmentIfAlive() && guard) return;
  if (activeCount_ == 0) return;  // an unmatched deactivation changes nothing
  const bool saved = guard;
  // Discarding an entry's evaluator can deactivate the shared environment in turn; with the guard
  // up that call returns at the check above.
  guard = true;
  if (--activeCount_ == 0) {
    for (Item& item : entries_)
      if (item.function) item.function->Evaluator().Discard();
  }
  guard = saved;
}

TRbDataSetList& TRbEvEnvironment::DatasetList() {
  if (!list_) {
    ownList_ = std::make_unique<TRbDataSetList>();
    list_ = ownList_.get();
  }
  return *list_;
}

void TRbEvEnvironment::SetDatasetList(TRbDataSetList* list) {
  // Handing back the list in use must stop here: if it is the environment's own, the reset below
  // would free it while list_ still points to it.
  if (list == list_) return;
  list_ = list;
  ownList_.reset();
  // The entries' evaluators must not keep a list that was just freed.
  for (Item& item : entries_)
    if (item.function && item.function->Evaluator().HasDatasetList()) item.function->Evaluator().SetDatasetList(list_);
}

std::vector<std::string> TRbEvEnvironment::Names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const Item& item : entries_) names.push_back(item.name);
  return names;
}

std::vector<std::string> TRbEvEnvironment::Data() const {
  std::vector<std::string> data;
  data.reserve(entries_.size());
  for (const Item& item : entries_) data.push_back(item.function ? item.function->ExpressionText() : std::string());
  return data;
}

void TRbEvEnvironment::SetNames(const std::vector<std::string>& names) {
  Clear();
  // Added without DefineEntry's duplicate check, as ReadData matches expressions to names by
  // position.
  for (const std::string& name : names) entries_.push_back({RbAsciiUpper(name), nullptr});
}

void TRbEvEnvironment::ReadData(const std::vector<std::string>& data) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Item& item = entries_[i];
    // An entry that is skipped still uses up its position in the data. With names A, B, C and two
    // strings read, C gets the empty expression.
    if (item.function) continue;
    item.function = std::make_shared<TRbEvEmbeddedFunction>(i < data.size() ? data[i] : std::string());
    if (IsActive()) Prepare(*item.function);
  }
}
