// The moment a window first reached the screen: work that the first window
// need not wait for runs after it, and start-up measurements read it.
#pragma once

#include <functional>

class QWidget;

namespace shelfy {

// Runs `then` once, after `painted` has been painted for the first time and
// its window flushed to the screen.
void AfterFirstPaint(QWidget* painted, std::function<void()> then);

// For the start-up benchmark (bench/startup): when SHELFY_FIRST_PAINT_STAMP
// names a file, the moment of the first paint of `painted` is written there
// in nanoseconds of the monotonic clock, and the program ends. Without the
// variable this does nothing.
inline constexpr char kFirstPaintStampVariable[] = "SHELFY_FIRST_PAINT_STAMP";
void StampFirstPaint(QWidget* painted);

}  // namespace shelfy
