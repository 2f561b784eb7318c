// The main window on a real X server (Xvfb): keys and the pointer come in
// through the window system as a player's would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

#include "main_frame.h"
#include "shelfy_view.h"
#include "support/test_app.h"

namespace shelfy {
namespace {

class RealWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X server";
    test::ClearSettings();
    m_frame = std::make_unique<CMainFrame>(m_sets, QStringList{"shelfy"});
    m_frame->InitialUpdate();
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    m_frame->activateWindow();
    // Without a window manager the X server may not move the focus itself.
    if (!QTest::qWaitForWindowActive(m_frame.get(), 1000)) QApplication::setActiveWindow(m_frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
  }
  void TearDown() override { m_frame.reset(); }

  PictureSets m_sets;
  std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(RealWindowTest, AltGThenOChoosesOpenProblemFile) {
  int opened = 0;
  m_frame->SetCommandHandler(command::kOpenProblem, [&] { ++opened; });
  QTest::keyClick(m_frame->windowHandle(), Qt::Key_G, Qt::AltModifier);
  QMenu* menu = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
  EXPECT_EQ(menu, m_frame->Popup(0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QTest::keyClick(menu->windowHandle(), Qt::Key_O);
  EXPECT_TRUE(QTest::qWaitFor([&] { return opened == 1; }, 2000));
  EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
}

TEST_F(RealWindowTest, HoveringAToolbarButtonShowsItsStatusText) {
  QToolBar* bar = m_frame->ToolBar();
  QWidget* undo = bar->widgetForAction(m_frame->ToolbarAction(command::kUndo));
  ASSERT_NE(undo, nullptr);
  QWindow* window = m_frame->windowHandle();
  QTest::mouseMove(window, m_frame->mapFromGlobal(m_frame->View().mapToGlobal(QPoint(200, 200))));
  QTest::mouseMove(window, m_frame->mapFromGlobal(undo->mapToGlobal(undo->rect().center())));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return m_frame->StatusPane()->text() == QStringLiteral("直前の操作を取り消して元の状態に戻します"); }, 2000))
      << m_frame->StatusPane()->text().toStdString();
  QTest::mouseMove(window, m_frame->mapFromGlobal(m_frame->View().mapToGlobal(QPoint(200, 200))));
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->StatusPane()->text() == QStringLiteral(" "); }, 2000));
}

}  // namespace
}  // namespace shelfy
