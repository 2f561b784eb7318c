// The main window on a real X server (Xvfb): keys and the pointer come in
// through the window system as a player's would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <QTemporaryDir>

#include <memory>

#include "language.h"
#include "language_menu.h"
#include "main_frame.h"
#include "shelfy_view.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

// How long the window may take to answer on a busy machine (it answers in
// far less).
constexpr int kAnswerMs = 10000;

class RealWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X server";
    test::ClearSettings();
    // The X pointer waits off the window: the tests move a pointer of their
    // own, and a crossing event of the real one, delivered late on a busy
    // machine, would put the hover back where the real pointer is.
    const QPoint away = QGuiApplication::primaryScreen()->geometry().topLeft();
    QCursor::setPos(away);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == away; }));
    m_frame = std::make_unique<CMainFrame>(m_sets, QStringList{"shelfy"});
    // A fixed board, so a failure can be replayed.
    m_frame->View().Generator().Seed(7);
    m_frame->InitialUpdate();
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    ASSERT_FALSE(m_frame->frameGeometry().contains(away)) << "the window opened under the pointer";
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, kAnswerMs));
  EXPECT_EQ(menu, m_frame->Popup(0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QTest::keyClick(menu->windowHandle(), Qt::Key_O);
  EXPECT_TRUE(QTest::qWaitFor([&] { return opened == 1; }, kAnswerMs));
  EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, kAnswerMs));
}

TEST_F(RealWindowTest, HoveringAToolbarButtonShowsItsStatusText) {
  QToolBar* bar = m_frame->ToolBar();
  QWidget* undo = bar->widgetForAction(m_frame->ToolbarAction(command::kUndo));
  ASSERT_NE(undo, nullptr);
  QWindow* window = m_frame->windowHandle();
  QTest::mouseMove(window, m_frame->mapFromGlobal(m_frame->View().mapToGlobal(QPoint(200, 200))));
  QTest::mouseMove(window, m_frame->mapFromGlobal(undo->mapToGlobal(undo->rect().center())));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return m_frame->StatusPane()->text() == QStringLiteral("直前の操作を取り消して元の状態に戻します"); }, kAnswerMs))
      << m_frame->StatusPane()->text().toStdString();
  QTest::mouseMove(window, m_frame->mapFromGlobal(m_frame->View().mapToGlobal(QPoint(200, 200))));
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->StatusPane()->text() == QStringLiteral(" "); }, kAnswerMs));
}

TEST_F(RealWindowTest, InEnglishTheKeysOfTheMenusAndTheStatusTextsAreEnglishAndJapaneseIsOneChoiceAway) {
  ASSERT_TRUE(ApplyLanguage(*qApp, Language::kEnglish));
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_frame->menuBar()->actions().at(3)->text() == QStringLiteral("&Options"); }, kAnswerMs));
  // The status text of a toolbar button under the pointer.
  QToolBar* bar = m_frame->ToolBar();
  QWidget* undo = bar->widgetForAction(m_frame->ToolbarAction(command::kUndo));
  ASSERT_NE(undo, nullptr);
  QWindow* window = m_frame->windowHandle();
  // Not where an earlier test left the pointer: Qt drops a move that goes nowhere.
  QTest::mouseMove(window, m_frame->mapFromGlobal(m_frame->View().mapToGlobal(QPoint(190, 190))));
  QTest::mouseMove(window, m_frame->mapFromGlobal(undo->mapToGlobal(undo->rect().center())));
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->StatusPane()->text() == QStringLiteral("Takes back the last move"); }, kAnswerMs))
      << m_frame->StatusPane()->text().toStdString();
  QTest::mouseMove(window, m_frame->mapFromGlobal(m_frame->View().mapToGlobal(QPoint(200, 200))));

  // Alt+O, L, J: the options pop-up, the language submenu, Japanese.
  QTest::keyClick(window, Qt::Key_O, Qt::AltModifier);
  QMenu* menu = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, kAnswerMs));
  EXPECT_EQ(menu, m_frame->Popup(3));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QTest::keyClick(menu->windowHandle(), Qt::Key_L);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == m_frame->LanguageMenu(); }, kAnswerMs));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame->LanguageMenu()));
  QTest::keyClick(m_frame->LanguageMenu()->windowHandle(), Qt::Key_J);
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->menuBar()->actions().at(3)->text() == QStringLiteral("オプション(&O)"); }, kAnswerMs));
  EXPECT_EQ(CurrentLanguage(), Language::kJapanese);
  EXPECT_EQ(StoredLanguageChoice(), LanguageChoice::kJapanese);
  EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, kAnswerMs));
}

