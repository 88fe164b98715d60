#pragma once
// Text pieces of a PDF file: numbers always with a point (whatever the program's format
// settings say), escaped strings, colour operands and the ASCII85 coding of binary data.
#include <initializer_list>
#include <string>
#include <string_view>

#include "Color.h"
#include "Format.h"

// Format with a point as decimal separator; the program-wide settings are neither read nor
// changed.
std::string PdfFormat(const std::string& fmt, std::initializer_list<FormatArg> args);

// A coordinate as "%d" writes it: truncated toward zero.
int PdfTrunc(double value);

// "\" becomes "\\", "(" becomes "\(" and ")" becomes "\)".
std::string PdfEscape(std::string_view text);

// "r g b" with each component divided by 255, two decimals, no leading blanks
// (red gives "1.00 0.00 0.00").
std::string PdfColorText(TColor color);

// Groups of four bytes as five base-85 digits (a zero group as "z", a short last group as its
// byte count + 1 digits), a line end whenever the running count passes 200, then "~>".
std::string ASCII85Encode(std::string_view bytes);

// A name for after "/": characters outside "!".."~" and the delimiters ( ) < > [ ] { } / % #
// are written as "#" and two hexadecimal digits.
std::string PdfNameText(std::string_view name);
