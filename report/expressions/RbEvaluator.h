#pragma once
// Compiles an expression text into a queue of elements and evaluates it on demand against the
// datasets of its list, its local environment and the shared environment. Compile never fails:
// a malformed piece becomes an error element whose message is the value. Callers compile once
// per report run and evaluate many times; aggregate functions keep running totals that
// Accumulate feeds and ResetTotals empties.
#include <memory>
#include <string_view>

#include "data/RbDataSet.h"
#include "RbEvValue.h"
#include "RbFiFo.h"

class TRbEvEnvironment;

class TRbEvaluator {
public:
  TRbEvaluator() = default;
  ~TRbEvaluator();
  TRbEvaluator(const TRbEvaluator&) = delete;
  TRbEvaluator& operator=(const TRbEvaluator&) = delete;

  // The dataset list in use; when there is none an empty list of the evaluator's own is made.
  TRbDataSetList& DatasetList();
  // Uses `list` (not owned; null for none). A list the evaluator made itself is freed.
  void SetDatasetList(TRbDataSetList* list);
  bool HasDatasetList() const { return list_ != nullptr; }

  // Searched before the shared environment; not owned.
  TRbEvEnvironment* LocalEnvironment() const { return local_; }
  void SetLocalEnvironment(TRbEvEnvironment* environment) { local_ = environment; }

  // Builds the queue (a previous one is discarded first) and activates the shared environment.
  void Compile(std::string_view text);
  // Frees the queue and deactivates the shared environment.
  void Discard();
  bool Compiled() const { return compiled_; }

  // The expression's value. Raises ERbError "Evaluator not prepared" when not compiled.
  TRbEvValue Evaluate();
  // One aggregation pass: every aggregate function takes in its argument's current value.
  void Accumulate();
  void ResetTotals();
  bool HasAggregates() const;
  // Compile, Evaluate, Discard.
  TRbEvValue EvaluateText(std::string_view text);

  // The compiled queue, or null.
  const TRbFiFo* Queue() const { return queue_.get(); }

private:
  std::unique_ptr<TRbDataSetList> ownList_;
  TRbDataSetList* list_ = nullptr;
  std::unique_ptr<TRbFiFo> queue_;
  bool compiled_ = false;
  TRbEvEnvironment* local_ = nullptr;
};
