// The book strip: 32 pairs of books and the three stone-pillar pieces, each a
// 48 x 48 frame whose silhouette is the book box the board's picking uses.
#pragma once

#include <QImage>

#include <array>

#include "raster.h"

namespace assetgen {

inline constexpr int kFrame = 48;
inline constexpr int kBookPairs = 32;
inline constexpr int kBookFrames = 2 * kBookPairs + 3;

// Silhouette of a book box seen from above at an angle (row y, column x).
bool InBookBox(int x, int y);

// Cover colour of pair k, as the game's picture table lists them.
Rgb CoverColor(int pair);

enum class Symbol { Head, Orange, Moon, Star };
Symbol SymbolOf(int pair);

// Frame f of the default strip (0..66), RGB on the colour key.
QImage RenderBookFrame(int frame);

// The whole strip, 3216 x 48, RGB on the key.
QImage RenderBookStrip();

}  // namespace assetgen
