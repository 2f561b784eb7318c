// How large the board is shown: each of its pixels as a square of 1 to 4
// logical pixels, offered only where the whole window still fits.
#pragma once

#include <QSize>

class QScreen;
class QWidget;

namespace shelfy {

inline constexpr int kMinBoardScale = 1;
inline constexpr int kMaxBoardScale = 4;

inline constexpr bool ValidBoardScale(int scale) { return scale >= kMinBoardScale && scale <= kMaxBoardScale; }

// The largest scale at which a window of outer size `frame`, now showing the
// board at `scaleNow`, fits in `room`; the bars and the decoration keep
// their size. 1 when not even that fits.
int LargestFittingScale(QSize frame, int scaleNow, QSize room);

// The same for a window on a screen: its outer size as the window system
// knows it (the size it will show with before it exists), the screen's
// room without panels.
int LargestFittingScale(const QWidget& window, int scaleNow, const QScreen& screen);
// On the screen the window is on.
int LargestFittingScale(const QWidget& window, int scaleNow);

}  // namespace shelfy
