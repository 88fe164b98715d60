#pragma once
// Short makers of the rows of a report form's band table (ReportFormBuilder.h): fixed
// captions, section titles, values filled by code, database texts, unit labels, symbol
// pictures and the word labels that stand in for them in a spreadsheet.
#include "ReportFormBuilder.h"

namespace reportitems {
using K = RbItemKind;
constexpr TAlignment L = taLeftJustify, R = taRightJustify, M = taCenter;

inline RbItemSpec Cap(const char* name, const char* text, int left, int top, int width, TAlignment a = L) {
  return {K::Caption, name, text, left, top, width, 17, a};
}
inline RbItemSpec Cap(const char* text, int left, int top, int width, TAlignment a = L) { return Cap("", text, left, top, width, a); }
// A column title of two lines, word-wrapped, over the column.
inline RbItemSpec Title(const char* name, const char* text, int left, int top, int width) {
  return {K::Caption, name, text, left, top, width, 32, R};
}
inline RbItemSpec Head(const char* text, int width = 300) { return {K::Heading, "", text, 0, 2, width}; }
inline RbItemSpec Val(const char* name, int left, int top, int width, TAlignment a = L) {
  return {K::Value, name, "", left, top, width, 17, a};
}
inline RbItemSpec Fld(const char* name, const char* field, int left, int top, int width, TAlignment a = R) {
  return {K::Field, name, field, left, top, width, 17, a};
}
// A text that widens to its whole length (room is left beside it) or wraps onto lines of its own.
inline RbItemSpec Widened(RbItemSpec spec) {
  spec.fit = RbTextFit::Widen;
  return spec;
}
inline RbItemSpec Wrapped(RbItemSpec spec) {
  spec.fit = RbTextFit::Wrap;
  return spec;
}
// The sample's identity in the one-line headers: a smaller type, so that the longest names
// (30, 30 and 10 characters) fit beside each other.
inline RbItemSpec Ident(const char* name, const char* field, int left, int width, int size = 9) {
  RbItemSpec spec{K::Field, name, field, left, 2, width, 17, L, false, size};
  return Widened(spec);
}
// A value with a line along its bottom edge.
inline RbItemSpec Underlined(RbItemSpec spec) {
  spec.underline = true;
  return spec;
}
// A unit label: bold under a column title, regular beside a value.
inline RbItemSpec Unit(const char* name, int left, int top, int width, TAlignment a = R, const char* text = "") {
  return {K::Caption, name, text, left, top, width, 17, a};
}
inline RbItemSpec ValUnit(const char* name, int left, int top, int width = 70, const char* text = "") {
  return {K::Value, name, text, left, top, width, 17, L};
}
inline RbItemSpec Pic(const char* name, const char* symbol, int right, int top, int width = 20) {
  return {K::Picture, name, symbol, right - width, top + 15, width, 17};
}
// The word label that stands in for a picture in the spreadsheet (disabled until then).
inline RbItemSpec Word(const char* name, int left, int top, int width) {
  return {K::Caption, name, "  ", left, top, width, 17, R, true};
}
}  // namespace reportitems
