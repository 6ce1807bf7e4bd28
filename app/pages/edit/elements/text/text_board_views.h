#pragma once
// The board hooks of the text-like kinds: the view that keeps a shown
// element's size fitted to its text (linked to its geometry 100 ms after
// each change the drawing follows; after the first, the arc's rectangle at
// 200 ms and a size check at 300 ms; a vertical text fits its width once
// each time it turns vertical), and the field for typing a text on the board.
#include <QtGlobal>

class FontDownViewModel;
namespace board {
struct ElementHooks;
}

// An arc text typed on the board takes its new size this much later.
inline constexpr qint64 kTextInPlaceArcRefitMs = 200;

// The board field's text size: the element's font size (millimetres) in
// board dots, scaled by 0.7.
double inPlaceFontSizeDots(double fontSizeMm);

// The downloads whose arriving fonts redraw the board's texts: the run's
// unless one is set (tests give their own over the loopback service).
void setTextBoardFontDownloads(FontDownViewModel* downloads);

// The board hooks of a text (its fitting view and in-place field) and of a
// serial number or date (the fitting view only).
board::ElementHooks textBoardHooks();
board::ElementHooks textLikeBoardHooks();
