#include "RbEvValue.h"

#include "FloatFormat.h"
#include "common/RbResStrings.h"
#include "StrConvert.h"

std::string RbCutText(std::string_view text) {
  if (text.size() <= kRbMaxText) return std::string(text);
  std::size_t end = kRbMaxText;
  // Step back over continuation bytes (10xxxxxx) so that the byte at `end`, the first one left
  // out, starts a character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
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
