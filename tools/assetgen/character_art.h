#pragma once

#include <QImage>

namespace assetgen {

inline constexpr int kCharacterFrame = 54;

// 162 x 54: frame 0 cheering, 1 carrying a stone pillar, 2 resting.
QImage RenderCharacterStrip();

}  // namespace assetgen
