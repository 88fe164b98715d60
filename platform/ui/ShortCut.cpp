/*
 * Converts shortcuts between their packed value, their text and Qt key presses. Both text
 * directions rest on KeyNameOf: ShortCutToText puts modifier prefixes before its result, and
 * TextToShortCut strips the prefixes and searches for the code whose name matches. A key press is
 * first translated to a virtual key code and a shift state, which ShortCut then packs. The text
 * hook is the one piece of changeable state, and it affects only ShortCutToText.
 */
#include "ShortCut.h"

#include <cctype>
#include <strings.h>
#include <utility>

namespace {

struct KeyName {
  int key;
  const char* name;
};

// Named keys; letters, digits and function keys are built in KeyName below.
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},      {VK_TAB, "Tab"},          {VK_RETURN, "Enter"},     {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},    {VK_PRIOR, "PgUp"},       {VK_NEXT, "PgDn"},        {VK_END, "End"},
    {VK_HOME, "Home"},      {VK_LEFT, "Left"},        {VK_UP, "Up"},            {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},      {VK_INSERT, "Ins"},       {VK_DELETE, "Del"},       {VK_MULTIPLY, "Num *"},
    {VK_ADD, "Num +"},      {VK_SUBTRACT, "Num -"},   {VK_DECIMAL, "Num Del"},  {VK_DIVIDE, "Num /"},
    {VK_OEM_1, ";"},        {VK_OEM_PLUS, "="},       {VK_OEM_COMMA, ","},      {VK_OEM_MINUS, "-"},
    {VK_OEM_PERIOD, "."},   {VK_OEM_2, "/"},          {VK_OEM_3, "`"},          {VK_OEM_4, "["},
    {VK_OEM_5, "\\"},       {VK_OEM_6, "]"},          {VK_OEM_7, "'"},
};

std::string KeyNameOf(int key) {
  // Virtual key codes of digits and letters equal their uppercase ASCII codes. Lowercase
  // characters are not key codes: 'a' is 0x61, which the keypad test below names "Num 1".
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return "Num " + std::to_string(key - VK_NUMPAD0);
  for (const KeyName& k : kKeyNames)
    if (k.key == key) return k.name;
  return {};
}

// KeyNameResString picks entries by position, so the order is fixed: 4 to 12 must follow the
// consecutive codes from VK_SPACE to VK_DOWN.
constexpr TResStringRec kKeyNameStrings[] = {
    {61100, "BkSp"}, {61101, "Tab"},  {61102, "Enter"}, {61103, "Esc"},   {61104, "Space"},
    {61105, "PgUp"}, {61106, "PgDn"}, {61107, "End"},   {61108, "Home"},  {61109, "Left"},
    {61110, "Up"},   {61111, "Right"}, {61112, "Down"}, {61113, "Ins"},   {61114, "Del"},
};

// The hook is a function-local static, so it is constructed on first use, even when that happens
// during another file's static initialization.
TShortCutTextHook& TextHook() {
  static TShortCutTextHook hook;
  return hook;
}

// Requires at <= text.size(), because the subtraction is unsigned and would wrap. TextToShortCut
// keeps to this by advancing only past prefixes that matched.
bool StartsWithNoCase(const std::string& text, std::size_t at, const char* prefix) {
  const std::size_t n = std::char_traits<char>::length(prefix);
  return text.size() - at >= n && strncasecmp(text.c_str() + at, prefix, n) == 0;
}

}  // namespace

TShortCut ShortCut(int key, TShiftState shift) {
  // A key out of range drops the modifiers too, so the result is 0 and not a value holding
  // modifier bits alone.
  if (key <= 0 || key > 0xFF) return 0;
  // Ctrl with 'O' (0x4F) becomes 0x4F | 0x4000 = 0x404F.
  TShortCut result = static_cast<TShortCut>(key);
  if (shift & ssShift) result |= scShift;
  if (shift & ssCtrl) result |= scCtrl;
  if (shift & ssAlt) result |= scAlt;
  return result;
}

void ShortCutToKey(TShortCut shortCut, int& key, TShiftState& shift) {
  key = shortCut & 0xFF;
  shift = 0;
  if (shortCut & scShift) shift |= ssShift;
  if (shortCut & scCtrl) shift |= ssCtrl;
  if (shortCut & scAlt) shift |= ssAlt;
}

