// Menu icons, toolbar buttons and the program icon.
#pragma once

#include <QImage>

namespace assetgen {

inline constexpr int kMenuIcons = 16;
inline constexpr int kToolbarButtons = 14;
inline const QRgb kToolbarGrey = qRgb(192, 192, 192);

// 256 x 16 on the key: 0 new game, 1 open, 2 save, 3 hide pillars, 4 goal,
// 5 hint, 6 viewpoint, 7 undo, 8 edit, 9 to pillar, 10 to books, 11 design,
// 12 high scores, 13 help, 14 check mark, 15 empty.
QImage RenderMenuIcons();

// 224 x 16: menu icons 0..13 on light grey, in toolbar order.
QImage RenderToolbar();

// A stack of books, size x size with alpha.
QImage RenderProgramIcon(int size);

}  // namespace assetgen