// A button of the toolbar pressed with the pointer.
void ClickButton(CMainFrame& frame, int id) {
  QWidget* button = frame.ToolBar()->widgetForAction(frame.ToolbarAction(id));
  ASSERT_NE(button, nullptr) << id;
  frame.UpdateActions();
  ASSERT_TRUE(button->isEnabled()) << id;
  QTest::mouseClick(frame.windowHandle(), Qt::LeftButton, {}, frame.mapFromGlobal(button->mapToGlobal(button->rect().center())));
}

TEST_F(RealWindowTest, AProblemIsBuiltInTheEditorSavedAndPlayed) {
  test::ScriptedAsker asker;
  m_frame->SetAsker(&asker);
  CShelfyView& view = m_frame->View();
  const BoardState& s = test::Position(view);
  ASSERT_TRUE(test::WaitSettled(view));
  auto click = [&](CellPos cell) {
    const std::optional<QPoint> at = test::PointOn(view, cell);
    ASSERT_TRUE(at.has_value());
    QTest::mouseClick(m_frame->windowHandle(), Qt::LeftButton, {}, m_frame->mapFromGlobal(view.mapToGlobal(*at)));
  };
  auto move = [&] {
    // The problem file holds stacks up to 6 high.
    const std::optional<test::Move> m = test::FindLegalMove(view, 6);
    ASSERT_TRUE(m.has_value());
    const int to = s.m_heights[CellIndex(m->target)];
    click(m->source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.m_phase == Selected; }, kAnswerMs));
    click(m->target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.m_heights[CellIndex(m->target)] == to + 1; }, kAnswerMs));
    ASSERT_TRUE(test::WaitSettled(view));
  };

  // Into the editor from the game's own start, one move, saved.
  asker.m_answers = {true};
  ClickButton(*m_frame, command::kEditProblem);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.m_editMode == 1; }, kAnswerMs));
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("新規問題ファイル - Shelfy for Windows [編集]"));
  move();
  const CellArray built = s.m_heights;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("mine.shf"));
  asker.m_files.push_back(path);
  ClickButton(*m_frame, command::kSaveProblem);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }, kAnswerMs));
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("mine.shf - Shelfy for Windows [編集]"));

  // Out again, asked since the move is not undone, back to the game.
  asker.m_asked.clear();
  asker.m_answers = {true};
  ClickButton(*m_frame, command::kEditProblem);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.m_editMode == 0; }, kAnswerMs));
  EXPECT_EQ(asker.m_asked, (std::vector<QString>{QStringLiteral("現在編集中のファイルを破棄してもよいですか？")}));
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Shelfy for Windows"));

  // The saved problem plays, once the game left behind has come to rest (a
  // load is refused while a book or a chain step is still on its way).
  ASSERT_TRUE(test::WaitSettled(view));
  asker.m_files.push_back(path);
  asker.m_answers = {true};
  view.Records().OpenCommand();
  // Chain shapes the editor left in it resolve as the game starts.
  ASSERT_EQ(s.m_startHeights, built) << "the saved problem did not open";
  ASSERT_TRUE(test::WaitSettled(view));
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("mine.shf - Shelfy for Windows [実行]"));
  const CellArray before = s.m_heights;
  move();
  EXPECT_NE(s.m_heights, before);
  m_frame->SetAsker(nullptr);
}

}  // namespace
}  // namespace shelfy
