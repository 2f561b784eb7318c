#include <gtest/gtest.h>

#include <QTest>

#include "main_frame.h"
#include "support/test_app.h"
#include "view_fixture.h"

namespace shelfy {
namespace {

TEST(HighDpi, TheSceneIsScaledByWholePixelsWithNothingCutOff) {
  qputenv("QT_SCALE_FACTOR", "2");
  test::App();
  test::ClearSettings();
  PictureSets sets;
  CMainFrame frame(sets, {"shelfy"});
  test::ScriptedAsker asker;
  frame.View().SetAsker(&asker);
  test::UseFixtures(frame.View().Design());
  frame.InitialUpdate();
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  ASSERT_DOUBLE_EQ(frame.devicePixelRatioF(), 2.0);
  frame.View().StopGameTimer();

  const QImage shown = frame.View().grab().toImage();
  const QImage& scene = frame.View().Renderer().Surface();
  ASSERT_EQ(scene.size(), QSize(kClientWidth, kClientHeight));
  ASSERT_EQ(shown.size(), QSize(2 * kClientWidth, 2 * kClientHeight));
  for (int y = 0; y < kClientHeight; ++y) {
    for (int x = 0; x < kClientWidth; ++x) {
      const QRgb want = scene.pixel(x, y);
      for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(shown.pixel(2 * x + (k & 1), 2 * y + (k >> 1)), want) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace shelfy
