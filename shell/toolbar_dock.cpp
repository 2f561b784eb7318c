/*
 * Moves one toolbar between the edges of the main window and a small tool window of its own, as
 * the mouse drags it. An event filter on the bar and its caption turns mouse events into Press,
 * Move and Release: Move shows an outline of the place the bar would take, and Release ends in
 * Dock or Float. Whether the bar floats is not stored but read from its parent widget, so
 * reparenting it is what changes the state. A floating bar shown before the main window is held
 * back by m_showWithFrame until FrameShown.
 */
#include "toolbar_dock.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace shelfy {

namespace {

// The bar's thickness across its buttons, wherever it is.
int Thickness(const QToolBar& bar) {
  // Worked out from the icon size and the style, not from the bar's present geometry, so a bar
  // lying along a side and one lying along the top give the same result.
  return bar.iconSize().height() + 2 * bar.style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, &bar) +
         2 * bar.style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, &bar) + 6;
}

}  // namespace

BarCaption::BarCaption(QToolBar& bar, QWidget* parent) : QWidget(parent), m_bar(bar) {
  setObjectName(QStringLiteral("FloatingCaption"));
  // Qt does not erase the background with this set, so paintEvent has to fill the whole rectangle
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Used both for painting and for the click test in eventFilter, so the two agree. With kHeight 14
// it is a 12 pixel square, one pixel from the top and two from the right edge.
QRect BarCaption::CloseButton() const { return QRect(width() - kHeight, 1, kHeight - 2, kHeight - 2); }

void BarCaption::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Active, QPalette::Highlight));
  QFont font = this->font();
  font.setPixelSize(kHeight - 3);
  p.setFont(font);
  p.setPen(pal.color(QPalette::Active, QPalette::HighlightedText));
  // The text stops 16 pixels short of the right edge, which leaves a two pixel gap before the
  // close button.
  p.drawText(rect().adjusted(3, 0, -kHeight - 2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             m_bar.windowTitle());
  // The close button: a raised square with a cross.
  const QRect box = CloseButton();
  p.fillRect(box, pal.color(QPalette::Button));
  p.setPen(pal.color(QPalette::Light));
  p.drawLine(box.topLeft(), box.topRight());
  p.drawLine(box.topLeft(), box.bottomLeft());
  p.setPen(pal.color(QPalette::Shadow));
  p.drawLine(box.bottomLeft(), box.bottomRight());
  p.drawLine(box.topRight(), box.bottomRight());
  p.setPen(QPen(pal.color(QPalette::ButtonText), 1.5));
  const QRect cross = box.adjusted(3, 3, -3, -3);
  p.drawLine(cross.topLeft(), cross.bottomRight());
  p.drawLine(cross.topRight(), cross.bottomLeft());
}

ToolbarDock::ToolbarDock(QMainWindow& frame, QToolBar& bar)
    : QObject(&frame),
      m_frame(frame),
      m_bar(bar),
      // A tool window of the main window: the window manager keeps it above.
      m_window(new QWidget(&frame, Qt::Tool | Qt::FramelessWindowHint)),
      m_caption(new BarCaption(bar, m_window)) {
  m_window->setObjectName(QStringLiteral("FloatingToolBar"));
  m_window->setWindowTitle(bar.windowTitle());
  auto* layout = new QVBoxLayout(m_window);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  // The window keeps to the size its contents ask for and grows or shrinks with them.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(m_caption);
  // Qt's own dragging is left out: it neither docks on an edge of a
  // window of fixed size nor gives the floating bar a caption.
  m_bar.installEventFilter(this);
  m_caption->installEventFilter(this);
}

bool ToolbarDock::Floating() const { return m_bar.parentWidget() == m_window; }

