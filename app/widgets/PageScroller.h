#pragma once
// The window's pages scroll where the window is smaller than the least size they are laid out
// for (a small screen, or one scaled 200 % that leaves the window 960 x 540 of its pixels):
// below it a page keeps that size and the window shows a part of it, with scroll bars to the
// rest; at or above it nothing changes.
class QSize;
class QTabWidget;
class QWidget;

// The least size of each of the main window's pages: what a page has on a 1024 x 768 screen,
// where every page shows each of its controls.
QSize LeastPageSize();

// A new page of the main window: it asks for at least LeastPageSize, and more where its
// controls need more.
QWidget* NewWindowPage();

// Puts `pages` into a frame that scrolls both ways once the window leaves it less room than
// its pages' least size (each page made by NewWindowPage). Returns the frame, to
// be placed in the pages' stead.
QWidget* ScrollPagesBelowLeastSize(QTabWidget& pages);
