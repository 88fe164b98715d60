/*
 * Builds the string and error values, and gives values and kinds their text forms. FromString and
 * Error both pass their text through RbCutText, so the length limit holds for messages as well.
 */
#include "RbEvValue.h"

#include "FloatFormat.h"
#include "common/RbResStrings.h"
#include "StrConvert.h"

std::string RbCutText(std::string_view text) {
  // A character takes at least one byte, so a text within the limit in bytes is also within it in
  // characters.
  if (text.size() <= kRbMaxText) return std::string(text);
  // The first kRbMaxText characters (a character is one UTF-8 sequence).
  std::size_t end = 0;
  for (std::size_t count = 0; count < kRbMaxText && end < text.size(); ++count) {
    // Takes the first byte of a sequence; the inner loop adds its continuation bytes (10xxxxxx),
    // so the cut never falls inside a character.
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return std::string(text.substr(0, end));
}

TRbEvValue TRbEvValue::FromString(std::string_view v) {
  TRbEvValue r;
  r.Kind = evString;
  r.Text = RbCutText(v);
  return r;
}

TRbEvValue TRbEvValue::Error(std::string_view message) {
  TRbEvValue r;
  r.Kind = evError;
  r.Text = RbCutText(message);
  return r;
}

std::string RbEvValueText(const TRbEvValue& value) {
  switch (value.Kind) {
    case evInteger:
      return IntToStr(value.Integer);
    case evFloat:
      return FloatToStr(value.Float);
    case evBoolean:
      return RbResString(value.Boolean ? rsRbEvTrue : rsRbEvFalse);
    case evString:
    case evError:
      break;
  }
  return value.Text;
}

const char* RbEvKindName(TRbEvKind kind) {
  switch (kind) {
    case evInteger:
      return "INTEGER";
    case evFloat:
      return "FLOAT";
    case evString:
      return "STRING";
    case evBoolean:
      return "BOOLEAN";
    case evError:
      break;
  }
  return "ERROR";
}
