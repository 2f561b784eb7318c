// The toolbar dragged by its handle: docked on any edge of the main window
// where it is let go near one, floating in a small window of its own with a
// caption and a close button anywhere else.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>

class QMainWindow;
class QRubberBand;
class QToolBar;

namespace shelfy {

// The floating bar's caption: its title and a close button; dragging it
// moves the bar's window.
class BarCaption : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 14;

  BarCaption(QToolBar& bar, QWidget* parent);
  QRect CloseButton() const;
  QSize sizeHint() const override { return QSize(4 * kHeight, kHeight); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QToolBar& m_bar;
};

class ToolbarDock : public QObject {
  Q_OBJECT

 public:
  // How near an edge of the main window the pointer docks the bar.
  static constexpr int kDockReach = 32;

  ToolbarDock(QMainWindow& frame, QToolBar& bar);

  bool Floating() const;
  // The floating bar's window, with its caption.
  QWidget& Window() const { return *m_window; }
  // Floats the bar with its window's corner at `corner`; shown as it was.
  void Float(QPoint corner);
  void Dock(Qt::ToolBarArea area);
  // The edge a bar let go at `global` docks on; none to float there.
  std::optional<Qt::ToolBarArea> AreaAt(QPoint global) const;
  // A floating bar restored before the main window shows waits for it, so
  // that it lies above it.
  void ShowWithFrame() { m_showWithFrame = true; }
  void FrameShown();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Press(QPoint global, bool moveLive);
  void Move(QPoint global);
  void Release(QPoint global);
  QRect Outline(QPoint global) const;
  QPoint FloatingCorner(QPoint global) const;

  QMainWindow& m_frame;
  QToolBar& m_bar;
  // The floating bar's own window: the caption above the bar.
  QWidget* m_window;
  BarCaption* m_caption;
  QPointer<QRubberBand> m_outline;
  bool m_pressed = false;
  bool m_dragging = false;
  bool m_moveLive = false;  // a floating bar follows the pointer
  QPoint m_pressAt;
  QPoint m_grab;  // the pointer's place in the bar
  bool m_showWithFrame = false;
};

}  // namespace shelfy
