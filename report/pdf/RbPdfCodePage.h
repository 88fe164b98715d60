#pragma once
// The Windows code page a font's character set stands for, and conversion of the program's
// UTF-8 text into it: a PDF font without an embedded program shows one byte per character,
// read through the font's encoding.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// 128 -> 932, 134 -> 936, 136 -> 950, 161 -> 1253, 162 -> 1254, 163 -> 1258, 177 -> 1255,
// 178 -> 1256, 186 -> 1257, 204 -> 1251, 222 -> 874, 238 -> 1250, 255 -> 437 (the OEM page),
// any other -> 1252.
int PdfCodePageOfCharset(int charset);

// The text in the code page; a character the page cannot hold, or a byte that is not UTF-8,
// becomes "?". A code page the system cannot convert leaves the text as it is.
std::string Utf8ToPdfCodePage(std::string_view text, int codePage);

// The Unicode value of each byte of a code page, -1 where the byte alone is no character (a
// lead byte or an undefined byte). Returns false when the system knows no such code page.
bool PdfCodePageTable(int codePage, std::array<std::int32_t, 256>& table);
