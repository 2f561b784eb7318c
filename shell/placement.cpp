/*
 * Carries the window's position and the state of its bars from one run to the next through the
 * settings store. RestorePlacement turns the stored text into an InitialPlacement, which
 * PlaceOnScreen then applies, again once the decoration is known; SavePlacement writes the text
 * back. The bars travel separately as a binary blob, whose fields RestoreBarState must read in
 * exactly the order SaveBarState writes them.
 */
#include "placement.h"

#include <QDataStream>
#include <QPoint>
#include <QIODevice>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "c_int.h"
#include "settings_store.h"

namespace shelfy {

namespace {

constexpr quint32 kBarStateMagic = 0x53424152;  // "SBAR"
constexpr quint16 kBarStateVersion = 1;
// Version 2 is version 1 with the floating bar's corner and visibility appended.
constexpr quint16 kFloatingBarStateVersion = 2;
// Handed to both saveState and restoreState; restoreState refuses a state saved under another
// number.
constexpr int kToolbarStateVersion = 1;

}  // namespace

std::optional<WindowPlacement> ParsePlacement(const QString& text) {
  const std::string bytes = text.toStdString();
  // Only a view into `bytes`, which must therefore outlive the loop.
  std::string_view rest = bytes;
  std::array<int, 10> v{};
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) {
      // "%i:%i": the colon must follow the number at once.
      if (rest.empty() || rest.front() != ':') return std::nullopt;
      rest.remove_prefix(1);
    }
    std::size_t used = 0;
    const std::optional<long long> n = ParseCInt(rest, &used);
    // One number beyond int's range, such as 2147483648, rejects the whole text instead of being
    // cut down.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
    v[i] = static_cast<int>(*n);
    rest.remove_prefix(used);
  }
  return WindowPlacement{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}

QString FormatPlacement(const WindowPlacement& p) {
  // Each arg() fills the lowest marker left, so the calls must keep the order in which
  // ParsePlacement fills its fields.
  return QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8:%9:%10")
      .arg(p.flags)
      .arg(p.showCommand)
      .arg(p.minX)
      .arg(p.minY)
      .arg(p.maxX)
      .arg(p.maxY)
      .arg(p.left)
      .arg(p.top)
      .arg(p.right)
      .arg(p.bottom);
}

InitialPlacement RestorePlacement(QWidget& window, const SettingsStore& store) {
  const QString stored = store.ReadString(Setting::kPlacement);
  if (stored.isEmpty()) return {InitialPlacement::kCentred, {}};
  const std::optional<WindowPlacement> placement = ParsePlacement(stored);
  // The default kNone makes PlaceOnScreen leave the window alone.
  if (!placement) return {};
  // The stored right and bottom give way to the standard size.
  const QPoint corner(placement->left, placement->top);
  window.move(corner);
  return {InitialPlacement::kStored, corner};
}

bool PlaceOnScreen(QWidget& window, const InitialPlacement& placement) {
  if (placement.kind == InitialPlacement::kNone) return true;
  // The decoration as the window system tells it now, and as the widget
  // last heard of it (which its move adds).
  const QWindow* handle = window.testAttribute(Qt::WA_WState_Created) ? window.windowHandle() : nullptr;
  const QMargins margins = handle ? handle->frameMargins() : QMargins();
  const bool framed = !margins.isNull();
  const QPoint decoration(margins.left(), margins.top());
  // Differs from `decoration` while the widget has not yet caught up with its new frame.
  const QPoint known = window.geometry().topLeft() - window.frameGeometry().topLeft();
  // Qt's own idea of the position may still be the one inside the new
  // frame; the server's is asked for.
  const QPoint corner = framed ? window.mapToGlobal(QPoint(0, 0)) - decoration : window.pos();
  // The window's size is its size hint (a fixed size), also before the
  // first layout has given it that size.
  const QSize size = window.sizeHint().grownBy(margins);
  QScreen* screen = QGuiApplication::screenAt(placement.kind == InitialPlacement::kStored ? placement.corner : corner);
  if (!screen) screen = QGuiApplication::primaryScreen();
  // True, since without a screen another call could place nothing better.
  if (!screen) return true;
  const QRect area = screen->availableGeometry();
  QPoint at;
  if (placement.kind == InitialPlacement::kCentred) {
    at = area.center() - QPoint(size.width() / 2, size.height() / 2);
  } else {
    // Kept where the player can reach it, as after a monitor was unplugged.
    at.setX(std::clamp(placement.corner.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    at.setY(std::clamp(placement.corner.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
  }
  // move() adds the decoration the widget knows of, so the difference is made up here. With a
  // decoration of (4, 28), none known yet and a target of (100, 100), it is told (104, 128).
  if (at != corner) window.move(framed ? at + decoration - known : at);
  return framed;
}

void SavePlacement(const QWidget& window, SettingsStore& store) {
  if (!window.testAttribute(Qt::WA_WState_Created)) return;
  const QRect frame = window.frameGeometry();
  WindowPlacement p;
  p.flags = window.isMaximized() ? kRestoreToMaximised : 0;
  p.showCommand = window.isMinimized() ? kShowMinimised : kShowNormal;
  p.left = frame.left();
  p.top = frame.top();
  // One past the last column, unlike QRect::right(): left 100 and width 640 give 740.
  p.right = frame.left() + frame.width();
  p.bottom = frame.top() + frame.height();
  store.WriteString(Setting::kPlacement, FormatPlacement(p));
}

void SaveBarState(const QMainWindow& frame, const std::optional<FloatingBar>& floating, SettingsStore& store) {
  QByteArray blob;
  {
    QDataStream out(&blob, QIODevice::WriteOnly);
    // Pins the encoding, so a later Qt still reads the blob; the reader sets the same version.
    out.setVersion(QDataStream::Qt_6_4);
    // A docked bar keeps the first version's bytes.
    out << kBarStateMagic << (floating ? kFloatingBarStateVersion : kBarStateVersion) << !frame.statusBar()->isHidden()
        << frame.saveState(kToolbarStateVersion);
    if (floating) out << floating->corner << floating->shown;
  }
  store.WriteBytes(Setting::kBarState, blob);
}

std::optional<FloatingBar> RestoreBarState(QMainWindow& frame, const SettingsStore& store) {
  QByteArray blob = store.ReadBytes(Setting::kBarState);
  if (blob.isEmpty()) return std::nullopt;
  QDataStream in(&blob, QIODevice::ReadOnly);
  in.setVersion(QDataStream::Qt_6_4);
  quint32 magic = 0;
  quint16 version = 0;
  bool statusVisible = true;
  QByteArray bars;
  in >> magic >> version >> statusVisible >> bars;
  // Everything is read and checked before the frame is touched, so a damaged blob leaves the bars
  // as they were.
  if (in.status() != QDataStream::Ok || magic != kBarStateMagic) return std::nullopt;
  if (version != kBarStateVersion && version != kFloatingBarStateVersion) return std::nullopt;
  std::optional<FloatingBar> floating;
  if (version == kFloatingBarStateVersion) {
    FloatingBar bar;
    in >> bar.corner >> bar.shown;
    if (in.status() != QDataStream::Ok) return std::nullopt;
    floating = bar;
  }
  if (!frame.restoreState(bars, kToolbarStateVersion)) return std::nullopt;
  frame.statusBar()->setVisible(statusVisible);
  // Empty also after a successful restore, when the toolbar was docked.
  return floating;
}

}  // namespace shelfy
