#pragma once
// The value of a report expression or of any of its elements: a tagged union of a 32-bit
// integer, a double, a string of at most 255 characters, a Boolean or an error with its message.
// Only the payload named by Kind is meaningful.
#include <cstdint>
#include <string>
#include <string_view>

enum TRbEvKind : std::uint8_t { evInteger = 0, evFloat = 1, evString = 2, evBoolean = 3, evError = 4 };

constexpr std::size_t kRbMaxText = 255;

struct TRbEvValue {
  TRbEvKind Kind = evInteger;
  bool Boolean = false;
  std::int32_t Integer = 0;
  double Float = 0;
  std::string Text;  // the string, or the error's message

  static TRbEvValue FromInteger(std::int32_t v) {
    TRbEvValue r;
    r.Integer = v;
    return r;
  }
  static TRbEvValue FromFloat(double v) {
    TRbEvValue r;
    r.Kind = evFloat;
    r.Float = v;
    return r;
  }
  static TRbEvValue FromBoolean(bool v) {
    TRbEvValue r;
    r.Kind = evBoolean;
    r.Boolean = v;
    return r;
  }
  // Strings and messages are cut to 255 characters (RbCutText).
  static TRbEvValue FromString(std::string_view v);
  static TRbEvValue Error(std::string_view message = {});

  bool IsNumber() const { return Kind == evInteger || Kind == evFloat; }
  // The number as a double (integers and floats only).
  double Number() const { return Kind == evInteger ? static_cast<double>(Integer) : Float; }
};

// The first 255 characters of text (a character is one UTF-8 sequence).
std::string RbCutText(std::string_view text);

// The text form used where operands of different kinds meet: an integer in decimal, a float in
// the general format (15 digits, the program's decimal separator), a string as it is, a Boolean
// as the resource strings "True" and "False". An error has no text form; its message is
// answered.
std::string RbEvValueText(const TRbEvValue& value);

// "INTEGER", "FLOAT", "STRING", "BOOLEAN" or "ERROR".
const char* RbEvKindName(TRbEvKind kind);
