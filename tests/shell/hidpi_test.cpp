/*
 * Runs the real window with two device pixels to each logical pixel and checks what reaches the
 * screen and what a click hits. The fixture sets the scale before the window is made, then stops
 * the timer so the picture holds still. The tests compare grabs with the renderer's own surface,
 * pixel by pixel, and send clicks at fractions of a logical pixel.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>
#include <QWindow>

#include <memory>
#include <optional>

#include "main_frame.h"
#include "support/shown_frame.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

// The real window at a scale factor of 2, on a fixed board, its timer stopped.
class HighDpi : public test::ShownFrameTest {
 protected:
  void SetUp() override {
    // Qt reads this variable when the application object is constructed, so it must be set before
    // the base set-up runs. The ratio check below stops the test if it came too late.
    qputenv("QT_SCALE_FACTOR", "2");
    ShownFrameTest::SetUp();
    MakeFrame();
    ShowSettled();
    ASSERT_DOUBLE_EQ(m_frame->devicePixelRatioF(), 2.0);
    View().StopGameTimer();
  }
};

TEST_F(HighDpi, TheSceneIsScaledByWholePixelsWithNothingCutOff) {
  CMainFrame& frame = *m_frame;

  const QImage shown = frame.View().grab().toImage();
  const QImage& scene = frame.View().Renderer().Surface();
  ASSERT_EQ(scene.size(), QSize(kClientWidth, kClientHeight));
  ASSERT_EQ(shown.size(), QSize(2 * kClientWidth, 2 * kClientHeight));
  for (int y = 0; y < kClientHeight; ++y) {
    for (int x = 0; x < kClientWidth; ++x) {
      const QRgb want = scene.pixel(x, y);
      // The bits of k walk the two by two block: picture pixel (10, 5) with k = 2 is device pixel
      // (20, 11).
      for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(shown.pixel(2 * x + (k & 1), 2 * y + (k >> 1)), want) << x << "," << y;
      }
    }
  }
}

TEST_F(HighDpi, AClickPicksTheLogicalPixelItFallsIn) {
  CMainFrame& frame = *m_frame;
  CShelfyView& view = frame.View();
  const BoardState& s = test::Position(view);

  // A mask edge along a row: one stack's top on the left pixel, another's on the right.
  const std::optional<test::MaskEdge> edge = test::FindMaskEdge(view);
  ASSERT_TRUE(edge.has_value());

  // With the edge at x = 10, the clicks fall at 10.5 and 11.0, device pixels 21 and 22: neighbours
  // on screen, but in different logical pixels.
  QWindow* window = frame.windowHandle();
  const QPointF origin = view.mapTo(&frame, QPointF(0, 0));
  // The device pixels on both sides of the edge, in logical units.
  const struct {
    double x;
    CellPos selected;
  } clicks[] = {{edge->at.x() + 0.5, edge->left}, {edge->at.x() + 1.0, edge->right}};
  for (const auto& c : clicks) {
    const QPointF local = origin + QPointF(c.x, edge->at.y() + 0.5);
    const QPointF global = window->mapToGlobal(local);
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, 1);
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, 2);
    QCoreApplication::processEvents();
    ASSERT_EQ(s.m_phase, Selected) << c.x;
    EXPECT_EQ(CellPos({s.m_selRow, s.m_selCol}), c.selected) << c.x;
    // Drops the selection, so the next press selects a stack again instead of naming a target.
    view.Engine().RightClick();
  }
}

TEST_F(HighDpi, TwiceTheBoardOnATwiceScaledDesktopShowsEachPicturePixelAsFourByFour) {
  CShelfyView& view = m_frame->View();
  const QImage small = view.Renderer().Surface().copy();
  ASSERT_TRUE(view.SetBoardScale(2));
  QCoreApplication::processEvents();
  const QImage shown = view.grab().toImage();
  ASSERT_EQ(shown.size(), QSize(4 * kClientWidth, 4 * kClientHeight));
  // The goal caption is set anew at the larger size.
  const QFontMetrics metrics(view.Renderer().TextFont());
  const Point at = ProjectGoalCell(7, 1, 0);
  const QRect caption(at.x, at.y, metrics.horizontalAdvance(QString::fromUtf8(kGoalCaption)), metrics.height());
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      // Integer division maps device pixels 4 to 7 to picture pixel 1.
      if (caption.contains(x / 4, y / 4)) continue;
      ASSERT_EQ(shown.pixel(x, y), small.pixel(x / 4, y / 4)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace shelfy
