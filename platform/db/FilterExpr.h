#pragma once
// The client filter grammar: conditions "Field op literal" joined by AND. op is one of
// = <> < > <= >=; a literal is a number (point as decimal mark, optional sign), True,
// False or a quoted 'text' ('' for a quote). Text compares without regard to ASCII case.
// A null value matches no condition.
#include <string>
#include <vector>

#include "Variant.h"

class TRecordStore;

class TFilterExpr {
public:
  enum Op { Eq, Ne, Lt, Gt, Le, Ge };
  struct Condition {
    std::string Field;
    int Column = -1;
    Op Operator = Eq;
    Variant Literal;
  };

  // Raises EDatabaseError for text outside the grammar.
  static TFilterExpr Parse(const std::string& text);
  // Resolves the field names against the store; EDatabaseError for an unknown field.
  void Bind(const TRecordStore& store);
  bool Matches(const TRecordStore& store, std::uint32_t row) const;
  const std::vector<Condition>& Conditions() const { return conditions_; }

private:
  std::vector<Condition> conditions_;
};
