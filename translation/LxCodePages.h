#pragma once
// Code pages, font character sets and reading order: which code page a locale's texts use,
// which font character set goes with a code page, and whether a language or locale suits
// the running system (whose ANSI code page is kSystemAnsiCodePage).
#include <array>
#include <cstdint>

class TLxLanguage;
class TLxLocale;

struct TLxCharsetRow {
  std::uint8_t Charset;
  int CodePage;
  bool RightToLeft;
};
// One row per bit of a font signature's code-page field.
const std::array<TLxCharsetRow, 32>& CharsetTable();

// The reading-order classes of a locale.
enum TLxLayoutKind { lxlkLeftToRight = 0, lxlkFarEast = 1, lxlkRightToLeft = 2 };

// The ANSI code page of a locale: 950 or 936 for Chinese whatever the platform says, else
// the platform's, else a table by primary language.
int LocaleCodePage(int localeId);
std::uint8_t CharsetOfCodePage(int codePage);
// The charset of the locale's default code page by its font signature; row 0 when unknown.
std::uint8_t CharsetOfLocale(int localeId);
int LayoutKindOfPrimary(int primary);
int LayoutKindOfLocale(int localeId);
bool IsRightToLeftLocale(int localeId);

int SystemAnsiCodePage();
// 0 and every code page the system converts.
bool IsCodePageSupported(int codePage);
bool SystemSupportsLanguage(const TLxLanguage& language);
bool CodePageSupportsLanguage(const TLxLanguage& language);
bool CodePageSupportsLocale(const TLxLocale& locale);
