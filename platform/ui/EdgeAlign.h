#pragma once
// Children aligned to an edge of their parent: a widget with an alignment other than alNone
// is placed by its parent's re-alignment, which runs whenever the parent is resized (a hidden
// parent hears of its size when shown) and when
// asked (RealignChildren), for example after an aligned child changed its thickness.
//
// Order: top-aligned children stack down from the top, bottom-aligned ones up from the
// bottom (each spanning the full width), then left and right ones fill the band between
// them (each spanning its height), and an alClient child takes what is left. Children of one
// alignment go in their child order.
class QWidget;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// Stores the alignment and re-aligns the parent's children.
void SetAlign(QWidget* widget, TAlign align);
TAlign AlignOf(const QWidget* widget);
// Places the aligned children of `parent` (nothing for none).
void RealignChildren(QWidget* parent);
