#pragma once
// Hit codes of a window's sizing border (the classic numbering) and the cursor each shows.
#include <Qt>

constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;

// The two-headed arrow along the edge or corner; the arrow for any other code.
Qt::CursorShape SizingCursorOf(int hit);
