// The main window's placement and its bars' state between runs. The
// placement is stored as ten integers "flags:show:minX:minY:maxX:maxY:
// left:top:right:bottom", each read as C's "%i" reads it.
#pragma once

#include <QPoint>
#include <QString>

#include <optional>

class QMainWindow;
class QWidget;

namespace shelfy {

class SettingsStore;

struct WindowPlacement {
  int flags = 0;
  int showCommand = 1;  // 1 normal, 2 minimised, 3 maximised
  int minX = -1;
  int minY = -1;
  int maxX = -1;
  int maxY = -1;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

inline constexpr int kRestoreToMaximised = 2;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimised = 2;

// Exactly ten integers joined by ":" (decimal, 0x hexadecimal, leading-0
// octal; anything after the tenth is ignored); nullopt for anything else.
std::optional<WindowPlacement> ParsePlacement(const QString& text);
// Ten decimal integers joined by ":".
QString FormatPlacement(const WindowPlacement& placement);

// What the window's first show does with its position.
struct InitialPlacement {
  enum Kind {
    kNone,     // the stored value could not be read: where the window system puts it
    kCentred,  // nothing stored: centred on the screen
    kStored,   // the frame's corner where it was stored, kept on the screen
  };
  Kind kind = kNone;
  QPoint corner;  // the stored corner of the frame
};

// Moves the window to the stored position, if any; its size is its own.
InitialPlacement RestorePlacement(QWidget& window, const SettingsStore& store);
// Moves the window's frame to its first place: before the first show, and
// once more when the window manager has put its decoration around it (a
// window placed before its decoration is known has its client area there).
// False while that decoration is not known yet.
bool PlaceOnScreen(QWidget& window, const InitialPlacement& placement);
// Nothing is stored for a window that was never created.
void SavePlacement(const QWidget& window, SettingsStore& store);

// A toolbar floating in a window of its own.
struct FloatingBar {
  QPoint corner;
  bool shown = true;
};

// Whether the status bar shows, where the docked toolbars are, and where
// the toolbar floats when it does.
void SaveBarState(const QMainWindow& frame, const std::optional<FloatingBar>& floating, SettingsStore& store);
// A missing or damaged value changes nothing. A toolbar that floated is
// answered, for the frame to float it again.
std::optional<FloatingBar> RestoreBarState(QMainWindow& frame, const SettingsStore& store);

}  // namespace shelfy
