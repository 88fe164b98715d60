#pragma once
// Keyboard shortcuts as one 16-bit value: the virtual key code in the low byte plus the
// modifier bits scShift, scCtrl and scAlt. The text form ("Ctrl+O", "Shift+Del") is our own,
// so it reads the same on every system.
#include <cstdint>
#include <functional>
#include <string>

#include <Qt>

#include "Controls.h"
#include "ResString.h"

using TShortCut = std::uint16_t;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

// Virtual key codes beyond those of Controls.h that shortcuts use.
constexpr int VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
              VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F24 = 0x87, VK_OEM_1 = 0xBA,
              VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE,
              VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD,
              VK_OEM_7 = 0xDE;

// A key with its modifiers as a shortcut; the key is a virtual key code (0..255).
TShortCut ShortCut(int key, TShiftState shift);
// The key and modifiers of a shortcut.
void ShortCutToKey(TShortCut shortCut, int& key, TShiftState& shift);

// "Shift+", "Ctrl+" and "Alt+" in that order, then the key's name ("O", "F5", "Del", "Num 3").
// Empty for 0 and for keys without a name.
std::string ShortCutToText(TShortCut shortCut);
// The name ShortCutToText gives a key without modifiers ("O", "F5", "Del"); empty for keys
// without a name.
std::string ShortCutKeyName(int key);

// The key names and modifier texts as resource strings of the window framework, so that a
// translation engine can replace them: the named keys backspace, tab, enter, escape, space,
// page up, page down, end, home, left, up, right, down, insert and delete ("BkSp" .. "Del"),
// and "Shift+", "Ctrl+", "Alt+".
const TResStringRec* KeyNameResString(int key);  // null for other keys
extern const TResStringRec SmkcShift, SmkcCtrl, SmkcAlt;

// A translation engine may take over ShortCutToText while it translates the program (an
// empty function gives it back); returns the previous hook.
using TShortCutTextHook = std::function<std::string(TShortCut shortCut)>;
TShortCutTextHook SetShortCutTextHook(TShortCutTextHook hook);

// The reverse of ShortCutToText, case-insensitive; 0 for a text it does not know.
TShortCut TextToShortCut(const std::string& text);

// The virtual key code of a Qt key, including the keypad (with Qt::KeypadModifier) and the
// punctuation keys of a US layout; 0 for keys without one.
int ShortCutKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
// Modifier bits of Qt modifiers as a shift state (ssShift, ssCtrl, ssAlt).
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);
// The shortcut a Qt key press stands for; 0 for keys without a virtual key code.
TShortCut ShortCutOfKeyPress(int qtKey, Qt::KeyboardModifiers modifiers);
