// Work deferred to the first paint runs once, only after the window has
// been painted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <vector>

#include "first_paint.h"
#include "support/test_app.h"

namespace shelfy {
namespace {

TEST(FirstPaintTest, RunsOnceAfterTheFirstPaintOnly) {
  test::App();
  QWidget window;
  window.resize(120, 80);
  int painted = 0, ran = 0, paintedWhenRun = -1;
  struct Counter : QObject {
    int* count;
    explicit Counter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++*count;
      return false;
    }
  } counter(&painted);
  window.installEventFilter(&counter);
  AfterFirstPaint(&window, [&] {
    ++ran;
    paintedWhenRun = painted;
  });
  QApplication::processEvents();
  EXPECT_EQ(ran, 0);

  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran > 0; }, 5000));
  EXPECT_GE(paintedWhenRun, 1);
  window.repaint();
  window.update();
  QTest::qWait(50);
  EXPECT_EQ(ran, 1);
}

// Accessible names wait for the first window of the process; once one has
// been painted, they are set at once, wherever they belong.
TEST(FirstPaintTest, WorkForTheFirstWindowWaitsForItsPaintThenRunsAtOnce) {
  test::App();
  QWidget window;
  window.resize(120, 80);
  QWidget later;
  std::vector<int> ran;
  AfterFirstWindow(&window, [&] { ran.push_back(1); });
  AfterFirstWindow(&later, [&] { ran.push_back(2); });
  QTest::qWait(50);
  EXPECT_TRUE(ran.empty()) << "nothing painted yet";
  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }, 5000)) << "one first paint is enough for both";
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  AfterFirstWindow(&later, [&] { ran.push_back(3); });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3})) << "at once, though `later` was never shown";
  QTest::qWait(50);
  EXPECT_EQ(ran.size(), 3u);
}

}  // namespace
}  // namespace shelfy