const TResStringRec SmkcShift{61115, "Shift+"};
const TResStringRec SmkcCtrl{61116, "Ctrl+"};
const TResStringRec SmkcAlt{61117, "Alt+"};

const TResStringRec* KeyNameResString(int key) {
  int index = -1;
  switch (key) {
    case VK_BACK: index = 0; break;
    case VK_TAB: index = 1; break;
    case VK_RETURN: index = 2; break;
    case VK_ESCAPE: index = 3; break;
    case VK_INSERT: index = 13; break;
    case VK_DELETE: index = 14; break;
    default:
      // VK_LEFT (0x25) lies 5 above VK_SPACE (0x20), which gives index 9, "Left".
      if (key >= VK_SPACE && key <= VK_DOWN) index = 4 + (key - VK_SPACE);
  }
  return index >= 0 ? &kKeyNameStrings[index] : nullptr;
}

// Installs the new hook and hands back the old one, so a caller can put it back later.
TShortCutTextHook SetShortCutTextHook(TShortCutTextHook hook) { return std::exchange(TextHook(), std::move(hook)); }

std::string ShortCutKeyName(int key) { return KeyNameOf(key); }

std::string ShortCutToText(TShortCut shortCut) {
  // The hook supplies the whole text and is asked even for 0. TextToShortCut knows only the
  // built-in names, so a translated text need not convert back.
  if (TextHook()) return TextHook()(shortCut);
  const std::string name = KeyNameOf(shortCut & 0xFF);
  // Modifiers without a named key give no text: 0x4000 yields "" and not "Ctrl+".
  if (name.empty()) return {};
  std::string text;
  if (shortCut & scShift) text += "Shift+";
  if (shortCut & scCtrl) text += "Ctrl+";
  if (shortCut & scAlt) text += "Alt+";
  return text + name;
}

TShortCut TextToShortCut(const std::string& text) {
  std::size_t at = 0;
  TShortCut modifiers = 0;
  // Prefixes are taken in any order, and a repeated one changes nothing. "Ctrl+Shift+F5" collects
  // 0x6000, leaves at = 11 and the rest "F5" (0x74), and ends as 0x6074.
  for (;;) {
    if (StartsWithNoCase(text, at, "Shift+")) {
      modifiers |= scShift;
      at += 6;
    } else if (StartsWithNoCase(text, at, "Ctrl+")) {
      modifiers |= scCtrl;
      at += 5;
    } else if (StartsWithNoCase(text, at, "Alt+")) {
      modifiers |= scAlt;
      at += 4;
    } else {
      break;
    }
  }
  const std::string rest = text.substr(at);
  if (rest.empty()) return 0;
  // Searching through KeyNameOf keeps both directions in step: a name added there is understood
  // here without a second table.
  for (int key = 1; key <= 0xFF; ++key) {
    const std::string name = KeyNameOf(key);
    if (!name.empty() && strcasecmp(name.c_str(), rest.c_str()) == 0)
      return static_cast<TShortCut>(key | modifiers);
  }
  return 0;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  TShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  return shift;
}

int ShortCutKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  // Qt gives keypad and main keys the same key code, and only this modifier tells them apart, so
  // the keypad goes first. Keypad keys not listed here fall through to the general lookup.
  if (modifiers & Qt::KeypadModifier) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK_NUMPAD0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period:
      case Qt::Key_Comma: return VK_DECIMAL;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  }
  if (const int key = VirtualKeyOf(qtKey)) return key;
  switch (qtKey) {
    // Shifted punctuation reaches Qt as its own character; the key is the unshifted one.
    case Qt::Key_Semicolon: case Qt::Key_Colon: return VK_OEM_1;
    // Without the keypad modifier, Key_Plus is the shifted "=" key, so Ctrl+Shift with it reads
    // "Shift+Ctrl+=".
    case Qt::Key_Equal: case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma: case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus: case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period: case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash: case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash: case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
  }
}

TShortCut ShortCutOfKeyPress(int qtKey, Qt::KeyboardModifiers modifiers) {
  return ShortCut(ShortCutKeyOf(qtKey, modifiers), ShiftStateOf(modifiers));
}
