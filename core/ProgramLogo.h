#pragma once
// The program's logo: its name on a plain mark, 240 x 40 pixels with a transparent
// background, as PNG bytes (resources/ProgramLogo.png, compiled in). The progress box and the
// about box show it.
#include <string_view>

std::string_view ProgramLogoPng();
