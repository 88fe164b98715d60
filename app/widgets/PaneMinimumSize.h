#pragma once
// Keeps a tool window at least as large as its controls need. The designed pane sizes were
// measured with a smaller font than the window may use; a pane squeezed below its contents
// lays labels over grids and cuts captions. The window grows when it is placed smaller and
// whenever its contents come to need more room (captions and units set later). Along a dock
// that stacks panes top to bottom it grows into the free length and the spare height of the
// panes beside it, never pushing them off the sheet.
class QSize;
class QWidget;
class TDkToolWindow;

// Grows `window` to its contents' minimum now and from then on; the window owns the watcher.
void KeepPaneAtLeastItsContents(TDkToolWindow& window);
// Grows a docked `window` to its contents' minimum (no change when it is large enough).
void GrowPaneToItsContents(TDkToolWindow& window);
// Fits a shown `window` to its dock now and once more when the dock has finished arranging, as
// when its page is shown: grown to its contents, and a pane that gives way along its dock ended
// at the dock's length. For a pane placed anew where it already stood (nothing moved or showed).
void RefitPaneToItsDock(TDkToolWindow& window);

// Gives `window` a body that scrolls top to bottom within its client: its controls go into the
// body. Such a pane still grows to its controls' height where its dock has room; where the dock
// is shorter (a small screen) the pane ends at the dock's edge and its controls scroll, each
// whole, never laid over one another. Returns the body.
QWidget* AddScrollingBody(TDkToolWindow& window);
// The scrolling body of `window`, or null for a pane whose controls fill its client.
QWidget* ScrollingBody(const TDkToolWindow& window);
// The least client size the controls of `window` need (a scrolling body's whole height).
QSize LeastContentsSize(const TDkToolWindow& window);

// Puts `section`, a part of a pane's controls, into a frame that scrolls both ways where the
// pane has less room than the section asks for (a small screen, a narrowed window): the pane
// may be made as narrow as `leastWidth` and as short as `leastHeight` there, and the section's
// controls stay whole and reachable by scrolling. The frame asks for the section's whole size
// where there is room. Returns the frame, to be placed in the section's stead.
QWidget* ScrollWhenShort(QWidget& section, int leastWidth, int leastHeight);
// Makes `window` (before KeepPaneAtLeastItsContents) as wide as its controls ask for where its
// dock has room (the dock makes it thinner, down to its controls' least width, where it has
// not) and ends it at its dock's length, its controls giving way, like a scrolling pane's.
void FitPaneToItsDock(TDkToolWindow& window);
