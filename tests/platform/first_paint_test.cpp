// Work deferred to the first paint runs once, only after the window has
// been painted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "first_paint.h"
#include "support/test_app.h"

namespace shelfy {
namespace {

TEST(FirstPaintTest, RunsOnceAfterTheFirstPaintOnly) {
  test::App();
  QWidget window;
  window.resize(120, 80);
  // The -1 tells work that never ran from work that ran before any paint, which would store 0.
  int painted = 0, ran = 0, paintedWhenRun = -1;
  struct Counter : QObject {
    int* count;
    explicit Counter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* event) override {
      // The filter only counts; returning false lets the window still handle the event.
      if (event->type() == QEvent::Paint) ++*count;
      return false;
    }
  } counter(&painted);
  window.installEventFilter(&counter);
  AfterFirstPaint(&window, [&] {
    ++ran;
    paintedWhenRun = painted;
  });
  // The window is still hidden, so handling events must not start the work.
  QApplication::processEvents();
  EXPECT_EQ(ran, 0);

  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran > 0; }, 5000));
  EXPECT_GE(paintedWhenRun, 1);
  // repaint paints at once, while update queues a paint that the wait below delivers.
  window.repaint();
  window.update();
  QTest::qWait(50);
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace shelfy