void ToolbarDock::Float(QPoint corner) {
  // Read before the bar changes hands, because removeToolBar hides it. A bar still waiting for the
  // main window counts as shown.
  const bool shown = !m_bar.isHidden() || m_showWithFrame;
  if (!Floating()) {
    m_frame.removeToolBar(&m_bar);
    // This reparents the bar to m_window, and from here on Floating() is true.
    m_window->layout()->addWidget(&m_bar);
  }
  m_bar.setOrientation(Qt::Horizontal);
  m_bar.setVisible(shown);
  // The new size has to be settled here, as the clamping below uses it.
  m_window->adjustSize();
  // A bar let go near the screen's edge, or restored on a smaller screen,
  // stays whole on the screen.
  if (const QScreen* screen = QGuiApplication::screenAt(corner) ? QGuiApplication::screenAt(corner) : m_frame.screen()) {
    const QRect room = screen->availableGeometry();
    const QSize size = m_window->size();
    // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919, a window
    // 300 wide goes no further than x = 1620. The inner max keeps the upper bound from falling
    // below the lower one, which std::clamp requires, when the window is wider than the screen.
    corner.setX(std::clamp(corner.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
    corner.setY(std::clamp(corner.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
  }
  m_window->move(corner);
  if (shown && m_frame.isVisible()) {
    m_window->show();
    m_window->raise();
  } else if (shown) {
    m_showWithFrame = true;
  }
}

void ToolbarDock::Dock(Qt::ToolBarArea area) {
  const bool shown = !m_bar.isHidden() || m_showWithFrame;
  m_showWithFrame = false;
  m_window->hide();
  if (Floating()) m_window->layout()->removeWidget(&m_bar);
  m_frame.addToolBar(area, &m_bar);
  if (shown) m_bar.show();
}

void ToolbarDock::FrameShown() {
  if (!m_showWithFrame) return;
  m_showWithFrame = false;
  // After the main window is mapped, so that it comes first in the stack.
  QTimer::singleShot(0, m_window, [this] {
    // Looked at again because the bar may have been docked or hidden before the timer fired.
    if (!Floating() || m_bar.isHidden()) return;
    m_window->show();
    m_window->raise();
  });
}

std::optional<Qt::ToolBarArea> ToolbarDock::AreaAt(QPoint global) const {
  const QRect outer(m_frame.mapToGlobal(QPoint(0, 0)), m_frame.size());
  if (!outer.adjusted(-kDockReach, -kDockReach, kDockReach, kDockReach).contains(global)) return std::nullopt;
  // The top edge for docking lies under the menu bar, not at the top of the window.
  const int top = outer.top() + (m_frame.menuWidget() ? m_frame.menuWidget()->height() : 0);
  const std::array<std::pair<int, Qt::ToolBarArea>, 4> edges = {{
      {std::abs(global.y() - top), Qt::TopToolBarArea},
      {std::abs(global.x() - outer.left()), Qt::LeftToolBarArea},
      {std::abs(outer.right() - global.x()), Qt::RightToolBarArea},
      {std::abs(outer.bottom() - global.y()), Qt::BottomToolBarArea},
  }};
  // The first of equal distances wins, so in a corner the top goes before the sides. For a window
  // at (100, 100) of 800 x 600 without a menu, the pointer at (890, 400) is 300, 790, 9 and 299
  // away, and the bar docks on the right.
  const auto nearest = std::min_element(edges.begin(), edges.end(),
                                        [](const auto& a, const auto& b) { return a.first < b.first; });
  // Well inside the window even the nearest edge is out of reach, and the bar floats.
  if (nearest->first > kDockReach) return std::nullopt;
  return nearest->second;
}

QPoint ToolbarDock::FloatingCorner(QPoint global) const {
  // The pointer holds the bar by its caption.
  return global - QPoint(BarCaption::kHeight, BarCaption::kHeight / 2);
}

QRect ToolbarDock::Outline(QPoint global) const {
  const int t = Thickness(m_bar);
  if (const std::optional<Qt::ToolBarArea> area = AreaAt(global)) {
    const QRect outer(m_frame.mapToGlobal(QPoint(0, 0)), m_frame.size());
    const int top = outer.top() + (m_frame.menuWidget() ? m_frame.menuWidget()->height() : 0);
    switch (*area) {
      case Qt::LeftToolBarArea:
        return QRect(outer.left(), top, t, outer.bottom() - top + 1);
      case Qt::RightToolBarArea:
        return QRect(outer.right() - t + 1, top, t, outer.bottom() - top + 1);
      case Qt::BottomToolBarArea:
        return QRect(outer.left(), outer.bottom() - t + 1, outer.width(), t);
      default:
        return QRect(outer.left(), top, outer.width(), t);
    }
  }
  // A bar docked at the side has a tall size hint, but a floating one lies flat, so the longer
  // side is taken as the width.
  const QSize hint = m_bar.sizeHint();
  return QRect(FloatingCorner(global), QSize(std::max(hint.width(), hint.height()), t + BarCaption::kHeight));
}

void ToolbarDock::Press(QPoint global, bool moveLive) {
  m_pressed = true;
  m_dragging = false;
  m_moveLive = moveLive;
  m_pressAt = global;
  // The pointer's offset from the window's corner, which Move subtracts again so that the window
  // does not jump; it matters just for a live move.
  m_grab = global - m_window->pos();
}

void ToolbarDock::Move(QPoint global) {
  if (!m_pressed) return;
  // A press that hardly moves stays a click. Once the distance has been reached, the drag goes on
  // even if the pointer returns to its start.
  if (!m_dragging && (global - m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
  m_dragging = true;
  if (m_moveLive) m_window->move(global - m_grab);
  const bool docks = AreaAt(global).has_value();
  // A window that follows the pointer shows its own place, so the outline appears just where
  // letting go would dock it.
  if (m_moveLive && !docks) {
    if (m_outline) m_outline->hide();
    return;
  }
  if (!m_outline) m_outline = new QRubberBand(QRubberBand::Rectangle);
  m_outline->setGeometry(Outline(global));
  m_outline->show();
}

void ToolbarDock::Release(QPoint global) {
  // Taken before the flags are cleared on the next line.
  const bool dragged = m_pressed && m_dragging;
  m_pressed = m_dragging = false;
  if (m_outline) m_outline->hide();
  if (!dragged) return;
  if (const std::optional<Qt::ToolBarArea> area = AreaAt(global)) {
    // With no edge near, a window moved live already stands where Move left it, and just a bar
    // dragged off an edge still has to be floated.
    Dock(*area);
  } else if (!m_moveLive) {
    Float(FloatingCorner(global));
  }
}

bool ToolbarDock::eventFilter(QObject* watched, QEvent* event) {
  // The menu item and the caption's button show and hide the bar; its
  // window goes with it.
  if (watched == &m_bar && Floating() && !m_showWithFrame) {
    // ShowToParent and HideToParent come when the bar itself is shown or hidden, even inside a
    // hidden window, and not when only its window is.
    if (event->type() == QEvent::ShowToParent && m_frame.isVisible()) {
      m_window->show();
      m_window->raise();
    }
    if (event->type() == QEvent::HideToParent) m_window->hide();
  }
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick) {
    return false;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint global = mouse->globalPosition().toPoint();
  // Qt sends a double click in place of the second press, so it has to start a drag as well.
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    if (mouse->button() != Qt::LeftButton) return true;
    if (watched == m_caption) {
      if (m_caption->CloseButton().contains(mouse->position().toPoint())) {
        // The HideToParent event this causes comes back through this filter and hides the window
        // too.
        m_bar.hide();
        return true;
      }
      Press(global, true);
      return true;
    }
    // The handle of a docked bar, anywhere off the buttons of a floating one.
    const QPoint at = mouse->position().toPoint();
    const int extent = m_bar.style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, &m_bar) + 2;
    // The handle is at the left end of a horizontal bar and at the upper end of a vertical one.
    const bool onHandle = Floating() || (m_bar.orientation() == Qt::Horizontal ? at.x() < extent : at.y() < extent);
    if (onHandle) Press(global, Floating());
    return true;
  }
  if (type == QEvent::MouseMove) {
    Move(global);
    return true;
  }
  Release(global);
  return true;
}

}  // namespace shelfy
