#pragma once
// Conversion between UTF-8 (the program's text) and the Windows-1252 code page that some file
// formats fix. The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the control characters of the same number, so every byte survives a round trip.
#include <string>
#include <string_view>

std::string Cp1252ToUtf8(std::string_view text);
// Characters that Windows-1252 cannot hold, and bytes that are not valid UTF-8, become
// `replacement` (one per character or per invalid byte).
std::string Utf8ToCp1252(std::string_view text, char replacement = '?');
