#pragma once
// The expression grammar: a splitting grammar, not a precedence parser. Each level splits its
// text at the first operator of its kind that stands outside quotes, brackets and parentheses
// (never at the first or last character) and appends the operator before its operands, so the
// queue comes out in prefix order:
//   level 1: one comparison  < <= > >= = <>   (comparisons do not chain)
//   level 2: + - " or "      right-recursive; after "-" the signs of the right text are swapped
//   level 3: * / " and "     right-recursive; after "/" the right text's * and / are swapped
//   level 4: a factor: not, 'string', (expression), +factor, -factor, number, name, [variable]
// Every malformed piece becomes an error element in the queue.
#include <string>
#include <string_view>

#include "data/RbDataSet.h"

class TRbFiFo;
class TRbEvEnvironment;

class TRbExprParser {
public:
  TRbExprParser(TRbFiFo& queue, TRbDataSetList* datasets, TRbEvEnvironment* local)
      : queue_(queue), datasets_(datasets), local_(local) {}

  // Parses at level 1; an empty text is parsed as "' '".
  void Parse(std::string_view text);

  // Nesting deeper than this (parentheses, negations, chained operators) is refused with the
  // error "Expression too complex" instead of running the stack out.
  static constexpr int kMaxNesting = 1000;

private:
  void Comparison(std::string_view text, int depth);
  void Addition(std::string_view text, int depth);
  void Multiplication(std::string_view text, int depth);
  void Factor(std::string_view text, int depth);
  void Number(std::string_view text);
  void Name(std::string_view text, int depth);
  void Variable(const std::string& name);
  void EnvironmentLookup(const std::string& name);
  void Error(std::string message);
  bool TooDeep(int depth);

  TRbFiFo& queue_;
  TRbDataSetList* datasets_;
  TRbEvEnvironment* local_;
};
