/*
 * Runs the life cycle of a compiled expression: Compile fills the queue through the parser,
 * Evaluate walks it from the start, and Discard frees it. Each activation of the shared
 * environment in Compile is matched by a deactivation in Discard, with compiled_ guarding against
 * a second one.
 */
#include "RbEvaluator.h"

#include "common/RbError.h"
#include "RbEvEnvironment.h"
#include "RbExprLibrary.h"
#include "RbExprParser.h"
#include "common/RbResStrings.h"

TRbEvaluator::~TRbEvaluator() { Discard(); }

TRbDataSetList& TRbEvaluator::DatasetList() {
  if (!list_) {
    ownList_ = std::make_unique<TRbDataSetList>();
    list_ = ownList_.get();
  }
  return *list_;
}

void TRbEvaluator::SetDatasetList(TRbDataSetList* list) {
  // Leaving early matters when the evaluator's own list is passed back in: the reset below would
  // free the list just set.
  if (list == list_) return;
  list_ = list;
  ownList_.reset();
}

void TRbEvaluator::Compile(std::string_view text) {
  if (compiled_) Discard();
  if (TRbEvEnvironment* shared = RbSharedEnvironmentIfAlive()) shared->Activate();
  queue_ = std::make_unique<TRbFiFo>();
  TRbExprParser parser(*queue_, list_, local_);
  parser.Parse(text);
  compiled_ = true;
}

void TRbEvaluator::Discard() {
  if (!compiled_) return;
  queue_.reset();
  compiled_ = false;
  if (TRbEvEnvironment* shared = RbSharedEnvironmentIfAlive()) shared->Deactivate();
}

TRbEvValue TRbEvaluator::Evaluate() {
  if (!compiled_) throw ERbError(RbResString(rsRbEvNotPrepared));
  queue_->Rewind();
  TRbEvElement* first = queue_->Next();
  // An empty queue gives an error value without a message.
  if (!first) return TRbEvValue::Error();
  return first->Evaluate(*queue_);
}

void TRbEvaluator::Accumulate() {
  if (!compiled_) throw ERbError(RbResString(rsRbEvNotPrepared));
  queue_->SetAggregateMode(true);
  try {
    // The value is dropped; the walk is made for its effect on the totals.
    Evaluate();
  } catch (...) {
    queue_->SetAggregateMode(false);
    throw;
  }
  queue_->SetAggregateMode(false);
}

void TRbEvaluator::ResetTotals() {
  if (!queue_) return;
  for (int i = 0; i < queue_->Count(); ++i) queue_->At(i)->ResetTotals();
}

bool TRbEvaluator::HasAggregates() const {
  if (!queue_) return false;
  for (int i = 0; i < queue_->Count(); ++i)
    if (queue_->At(i)->Aggregate) return true;
  return false;
}

TRbEvValue TRbEvaluator::EvaluateText(std::string_view text) {
  Compile(text);
  try {
    TRbEvValue value = Evaluate();
    Discard();
    return value;
  } catch (...) {
    // Discards on failure too, so the shared environment does not stay activated.
    Discard();
    throw;
  }
}
