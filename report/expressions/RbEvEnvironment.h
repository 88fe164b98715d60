#pragma once
// An environment: named expressions that act as constants or user functions. Expressions name
// an entry like a variable; the entry's value is the value of its own expression, compiled
// while the environment is active. An entry whose expression is a literal is a constant whose
// element owners overwrite (ConstantElement with StoreInteger, StoreText, StoreValue) to
// publish values such as the page number.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Persistent.h"
#include "RbEvElements.h"
#include "RbEvaluator.h"

// The expression of one entry, with its own evaluator.
class TRbEvEmbeddedFunction : public TRbEvElement {
public:
  explicit TRbEvEmbeddedFunction(std::string expression) : expression_(std::move(expression)) {}

  // The expression's value; "Recursive calls not allowed" when the entry is met again while it
  // is being evaluated. Raises "Evaluator not prepared" while its environment is inactive.
  TRbEvValue Evaluate();
  TRbEvValue Evaluate(TRbFiFo&) override { return Evaluate(); }
  void ResetTotals() override { evaluator_.ResetTotals(); }

  const std::string& ExpressionText() const { return expression_; }
  // The element at that position of the compiled queue, or null.
  TRbEvElement* ElementAt(int index) const;
  TRbEvaluator& Evaluator() { return evaluator_; }

private:
  TRbEvaluator evaluator_;
  std::string expression_;
  bool inEvaluation_ = false;
};

class TRbEvEnvironment : public TPersistent {
public:
  TRbEvEnvironment() = default;
  ~TRbEvEnvironment() override;
  TRbEvEnvironment(const TRbEvEnvironment&) = delete;
  TRbEvEnvironment& operator=(const TRbEvEnvironment&) = delete;

  // --- the list: entry names (upper-cased) with their embedded functions.
  int Count() const { return static_cast<int>(entries_.size()); }
  const std::string& Strings(int index) const { return entries_[static_cast<std::size_t>(index)].name; }
  // The embedded function of the entry, or null for an entry that has none yet.
  TRbEvEmbeddedFunction* Entry(int index) const { return entries_[static_cast<std::size_t>(index)].function.get(); }
  int IndexOf(std::string_view name) const;  // regardless of case; -1 when absent
  // Frees every entry.
  void Clear();

  // Adds an entry; an existing entry keeps its expression. While the environment is active the
  // new entry is compiled at once.
  void DefineEntry(std::string_view name, std::string_view expression);
  void RemoveEntry(std::string_view name);
  // Renames the entry at index (upper-cased).
  void SetEntryName(int index, std::string_view name);
  // Gives the entry at index a new embedded function of that expression (compiled at once
  // while the environment is active); elements made for the old one keep it.
  void SetEntryExpression(int index, std::string_view expression);
  // A new element standing for the entry, or the error element "Unknown function : <name>".
  std::unique_ptr<TRbEvElement> ElementFor(std::string_view name) const;
  // The entry's current value; an error value without message when there is no such entry.
  TRbEvValue EntryValue(std::string_view name);
  // The first element of the entry's compiled queue (owned by the entry), or null.
  TRbEvElement* ConstantElement(std::string_view name) const;
  // Overwrite a constant: an integer into a constant element, a text into a string element,
  // a value into either (a string element takes only a string). Other elements stay as they are.
  static void StoreInteger(TRbEvElement* element, std::int32_t value);
  static void StoreText(TRbEvElement* element, std::string_view text);
  static void StoreValue(TRbEvElement* element, const TRbEvValue& value);

  // Activation is counted. The first activation compiles every entry; the last deactivation
  // discards them.
  void Activate();
  void Deactivate();
  bool IsActive() const { return activeCount_ > 0; }

  // The datasets the entries' expressions may name (an empty list of the environment's own
  // when none was set).
  TRbDataSetList& DatasetList();
  void SetDatasetList(TRbDataSetList* list);

  // --- streaming (RbEvEnvironmentStream.cpp): the entry names travel as the list's strings
  // ("Strings"), the expressions as the extra property "DATA" (one string per entry, in entry
  // order).
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  void DefineProperties(TFiler& filer) override;
  std::vector<std::string> Names() const;
  std::vector<std::string> Data() const;
  // Replaces the entries by names without expressions (the list's strings as read).
  void SetNames(const std::vector<std::string>& names);
  // Gives every entry that has no expression yet the one read at its position; entries beyond
  // the data read get the empty expression.
  void ReadData(const std::vector<std::string>& data);

private:
  struct Item {
    std::string name;
    std::shared_ptr<TRbEvEmbeddedFunction> function;
  };
  void Prepare(TRbEvEmbeddedFunction& function);

  std::vector<Item> entries_;
  int activeCount_ = 0;
  std::unique_ptr<TRbDataSetList> ownList_;
  TRbDataSetList* list_ = nullptr;
};
