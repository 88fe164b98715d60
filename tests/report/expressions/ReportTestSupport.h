#pragma once
// Helpers shared by the report tests: a value written as (kind, text) so one table row reads
// like the expression's result.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "expressions/RbEvValue.h"

struct KindText {
  TRbEvKind kind;
  std::string text;  // RbEvValueText of the value; the message of an error
  friend bool operator==(const KindText& a, const KindText& b) { return a.kind == b.kind && a.text == b.text; }
  friend std::ostream& operator<<(std::ostream& os, const KindText& v) {
    return os << RbEvKindName(v.kind) << " \"" << v.text << "\"";
  }
};

inline KindText Describe(const TRbEvValue& value) { return {value.Kind, RbEvValueText(value)}; }

inline KindText Int(std::int32_t v) { return {evInteger, std::to_string(v)}; }
inline KindText Flt(std::string text) { return {evFloat, std::move(text)}; }
inline KindText Str(std::string text) { return {evString, std::move(text)}; }
inline KindText Bool(bool v) { return {evBoolean, v ? "True" : "False"}; }
inline KindText Err(std::string message) { return {evError, std::move(message)}; }
